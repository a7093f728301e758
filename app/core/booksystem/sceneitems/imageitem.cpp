/*
 * Shows a single picture inside the item's group, with its size and blend mode taken from the XML.
 */
#include "core/booksystem/sceneitems/imageitem.h"

#include "core/booksystem/itemattributes.h"
#include "core/booksystem/sceneitems/builtinitems.h"
#include "core/libs/contentbounds.h"
#include "core/libs/xmlparser.h"

namespace app {

namespace {
constexpr const char* kTag = "[Image Item]";
}

std::shared_ptr<engine::Group> ImageItem::build(const std::string& id, const XmlElement& element,
                                                const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                                SceneItem* parent) {
  auto group = baseClassBuild(id, element, resourcePath, baseDir, parent);
  // A missing width or height is passed on as 0. The group must exist by now, as the image is
  // built into it.
  pMainImage = newItemImage(*group, itemFileName(element), contentSizeOr(element, "width", 0, kTag),
                            contentSizeOr(element, "height", 0, kTag), kTag);
  pMainImage->blendMode = blendModeByName(element.attrOr("blend", "normal"));
  return group;
}

void ImageItem::destroy() {
  // The reference may be empty, as when destroy comes before build; otherwise the image goes
  // before the base class cleans up.
  if (auto* image = pMainImage.get()) image->removeSelf();
  pMainImage.reset();
  baseClassDestroy();
}

SceneItemPtr newImageItem() { return std::make_unique<ImageItem>(); }

}  // namespace app
