// Every level of the finger maze played by an autopilot along the way a
// grid search finds in its wall file: the content is solvable, the goal is
// reached and the level stored.
#include <gtest/gtest.h>

#include <cmath>

#include "app/specialgames/maze_fixture.h"
#include "app/specialgames/mazepath.h"

namespace app::testing {
namespace {

class MazeLevels : public FingerMazeTest, public ::testing::WithParamInterface<int> {};

TEST_P(MazeLevels, AutopilotReachesTheGoal) {
  {
    const int level = GetParam();
    FingerFollowMaze* g = openMaze();
    ASSERT_NE(g, nullptr);
    if (level > 1) g->startLevel(level);  // as the chooser's pick does
    ASSERT_EQ(g->pLevel, level);
    const auto json = runtime().files().loadJson(FingerFollowMaze::wallFile(level));
    ASSERT_TRUE(json);
    const auto places = *FingerFollowMaze::places(level);
    const auto way = mazeWay(mazes::readWalls(*json).walls, places.start, places.goal, FingerFollowMaze::kBallRadius + 8);
    ASSERT_FALSE(way.empty()) << "no way through level " << level;
    for (const engine::Point& p : way) {
      pull(p);
      for (int i = 0; i < 150 && !g->pGoalReached; ++i) {
        advance(1000.0 / 30);
        if (std::hypot(g->pBall->x - p.x, g->pBall->y - p.y) < 6) break;
      }
      if (g->pGoalReached) break;
    }
    ASSERT_TRUE(g->pGoalReached) << "ball stuck at " << g->pBall->x << ", " << g->pBall->y;
    advance(900);
    EXPECT_EQ(overlay(), nullptr);
    advance(200);
    EXPECT_NE(overlay(), nullptr);
    EXPECT_EQ(storedLevel(), level);
  }
}

INSTANTIATE_TEST_SUITE_P(AllLevels, MazeLevels, ::testing::Range(1, 19));

}  // namespace
}  // namespace app::testing
