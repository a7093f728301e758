/*
 * Moves a single icon between two points in an endless chain of tweens. startAnimation resets the
 * icon and runs legOut; legOut and legBack then start each other on completion. hide and destroy
 * break the chain by cancelling the icon's tweens, and changePositions only stores points that the
 * legs read when they begin.
 */
#include "core/libs/instructions/drag.h"

#include "engine/log.h"
#include "engine/runtime.h"

namespace app::instructions {

Drag::Drag(engine::Ref<engine::Image> icon, const DragParams& params)
    : pIcon(std::move(icon)),
      pFrom(params.from.resolved()),
      pTo(params.to.value_or(pFrom)),
      pDuration(params.duration),
      pBackVisible(params.backvisible) {
  pDisplayGroup = pIcon;
}

Drag::~Drag() { Drag::destroy(); }

void Drag::startAnimation(double firstDelay) {
  auto* icon = pIcon.get();
  if (!icon) return;
  // Cancelling also drops a fade-out left by hide, which would otherwise make the icon invisible
  // again during the new run.
  engine::rt().transitions().cancel(icon);
  icon->alpha = 0;
  icon->isVisible = true;
  legOut(firstDelay);
}

void Drag::legOut(double delay) {
  Leg leg;
  leg.from = pFrom;
  leg.to = pTo;
  leg.alpha = 1;
  leg.fadeMs = kFadeMs;
  leg.travelMs = pDuration + kFadeMs;
  leg.delay = delay;
  leg.easing = engine::easing::inOutQuad;
  leg.onComplete = [this] { legBack(); };
  runLeg(pIcon, std::move(leg));
}

void Drag::legBack() {
  Leg leg;
  leg.to = pFrom;
  // A back leg that stays visible only travels.
  if (!pBackVisible) leg.alpha = 0;
  // The travel waits this long even when no fade is set. With a duration of 500 the way out ends
  // at 1100 ms, the icon rests until 1400 and is back at 2200.
  leg.fadeMs = kFadeMs;
  leg.travelMs = pDuration + kFadeMs;
  leg.easing = engine::easing::inOutQuad;
  leg.onComplete = [this] { legOut(0); };
  runLeg(pIcon, std::move(leg));
}

void Drag::hide() {
  auto* icon = pIcon.get();
  if (!icon) return;
  auto& transitions = engine::rt().transitions();
  transitions.cancel(icon);
  engine::Tween fadeOut;
  fadeOut.set("alpha", 0);
  fadeOut.time = kHideMs;
  fadeOut.onComplete = [](engine::DisplayObject* o) { o->isVisible = false; };
  transitions.to(pIcon, std::move(fadeOut));
}

void Drag::changePositions(std::optional<engine::Point> from, std::optional<engine::Point> to) {
  if (from) pFrom = *from;
  if (to) pTo = *to;
}

void Drag::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  alive_.reset();
  if (auto* icon = pIcon.get()) {
    if (engine::hasRuntime()) engine::rt().transitions().cancel(icon);
    icon->removeSelf();
  }
  pIcon.reset();
  pDisplayGroup.reset();
}

std::unique_ptr<Drag> newDrag(const DragParams& params) {
  if (!params.to) {
    engine::log("[Instructions] - Error: a drag hint needs a 'to' point");
    return nullptr;
  }
  auto icon = engine::newImage(params.parent, Drag::kIconFile, Drag::kIconWidth, Drag::kIconHeight);
  icon->anchorX = 0;
  icon->anchorY = 0;
  icon->isVisible = false;
  icon->alpha = 0;
  // The hint is built first because its constructor fills in missing start coordinates, which then
  // place the icon.
  auto hint = std::make_unique<Drag>(icon, params);
  icon->x = hint->pFrom.x;
  icon->y = hint->pFrom.y;
  return hint;
}

}  // namespace app::instructions
