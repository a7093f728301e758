/*
 * Supplies the shared pieces of the travelling hints: default coordinates from the content centre,
 * and runLeg, which turns one leg into a fade tween and a travel tween.
 */
#include "core/libs/instructions/instructionhint.h"

#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app::instructions {

engine::Point contentCentre() {
  const auto& c = engine::rt().content();
  return {c.width / 2, c.height / 2};
}

engine::Point HintPoint::resolved() const {
  const engine::Point centre = contentCentre();
  return {x.value_or(centre.x), y.value_or(centre.y)};
}

void InstructionHint::runLeg(const engine::Ref<engine::DisplayObject>& icon, Leg leg) {
  engine::DisplayObject* object = icon.get();
  if (!object) return;
  auto& transitions = engine::rt().transitions();
  // The jump to `from` happens at once, even when a delay holds back the fade and travel.
  if (leg.from) {
    object->x = leg.from->x;
    object->y = leg.from->y;
  }
  if (leg.alpha) {
    engine::Tween fade;
    fade.set("alpha", *leg.alpha);
    fade.time = leg.fadeMs;
    fade.delay = leg.delay;
    transitions.to(icon, std::move(fade));
  }
  engine::Tween travel;
  travel.set("x", leg.to.x).set("y", leg.to.y);
  travel.time = leg.travelMs;
  travel.delay = leg.fadeMs + leg.delay;
  if (leg.easing) travel.easing = leg.easing;
  // The callbacks capture the owning hint's raw pointer. destroy resets alive_, so a tween that
  // outlasts the hint finds this expired and never calls them.
  std::weak_ptr<int> alive = alive_;
  if (leg.onStart)
    travel.onStart = [alive, fn = std::move(leg.onStart)](engine::DisplayObject*) {
      if (!alive.expired()) fn();
    };
  if (leg.onComplete)
    travel.onComplete = [alive, fn = std::move(leg.onComplete)](engine::DisplayObject*) {
      if (!alive.expired()) fn();
    };
  transitions.to(icon, std::move(travel));
}

}  // namespace app::instructions
