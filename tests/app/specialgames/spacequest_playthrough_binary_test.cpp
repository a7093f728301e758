// The space quest played through the built app with committed scripts.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "support/playthrough.h"

namespace engine::test {
namespace {

using nlohmann::json;

// Adds nothing to PlayThroughTest but a suite name. Each test runs one script, then judges the run
// by its log, its pictures and the documents it left.
class SpaceQuestPlayThrough : public PlayThroughTest {};

TEST_F(SpaceQuestPlayThrough, LeftAloneFromTheTileItIsLostWithoutALevel) {
  ASSERT_EQ(runScript("spacequest-loss-seed7.txt", 7, "--scene scenes.mainmenu --screenshot sq-defeat.png"), 0)
      << log();
  EXPECT_EQ(log().find(" - Error"), std::string::npos) << log();
  EXPECT_EQ(log().find(" Error:"), std::string::npos) << log();
  EXPECT_TRUE(matchesReference("sq-veil.png", "playthrough/spacequest/veil.png"));
  EXPECT_TRUE(matchesReference("sq-defeat.png", "playthrough/spacequest/defeat.png"));
  const json progress = json::parse(readDocument("usersdata.json"), nullptr, false);
  // The whole record is compared, not one key, so a stored level beside the completion would fail
  // here: losing marks the game completed but earns no level.
  EXPECT_EQ(progress["gorvin"]["spacequest"], (json{{"completed", true}})) << progress.dump();
}

TEST_F(SpaceQuestPlayThrough, TheScriptedFlightWinsLevelOne) {
  ASSERT_EQ(runScript("spacequest-win-seed7.txt", 7, "--scene scenes.mainmenu --screenshot sq-won.png"), 0) << log();
  EXPECT_EQ(log().find(" - Error"), std::string::npos) << log();
  EXPECT_NE(log().find("game_completed\t{game_id=\"spacequest\"}"), std::string::npos) << log();
  EXPECT_TRUE(matchesReference("sq-flight.png", "playthrough/spacequest/flight.png"));
  EXPECT_TRUE(matchesReference("sq-won.png", "playthrough/spacequest/won.png"));
  const json progress = json::parse(readDocument("usersdata.json"), nullptr, false);
  EXPECT_EQ(progress["gorvin"]["spacequest"]["level"], 1) << progress.dump();
}

TEST_F(SpaceQuestPlayThrough, TheEditorSavesOneMirroredPieceAfterTheOtherIsDeleted) {
  ASSERT_EQ(runScript("spacequest-editor-seed7.txt", 7, "--scene specialgames.spacequest.leveleditor"), 0) << log();
  EXPECT_EQ(log().find(" - Error"), std::string::npos) << log();
  // Parse errors do not throw here: unreadable text becomes a discarded value, is_array turns
  // false and the message shows the raw text.
  const json level = json::parse(readDocument("level9.json"), nullptr, false);
  ASSERT_TRUE(level.is_array()) << readDocument("level9.json");
  // Has to stop the test on failure, because indexing a const array past its end is undefined.
  ASSERT_EQ(level.size(), 1u) << level.dump();
  EXPECT_EQ(level[0]["file"], "rock2_flipx.png");
  EXPECT_EQ(level[0]["x"], 500);
  EXPECT_EQ(level[0]["y"], -250);
  EXPECT_TRUE(matchesReference("sqe-flipped.png", "playthrough/spacequest/editor-flipped.png"));
  EXPECT_TRUE(matchesReference("sqe-deleted.png", "playthrough/spacequest/editor-deleted.png"));
  // Nothing else in the documents folder but the editor's file and the app's own.
  for (const auto& entry : std::filesystem::directory_iterator(docs())) {
    // These names may be there but need not be: a missing options.cfg passes, while any other name
    // fails. A subfolder counts by its own name, since the iterator does not descend.
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "level9.json" || name == "usersdata.json" || name == "options.cfg") << name;
  }
}

}  // namespace
}  // namespace engine::test
