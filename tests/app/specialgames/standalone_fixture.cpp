#include "app/specialgames/standalone_fixture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace app::testing {
namespace {

// Where the ball's centre will be across when it comes down to the
// platform's height, bouncing off the side walls on its way.
float landingX(const Arkanoid& g) {
  const engine::Image* ball = g.pBall.get();
  float x = ball->x;
  if (g.pVy > 0) {
    const float frames = (Arkanoid::kBallRestY - ball->y) / g.pVy;
    x += g.pVx * std::max(frames, 0.f);
    const float span = Arkanoid::kBallRight - Arkanoid::kBallLeft;
    float t = std::fmod(x - Arkanoid::kBallLeft, 2 * span);
    if (t < 0) t += 2 * span;
    x = Arkanoid::kBallLeft + (t <= span ? t : 2 * span - t);
  }
  return x;
}

}  // namespace

bool StandaloneTest::autopilotToWin(double boundMs) {
  constexpr double kFrame = 1000.0 / 30;
  constexpr int kFinger = 9;
  bool touching = false;
  float fingerX = 0;
  const float fingerY = 700;
  for (double t = 0; t < boundMs; t += kFrame) {
    Arkanoid* g = game();
    if (!g) return false;
    if (g->pState == Arkanoid::State::Win) return true;
    if (g->pState == Arkanoid::State::Playing && !g->pBlocks.empty()) {
      engine::Group* platform = g->pPlatform.get();
      const engine::Image* target = g->pBlocks.front().get();
      const float hitX = landingX(*g);
      // The angle from the vertical that leads from the platform to the block.
      const float dx = target->x - hitX, dy = Arkanoid::kBallRestY - target->y;
      const float angle = std::clamp(std::atan2(dx, dy) * 180 / std::numbers::pi_v<float>, -45.f, 45.f);
      const float offset = angle / Arkanoid::kMaxBounceAngle * Arkanoid::kHalfPlatform;
      const float wanted = std::clamp(hitX - offset, -Arkanoid::kPlatformLimit, Arkanoid::kPlatformLimit);
      if (!touching) {
        fingerX = 200;
        touch(kFinger, "began", fingerX, fingerY);
        touching = true;
      }
      fingerX += wanted - platform->x;
      touch(kFinger, "moved", fingerX, fingerY);
    }
    advance(kFrame);
  }
  if (touching) touch(kFinger, "ended", fingerX, fingerY);
  return false;
}

}  // namespace app::testing
