// Dog care played through the built app with a committed script.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/playthrough.h"

namespace engine::test {
namespace {

using nlohmann::json;

class DogCarePlayThrough : public PlayThroughTest {};

TEST_F(DogCarePlayThrough, EveryStepFromTheTileIsDoneAndTheGameWon) {
  ASSERT_EQ(runScript("dogcare-win-seed7.txt", 7, "--lang en --scene scenes.mainmenu --screenshot dogcare-end.png"), 0)
      << log();
  // An exit code of 0 only says the script ran through, so a logged error fails the test on its
  // own.
  EXPECT_EQ(log().find(" - Error"), std::string::npos) << log();
  EXPECT_NE(log().find("game_completed\t{game_id=\"tamagochi\"}"), std::string::npos) << log();
  // The last name, end, is the picture the --screenshot option asks for; a mismatch prints its
  // name and the loop goes on to the others.
  for (const char* shot : {"muddy", "shower", "soap", "combed", "doctor", "sleep", "end"})
    EXPECT_TRUE(matchesReference(std::string("dogcare-") + shot + ".png", std::string("playthrough/dogcare/") + shot + ".png"))
        << shot;
  const json progress = json::parse(readDocument("usersdata.json"), nullptr, false);
  // The entry is compared whole, so a further field beside completed would fail as well.
  EXPECT_EQ(progress["brindo"]["tamagochi"], (json{{"completed", true}})) << progress.dump();
}

}  // namespace
}  // namespace engine::test
