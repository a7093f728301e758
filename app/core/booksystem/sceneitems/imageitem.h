#pragma once
// "image": one picture, `width` by `height`, centred on the item's anchor.
#include "core/booksystem/sceneitems/sceneitemabstract.h"

namespace app {

class ImageItem : public SceneItemAbstract {
 public:
  ImageItem() { pType = "image"; }
  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  void destroy() override;

  engine::Ref<engine::Image> pMainImage;
};

}  // namespace app
