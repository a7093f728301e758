// The dinosaur dig played through the built app with a committed script.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/playthrough.h"

namespace engine::test {
namespace {

using nlohmann::json;

// Adds nothing to the base fixture; it names the suite for the dig.
class DigPlayThrough : public PlayThroughTest {};

TEST_F(DigPlayThrough, DinosaurOneFromTheTileIsDugAndAssembled) {
  // Any result but 0 ends the test here with the log shown, since the later checks rest on a
  // finished run.
  ASSERT_EQ(runScript("finddinosaurs-seed7.txt", 7, "--scene scenes.mainmenu --screenshot finddinosaurs-end.png"), 0)
      << log();
  EXPECT_EQ(log().find(" - Error"), std::string::npos) << log();
  EXPECT_NE(log().find("game_completed\t{game_id=\"finddinosaurs\"}"), std::string::npos) << log();
  // The pictures follow the game's stages, so the first one that differs tells how far the run
  // went as expected.
  EXPECT_TRUE(matchesReference("finddinosaurs-menu.png", "playthrough/finddinosaurs/menu.png"));
  EXPECT_TRUE(matchesReference("finddinosaurs-buried.png", "playthrough/finddinosaurs/buried.png"));
  EXPECT_TRUE(matchesReference("finddinosaurs-dug.png", "playthrough/finddinosaurs/dug.png"));
  EXPECT_TRUE(matchesReference("finddinosaurs-assembled.png", "playthrough/finddinosaurs/assembled.png"));
  EXPECT_TRUE(matchesReference("finddinosaurs-end.png", "playthrough/finddinosaurs/end.png"));
  const json progress = json::parse(readDocument("usersdata.json"), nullptr, false);
  // Compares the whole entry, so an extra key fails too: this game stores that it is completed,
  // and no level.
  EXPECT_EQ(progress["lirra"]["finddinosaurs"], (json{{"completed", true}})) << progress.dump();
}

}  // namespace
}  // namespace engine::test
