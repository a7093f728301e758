#pragma once
// The space quest opened from gorvin's menu (progress under "gorvin"),
// fixture levels written to a folder of the test's own, and an autopilot
// that keeps the rocket in the middle of the passage ahead of it.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/specialgames/standalone_fixture.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "specialgames/spacequest/spacequest.h"

namespace app::testing {

// A piece record of the game's format.
inline nlohmann::json piece(const std::string& file, float w, float h, float x, float y) {
  return {{"file", file}, {"width", w}, {"height", h}, {"x", x}, {"y", y}};
}
// Two small pieces far above the path that make a level `width` wide.
inline nlohmann::json widthMarks(float width) {
  return nlohmann::json::array({piece("fill1.png", 20, 20, 0, -470), piece("fill1.png", 20, 20, width - 20, -470)});
}

class SpaceQuestTest : public StandaloneTest {
 protected:
  static constexpr double kFrame = 1000.0 / 30;
  static constexpr int kFinger = 5;
  static constexpr float kBand = 25;

  // From the spacequest tile of gorvin's menu.
  SpaceQuest* openSpaceQuest(const std::string& progress = "") {
    if (!progress.empty()) writeDocument(kProgressFileName, progress);
    gLastSubmenu = "gorvin";
    if (appStarted_)
      go("scenes.submenu");
    else
      start("scenes.submenu");
    appStarted_ = true;
    SceneItem* tile = item<SubMenu>("spacequest");
    if (!tile) return nullptr;
    tapAt(centreOf(tile->pDisplayGroup.get()));
    advance(700);
    return screen<SpaceQuest>();
  }
  SpaceQuest* sq() { return screen<SpaceQuest>(); }

  // Writes level 1 of a folder of its own and points the game at it.
  void useFixtureLevel(SpaceQuest& g, const nlohmann::json& level, int number = 1) {
    const std::filesystem::path folder = std::filesystem::path(documentsDir()) / "fixturelevels";
    std::filesystem::create_directories(folder);
    writeDocument("fixturelevels/level" + std::to_string(number) + ".json", level.dump());
    g.pLevelFolder = folder.string() + "/";
  }

  void hold() { touch(kFinger, "began", 700, 600); }
  void lift() { touch(kFinger, "ended", 700, 600); }
  // Frames until the state is `s` (or the bound passes); the frames taken.
  int until(SpaceQuest::State s, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      SpaceQuest* g = sq();
      if (!g || g->pState == s) return i;
      advance(kFrame);
    }
    return -1;
  }

  struct Passage {
    float top = -480, bottom = 480;
  };
  // Between the pieces over and under the rocket and a little ahead of it
  // (their boxes, in level coordinates).
  static Passage passageAhead(const SpaceQuest& g, float ahead) {
    Passage p;
    const engine::Image* rocket = g.pRocket.get();
    const float from = rocket->x - 75, to = rocket->x + 50 + ahead;
    for (const auto& ref : g.pPieces) {
      const engine::Image* i = ref.get();
      if (!i) continue;
      const float left = i->x, right = i->x + i->width();
      const float top = i->y - i->anchorY * i->height(), bottom = top + i->height();
      if (right < from || left > to) continue;
      if ((top + bottom) / 2 > 0)
        p.bottom = std::min(p.bottom, top);
      else
        p.top = std::max(p.top, bottom);
    }
    return p;
  }

  // Flies the level started: holds a touch while the rocket is below the
  // middle of the passage ahead and lifts it above, until the level is
  // finished. The frames (from now) at which the touch began and ended go
  // to `toggles`. False when a crash or the bound of virtual time comes
  // first.
  bool autopilot(std::vector<int>* toggles = nullptr, double boundMs = 120000) {
    bool holding = false;
    for (int frame = 0; frame * kFrame < boundMs; ++frame) {
      SpaceQuest* g = sq();
      if (!g || g->pState == SpaceQuest::State::Crash) break;
      if (g->pState == SpaceQuest::State::Finish) {
        if (holding) lift();
        return true;
      }
      if (g->pState == SpaceQuest::State::Flying && g->pRocket) {
        // A band around the middle, so that the finger is not put down and
        // lifted every other frame.
        const Passage p = passageAhead(*g, 150);
        const float middle = (p.top + p.bottom) / 2, y = g->pRocket->y;
        const bool wanted = y > middle + kBand ? true : y < middle - kBand ? false : holding;
        if (wanted != holding) {
          if (wanted) hold(); else lift();
          holding = wanted;
          if (toggles) toggles->push_back(frame);
        }
      }
      advance(kFrame);
    }
    if (holding) lift();
    return false;
  }

  int storedLevel() { return gProgressManager->getGameLevel("gorvin", "spacequest"); }
  bool completed() { return gProgressManager->isGameCompleted("gorvin", "spacequest").value_or(false); }
  bool enginePlaying() {
    for (int c = 1; c <= mixer().channelCount(); ++c)
      if (mixer().isChannelPlaying(c))
        if (auto s = mixer().soundOn(c); s && s->path().find("engines.mp3") != std::string::npos) return true;
    return false;
  }
  int errorLines() {
    int n = 0;
    for (const auto& l : logs()) n += l.find("Error") != std::string::npos;
    return n;
  }
  bool logged(const std::string& text) {
    for (const auto& l : logs())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  bool appStarted_ = false;

  void pressBack() {
    tapAt(centreOf(gBackButton->pDisplayGroup.get()));
    advance(BackButton::kSpringBackMs + 400);
  }
};

}  // namespace app::testing
