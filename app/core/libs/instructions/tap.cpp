/*
 * Wraps a looping skeleton whose tapping never stops, so showing and hiding the hint merely
 * changes its alpha, visibility and stacking order.
 */
#include "core/libs/instructions/tap.h"

#include "engine/log.h"
#include "engine/runtime.h"

namespace app::instructions {

// pDisplayGroup refers to the same object as pHand, so moving or hiding either one affects both.
Tap::Tap(engine::Ref<SpineObject> hand) : pHand(std::move(hand)) { pDisplayGroup = pHand; }

Tap::~Tap() { Tap::destroy(); }

void Tap::startAnimation() {
  if (auto* hand = pHand.get()) {
    hand->alpha = 1;
    hand->isVisible = true;
    hand->toFront();
  }
}

void Tap::hide() {
  if (auto* hand = pHand.get()) hand->isVisible = false;
}

void Tap::show() {
  // Leaves alpha alone: a hand that startAnimation has not yet made opaque stays transparent.
  if (auto* hand = pHand.get()) hand->isVisible = true;
}

void Tap::setPosition(float x, float y) {
  if (auto* hand = pHand.get()) {
    hand->x = x;
    hand->y = y;
  }
}

void Tap::destroy() {
  // The destructor calls this again after an explicit destroy, and the flag makes that second call
  // do nothing.
  if (destroyed_) return;
  destroyed_ = true;
  alive_.reset();
  if (auto* hand = pHand.get()) hand->removeSelf();
  pHand.reset();
  pDisplayGroup.reset();
}

std::unique_ptr<Tap> newTap(const TapParams& params) {
  const engine::Point centre = contentCentre();
  SpineOptions o;
  o.skeletonFile = Tap::kSkeletonFile;
  o.atlasFile = Tap::kAtlasFile;
  o.imagesPath = Tap::kImagesPath;
  o.x = params.x.value_or(centre.x);
  o.y = params.y.value_or(centre.y);
  o.parent = params.parent;
  auto hand = newSpineObject(o);
  if (!hand) {
    engine::log("[Instructions] - Error: the tap hint has no hand: " + std::string(Tap::kSkeletonFile));
    return nullptr;
  }
  hand->xScale = 1;
  // Turns the skeleton upright, as Spine's y axis points up.
  hand->yScale = -1;
  hand->isVisible = false;
  hand->alpha = 0;
  // The hand taps from the start, unseen until startAnimation.
  hand->setAnimation(0, Tap::kAnimation, true);
  return std::make_unique<Tap>(hand);
}

}  // namespace app::instructions
