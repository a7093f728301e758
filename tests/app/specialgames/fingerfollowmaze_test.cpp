/*
 * Drives the finger maze through its fixture: each test opens the maze from the menu, sets its own
 * walls with startLevelWithWalls, pulls the ball with a touch and advances the clock before
 * looking at the outcome. Walls and pulls are offsets from the content centre, so the expected
 * ball positions follow from the wall data. The tests that reach the goal go on to the end overlay
 * and the stored level.
 */
#include "specialgames/mazes/fingerfollowmaze.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/specialgames/maze_fixture.h"

namespace app::testing {
namespace {

constexpr float kSlop = 0.5f;  // Box2D's slop and polygon skin, in units

TEST_F(FingerMazeTest, WallStopsTheBallAtItsFace) {
  FingerFollowMaze* g = openMaze();
  ASSERT_NE(g, nullptr);
  // One wall across the way, x -5 to 5.
  g->startLevelWithWalls(1, nlohmann::json::parse(R"([{"x": 0, "y": -400, "width": 800, "height": 10, "rotation": 90}])"));
  pull({300, -207});
  advance(3000);
  ASSERT_TRUE(g->pBall);
  // The ball's centre stops one radius left of the face at x = -5. The upper bound lets it sink in
  // by the physics slop, the lower one lets it rest up to 2 units short.
  EXPECT_LE(g->pBall->x, 0 - 5 - FingerFollowMaze::kBallRadius + kSlop);
  EXPECT_GE(g->pBall->x, 0 - 5 - FingerFollowMaze::kBallRadius - 2);
  EXPECT_NEAR(g->pBall->y, -207, 2);
}

TEST_F(FingerMazeTest, LiftedFingerLeavesTheBallGoingStraightToTheLastTarget) {
  FingerFollowMaze* g = openMaze();
  ASSERT_NE(g, nullptr);
  g->startLevelWithWalls(1, nlohmann::json::array());
  EXPECT_TRUE(g->pTapHint != nullptr);
  pull({96, -207});  // 500 units right of the start, released at once
  EXPECT_EQ(g->pTapHint, nullptr);
  advance(1000);
  // About 500 units in about a second, in a straight line.
  EXPECT_GT(g->pBall->x, -404 + 350);
  EXPECT_NEAR(g->pBall->y, -207, 1);
  advance(1500);
  EXPECT_NEAR(g->pBall->x, 96, 2);
}

TEST_F(FingerMazeTest, GoalCountsOnceAndPassesTheLevel) {
  FingerFollowMaze* g = openMaze();
  ASSERT_NE(g, nullptr);
  g->startLevelWithWalls(18, nlohmann::json::array());
  clearLogs();
  const auto places = *FingerFollowMaze::places(18);
  pull(places.goal);
  advance(2500);
  EXPECT_TRUE(g->pGoalReached);
  EXPECT_FALSE(g->pBall->isVisible);
  // Out and back in again: nothing more.
  g->pWorld->setTransform(*g->pBall, places.start, 0);
  advance(300);
  g->pWorld->setTransform(*g->pBall, places.goal, 0);
  advance(1500);
  int oks = 0;
  for (const auto& s : played()) oks += s.find("gameok") != std::string::npos;
  EXPECT_EQ(oks, 1);
  EXPECT_NE(overlay(), nullptr);
  EXPECT_EQ(storedLevel(), 18);
}

TEST_F(FingerMazeTest, WallFilesThatGiveNothingToPlay) {
  struct Case {
    const char* what;
    std::optional<nlohmann::json> walls;
    bool playable;
    size_t errors;
  };
  const Case cases[] = {
      {"missing", std::nullopt, false, 1},
      {"not a list", nlohmann::json::object(), false, 2},
      {"empty list: an open maze", nlohmann::json::array(), true, 0},
      {"bad records left out", nlohmann::json::parse(R"([{"x": 0}, {"x": 0, "y": 0, "width": 50, "height": 0.1, "rotation": 0}])"),
       true, 2},
  };
  FingerFollowMaze* g = openMaze();
  ASSERT_NE(g, nullptr);
  for (const Case& c : cases) {
    clearLogs();
    g->startLevelWithWalls(1, c.walls);
    EXPECT_TRUE(g->pPicture) << c.what;
    EXPECT_EQ(g->pBall.alive(), c.playable) << c.what;
    EXPECT_EQ(g->pGoal.alive(), c.playable) << c.what;
    // A value that is not a list logs two errors, a missing one logs one, and each of the two bad
    // records logs its own.
    EXPECT_EQ(errorLines(), c.errors) << c.what;
    if (!c.playable) continue;
    // Nothing solid where no wall is: the ball crosses the picture.
    pull({400, -207});
    advance(3000);
    EXPECT_NEAR(g->pBall->x, 400, 3) << c.what;
  }
}

TEST_F(FingerMazeTest, BackBeforeTheEndStopsEverything) {
  FingerFollowMaze* g = openMaze();
  ASSERT_NE(g, nullptr);
  g->startLevelWithWalls(1, nlohmann::json::array());
  const auto places = *FingerFollowMaze::places(1);
  pull(places.goal);
  // Stepping frame by frame stops on the frame the goal is reached, so that back is pressed before
  // the level has been stored.
  for (int i = 0; i < 200 && !g->pGoalReached; ++i) advance(1000.0 / 30);
  ASSERT_TRUE(g->pGoalReached);
  pressBack();
  advance(2000);
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_EQ(storedLevel(), 0);
}

}  // namespace
}  // namespace app::testing
