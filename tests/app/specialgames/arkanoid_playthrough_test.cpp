// The brick-breaker played through the built app with committed scripts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/playthrough.h"

namespace engine::test {
namespace {

using nlohmann::json;

// Adds nothing to the base; it gives these tests a suite name of their own.
class ArkanoidPlayThrough : public PlayThroughTest {};

TEST_F(ArkanoidPlayThrough, LostFromTheTileRecordsACompletionWithoutALevel) {
  // The script's name carries the seed it is played with. Its touches are fixed in advance, so the
  // seed and the script have to be changed together. The veil and countdown pictures come from the
  // script, the defeat picture from the option.
  ASSERT_EQ(runScript("arkanoid-loss-seed7.txt", 7, "--scene scenes.mainmenu --screenshot arkanoid-defeat.png"), 0)
      << log();
  EXPECT_EQ(log().find(" - Error"), std::string::npos) << log();
  EXPECT_TRUE(matchesReference("arkanoid-veil.png", "playthrough/arkanoid/veil.png"));
  EXPECT_TRUE(matchesReference("arkanoid-countdown.png", "playthrough/arkanoid/countdown.png"));
  EXPECT_TRUE(matchesReference("arkanoid-defeat.png", "playthrough/arkanoid/defeat.png"));
  // With the last argument false, text that does not parse yields a discarded value instead of an
  // exception.
  const json progress = json::parse(readDocument("usersdata.json"), nullptr, false);
  // The whole object is compared, so a stored level beside the completion would fail here.
  EXPECT_EQ(progress["fidrel"]["arkanoid"], (json{{"completed", true}})) << progress.dump();
}

TEST_F(ArkanoidPlayThrough, WithALevelStoredTheChooserStartsTheLevelPicked) {
  // Has to be in place before the run, which reads its progress from it.
  writeDocument("usersdata.json", R"({"fidrel": {"arkanoid": {"completed": true, "level": 3}}})");
  ASSERT_EQ(runScript("arkanoid-chooser-seed7.txt", 7, "--scene scenes.mainmenu"), 0) << log();
  EXPECT_EQ(log().find(" - Error"), std::string::npos) << log();
  EXPECT_TRUE(matchesReference("arkanoid-chooser.png", "playthrough/arkanoid/chooser.png"));
  EXPECT_TRUE(matchesReference("arkanoid-level2.png", "playthrough/arkanoid/level2.png"));
  const json progress = json::parse(readDocument("usersdata.json"), nullptr, false);
  // Starting level 2 must not lower the level already stored.
  EXPECT_EQ(progress["fidrel"]["arkanoid"]["level"], 3);

  // The same on a 4:3 screen: the chooser is laid out from the content
  // centre, the script's points are design points.
  writeDocument("usersdata.json", R"({"fidrel": {"arkanoid": {"completed": true, "level": 3}}})");
  // This run writes its pictures under the same names as the first, so the first run's had to be
  // compared before it.
  ASSERT_EQ(runScript("arkanoid-chooser-seed7.txt", 7, "--scene scenes.mainmenu --window 1280x960"), 0) << log();
  EXPECT_TRUE(matchesReference("arkanoid-chooser.png", "playthrough/arkanoid/chooser-4x3.png"));
  EXPECT_TRUE(matchesReference("arkanoid-level2.png", "playthrough/arkanoid/level2-4x3.png"));
}

TEST_F(ArkanoidPlayThrough, TheEditorSavesItsWallAndShowsItWhenReopened) {
  const std::string editor = "--scene specialgames.arkanoid.leveleditor";
  ASSERT_EQ(runScript("arkanoid-editor-seed7.txt", 7, editor + " --screenshot editor.png"), 0) << log();
  const json wall = json::parse(readDocument("level20.json"), nullptr, false);
  ASSERT_TRUE(wall.is_array()) << readDocument("level20.json");
  json expected = json::array();
  // Four rows of eight cells, where an empty object is a cell without a block.
  for (int r = 0; r < 4; ++r) expected.push_back(json::array({json::object(), json::object(), json::object(),
                                                             json::object(), json::object(), json::object(),
                                                             json::object(), json::object()}));
  // Two opposite corners and one inner cell: a wall saved with rows and columns exchanged, or cut
  // short at an edge, would not match.
  expected[0][0] = {{"pId", 3}};
  expected[3][7] = {{"pId", 6}};
  expected[1][2] = {{"pId", 1}};
  EXPECT_EQ(wall, expected);
  EXPECT_TRUE(matchesReference("editor.png", "playthrough/arkanoid/editor.png"));

  ASSERT_EQ(runScript("arkanoid-editor-reopen-seed7.txt", 7, editor + " --screenshot reopened.png"), 0) << log();
  // The same reference as before, so the reopened wall must look just as it did when it was saved.
  EXPECT_TRUE(matchesReference("reopened.png", "playthrough/arkanoid/editor.png"));
  EXPECT_EQ(json::parse(readDocument("level20.json"), nullptr, false), expected);
}

}  // namespace
}  // namespace engine::test
