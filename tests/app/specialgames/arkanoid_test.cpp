/*
 * Plays the brick-breaker inside the app on a simulated clock, from the tile through veil or
 * chooser to the end overlay. Some tests only tap and wait; others reach into the running game,
 * replace its wall, place the ball and call step() directly, so that a single collision can be
 * checked with exact numbers. The game accepts this only after the countdown, so tests first wait
 * for the Playing state. Delays are checked from both sides: nothing just before the moment, the
 * result just after it.
 */
#include "specialgames/arkanoid/arkanoid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/specialgames/standalone_fixture.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "specialgames/arkanoid/arkanoidlevel.h"

namespace app::testing {
namespace {

// Milliseconds in a frame at 30 frames a second, about 33.3; advancing by this much lets the game
// take one step.
constexpr double kFrame = 1000.0 / 30;
const std::string kThrow = "specialgames/arkanoid/resource/throwball.mp3";
const std::string kPlatformSound = "specialgames/arkanoid/resource/platform.mp3";
const std::string kHammer = "specialgames/arkanoid/resource/hammer.mp3";
const std::string kInGame = "resource/common/music/ingame2.mp3 @2";
const std::string kMainTheme = "resource/common/music/maintheme.mp3 @2";

// Compares only the start of each entry, so whatever is recorded after the file name does not
// matter.
bool playedFile(const std::vector<std::string>& sounds, const std::string& file) {
  for (const auto& s : sounds)
    if (s.rfind(file, 0) == 0) return true;
  return false;
}

class ArkanoidTest : public StandaloneTest {
 protected:
  // Level 1 from the veil's play button, up to the throw.
  Arkanoid* playLevelOne() {
    startOnFidrel();
    openArkanoidFromTile();
    Arkanoid* g = game();
    if (!g || !g->pPlayButton) return nullptr;
    tapAt(centreOf(g->pPlayButton.get()));
    advance(3000);
    // Null tells the caller that the level was not reached; the tests assert on it before touching
    // the game.
    return g->pState == Arkanoid::State::Playing ? g : nullptr;
  }
  // Replaces the wall with blocks at these play-area centres.
  static void setWall(Arkanoid& g, const std::vector<engine::Point>& centres) {
    // A block lives in the play area, not through the reference in the list, so emptying the list
    // alone would leave the old blocks on the screen.
    for (auto& b : g.pBlocks)
      if (b) b->removeSelf();
    g.pBlocks.clear();
    for (const engine::Point& p : centres) {
      auto block = engine::newImage(g.pPlayArea.get(), std::string(Arkanoid::kFolder) + "blockred.png",
                                    arkanoid::kBlockWidth, arkanoid::kBlockHeight);
      block->x = p.x;
      block->y = p.y;
      // The order of the centres becomes the order of the list, which BlockHits relies on for its
      // index.
      g.pBlocks.push_back(block);
    }
  }
  static void putBall(Arkanoid& g, float x, float y, float vx, float vy) {
    g.pBall->x = x;
    g.pBall->y = y;
    g.pVx = vx;
    g.pVy = vy;
  }
  // A wall of one block, struck from below this frame.
  static void breakLastBlock(Arkanoid& g) {
    setWall(g, {{0, 0}});
    // The ball reaches 4 units into the block's lower edge and moves up, so the step below is a
    // sure hit. It runs outside the clock, and the state has already changed when this returns.
    putBall(g, 0, arkanoid::kBlockHeight / 2 + Arkanoid::kBallSize / 2 - 4, 0, -10);
    g.step();
  }
  void pressBack() {
    tapAt(centreOf(gBackButton->pDisplayGroup.get()));
    // Waits for the button to spring back, then 400 ms more for the change of scene.
    advance(BackButton::kSpringBackMs + 400);
  }
};

TEST_F(ArkanoidTest, BlockHits) {
  Arkanoid* g = playLevelOne();
  ASSERT_NE(g, nullptr);
  struct Case {
    const char* name;
    std::vector<engine::Point> wall;
    engine::Point ball, velocity;
    size_t brokenIndex;  // of the wall
    engine::Point velocityAfter;
  };
  const float bw = arkanoid::kBlockWidth, bh = arkanoid::kBlockHeight;
  const float half = Arkanoid::kBallSize / 2;
  // A block out of the way keeps the level from being won.
  const engine::Point kFar{-400, -250};
  // In the pair case the ball's centre is at x = 10, between blocks centred on 0 and 20, and it
  // reaches 5 units into both. One block may break and vy turns once, from -10 to 10; handling
  // both hits would turn it back to -10.
  for (const Case& c : {
           // Both blocks hold the ball; the first in reading order breaks.
           Case{"overlapped pair", {{0, 0}, {20, 0}, kFar}, {10, bh / 2 + half - 5}, {0, -10}, 0, {0, 10}},
           // From below, well inside the block's width: axis "y".
           Case{"from below", {{0, 0}, kFar}, {0, bh / 2 + half - 4}, {3, -9}, 0, {3, 9}},
           // From the side, well inside its height: axis "x".
           Case{"from the side", {{0, 0}, kFar}, {-bw / 2 - half + 4, 0}, {9, 3}, 0, {-9, 3}},
       }) {
    SCOPED_TRACE(c.name);
    setWall(*g, c.wall);
    // Taken before the step, which removes the entry from the list. The reference does not keep
    // the image alive, so it can tell afterwards that the block is gone.
    const engine::Ref<engine::Image> broken = g->pBlocks[c.brokenIndex];
    putBall(*g, c.ball.x, c.ball.y, c.velocity.x, c.velocity.y);
    // Empties the record of sounds, so the check below sees only those of this step.
    played();
    g->step();
    EXPECT_FALSE(broken.alive());
    EXPECT_EQ(g->pBlocks.size(), c.wall.size() - 1);
    EXPECT_FLOAT_EQ(g->pVx, c.velocityAfter.x);
    EXPECT_FLOAT_EQ(g->pVy, c.velocityAfter.y);
    EXPECT_TRUE(contains(played(), kHammer));
  }
}

TEST_F(ArkanoidTest, PlatformBounces) {
  Arkanoid* g = playLevelOne();
  ASSERT_NE(g, nullptr);
  setWall(*g, {{-400, -250}});  // far from the platform
  struct Case {
    const char* name;
    float offset;  // ball x minus platform x
    float vy;
    float angle;   // degrees from the vertical, to the right
    bool sound;
  };
  // The angle grows evenly with the offset, up to 50 degrees at 79 units. An offset of 20 gives 20
  // / 79 * 50 = about 12.7 degrees, so a speed of 10 becomes roughly (2.19, -9.76). A ball already
  // moving up is steered the same way but makes no sound.
  for (const Case& c : {Case{"centre", 0, 10, 0, true}, Case{"right end", 79, 10, 50, true},
                        Case{"left end", -79, 10, -50, true}, Case{"moving up", 20, -10, 20.f / 79 * 50, false}}) {
    SCOPED_TRACE(c.name);
    // Off the centre, so that an offset measured from the play area instead of the platform would
    // give a wrong angle.
    g->pPlatform->x = 100;
    putBall(*g, 100 + c.offset, Arkanoid::kPlatformY - 20, 0, c.vy);
    played();
    g->step();
    const float a = c.angle * 3.14159265f / 180;
    EXPECT_NEAR(g->pVx, 10 * std::sin(a), 1e-3);
    EXPECT_NEAR(g->pVy, -10 * std::cos(a), 1e-3);
    EXPECT_EQ(contains(played(), kPlatformSound), c.sound);
  }
  // A thrown ball leaves its resting place in the drawn direction.
  g->pPlatform->x = 0;
  // A bounce at offset 0 would turn this into (0, -10), so an unchanged (6, -8) shows that the
  // platform did not touch the ball.
  putBall(*g, 0, Arkanoid::kBallRestY, 6, -8);
  g->step();
  EXPECT_FLOAT_EQ(g->pVx, 6);
  EXPECT_FLOAT_EQ(g->pVy, -8);
}

TEST_F(ArkanoidTest, ThePlatformFollowsTheFingerOnlyWhilePlaying) {
  startOnFidrel();
  openArkanoidFromTile();
  Arkanoid* g = game();
  ASSERT_NE(g, nullptr);
  tapAt(centreOf(g->pPlayButton.get()));
  advance(1000);  // the countdown
  ASSERT_EQ(g->pState, Arkanoid::State::Init);
  touch(3, "began", 300, 700);
  touch(3, "moved", 400, 700);
  EXPECT_FLOAT_EQ(g->pPlatform->x, 0);
  advance(2500);
  ASSERT_EQ(g->pState, Arkanoid::State::Playing);
  // A touch that began during the countdown still moves nothing.
  touch(3, "moved", 500, 700);
  EXPECT_FLOAT_EQ(g->pPlatform->x, 0);
  touch(3, "ended", 500, 700);
  touch(4, "began", 300, 700);
  touch(4, "moved", 350, 710);
  // The platform moves by as much as the finger does, 350 - 300 = 50, and does not jump to it. The
  // 10 units downwards have no effect.
  EXPECT_FLOAT_EQ(g->pPlatform->x, 50);
  EXPECT_FALSE(g->pDragHint);
  touch(4, "moved", 2000, 700);
  // The finger has gone 1700 units to the right, so only the limit can hold the platform here.
  EXPECT_FLOAT_EQ(g->pPlatform->x, Arkanoid::kPlatformLimit);
  EXPECT_FLOAT_EQ(g->pPlatform->y, Arkanoid::kPlatformY);
  touch(4, "ended", 2000, 700);
}

TEST_F(ArkanoidTest, ThreeLostBallsEndInDefeatWithoutALevel) {
  Arkanoid* g = playLevelOne();
  ASSERT_NE(g, nullptr);
  for (int ball = 1; ball <= 3; ++ball) {
    SCOPED_TRACE(ball);
    // The platform waits at the far left while the ball falls at x = 300, 2 units above the bottom
    // line. At 10 units a step it is lost in the next frame.
    g->pPlatform->x = -Arkanoid::kPlatformLimit;
    putBall(*g, 300, Arkanoid::kBallBottom - 2, 0, 10);
    played();
    advance(kFrame);
    EXPECT_EQ(g->pState, Arkanoid::State::LooseLive);
    EXPECT_FALSE(musicPlaying());
    EXPECT_EQ(g->pLives.size(), static_cast<size_t>(3 - ball));
    if (ball < 3) {
      advance(1500 + 1500 + 100);  // reset, then the throw
      ASSERT_EQ(g->pState, Arkanoid::State::Playing);
      EXPECT_TRUE(playedFile(played(), kThrow));
    }
  }
  // After the third ball there is no new throw; the overlay comes about 2000 ms after the loss,
  // between this check and the next.
  advance(1900);
  EXPECT_EQ(overlay(), nullptr);
  advance(200);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_TRUE(overlay()->pDefeat);
  EXPECT_TRUE(completed());
  // A defeat counts as a completion but stores no level, so 0 is read back.
  EXPECT_EQ(storedLevel(), 0);
}

TEST_F(ArkanoidTest, TheLastBlockWinsTheLevelPlayed) {
  startOnFidrel(R"({"fidrel": {"arkanoid": {"completed": true, "level": 9}}})");
  openArkanoidFromTile();
  // The entries are still moving until then, and a tap at an entry's final place could miss it.
  advance(1200);  // the pop-in
  tapAt(entryCentre(7));
  advance(400);
  Arkanoid* g = game();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->pLevel, 7);
  advance(3000);
  ASSERT_EQ(g->pState, Arkanoid::State::Playing);
  breakLastBlock(*g);
  EXPECT_EQ(g->pState, Arkanoid::State::Win);
  // The win overlay follows the last block after about 1000 ms, so it is absent at 900 and there
  // at 1100.
  advance(900);
  EXPECT_EQ(overlay(), nullptr);
  advance(200);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_FALSE(overlay()->pDefeat);
  EXPECT_EQ(storedLevel(), 9);  // 7 does not lower it
}

TEST_F(ArkanoidTest, ALevelWithoutBlocksStaysStillAndRecordsNothing) {
  startOnFidrel();
  openArkanoidFromTile();
  Arkanoid* g = game();
  ASSERT_NE(g, nullptr);
  clearLogs();
  played();
  g->startLevel(99);  // no such file
  // Twice the time a countdown is given elsewhere. An empty wall must not count as a cleared one
  // either, so neither a throw nor a win may follow.
  advance(6000);
  EXPECT_EQ(countLogs("[Arkanoid] - Error: specialgames/arkanoid/levels/level99.json"), 1);
  EXPECT_EQ(g->pState, Arkanoid::State::Init);
  EXPECT_FALSE(playedFile(played(), kThrow));
  EXPECT_TRUE(g->pCountdown.empty());
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_FALSE(completed());
}

TEST_F(ArkanoidTest, LeavingAtTheWorstMomentsLetsNothingOfTheGameRun) {
  struct Case {
    const char* name;
    bool duringCountdown;  // else in the second before the end
  };
  for (const Case& c : {Case{"countdown", true}, Case{"before the end", false}}) {
    SCOPED_TRACE(c.name);
    startOnFidrel();
    openArkanoidFromTile();
    Arkanoid* g = game();
    ASSERT_NE(g, nullptr);
    tapAt(centreOf(g->pPlayButton.get()));
    if (c.duringCountdown) {
      advance(1500);
    } else {
      advance(3000);
      ASSERT_EQ(g->pState, Arkanoid::State::Playing);
      // The win is decided here but its overlay is still about a second away, and the back button
      // is pressed in that gap.
      breakLastBlock(*g);
      ASSERT_EQ(g->pState, Arkanoid::State::Win);
    }
    played();
    pressBack();
    // Longer than what is left of the countdown or the wait before the overlay, so a timer that
    // outlived the scene would fire and be noticed.
    advance(3000);
    const std::vector<std::string> sounds = played();
    EXPECT_EQ(current(), "scenes.submenu");
    EXPECT_FALSE(playedFile(sounds, kThrow));
    EXPECT_FALSE(contains(sounds, kInGame));
    EXPECT_TRUE(contains(sounds, kMainTheme));
    EXPECT_EQ(runtime().scenes().overlayName(), "");
    // Holds even where the last block was broken: leaving before the overlay records nothing.
    EXPECT_FALSE(completed());
    // Each case starts the app anew, so the first must be shut down before the second begins.
    stopApp();
  }
}

TEST_F(ArkanoidTest, PlayThroughFromTheTileWinsLevelOneAndReopensOnTheChooser) {
  startOnFidrel();
  openArkanoidFromTile();
  Arkanoid* g = game();
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(g->pPlayButton);
  // The play button at the content centre.
  const engine::ContentArea& area = runtime().content();
  tapAt({area.width / 2, area.height / 2});
  advance(3000);
  ASSERT_EQ(g->pState, Arkanoid::State::Playing);
  ASSERT_TRUE(autopilotToWin());
  EXPECT_EQ(g->pLevel, 1);
  advance(900);
  EXPECT_EQ(overlay(), nullptr);
  advance(200);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_FALSE(overlay()->pDefeat);
  EXPECT_EQ(storedLevel(), 1);

  overlay()->restartGame(1);
  advance(800);
  ASSERT_NE(game(), nullptr);
  // Level 1 is stored by now, which opens level 2 as well but nothing beyond it.
  ASSERT_EQ(activeLevels(), upTo(2));
  advance(1200);
  tapAt(entryCentre(2));
  // Enough for the chooser to go away; the countdown of level 2 gets its own wait below.
  advance(700);
  EXPECT_EQ(chooser(), nullptr);
  EXPECT_EQ(game()->pLevel, 2);
  advance(3000);
  EXPECT_EQ(game()->pState, Arkanoid::State::Playing);
}

}  // namespace
}  // namespace app::testing
