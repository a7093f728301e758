/*
 * Builds the display groups for one layer element, keeps the items behind them and shifts the
 * whole layer for parallax. build sends each item element through parseItem, which recurses into
 * group items, stores the items in one flat list and registers them with the actions manager if
 * there is one. Lookups, load events and teardown then work from that flat list, while the groups
 * hang as a tree under the layer's own group. After destroy that group is gone and build refuses
 * to run.
 */
#include "core/booksystem/scenelayer.h"

#include <algorithm>
#include <array>

#include "core/booksystem/actionsmanager.h"
#include "core/booksystem/itemattributes.h"
#include "core/booksystem/sceneitems/groupitem.h"
#include "core/booksystem/sceneitems/itemregistry.h"
#include "core/config.h"
#include "core/globals.h"
#include "core/libs/tablehelper.h"
#include "core/libs/xmlparser.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace app {

namespace {

constexpr const char* kTag = "[Scene Layer]";

// The easing names a `transition` attribute may give; anything else leaves
// the preset on the tween's default curve.
constexpr std::array<std::string_view, 16> kEasingNames = {
    "easeIn",        "easeOut",        "easeInOut",        "easeOutIn",
    "easeInBack",    "easeOutBack",    "easeInOutBack",    "easeOutInBack",
    "easeInElastic", "easeOutElastic", "easeInOutElastic", "easeOutInElastic",
    "easeInBounce",  "easeOutBounce",  "easeInOutBounce",  "easeOutInBounce",
};

bool listHas(std::string_view list, const std::string& code) {
  // Whole pieces must match: "en,fr" contains "fr", but "en, fr" yields " fr", which does not
  // match.
  auto pieces = explode(list, ",");
  return pieces && std::find(pieces->begin(), pieces->end(), code) != pieces->end();
}

// Whether the language filters let the element be built; pieces are
// compared untrimmed, as written.
bool passesLanguageFilters(const XmlElement& element) {
  const std::string language = gConfig ? gConfig->getLanguage() : std::string();
  // Exclusion is tested first, so a language named in both lists keeps the element out. An element
  // with neither attribute passes.
  if (auto exclude = element.attr("excludeinlanguages"); exclude && listHas(*exclude, language)) return false;
  if (auto include = element.attr("includeinlanguages"); include && !listHas(*include, language)) return false;
  return true;
}

// An absent number stays empty and does not become 0, so a preset can tell a property it leaves
// alone from one it animates to 0.
std::optional<float> floatAttr(const XmlElement& element, std::string_view name) {
  auto v = element.number(name);
  return v ? std::optional<float>(static_cast<float>(*v)) : std::nullopt;
}

}  // namespace

SceneLayer::SceneLayer(void* parentScene) : pParentScene(parentScene), group_(engine::makeGroup()) {
  pDisplayGroup = group_;
  group_->name = "layer";
}

SceneLayer::~SceneLayer() { destroy(); }

engine::Group* SceneLayer::build(const XmlElement& layer, const std::string& sceneId, ActionsManager* actionsManager,
                                 const std::string& resourcePath, std::optional<engine::Dir> baseDir) {
  if (!group_) {
    engine::log(std::string(kTag) + " - Error: build after destroy");
    return nullptr;
  }
  pItemXML = &layer;
  pSceneId = sceneId;
  pActionsManager = actionsManager;
  pResourcesPath = resourcePath;
  pResourcesBasePath = baseDir.value_or(engine::Dir::Resource);
  pId = layer.attrOr("id", "");
  pDeep = layer.number("deep");
  tooDeepLogged_ = false;

  // Children of group items are put into their own group inside parseItem, so only the outermost
  // groups are inserted here.
  for (const XmlElement* element : layer.children("item")) {
    if (auto parsed = parseItem(*element, nullptr)) group_->insert(parsed->group);
  }

  const auto& content = engine::rt().content();
  // Centres the design area on the content: a width of 1400 gives x = 34, and a narrower 1280
  // gives -26, which cuts both sides evenly.
  group_->x = (content.width - 1332) / 2;
  group_->y = (content.height - 960) / 2;
  // The base position is kept apart from the group's own, so that move can add the tilt offsets
  // afresh each time without their adding up.
  pRealXPosition = group_->x;
  pRealYPosition = group_->y;
  return group_.get();
}

engine::Group* SceneLayer::buildFromFile(const std::string& fileName, const std::string& resourcePath,
                                         const std::string& sceneId) {
  auto document = XmlParser().loadFile(fileName, engine::Dir::Resource);
  if (!document) {
    engine::log(std::string(kTag) + " - Error: Layout file cannot be read: " + fileName);
    return nullptr;
  }
  const XmlElement* layer = document->child("layer");
  if (!layer) {
    engine::log(std::string(kTag) + " - Error: Layout file has no layer: " + fileName);
    return nullptr;
  }
  // Items keep pointers into the document, so the layer has to own it from here on. Moving the
  // owning pointer does not move the elements, so `layer` stays valid for the build below.
  document_ = std::move(document);
  return build(*layer, sceneId, nullptr, resourcePath, engine::Dir::Resource);
}

std::optional<SceneLayer::Parsed> SceneLayer::parseItem(const XmlElement& element, SceneItem* parent, int depth) {
  if (nestedTooDeep(element, depth, kTag, tooDeepLogged_)) return std::nullopt;
  if (!passesLanguageFilters(element)) return std::nullopt;

  const CommonItemAttributes common = readCommonItemAttributes(element, EdgeInset::SideBars);

  SceneItemPtr made = newItemForElement(element, kTag);
  if (!made) return std::nullopt;

  SceneItem* item = made.get();
  // The list takes ownership before build runs, which puts a group ahead of its children and lets
  // destroy reach an item that produced no group. The raw pointer stays valid when the list grows,
  // because only the owning pointers move.
  pItems.push_back(std::move(made));
  std::shared_ptr<engine::Group> group =
      item->build(element.attrOr("id", ""), element, pResourcesPath, pResourcesBasePath, parent);
  if (!item->pItemXML) item->pItemXML = &element;

  if (element.attr("type") == "group") {
    auto* groupItem = dynamic_cast<GroupItem*>(item);
    for (const XmlElement* childElement : element.children("item")) {
      auto child = parseItem(*childElement, item, depth + 1);
      // A child that is filtered out or fails to build is left out; its siblings still go in.
      if (!child) continue;
      if (group) group->insert(child->group);
      if (groupItem) groupItem->pChildren.push_back(child->item);
    }
  }

  // An item without a group stays in pItems, where getItemById can find it, but gets no common
  // attributes, actions or transitions.
  if (!group) return std::nullopt;

  // Must follow build, which may set visibility itself: the speech button leaves its group hidden
  // and relies on this step.
  applyCommonItemAttributes(*group, common);

  if (pActionsManager) {
    pActionsManager->addItem(item);
    if (auto actions = element.attr("actions")) pActionsManager->addActions(item, *actions);
  }

  if (const XmlElement* transitions = element.child("transitions")) {
    auto presets = transitions->children("transition");
    if (!presets.empty()) {
      // Presets in the element replace whatever build put in the map; without any `transition`
      // child the map is left as it is. For a repeated id the last preset wins.
      item->pTransitions.clear();
      for (const XmlElement* preset : presets) item->pTransitions[preset->attrOr("id", "")] = createTransition(*preset);
    }
  }

  return Parsed{std::move(group), item};
}

TransitionPreset SceneLayer::createTransition(const XmlElement& transition) {
  TransitionPreset preset;
  preset.x = floatAttr(transition, "x");
  preset.y = floatAttr(transition, "y");
  preset.xScale = floatAttr(transition, "xscale");
  preset.yScale = floatAttr(transition, "yscale");
  preset.rotation = floatAttr(transition, "rotation");
  preset.alpha = floatAttr(transition, "alpha");
  preset.time = transition.number("time");
  preset.delay = transition.number("delay");
  if (auto name = transition.attr("transition")) {
    if (std::find(kEasingNames.begin(), kEasingNames.end(), *name) != kEasingNames.end())
      preset.easing = engine::easingByName(*name);
  }
  return preset;
}

std::optional<SceneLayer::Found> SceneLayer::getItemById(const std::string& id) const {
  // Searches in build order, so among duplicate ids the item built first is found.
  for (size_t i = 0; i < pItems.size(); ++i) {
    if (pItems[i]->pId == id) return Found{pItems[i].get(), static_cast<int>(i) + 1};
  }
  return std::nullopt;
}

void SceneLayer::dispatchOnLoadEvent() {
  // Gathered first: an onLoad action may change the list or remove groups.
  std::vector<engine::Ref<engine::Group>> groups;
  groups.reserve(pItems.size() + 1);
  groups.push_back(pDisplayGroup);
  for (const auto& item : pItems) groups.push_back(item->pDisplayGroup);
  for (const auto& ref : groups) {
    // The reference is resolved only now, so a group that an earlier handler removed and freed is
    // skipped.
    engine::Group* group = ref.get();
    if (!group) continue;
    engine::Event event;
    event.name = "onLoad";
    event.target = group->ref();
    group->dispatchEvent(event);
  }
}

void SceneLayer::move(float delta, int axis, const TiltOffsets& offsets) {
  if (!pDeep) return;
  // The depth scales both movement and tilt: with deep 2, delta 5 and xOffset 3, a base x of 34
  // becomes 24 and the group lands at 24 + 6 = 30.
  const float d = static_cast<float>(*pDeep);
  if (axis == 0) {
    pRealXPosition -= delta * d;
  } else {
    pRealYPosition -= delta * d;
  }
  if (engine::Group* group = pDisplayGroup.get()) {
    group->x = pRealXPosition + offsets.xOffset * d;
    group->y = pRealYPosition + offsets.yOffset * d;
  }
}

void SceneLayer::destroy() {
  // Runs from the back, so the children of a group item end before the group item does.
  while (!pItems.empty()) {
    pItems.back()->destroy();
    pItems.pop_back();
  }
  pItems.clear();
  // The group is released only once, so the destructor can follow an explicit destroy and find
  // nothing left to do.
  if (group_) {
    group_->removeSelf();
    group_.reset();
  }
  pDisplayGroup.reset();
}

}  // namespace app
