#pragma once
// The app started on fidrel's menu (so completions are stored under the
// book "fidrel"), with helpers to open the brick-breaker from its tile, to
// reach the chooser and to play a level through.
#include <gtest/gtest.h>

#include <string>

#include "app/scenes/menus_fixture.h"
#include "core/booksystem/sceneitems/elasticbuttonitem.h"
#include "core/globals.h"
#include "core/libs/levelpopup.h"
#include "core/usersmanagement/progressmanager.h"
#include "engine/input.h"
#include "scenes/gamecompleted.h"
#include "scenes/submenu.h"
#include "specialgames/arkanoid/arkanoid.h"

namespace app::testing {

class StandaloneTest : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    seed = 7;
  }

  // Fidrel's menu, with the stored progress given (nothing when empty).
  void startOnFidrel(const std::string& progress = "") {
    if (!progress.empty()) writeDocument(kProgressFileName, progress);
    gLastSubmenu = "fidrel";
    start("scenes.submenu");
    ASSERT_EQ(current(), "scenes.submenu");
  }
  void writeDocument(const std::string& name, const std::string& text) {
    ASSERT_TRUE(runtime().files().write(documentsDir() + "/" + name, text));
  }

  // The character's menu, with the stored progress given, and a press and
  // release of its tile, the 300 ms delay and the fade. False without the tile.
  bool openTile(const std::string& character, const std::string& tileId, const std::string& progress = "") {
    if (!progress.empty()) writeDocument(kProgressFileName, progress);
    gLastSubmenu = character;
    start("scenes.submenu");
    SceneItem* tile = item<SubMenu>(tileId);
    if (!tile) return false;
    tapAt(centreOf(tile->pDisplayGroup.get()));
    advance(700);
    return true;
  }

  // A press and release of the fidrel tile, its 300 ms delay and the fade.
  void openArkanoidFromTile() {
    SceneItem* tile = item<SubMenu>("arkanoid");
    ASSERT_NE(tile, nullptr);
    tapAt(centreOf(tile->pDisplayGroup.get()));
    advance(700);
  }

  Arkanoid* game() { return screen<Arkanoid>(); }
  LevelPopup* chooser() { return dynamic_cast<LevelPopup*>(runtime().scenes().overlay()); }
  GameCompleted* overlay() { return dynamic_cast<GameCompleted*>(runtime().scenes().overlay()); }

  // The centre of an entry's button; the chooser's pop-in must be over.
  engine::Point entryCentre(int level) {
    LevelPopup* popup = chooser();
    if (!popup || level < 1 || level > static_cast<int>(popup->pButtons.size())) return {};
    return centreOf(popup->pButtons[static_cast<size_t>(level - 1)].group.get());
  }
  std::vector<int> activeLevels() {
    std::vector<int> out;
    if (LevelPopup* popup = chooser())
      for (const auto& b : popup->pButtons)
        if (b.open) out.push_back(b.entry.number);
    return out;
  }
  static std::vector<int> upTo(int n) {
    std::vector<int> out;
    for (int i = 1; i <= n; ++i) out.push_back(i);
    return out;
  }

  int storedLevel() { return gProgressManager->getGameLevel("fidrel", "arkanoid"); }
  bool completed() { return gProgressManager->isGameCompleted("fidrel", "arkanoid").value_or(false); }

  // Plays the current level until it is won, moving the platform by one
  // touch "moved" a frame so that it meets the ball at an offset aimed at
  // a remaining block. False when the bound of virtual time passes first.
  bool autopilotToWin(double boundMs = 600000);
};

}  // namespace app::testing
