#pragma once
// The firefighter opened from nuba's menu tile, with a finger that holds
// the hose and aims its water reach at a point of the street.
#include <string>

#include "app/specialgames/channelprobe.h"
#include "app/specialgames/standalone_fixture.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "specialgames/firefighter/firefighter.h"

namespace app::testing {

class FirefighterTest : public StandaloneTest {
 protected:
  static constexpr double kFrame = 1000.0 / 30;
  static constexpr int kFinger = 5;

  Firefighter* openFirefighter() {
    gLastSubmenu = "nuba";
    start("scenes.submenu");
    SceneItem* tile = item<SubMenu>("firefighter");
    if (!tile) return nullptr;
    tapAt(centreOf(tile->pDisplayGroup.get()));
    advance(700);
    return screen<Firefighter>();
  }
  // The veil's play button.
  void pressPlay(Firefighter& g) {
    tapAt(centreOf(g.pPlayButton.get()));
    advance(kFrame);
  }
  engine::Point onScreen(const Firefighter& g, engine::Point street) {
    return g.pStreet->localToContent(street.x, street.y);
  }
  // A finger down on the hose's visible part.
  void grabHose(Firefighter& g) {
    const engine::Point at = onScreen(g, {g.pHose->x, engine::rt().content().height / 2 - 40});
    grab = {g.pHose->x - (at.x - g.pStreet->x), g.pHose->y - (at.y - g.pStreet->y)};
    touch(kFinger, "began", at.x, at.y);
  }
  // Moves the held finger so that the reach's centre comes to the street
  // point: reach = (hose x - 70, hose top - 150).
  void aimAt(Firefighter& g, engine::Point target) {
    const float edge = engine::rt().content().height / 2;
    const float top = target.y + 150;
    const float hoseX = target.x + 70;
    float bottom = top + Firefighter::kHoseHeight;  // stretched from the edge: top = bottom - 390
    if (bottom >= edge) bottom = top + Firefighter::kHoseHeight * g.pHose->yScale;
    const engine::Point finger = onScreen(g, {hoseX - grab.x, bottom - grab.y});
    touch(kFinger, "moved", finger.x, finger.y);
  }
  void liftFinger() { touch(kFinger, "ended", 0, 0); }
  // Back, up to the middle of the fade out: the screen is hiding, not yet
  // destroyed.
  void pressBack() {
    tapAt(centreOf(gBackButton->pDisplayGroup.get()));
    advance(BackButton::kSpringBackMs + 150);
  }
  // The reach's centre over a fire (a little above its base).
  static engine::Point fireSpot(const Firefighter::Fire& fire) {
    const auto& p = Firefighter::kFirePoints[static_cast<size_t>(fire.point - 1)];
    return {p.x, p.y - 20};
  }
  int channelsPlaying(const std::string& file) { return testing::channelsPlaying(mixer(), file); }
  bool completed() { return gProgressManager->isGameCompleted("nuba", "firefighter").value_or(false); }

  engine::Point grab{};
};

}  // namespace app::testing
