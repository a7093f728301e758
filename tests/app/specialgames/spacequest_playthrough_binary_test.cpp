// The space quest played through the built app with committed scripts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/playthrough.h"

namespace engine::test {
namespace {

using nlohmann::json;

class SpaceQuestPlayThrough : public PlayThroughTest {};

TEST_F(SpaceQuestPlayThrough, LeftAloneFromTheTileItIsLostWithoutALevel) {
  ASSERT_EQ(runScript("spacequest-loss-seed7.txt", 7, "--scene scenes.mainmenu --screenshot sq-defeat.png"), 0)
      << log();
  EXPECT_EQ(log().find(" - Error"), std::string::npos) << log();
  EXPECT_EQ(log().find(" Error:"), std::string::npos) << log();
  EXPECT_TRUE(matchesReference("sq-veil.png", "playthrough/spacequest/veil.png"));
  EXPECT_TRUE(matchesReference("sq-defeat.png", "playthrough/spacequest/defeat.png"));
  const json progress = json::parse(readDocument("usersdata.json"), nullptr, false);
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

}  // namespace
}  // namespace engine::test
