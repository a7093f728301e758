#include "core/libs/navigationbuttons/backbutton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../sound_fixture.h"
#include "core/libs/navigationbuttons/devicenavigationbuttonsmanager.h"
#include "engine/scenes.h"

namespace app {
namespace {

const char* const kSceneNames[] = {
    "scenes.wbwsplash",
    "scenes.licensesplash",
    "scenes.mainmenu",
    "scenes.submenu",
    "scenes.album",
    "scenes.gamecompleted",
    "core.booksystem.scenes.bookscene",
    "core.booksystem.scenes.loading",
    "core.libs.navigationbuttons.languagereload",
    "core.libs.navigationbuttons.chooselanguage",
    "core.booksystem.sceneitems.games.sortandclassify.fillthegapslevelpopup",
    "core.booksystem.sceneitems.games.paintandcolor.colourasreferencelevelpopup",
    "specialgames.mazes.fingerfollowmaze",
    "specialgames.mazes.levelpopup",
};

class BackNavigationTest : public testing::SoundFixture {
 protected:
  void makeServices() override {
    SoundFixture::makeServices();
    gSoundManager->preload("tap", "resource/common/sound/tap.mp3", engine::Dir::Resource, true);
    for (const char* name : kSceneNames)
      runtime().scenes().registerScene(name, [] { return std::make_unique<engine::Scene>(); });
    buttonX = runtime().content().width - 60;
    gBackButton = std::make_unique<BackButton>(buttonX, buttonY);
    keyHandler = DeviceNavigationButtonsManager::create();
  }
  void dropServices() override {
    gBackButton.reset();
    SoundFixture::dropServices();
  }
  // A fresh runtime and services, for another platform or after a quit.
  void rebuild() {
    dropServices();
    restart();
    makeServices();
  }
  void open(const std::string& scene, const std::string& overlay) {
    runtime().scenes().gotoScene(scene);
    if (!overlay.empty()) runtime().scenes().showOverlay(overlay);
    ASSERT_EQ(runtime().scenes().currentName(), scene);
    ASSERT_EQ(runtime().scenes().overlayName(), overlay);
  }
  void pressButton() { tap(buttonX, buttonY); }

  // What happened, in the words of the table: "nothing", "quit", "close" (the
  // overlay closed at once), "close fade" (closed with a fade), or the scene
  // gone to with a fade. Called right after the action has run.
  std::string outcome(const std::string& scene, const std::string& overlay) {
    auto& scenes = runtime().scenes();
    if (runtime().quitRequested()) return "quit";
    const bool fading = scenes.inTransition();
    std::string what;
    if (scenes.currentName() != scene) {
      what = scenes.currentName();
    } else if (!overlay.empty() && (scenes.overlayName() != overlay || fading)) {
      what = "close";
    } else {
      what = "nothing";
    }
    advance(310);
    if (fading && scenes.inTransition()) return what + " (fade longer than 300 ms)";
    if (what == "close" && !scenes.overlayName().empty()) return "close (overlay still open)";
    return fading ? what + " fade" : what;
  }

  float buttonX = 0, buttonY = 60;
  std::weak_ptr<DeviceNavigationButtonsManager> keyHandler;
};

TEST_F(BackNavigationTest, WhatTheButtonAndTheBackKeyDoByScreenAndOverlay) {
  struct Case {
    const char* scene;
    const char* overlay;
    const char* button;
    const char* key;
  };
  const Case cases[] = {
      {"scenes.wbwsplash", "", "nothing", "nothing"},
      {"scenes.licensesplash", "", "nothing", "quit"},
      {"scenes.mainmenu", "", "nothing", "scenes.licensesplash fade"},
      {"scenes.submenu", "", "scenes.mainmenu fade", "scenes.mainmenu fade"},
      {"scenes.album", "", "scenes.mainmenu fade", "scenes.mainmenu fade"},
      {"core.booksystem.scenes.bookscene", "", "scenes.submenu fade", "scenes.submenu fade"},
      {"specialgames.mazes.fingerfollowmaze", "", "scenes.submenu fade", "scenes.submenu fade"},
      {"core.booksystem.scenes.loading", "", "nothing", "nothing"},
      {"core.libs.navigationbuttons.languagereload", "", "nothing", "nothing"},
      {"scenes.mainmenu", "scenes.album", "close fade", "close"},
      {"scenes.mainmenu", "core.libs.navigationbuttons.chooselanguage", "close fade", "close"},
      {"scenes.licensesplash", "core.libs.navigationbuttons.chooselanguage", "close fade", "close"},
      {"core.booksystem.scenes.bookscene", "scenes.gamecompleted", "scenes.submenu fade", "scenes.submenu fade"},
      {"specialgames.mazes.fingerfollowmaze", "scenes.gamecompleted", "scenes.submenu fade",
       "scenes.submenu fade"},
      {"core.booksystem.scenes.bookscene",
       "core.booksystem.sceneitems.games.sortandclassify.fillthegapslevelpopup", "scenes.submenu fade", "close"},
      {"core.booksystem.scenes.bookscene",
       "core.booksystem.sceneitems.games.paintandcolor.colourasreferencelevelpopup", "scenes.submenu fade",
       "close"},
      {"specialgames.mazes.fingerfollowmaze", "specialgames.mazes.levelpopup", "scenes.submenu fade", "close"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " / " + c.overlay);

    rebuild();
    open(c.scene, c.overlay);
    pressButton();
    advance(480);
    EXPECT_EQ(runtime().scenes().currentName(), c.scene) << "acts only once the button has sprung back";
    advance(40);
    EXPECT_EQ(outcome(c.scene, c.overlay), c.button) << "button";

    rebuild();
    open(c.scene, c.overlay);
    key("back");
    EXPECT_EQ(outcome(c.scene, c.overlay), c.key) << "back key";
  }
}

TEST_F(BackNavigationTest, PressSquashesPlaysTapAndSpringsBack) {
  open("scenes.submenu", "");
  engine::Group& g = *gBackButton->pDisplayGroup;
  touch(0, "began", buttonX, buttonY);
  EXPECT_FLOAT_EQ(g.xScale, 0.8f);
  EXPECT_FLOAT_EQ(g.yScale, 0.7f);
  EXPECT_TRUE(mixer->record().empty());
  touch(0, "ended", buttonX, buttonY);
  ASSERT_EQ(transcript().size(), 1u);
  EXPECT_EQ(transcript()[0], "Play tap@5");
  advance(520);
  EXPECT_FLOAT_EQ(g.xScale, 1);
  EXPECT_FLOAT_EQ(g.yScale, 1);
  EXPECT_EQ(runtime().scenes().currentName(), "scenes.mainmenu");
}

TEST_F(BackNavigationTest, ATouchEndingOffTheButtonActsHalfASecondAfterItsRelease) {
  open("core.booksystem.scenes.bookscene", "");
  touch(0, "began", buttonX, buttonY);
  advance(1000);  // held: nothing yet
  touch(0, "moved", 400, 400);
  touch(0, "ended", 300, 500);
  EXPECT_EQ(runtime().scenes().currentName(), "core.booksystem.scenes.bookscene");
  advance(480);
  EXPECT_EQ(runtime().scenes().currentName(), "core.booksystem.scenes.bookscene");
  advance(40);
  EXPECT_EQ(runtime().scenes().currentName(), "scenes.submenu");
}

TEST_F(BackNavigationTest, APressBeforeTheSpringBackEndsCancelsTheFirstAction) {
  open("scenes.album", "");
  runtime().scenes().showOverlay("core.libs.navigationbuttons.chooselanguage");
  pressButton();
  advance(200);
  touch(0, "began", buttonX, buttonY);
  advance(1000);
  EXPECT_EQ(runtime().scenes().overlayName(), "core.libs.navigationbuttons.chooselanguage");
  touch(0, "ended", buttonX, buttonY);
  advance(900);
  // One action: the overlay closed, the album stays.
  EXPECT_EQ(runtime().scenes().overlayName(), "");
  EXPECT_EQ(runtime().scenes().currentName(), "scenes.album");
}

TEST_F(BackNavigationTest, AHiddenButtonTakesNoTouches) {
  open("scenes.submenu", "");
  gBackButton->pDisplayGroup->isVisible = false;
  pressButton();
  advance(1000);
  EXPECT_EQ(runtime().scenes().currentName(), "scenes.submenu");
  EXPECT_TRUE(mixer->record().empty());
}

TEST_F(BackNavigationTest, TheBackKeyActsOnItsReleaseOnlyOnAndroid) {
  open("scenes.submenu", "");
  key("back", "down");
  key("menu");
  advance(400);
  EXPECT_EQ(runtime().scenes().currentName(), "scenes.submenu");
  key("back", "up");
  EXPECT_EQ(runtime().scenes().currentName(), "scenes.mainmenu");
  EXPECT_EQ(countLogs("[Navigation] - Key: back, platform: Android"), 2);

  for (const char* platform : {"iPhone OS", "Win", "OEM"}) {
    SCOPED_TRACE(platform);
    options.system.platform = platform;
    rebuild();
    open("scenes.submenu", "");
    key("back");
    advance(400);
    EXPECT_EQ(runtime().scenes().currentName(), "scenes.submenu");
    EXPECT_FALSE(runtime().hasEventListener("key"));
  }
}

TEST_F(BackNavigationTest, WithBackButtonExitsTheKeyQuitsEverywhere) {
  gConfig->pBackButtonExits = true;
  open("core.booksystem.scenes.bookscene", "scenes.gamecompleted");
  key("back");
  EXPECT_TRUE(runtime().quitRequested());
  EXPECT_EQ(runtime().scenes().currentName(), "core.booksystem.scenes.bookscene");
}

TEST_F(BackNavigationTest, TheKeyHandlerLivesThroughItsListeners) {
  EXPECT_FALSE(keyHandler.expired());
  keyHandler.lock()->removeKeyListener();
  EXPECT_FALSE(runtime().hasEventListener("key"));
  EXPECT_FALSE(keyHandler.expired()) << "the resize listener still holds it";
  dropServices();
  restart();
  EXPECT_TRUE(keyHandler.expired());
  makeServices();
}

}  // namespace
}  // namespace app
