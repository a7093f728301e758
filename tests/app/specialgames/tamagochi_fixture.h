#pragma once
// Dog care opened from brindo's menu tile, with helpers that wait for a
// step's button to wake, press it and handle the tools as a child would.
#include <cmath>
#include <string>

#include "app/specialgames/channelprobe.h"
#include "app/specialgames/standalone_fixture.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "specialgames/tamagochi/tamagochi.h"

namespace app::testing {

class TamagochiTest : public StandaloneTest {
 protected:
  static constexpr double kFrame = 1000.0 / 30;
  static constexpr int kFinger = 6;
  using Step = Tamagochi::Step;

  Tamagochi* openDogCare() {
    gLastSubmenu = "brindo";
    start("scenes.submenu");
    SceneItem* tile = item<SubMenu>("tamagochi");
    if (!tile) return nullptr;
    tapAt(centreOf(tile->pDisplayGroup.get()));
    advance(700);
    return screen<Tamagochi>();
  }
  Tamagochi* game() { return screen<Tamagochi>(); }

  // Frames until the button takes touches; false past the bound.
  bool waitForButton(const std::string& id, double boundMs = 20000) {
    for (double t = 0; t < boundMs; t += kFrame) {
      Tamagochi* g = game();
      if (!g) return false;
      if (Tamagochi::Button* b = g->button(id); b && b->takesTouches) return true;
      advance(kFrame);
    }
    return false;
  }
  engine::Point buttonCentre(const std::string& id) {
    Tamagochi::Button* b = game()->button(id);
    return {b->image->x, b->image->y};
  }
  void pressButton(const std::string& id) {
    tapAt(buttonCentre(id));
    advance(kFrame);
  }
  // Waits until the step has moved on to the next one.
  bool waitForStep(Step step, double boundMs = 20000) {
    for (double t = 0; t < boundMs; t += kFrame) {
      if (game() && game()->current() == step) return true;
      advance(kFrame);
    }
    return false;
  }
  // The hose, slid in, held without moving for that many frames.
  void holdHose(int frames) {
    Tamagochi* g = game();
    advance(400);  // the slide in
    const engine::Point at{g->pTool.group->x, g->pTool.group->y};
    touch(kFinger, "began", at.x, at.y);
    for (int i = 0; i < frames; ++i) advance(kFrame);
  }
  // A drag of one touch from a to b in steps of at most 20 units, a frame each.
  void rub(engine::Point a, engine::Point b, bool begin = true, bool end = true) {
    if (begin) touch(kFinger, "began", a.x, a.y);
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    const int steps = std::max(1, static_cast<int>(std::ceil(length / 20)));
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      touch(kFinger, "moved", a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
      advance(kFrame);
    }
    if (end) touch(kFinger, "ended", b.x, b.y);
  }
  engine::Point dogPlace() { return game()->pDogPlace; }
  int channelsPlaying(const std::string& file) { return testing::channelsPlaying(mixer(), file); }
  // Back, up to the middle of the fade out: the screen is hiding, not yet
  // destroyed.
  void pressBack() {
    tapAt(centreOf(gBackButton->pDisplayGroup.get()));
    advance(BackButton::kSpringBackMs + 150);
  }
  bool completed() { return gProgressManager->isGameCompleted("brindo", "tamagochi").value_or(false); }
};

}  // namespace app::testing
