#pragma once
// The finger maze opened from quibb's menu (progress under "quibb"),
// with a pull of the ball: a touch put down and lifted at a point given
// as an offset from the content centre.
#include <string>

#include "app/specialgames/standalone_fixture.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "specialgames/mazes/fingerfollowmaze.h"

namespace app::testing {

class FingerMazeTest : public StandaloneTest {
 protected:
  // From the maze tile of quibb's menu.
  FingerFollowMaze* openMaze(const std::string& progress = "") {
    if (!progress.empty()) writeDocument(kProgressFileName, progress);
    gLastSubmenu = "quibb";
    start("scenes.submenu");
    SceneItem* tile = item<SubMenu>("maze");
    if (!tile) return nullptr;
    tapAt(centreOf(tile->pDisplayGroup.get()));
    advance(700);
    return screen<FingerFollowMaze>();
  }
  engine::Point onScreen(engine::Point offset) {
    FingerFollowMaze* g = screen<FingerFollowMaze>();
    if (!g || !g->pMaze) return offset;
    return g->pMaze->localToContent(offset.x, offset.y);
  }
  void pull(engine::Point offset) {
    const engine::Point p = onScreen(offset);
    touch(1, "began", p.x, p.y);
    touch(1, "ended", p.x, p.y);
  }
  void pressBack() {
    tapAt(centreOf(gBackButton->pDisplayGroup.get()));
    advance(BackButton::kSpringBackMs + 400);
  }
  int storedLevel() { return gProgressManager->getGameLevel("quibb", "maze"); }
  size_t errorLines() {
    size_t n = 0;
    for (const auto& l : logs()) n += l.find("Error") != std::string::npos;
    return n;
  }
};

}  // namespace app::testing
