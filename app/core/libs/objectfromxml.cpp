#include "core/libs/objectfromxml.h"

#include "core/booksystem/itemattributes.h"
#include "core/booksystem/sceneitems/itemregistry.h"
#include "core/libs/spineobject.h"
#include "core/libs/xmlparser.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace app {

namespace {

constexpr const char* kTag = "[Display Factories]";

// The skeleton an item shows: its group itself, or the first one inside it.
std::shared_ptr<SpineObject> findSpineObject(const std::shared_ptr<engine::DisplayObject>& object) {
  if (auto spine = std::dynamic_pointer_cast<SpineObject>(object)) return spine;
  if (auto group = std::dynamic_pointer_cast<engine::Group>(object)) {
    for (const auto& child : group->children()) {
      if (auto spine = findSpineObject(child)) return spine;
    }
  }
  return nullptr;
}

struct Built {
  std::shared_ptr<engine::Group> group;
  SceneItemPtr item;
};

// One item and, for a group, its children (their items go to `children`).
// Items held by more than kMaxItemDepth groups are left out.
std::optional<Built> buildItem(const XmlElement& element, const std::string& resourcePath,
                               std::vector<SceneItemPtr>& children, int depth, bool& tooDeepLogged) {
  if (nestedTooDeep(element, depth, kTag, tooDeepLogged)) return std::nullopt;
  const CommonItemAttributes common = readCommonItemAttributes(element, EdgeInset::ScreenEdges);
  SceneItemPtr item = newItemForElement(element, kTag);
  if (!item) return std::nullopt;
  std::shared_ptr<engine::Group> group =
      item->build(element.attrOr("id", "id"), element, resourcePath, std::nullopt, nullptr);
  if (!item->pItemXML) item->pItemXML = &element;

  if (element.attr("type") == "group") {
    for (const XmlElement* childElement : element.children("item")) {
      auto child = buildItem(*childElement, resourcePath, children, depth + 1, tooDeepLogged);
      if (!child) continue;
      if (group) group->insert(child->group);
      children.push_back(std::move(child->item));
    }
  }
  if (!group) {
    item->destroy();
    return std::nullopt;
  }

  applyCommonItemAttributes(*group, common);
  if (element.attr("type") == "spineobject") {
    if (auto spine = findSpineObject(group)) removeAtNextSceneChange(engine::Ref<SpineObject>(spine));
  }
  return Built{std::move(group), std::move(item)};
}

}  // namespace

void ObjectFromXML::destroy() {
  while (!children.empty()) {
    children.back()->destroy();
    children.pop_back();
  }
  if (item) {
    item->destroy();
    item.reset();
  }
  if (engine::Group* g = group.get()) g->removeSelf();
  group.reset();
}

std::optional<ObjectFromXML> newObjectFromXML(const XmlElement& element, const std::string& resourcePath,
                                              engine::Group* parent) {
  ObjectFromXML out;
  bool tooDeepLogged = false;
  auto built = buildItem(element, resourcePath, out.children, 0, tooDeepLogged);
  if (!built) {
    // Children of a group that could not be built are released with it.
    out.destroy();
    return std::nullopt;
  }
  engine::Group* into = parent ? parent : &engine::rt().stage();
  into->insert(built->group);
  engine::rt().markDirty();
  out.group = built->group;
  out.item = std::move(built->item);
  return out;
}

}  // namespace app
