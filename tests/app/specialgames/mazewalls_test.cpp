/*
 * Checks two things about wall records: where the corners of a rotated wall lie, and which JSON
 * entries are accepted as walls. The reading test mixes good and bad entries in one array, then
 * writes the accepted ones back to JSON and reads them again.
 */
#include "specialgames/mazes/mazewalls.h"

#include <gtest/gtest.h>

namespace app::mazes {
namespace {

TEST(MazeWalls, CornersFollowTheRotation) {
  struct Case {
    WallRecord wall;
    std::array<engine::Point, 4> corners;
  };
  // A record's point is the middle of its starting short edge, so the unrotated 100 by 10 wall
  // spans y from -5 to 5. Positive angles turn x towards y: at 45 degrees the corner (0, -5) moves
  // to (5 sin 45, -5 cos 45), or (3.5355, -3.5355).
  const Case cases[] = {
      {{0, 0, 100, 10, 90}, {{{5, 0}, {5, 100}, {-5, 100}, {-5, 0}}}},
      {{0, 0, 100, 10, 0}, {{{0, -5}, {100, -5}, {100, 5}, {0, 5}}}},
      {{10, 20, 100, 10, 180}, {{{10, 25}, {-90, 25}, {-90, 15}, {10, 15}}}},
      {{0, 0, 100, 10, 45}, {{{3.5355f, -3.5355f}, {74.246f, 67.175f}, {67.175f, 74.246f}, {-3.5355f, 3.5355f}}}},
  };
  for (const Case& c : cases) {
    const auto got = rectWorldCoordinates(c.wall);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(got[i].x, c.corners[i].x, 1e-3) << c.wall.rotation << " corner " << i;
      EXPECT_NEAR(got[i].y, c.corners[i].y, 1e-3) << c.wall.rotation << " corner " << i;
    }
  }
}

TEST(MazeWalls, BadRecordsAreLeftOutAndNamed) {
  const auto json = nlohmann::json::parse(R"([
    {"x": 0, "y": 0, "width": 100, "height": 10, "rotation": 0},
    {"x": 0, "y": 0, "width": 100, "height": 10},
    {"x": "0", "y": 0, "width": 100, "height": 10, "rotation": 0},
    {"x": 0, "y": 0, "width": 100, "height": 0.1, "rotation": 0},
    {"x": 0, "y": 0, "width": 0, "height": 10, "rotation": 0},
    {"x": 1e300, "y": 0, "width": 100, "height": 10, "rotation": 0},
    7,
    {"x": 1, "y": 2, "width": 3, "height": 4, "rotation": 5}
  ])");
  const WallsRead read = readWalls(json);
  EXPECT_TRUE(read.decoded);
  // Only the first and the last entry are whole; the six between them each give one problem.
  ASSERT_EQ(read.walls.size(), 2u);
  EXPECT_EQ(read.walls[1].rotation, 5);
  ASSERT_EQ(read.problems.size(), 6u);
  // Problems count walls from 1, so the entry at index 1 is called "wall 2".
  EXPECT_NE(read.problems[0].find("wall 2"), std::string::npos);
  // A root that is not an array counts as undecoded, whereas an empty array is a valid maze
  // without walls.
  EXPECT_FALSE(readWalls(nlohmann::json::object()).decoded);
  const WallsRead empty = readWalls(nlohmann::json::array());
  EXPECT_TRUE(empty.decoded);
  EXPECT_TRUE(empty.walls.empty());
  EXPECT_EQ(readWalls(wallsToJson(read.walls)).walls.size(), 2u);
}

}  // namespace
}  // namespace app::mazes
