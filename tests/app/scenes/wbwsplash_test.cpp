/*
 * Runs the first splash scene against a simulated clock and checks what is shown, what is played
 * and when the next scene takes over. One test walks a table of moments measured from the splash's
 * appearance; others press on it, take its picture, or start the scenes from a content folder that
 * holds no layouts. Scenes are looked up by name at the moment of each check, because the splash
 * is discarded once its successor has appeared.
 */
#include "scenes/wbwsplash.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "core/booksystem/scenelayer.h"
#include "engine/clock.h"
#include "scenes/licensesplash.h"
#include "scenes/parentalgate.h"
#include "startscreens_fixture.h"

namespace app {
namespace {

class WbwSplashTest : public testing::StartScreensTest {
 protected:
  // False has several causes: the scene is gone, it has no layer, the item is missing or built
  // without a group, or it is hidden. A false alone therefore does not prove that a picture was
  // swapped out.
  bool shown(const char* id) {
    auto* splash = dynamic_cast<WbwSplash*>(runtime().scenes().find("scenes.wbwsplash"));
    if (!splash || !splash->layer()) return false;
    auto found = splash->layer()->getItemById(id);
    return found && found->item->pDisplayGroup && found->item->pDisplayGroup->isVisible;
  }
};

TEST_F(WbwSplashTest, SwapsThePictureAtOneAndAHalfSecondsAndLeavesAtThreeAndAHalf) {
  start("scenes.wbwsplash");  // appeared at 300 ms
  EXPECT_EQ(currentName(), "scenes.wbwsplash");
  EXPECT_FALSE(backButtonVisible());
  EXPECT_TRUE(played("wobblewick").empty()) << "decoded after the first frame";
  advance(engine::kFrameMs);
  EXPECT_EQ(played("wobblewick"), (std::vector<std::string>{"Play wobblewick@5"})) << "once, on a free channel";
  EXPECT_TRUE(shown("dragon1"));
  EXPECT_FALSE(shown("dragon2"));

  struct Step {
    double atMs;  // from the moment the splash appeared
    bool swapped;
    const char* scene;
  };
  const Step steps[] = {
      {1450, false, "scenes.wbwsplash"},
      {1550, true, "scenes.wbwsplash"},
      {3450, true, "scenes.wbwsplash"},
      {3550, true, "scenes.licensesplash"},  // fading over
      {3850, true, "scenes.licensesplash"},
  };
  // One frame has already been spent above, so the first step advances 1450 ms less that frame and
  // the second 100 ms. The table's times stay absolute.
  double at = engine::kFrameMs;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.atMs);
    advance(s.atMs - at);
    at = s.atMs;
    EXPECT_EQ(currentName(), s.scene);
    // Of the five moments only 3550 falls inside the fade; by 3850 it must be over.
    EXPECT_EQ(runtime().scenes().inTransition(), s.atMs == 3550);
    if (std::string(s.scene) != "scenes.wbwsplash") continue;
    EXPECT_EQ(shown("dragon1"), !s.swapped);
    EXPECT_EQ(shown("dragon2"), s.swapped);
    EXPECT_EQ(countPlays("crowd"), s.swapped ? 1 : 0);
  }
  EXPECT_FALSE(runtime().scenes().find("scenes.wbwsplash")) << "discarded once the series' splash appeared";
  EXPECT_EQ(countPlays("wobblewick"), 1);
  EXPECT_EQ(countLogs("Error"), 0);
}

TEST_F(WbwSplashTest, TapsAndTheBackKeyDoNotSkipIt) {
  start("scenes.wbwsplash");
  // Six rounds of 500 ms bring the clock to about 3000 ms, still short of the 3500 ms change. The
  // 900 ms after the loop cover the rest and the fade.
  for (double t = 0; t < 3000; t += 500) {
    tap(667, 375);
    key("back");
    advance(500);
  }
  EXPECT_FALSE(runtime().quitRequested());
  EXPECT_EQ(currentName(), "scenes.wbwsplash");
  advance(900);
  EXPECT_EQ(currentName(), "scenes.licensesplash");
}

TEST_F(WbwSplashTest, Screenshot) {
  restartWith(1334, 750);
  start("scenes.wbwsplash");
  ASSERT_TRUE(render());
  EXPECT_FALSE(screenshot("wbwsplash-1.png").empty());
  // Past the swap at 1500 ms, so the second picture shows the other dragon.
  advance(1600);
  ASSERT_TRUE(render());
  EXPECT_FALSE(screenshot("wbwsplash-2.png").empty());
}

std::string emptyContentDir() {
  // The process id keeps test processes running side by side out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("nf-empty-content-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

// A content tree without the screens' layouts.
class MissingLayoutsTest : public testing::StartScreensTest {
 protected:
  MissingLayoutsTest() : StartScreensTest(emptyContentDir()) {}
  void TearDown() override {
    // The base tear-down comes first, so the folder is removed only after the fixture has finished
    // with it.
    StartScreensTest::TearDown();
    std::filesystem::remove_all(contentDir());
  }
};

TEST_F(MissingLayoutsTest, SplashScreensLogAndBuildNothingMore) {
  for (const char* name : {"scenes.wbwsplash", "scenes.licensesplash"}) {
    SCOPED_TRACE(name);
    clearLogs();
    start(name);
    EXPECT_EQ(countLogs("Error: Login XML file doesn't exist"), 1);
    EXPECT_EQ(current()->view()->numChildren(), std::string(name) == "scenes.licensesplash" ? 1 : 0)
        << "the series' splash has made its tap surface only";
    advance(12000);
    EXPECT_EQ(currentName(), name) << "nothing to time without the layout";
    stopApp();
  }
}

TEST_F(MissingLayoutsTest, NoGateIsMadeWithoutItsLayout) {
  testing::registerEmptyScene("test.host");
  start("test.host");
  EXPECT_FALSE(ParentalGate::create(current()->view()));
  EXPECT_EQ(countLogs("[Login Scene] - Error: Login XML file doesn't exist"), 1);
  EXPECT_EQ(current()->view()->numChildren(), 0);
}

}  // namespace
}  // namespace app
