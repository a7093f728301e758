#pragma once
// The base of the item types that keep their content centred on their
// anchor: it makes the anchored group, keeps what build was given and
// resolves the resource path every file of the element is looked up under.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/booksystem/sceneitems/sceneitem.h"
#include "engine/display.h"
#include "engine/files.h"

namespace app {

class SceneItemAbstract : public SceneItem {
 public:
  // Makes the anchored group (pDisplayGroup) and returns it; keeps the id,
  // element, base directory (the resource directory when none) and parent;
  // resolves pResourcePath: the given path, else the parent's, else the
  // element's `path`, else "resource/common/" for `iscommonresource` "1".
  std::shared_ptr<engine::Group> baseClassBuild(const std::string& id, const XmlElement& element,
                                                const std::string& resourcePath,
                                                std::optional<engine::Dir> baseDir, SceneItem* parent);
  // Removes the group when there is one and forgets it.
  void baseClassDestroy();
  void destroy() override { baseClassDestroy(); }

 protected:
  // A path relative to the base directory as the loaders take it: unchanged
  // for the resource directory, made absolute for the others.
  std::string inBaseDir(const std::string& relative) const;
  bool existsInBaseDir(const std::string& relative) const;
  // An image of pResourcePath + name at w by h (natural size when <= 0),
  // inserted into `into` at its origin. A missing file is logged under
  // `logTag`; the image is made all the same (it draws nothing).
  engine::Ref<engine::Image> newItemImage(engine::Group& into, const std::string& name, float w, float h,
                                          std::string_view logTag) const;
};

// The file an item element names: the text of its `file` child when it has
// one, else its own text; blanks around it dropped.
std::string itemFileName(const XmlElement& element);

}  // namespace app
