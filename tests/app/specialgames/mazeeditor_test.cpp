/*
 * Draws walls in the maze editor with simulated touches and checks both the walls on screen and
 * the JSON file written to the documents directory. The fixture turns offsets from the content
 * centre into touch points, stroke() draws with them and saved() reads the file back. Tests about
 * an existing file write it before openEditor(), since the editor picks it up on opening. The last
 * test passes the saved walls to the maze game and lets the ball run into one.
 */
#include "specialgames/mazes/mazeeditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/scenes/menus_fixture.h"
#include "app/specialgames/maze_fixture.h"

namespace app::testing {
namespace {

using nlohmann::json;

class MazeEditorTest : public FingerMazeTest {
 protected:
  // The app starts on the first call only; a further call in the same test just goes to the editor
  // scene again.
  void openEditor() {
    if (!started_) {
      start("scenes.mainmenu");
      started_ = true;
    }
    go(MazeEditor::kSceneName);
    advance(500);
    ASSERT_EQ(current(), MazeEditor::kSceneName);
  }
  MazeEditor* editor() { return screen<MazeEditor>(); }
  // Content coordinates of an offset from the content centre.
  engine::Point at(float dx, float dy) {
    const engine::ContentArea& area = runtime().content();
    return {area.width / 2 + dx, area.height / 2 + dy};
  }
  // A stroke in content coordinates, one move a frame.
  void stroke(engine::Point a, engine::Point b, int moves = 5, double frameMs = 1000.0 / 30) {
    touch(1, "began", a.x, a.y);
    // The last step, i == moves, lands exactly on b, so the lift adds no extra distance. With the
    // defaults the finger is down for five frames, about 167 ms.
    for (int i = 1; i <= moves; ++i) {
      advance(frameMs);
      touch(1, "moved", a.x + (b.x - a.x) * i / moves, a.y + (b.y - a.y) * i / moves);
    }
    touch(1, "ended", b.x, b.y);
    advance(50);
  }
  std::string path(const std::string& name) { return documentsDir() + "/" + name; }
  // nullopt means that no file was written. Text that does not parse gives a discarded json value
  // instead of an exception, so a comparison fails without ending the test.
  std::optional<json> saved() {
    auto text = runtime().files().read(path(MazeEditor::kFileName));
    if (!text) return std::nullopt;
    return json::parse(*text, nullptr, false);
  }
  bool started_ = false;
};

TEST_F(MazeEditorTest, DrawnWallsAreWholeAndThin) {
  openEditor();
  stroke(at(-366, -180), at(-166, -180));
  stroke(at(-366, 20), at(-366, 220));
  stroke(at(34.4f, -179.8f), at(137.7f, -78.9f));
  ASSERT_TRUE(saved());
  // The third wall shows that the ends are rounded before the length is taken: (34, -180) to (138,
  // -79) is 104 by 101, length 144.97, stored as 145. The raw ends would give 144.4.
  EXPECT_EQ(*saved(), json::parse(R"([
    {"x": -366, "y": -180, "width": 200, "height": 10, "rotation": 0},
    {"x": -366, "y": 20, "width": 200, "height": 10, "rotation": 90},
    {"x": 34, "y": -180, "width": 145, "height": 10, "rotation": 44}])"));
  // A tap on the first wall removes it and only it.
  tapAt(at(-266, -180));
  EXPECT_EQ(*saved(), json::parse(R"([
    {"x": -366, "y": 20, "width": 200, "height": 10, "rotation": 90},
    {"x": 34, "y": -180, "width": 145, "height": 10, "rotation": 44}])"));
}

TEST_F(MazeEditorTest, ShortStrokesAndQuickWalls) {
  openEditor();
  stroke(at(0, 0), at(3, 2), 2);
  EXPECT_FALSE(saved()) << "a stroke under 5 units writes nothing";
  // 8 units within a tap's time and slop: the wall stays.
  const engine::Point a = at(0, 0), b = at(8, 0);
  // Sent by hand because stroke() advances the clock between moves, and here no time may pass
  // between press and lift.
  touch(1, "began", a.x, a.y);
  touch(1, "moved", b.x, b.y);
  touch(1, "ended", b.x, b.y);
  ASSERT_TRUE(saved());
  EXPECT_EQ(saved()->size(), 1u);
  EXPECT_EQ(editor()->pWalls.size(), 1u);
}

TEST_F(MazeEditorTest, FileWallsReloadAndShortOnesDropAtTheNextSave) {
  // The first wall is 3 units wide, less than a drawn wall may be, yet loading keeps it; only the
  // next save applies the limit.
  ASSERT_TRUE(runtime().files().write(path(MazeEditor::kFileName), R"([
    {"x": -366, "y": -180, "width": 3, "height": 10, "rotation": 0},
    {"x": 0, "y": 0, "width": 100, "height": 10, "rotation": 0}])"));
  openEditor();
  ASSERT_EQ(editor()->pWalls.size(), 2u);
  EXPECT_FLOAT_EQ(editor()->pWalls[1].rect->alpha, MazeEditor::kAlpha);
  // Removing the file's long wall: the short one stays on screen, not in the file.
  tapAt(at(50, 0));
  EXPECT_EQ(editor()->pWalls.size(), 1u);
  // Removing the last wall worth saving leaves a file with an empty array, not a missing file.
  EXPECT_EQ(*saved(), json::array());
}

TEST_F(MazeEditorTest, UnreadableFileIsSetAside) {
  ASSERT_TRUE(runtime().files().write(path(MazeEditor::kFileName), "[{\"x\": 1,"));
  openEditor();
  EXPECT_TRUE(editor()->pWalls.empty());
  stroke(at(-366, -180), at(-166, -180));
  // The unreadable text is kept byte for byte under the .bad name, so the save after the stroke
  // does not destroy it.
  auto bad = runtime().files().read(path("level1.json.bad"));
  ASSERT_TRUE(bad);
  EXPECT_EQ(*bad, "[{\"x\": 1,");
  EXPECT_EQ(saved()->size(), 1u);
}

TEST_F(MazeEditorTest, SavedWallStopsTheBallInTheMaze) {
  openEditor();
  // Across level 1's start row, 100 units right of the ball.
  stroke(at(-304, -320), at(-304, -100));
  const std::optional<json> walls = saved();
  ASSERT_TRUE(walls);
  FingerFollowMaze* g = openMaze();
  ASSERT_NE(g, nullptr);
  g->startLevelWithWalls(1, walls);
  pull({0, -207});
  advance(3000);
  // The wall is 10 thick around x -304, so its near face is at -309 and the ball's centre must
  // stay a radius short of that. The half unit is tolerance.
  EXPECT_LE(g->pBall->x, -304 - 5 - FingerFollowMaze::kBallRadius + 0.5f);
}

}  // namespace
}  // namespace app::testing
