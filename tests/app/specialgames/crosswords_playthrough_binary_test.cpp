// The word search played through the built app with a committed script.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/playthrough.h"

namespace engine::test {
namespace {

using nlohmann::json;

// Adds nothing to the base fixture; it gives the test a suite name of its own.
class CrosswordsPlayThrough : public PlayThroughTest {};

TEST_F(CrosswordsPlayThrough, ThreeBoardsFromTheTileAreWonAndLevelOneStored) {
  // Any result but 0 stops the test here, as the checks below read the log, pictures and progress
  // that the run leaves.
  ASSERT_EQ(runScript("crosswords-seed7.txt", 7, "--scene scenes.mainmenu --screenshot crosswords-end.png"), 0) << log();
  EXPECT_EQ(log().find(" - Error"), std::string::npos) << log();
  EXPECT_NE(log().find("game_completed\t{game_id=\"series\"}"), std::string::npos) << log();
  EXPECT_TRUE(matchesReference("crosswords-board1.png", "playthrough/crosswords/board1.png"));
  EXPECT_TRUE(matchesReference("crosswords-board2.png", "playthrough/crosswords/board2.png"));
  EXPECT_TRUE(matchesReference("crosswords-selecting.png", "playthrough/crosswords/selecting.png"));
  EXPECT_TRUE(matchesReference("crosswords-end.png", "playthrough/crosswords/end.png"));
  // With the last argument false, text that does not parse gives a discarded value instead of an
  // exception.
  const json progress = json::parse(readDocument("usersdata.json"), nullptr, false);
  // One level won, though it took three boards: the number counts levels.
  EXPECT_EQ(progress["brindo"]["series"]["level"], 1) << progress.dump();
}

}  // namespace
}  // namespace engine::test
