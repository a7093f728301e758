// The finger maze and its wall editor played through the built app with
// committed scripts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/playthrough.h"

namespace engine::test {
namespace {

using nlohmann::json;

// Both tests run scripts twice in one documents folder: what the first run saves is what the
// second starts from.
class MazePlayThrough : public PlayThroughTest {};

TEST_F(MazePlayThrough, LevelOneFromTheTileIsWonAndTheChooserFollows) {
  ASSERT_EQ(runScript("maze1-seed7.txt", 7, "--scene scenes.mainmenu --screenshot maze-end.png"), 0) << log();
  EXPECT_EQ(log().find("Error"), std::string::npos) << log();
  EXPECT_NE(log().find("game_completed\t{game_id=\"maze\"}"), std::string::npos) << log();
  EXPECT_TRUE(matchesReference("maze-start.png", "playthrough/maze/start.png"));
  EXPECT_TRUE(matchesReference("maze-pulled.png", "playthrough/maze/pulled.png"));
  EXPECT_TRUE(matchesReference("maze-end.png", "playthrough/maze/end.png"));
  const json progress = json::parse(readDocument("usersdata.json"), nullptr, false);
  // The stored level shows that the win was recorded, which the next run depends on.
  EXPECT_EQ(progress["quibb"]["maze"]["level"], 1) << progress.dump();

  // Opens the maze again with level 1 passed, where the chooser now appears.
  ASSERT_EQ(runScript("maze1-chooser-seed7.txt", 7, "--scene scenes.mainmenu --screenshot maze-chooser.png"), 0)
      << log();
  EXPECT_TRUE(matchesReference("maze-chooser.png", "playthrough/maze/chooser.png"));
}

TEST_F(MazePlayThrough, TheEditorSavesItsWallsAndShowsThemWhenReopened) {
  const std::string editor = "--scene specialgames.mazes.editor";
  ASSERT_EQ(runScript("mazewalls-seed7.txt", 7, editor + " --screenshot walls.png"), 0) << log();
  // Turned by 90 degrees, the wall's width of 200 runs down the picture: x from -371 to -361, y
  // from -80 to 120.
  const json expected = json::parse(R"([{"x": -366, "y": 20, "width": 200, "height": 10, "rotation": 90}])");
  // Text that does not parse becomes a discarded value, which is unequal to the expected list, and
  // the message then shows the raw file.
  EXPECT_EQ(json::parse(readDocument("level1.json"), nullptr, false), expected) << readDocument("level1.json");
  EXPECT_TRUE(matchesReference("walls.png", "playthrough/maze/editor.png"));

  ASSERT_EQ(runScript("mazewalls-reopen-seed7.txt", 7, editor + " --screenshot reopened.png"), 0) << log();
  EXPECT_TRUE(matchesReference("reopened.png", "playthrough/maze/editor-reopened.png"));
  // Reopening must not alter the saved walls.
  EXPECT_EQ(json::parse(readDocument("level1.json"), nullptr, false), expected);
}

}  // namespace
}  // namespace engine::test
