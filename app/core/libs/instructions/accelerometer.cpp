#include "core/libs/instructions/accelerometer.h"

#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app::instructions {
namespace {

// The tipping loop: each step pushes one corner of the icon out by up to
// 30 units (the icon stretches towards it) or lets it back. Corners are
// signs of x and y from the icon's centre.
struct TipStep {
  float cornerX, cornerY;  // -1 or 1
  float push;              // 0..1 of the full push
};
constexpr TipStep kTipSteps[8] = {
    {1, -1, 1}, {1, -1, 0}, {1, 1, 1}, {1, 1, 0}, {-1, 1, 1}, {-1, 1, 0}, {-1, -1, 1}, {-1, -1, 0},
};

}  // namespace

Accelerometer::Accelerometer(engine::Ref<engine::Image> icon, const AccelerometerParams& params)
    : pIcon(std::move(icon)), pAnimationType(params.animationtype) {
  pDisplayGroup = pIcon;
  if (auto* i = pIcon.get()) {
    baseX_ = i->x;
    baseY_ = i->y;
  }
}

Accelerometer::~Accelerometer() { Accelerometer::destroy(); }

void Accelerometer::cancelMotion() {
  if (auto* icon = pIcon.get()) engine::rt().transitions().cancel(icon);
}

void Accelerometer::startAnimation() {
  auto* icon = pIcon.get();
  if (!icon) return;
  cancelMotion();
  icon->isVisible = true;
  icon->alpha = 1;
  icon->rotation = 0;
  icon->xScale = icon->yScale = 1;
  icon->x = baseX_;
  icon->y = baseY_;
  if (pAnimationType == "ROTATION") {
    engine::Tween first;
    first.set("rotation", kRockAngle);
    first.time = kStepMs;
    first.easing = engine::easing::outQuad;
    std::weak_ptr<int> alive = alive_;
    first.onComplete = [this, alive](engine::DisplayObject*) {
      if (!alive.expired()) rock(-kRockAngle);
    };
    engine::rt().transitions().to(pIcon, std::move(first));
  } else {
    tipStep(0);
  }
}

void Accelerometer::rock(float towards) {
  if (!pIcon) return;
  engine::Tween swing;
  swing.set("rotation", towards);
  swing.time = kRockMs;
  swing.easing = engine::easing::inOutQuad;
  std::weak_ptr<int> alive = alive_;
  swing.onComplete = [this, alive, towards](engine::DisplayObject*) {
    if (!alive.expired()) rock(-towards);
  };
  engine::rt().transitions().to(pIcon, std::move(swing));
}

void Accelerometer::tipStep(int step) {
  if (!pIcon) return;
  // Without corner handles on an image, a pushed corner is a stretch towards
  // it: the size grows by the push and the centre moves half of it.
  const TipStep& s = kTipSteps[step % 8];
  const float push = kRockAngle * s.push;
  engine::Tween tween;
  tween.set("xScale", (kIconWidth + push) / kIconWidth)
      .set("yScale", (kIconHeight + push) / kIconHeight)
      .set("x", baseX_ + s.cornerX * push / 2)
      .set("y", baseY_ + s.cornerY * push / 2);
  tween.time = kStepMs;
  tween.easing = engine::easing::outQuad;
  std::weak_ptr<int> alive = alive_;
  tween.onComplete = [this, alive, step](engine::DisplayObject*) {
    if (!alive.expired()) tipStep((step + 1) % 8);
  };
  engine::rt().transitions().to(pIcon, std::move(tween));
}

void Accelerometer::hide() {
  if (!pIcon) return;
  engine::Tween fadeOut;
  fadeOut.set("alpha", 0);
  fadeOut.time = kHideMs;
  engine::rt().transitions().to(pIcon, std::move(fadeOut));
}

void Accelerometer::destroy() {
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

std::unique_ptr<Accelerometer> newAccelerometer(const AccelerometerParams& params) {
  const engine::Point centre = contentCentre();
  auto icon = engine::newImage(params.parent, Accelerometer::kIconFile, Accelerometer::kIconWidth,
                               Accelerometer::kIconHeight);
  icon->x = params.x.value_or(centre.x);
  icon->y = params.y.value_or(centre.y);
  icon->isVisible = false;
  return std::make_unique<Accelerometer>(icon, params);
}

}  // namespace app::instructions
