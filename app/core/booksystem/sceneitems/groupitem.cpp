/*
 * Builds a group for child items and, when the XML gives both sizes, puts an invisible rectangle
 * into it that fixes its box.
 */
#include "core/booksystem/sceneitems/groupitem.h"

#include "core/booksystem/sceneitems/builtinitems.h"
#include "core/libs/contentbounds.h"
#include "core/libs/xmlparser.h"

namespace app {

std::shared_ptr<engine::Group> GroupItem::build(const std::string& id, const XmlElement& element,
                                                const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                                SceneItem* parent) {
  auto group = baseClassBuild(id, element, resourcePath, baseDir, parent);
  auto w = contentSize(element, "width", "[Group Item]"), h = contentSize(element, "height", "[Group Item]");
  // One size alone makes no frame. The rectangle is named so that it can be told from the real
  // children.
  if (w && h) {
    auto frame = std::make_shared<engine::Rect>(*w, *h);
    frame->isVisible = false;
    frame->name = "frame";
    group->insert(frame);
  }
  return group;
}

SceneItemPtr newGroupItem() { return std::make_unique<GroupItem>(); }

}  // namespace app
