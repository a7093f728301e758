#pragma once
// "group": holds the items of its `item` children (the layer builds them
// into its group). With `width` and `height` an invisible frame of that size
// gives the group its box, so that its anchor refers to the frame.
#include <vector>

#include "core/booksystem/sceneitems/sceneitemabstract.h"

namespace app {

class GroupItem : public SceneItemAbstract {
 public:
  GroupItem() { pType = "group"; }
  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  void destroy() override {
    pChildren.clear();
    baseClassDestroy();
  }

  std::vector<SceneItem*> pChildren;  // filled by the layer; the layer owns them
};

}  // namespace app
