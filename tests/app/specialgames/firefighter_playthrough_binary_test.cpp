// The firefighter played through the built app with a committed script.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/playthrough.h"

namespace engine::test {
namespace {

using nlohmann::json;

// Gives these runs a suite name of their own; the script runner and the picture comparison come
// from the base.
class FirefighterPlayThrough : public PlayThroughTest {};

// No input reaches the hose, so the fires win. The fixed seed makes the run repeatable enough to
// compare with the reference pictures.
TEST_F(FirefighterPlayThrough, LostWithoutInputFromTheTileRecordsTheCompletion) {
  ASSERT_EQ(runScript("firefighter-loss-seed7.txt", 7, "--scene scenes.mainmenu --screenshot firefighter-defeat.png"),
            0)
      << log();
  EXPECT_EQ(log().find(" - Error"), std::string::npos) << log();
  EXPECT_NE(log().find("game_completed\t{game_id=\"firefighter\"}"), std::string::npos) << log();
  EXPECT_TRUE(matchesReference("firefighter-veil.png", "playthrough/firefighter/veil.png"));
  EXPECT_TRUE(matchesReference("firefighter-fires.png", "playthrough/firefighter/fires.png"));
  EXPECT_TRUE(matchesReference("firefighter-defeat.png", "playthrough/firefighter/defeat.png"));
  const json progress = json::parse(readDocument("usersdata.json"), nullptr, false);
  // The whole record is compared: a lost game stores the completion and nothing beside it.
  EXPECT_EQ(progress["nuba"]["firefighter"], (json{{"completed", true}})) << progress.dump();
}

}  // namespace
}  // namespace engine::test
