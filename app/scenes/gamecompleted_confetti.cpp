/*
 * Simulates falling discs inside a layer handed over by attach(), which has to come first because
 * addPiece() does nothing without a layer. Each step() then moves fall, sway and spin by hand and
 * adds at most one piece, while the narrowing of xScale runs by itself as an endless tween. A
 * place left by a dropped piece is filled again only while the caller passes grow.
 */
#include "scenes/gamecompleted_confetti.h"

#include <cmath>
#include <numbers>

#include "core/helpers.h"
#include "core/libs/random.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

void ConfettiRain::attach(engine::Ref<engine::Group> layer, float width) {
  layer_ = std::move(layer);
  width_ = width;
  pieces_.clear();
  pieces_.reserve(kMaxPieces + 1);
}

void ConfettiRain::addPiece() {
  engine::Group* layer = layer_.get();
  if (!layer) return;
  Piece p;
  p.baseX = static_cast<float>(randomInt(1, static_cast<int>(width_)));
  const float radius = static_cast<float>(randomInt(5, 20));
  p.shape = engine::newCircle(layer, p.baseX, kStartY, radius);
  const engine::Color c = hex2rgb(kColours[static_cast<size_t>(randomInt(0, kColours.size() - 1))]);
  p.shape->setFillColor(c.r, c.g, c.b, c.a);
  p.fallSpeed = static_cast<float>(randomInt(10, 15));
  p.swaySpeed = static_cast<float>(randomInt(5, 10));
  p.swayAngle = static_cast<float>(randomInt(1, 360));
  p.amplitude = static_cast<float>(randomInt(10, 20));
  p.spin = static_cast<float>(randomInt(6, 15));
  if (randomInt(1, 100) < 50) p.spin = -p.spin;

  // The flutter: the disc narrows to an edge and back, endlessly.
  engine::Tween flutter;
  flutter.set("xScale", 0.0001f);
  flutter.time = randomInt(500, 1000);
  flutter.transitionBack = true;
  flutter.iterations = -1;
  engine::rt().transitions().to(p.shape, std::move(flutter));
  pieces_.push_back(std::move(p));
}

void ConfettiRain::step(bool grow) {
  constexpr float kDegrees = std::numbers::pi_v<float> / 180;
  // Runs backwards because erase() shifts the pieces behind i, and those have been handled
  // already; a forward loop would skip one.
  for (size_t i = pieces_.size(); i-- > 0;) {
    Piece& p = pieces_[i];
    engine::Circle* shape = p.shape.get();
    if (!shape || shape->y > kMaxPos || shape->y < kMinPos || shape->x < kMinPos || shape->x > kMaxPos) {
      if (shape) shape->removeSelf();
      pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    shape->y += p.fallSpeed;
    p.swayAngle += p.swaySpeed;
    // One subtraction is enough, since swaySpeed is drawn up to 10: 355 + 10 becomes 365, then 5.
    if (p.swayAngle > 360) p.swayAngle -= 360;
    // Sway is measured from baseX, not added to x, so it cannot build up: amplitude 10 at 90
    // degrees gives baseX + 10.
    shape->x = p.baseX + p.amplitude * std::sin(p.swayAngle * kDegrees);
    shape->rotation += p.spin;
  }
  if (grow && pieces_.size() < static_cast<size_t>(kMaxPieces)) addPiece();
}

}  // namespace app
