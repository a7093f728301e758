/*
 * Builds a skeleton inside a group parked at a hide position and slides that group in and out on
 * request. newInGameCharacter works out the show and hide positions from one of two coordinate
 * forms, and startAnimation tweens the group between them. The skeleton itself only plays
 * animations and carries the scale and mirroring, so position and appearance stay independent.
 */
#include "core/libs/instructions/ingamecharacter.h"

#include "core/libs/xmlparser.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {
namespace {

constexpr const char* kTag = "[InGameCharacter] - ";
constexpr float kDesignWidth = 1332, kDesignHeight = 960;

// A missing attribute stays empty instead of becoming 0, so newInGameCharacter can tell it apart
// and apply its defaults.
std::optional<float> numberAttr(const XmlElement& element, std::string_view name) {
  if (auto v = element.number(name)) return static_cast<float>(*v);
  return std::nullopt;
}

}  // namespace

InGameCharacterParams InGameCharacterParams::fromXML(const XmlElement& element, engine::Group* parent) {
  InGameCharacterParams p;
  p.characterName = element.attrOr("id", "");
  p.scale = numberAttr(element, "scale");
  p.x = numberAttr(element, "x");
  p.y = numberAttr(element, "y");
  p.left = numberAttr(element, "left");
  p.top = numberAttr(element, "top");
  p.appearFrom = element.attrOr("appearfrom", "");
  p.parent = parent;
  return p;
}

InGameCharacter::InGameCharacter(engine::Ref<engine::Group> group, engine::Ref<SpineObject> character,
                                 const InGameCharacterParams& params)
    : pDisplayGroup(std::move(group)), pCharacter(std::move(character)), pCharacterName(params.characterName) {}

InGameCharacter::~InGameCharacter() { destroy(); }

void InGameCharacter::startAnimation(const std::string& name) {
  auto* group = pDisplayGroup.get();
  if (!group) return;
  const double hold = name == "wrong" ? kHoldWrongMs : kHoldMs;
  if (auto* character = pCharacter.get()) character->setAnimation(0, name, true, 0);

  auto& transitions = engine::rt().transitions();
  // Drops both slides of an earlier call; its pending slide-out would otherwise pull the character
  // away in the middle of the new show.
  transitions.cancel(group);
  engine::Tween in;
  in.set("x", pShowPositionX).set("y", pShowPositionY);
  in.time = kSlideMs;
  in.easing = engine::easing::outQuad;
  transitions.to(pDisplayGroup, std::move(in));

  engine::Tween out;
  out.set("x", pHidePositionX).set("y", pHidePositionY);
  out.time = kSlideMs;
  // The delay counts from the call, not from the end of the slide-in: the character rests in place
  // for 2500 - 300 = 2200 ms, or 1700 for "wrong".
  out.delay = hold;
  out.easing = engine::easing::inQuad;
  transitions.to(pDisplayGroup, std::move(out));
}

void InGameCharacter::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (auto* group = pDisplayGroup.get()) {
    if (engine::hasRuntime()) engine::rt().transitions().cancel(group);
  }
  if (auto* character = pCharacter.get()) character->removeSelf();
  if (auto* group = pDisplayGroup.get()) group->removeSelf();
  pCharacter.reset();
  pDisplayGroup.reset();
}

std::unique_ptr<InGameCharacter> newInGameCharacter(const InGameCharacterParams& params) {
  if (params.characterName.empty()) {
    engine::log(std::string(kTag) + "Error: a character needs a name");
    return nullptr;
  }
  // The presence of x alone picks the form: with it left and top are ignored, without it y is.
  const bool screenForm = params.x.has_value();
  if (!screenForm && !params.top) {
    engine::log(std::string(kTag) + "Error: no 'top' for the character " + params.characterName);
    return nullptr;
  }

  auto group = engine::newGroup(params.parent);
  SpineOptions o;
  o.skeletonFile = std::string(InGameCharacter::kFolder) + params.characterName + ".json";
  o.imagesPath = InGameCharacter::kFolder;
  o.parent = group.get();
  auto skeleton = newSpineObject(o);
  if (!skeleton) {
    engine::log(std::string(kTag) + "Error: no skeleton for the character " + params.characterName);
    // The group was already created in the parent, so it must be taken out again on failure.
    group->removeSelf();
    return nullptr;
  }

  const float s = params.scale.value_or(1);
  // Spine skeletons have their y axis pointing up, hence the negative vertical scale.
  skeleton->xScale = s;
  skeleton->yScale = -s;
  engine::Point offset, size;
  skeleton->updateWorldTransform();
  skeleton->getBounds(offset, size);
  const float w = size.x * s, h = size.y * s;

  auto character = std::make_unique<InGameCharacter>(group, skeleton, params);
  const auto& content = engine::rt().content();
  bool mirrored = false;
  if (screenForm) {
    character->pShowPositionX = *params.x;
    character->pShowPositionY = params.y.value_or(content.height / 2);
    // Hidden beyond the lower left corner by the skeleton's own size: with w 200, h 300 and a
    // content height of 960 that is (-200, 1260).
    character->pHidePositionX = -w;
    character->pHidePositionY = content.height + h;
    if (params.appearFrom == "static") {
      // Both positions are the same, so the slides move nothing and the character stays in view.
      character->pHidePositionX = character->pShowPositionX;
      character->pHidePositionY = character->pShowPositionY;
    } else if (params.appearFrom == "right") {
      character->pHidePositionX = content.width + w;
    } else {
      mirrored = true;
    }
  } else {
    // For the y below, a top of 200 and a content height of 800 give 200 - (960 - 800) / 2 = 120.
    character->pShowPositionX = params.left.value_or(content.width / 2);
    // Keeps the distance from the visible bottom edge the design gives.
    character->pShowPositionY = *params.top - (kDesignHeight - content.height) / 2;
    character->pHidePositionX = -kDesignWidth / 2 - w;
    character->pHidePositionY = kDesignHeight / 2 + h;
    if (params.appearFrom == "right") {
      character->pHidePositionX = kDesignWidth / 2 + w;
    } else {
      mirrored = true;
    }
  }
  // Flipped after the measuring, so w keeps its sign in the hide positions above.
  if (mirrored) skeleton->xScale = -s;
  group->x = character->pHidePositionX;
  group->y = character->pHidePositionY;
  return character;
}

}  // namespace app
