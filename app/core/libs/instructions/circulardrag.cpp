#include "core/libs/instructions/circulardrag.h"

#include <cmath>
#include <numbers>

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app::instructions {

CircularDrag::CircularDrag(engine::Ref<engine::Group> group, engine::Ref<engine::Image> icon,
                           const CircularDragParams& params)
    : pGroup(std::move(group)),
      pIcon(std::move(icon)),
      pAngle(params.angle),
      pMaxAngle(params.maxangle),
      pRadius(params.radius.value_or(0)),
      pDuration(params.duration) {
  pDisplayGroup = pGroup;
}

CircularDrag::~CircularDrag() { CircularDrag::destroy(); }

void CircularDrag::cancelTweens() {
  auto& transitions = engine::rt().transitions();
  if (auto* g = pGroup.get()) transitions.cancel(g);
  if (auto* i = pIcon.get()) transitions.cancel(i);
}

void CircularDrag::startAnimation() {
  auto* group = pGroup.get();
  if (!group) return;
  cancelTweens();
  group->alpha = 0;
  group->isVisible = true;
  group->rotation = 0;
  legOut();
}

void CircularDrag::legOut() {
  auto* group = pGroup.get();
  auto* icon = pIcon.get();
  if (!group || !icon) return;
  auto& transitions = engine::rt().transitions();
  icon->rotation = 0;

  engine::Tween fadeIn;
  fadeIn.set("alpha", 1);
  fadeIn.time = kFadeMs;
  transitions.to(pGroup, std::move(fadeIn));

  engine::Tween turn;
  turn.set("rotation", pMaxAngle);
  turn.time = pDuration + kFadeMs;
  turn.delay = kFadeMs;
  turn.easing = engine::easing::inOutQuad;
  std::weak_ptr<int> alive = alive_;
  turn.onComplete = [this, alive](engine::DisplayObject*) {
    if (!alive.expired()) legBack();
  };
  transitions.to(pGroup, std::move(turn));

  // The icon turns back as much as the group turns, so it keeps its look.
  engine::Tween counter;
  counter.set("rotation", -pMaxAngle);
  counter.time = pDuration + kFadeMs;
  counter.delay = kFadeMs;
  counter.easing = engine::easing::inOutQuad;
  transitions.to(pIcon, std::move(counter));
}

void CircularDrag::legBack() {
  if (!pGroup) return;
  auto& transitions = engine::rt().transitions();
  engine::Tween fadeOut;
  fadeOut.set("alpha", 0);
  fadeOut.time = kFadeMs;
  transitions.to(pGroup, std::move(fadeOut));

  engine::Tween turn;
  turn.set("rotation", 0);
  turn.time = pDuration + kFadeMs;
  turn.delay = kFadeMs;
  std::weak_ptr<int> alive = alive_;
  turn.onComplete = [this, alive](engine::DisplayObject*) {
    if (!alive.expired()) legOut();
  };
  transitions.to(pGroup, std::move(turn));
}

void CircularDrag::hide() {
  if (!pGroup) return;
  cancelTweens();
  engine::Tween fadeOut;
  fadeOut.set("alpha", 0);
  fadeOut.time = kHideMs;
  fadeOut.onComplete = [](engine::DisplayObject* o) { o->isVisible = false; };
  engine::rt().transitions().to(pGroup, std::move(fadeOut));
}

void CircularDrag::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  alive_.reset();
  if (pGroup) {
    if (engine::hasRuntime()) cancelTweens();
    pGroup->removeSelf();
  }
  pGroup.reset();
  pIcon.reset();
  pDisplayGroup.reset();
}

std::unique_ptr<CircularDrag> newCircularDrag(const CircularDragParams& params) {
  if (!params.center || !params.radius) {
    engine::log("[Instructions] - Error: a circular drag hint needs a 'center' and a 'radius'");
    return nullptr;
  }
  auto group = engine::newGroup(params.parent);
  group->x = params.center->x;
  group->y = params.center->y;
  group->isVisible = false;
  group->alpha = 0;
  auto icon = engine::newImage(group.get(), CircularDrag::kIconFile, CircularDrag::kIconWidth,
                               CircularDrag::kIconHeight);
  const double radians = params.angle * std::numbers::pi / 180.0;
  icon->x = static_cast<float>(*params.radius * std::cos(radians));
  icon->y = static_cast<float>(*params.radius * std::sin(radians));
  return std::make_unique<CircularDrag>(group, icon, params);
}

}  // namespace app::instructions
