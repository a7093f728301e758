// Fidrel's book games played through the built app with the committed
// scripts of tests/scripts/ and a fixed seed: each plays its game from its
// book scene to the game-completed overlay, records the win, logs no error
// and draws the frames of its references.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "support/playthrough.h"

namespace engine::test {
namespace {

constexpr int kSeed = 16;

class FidrelPlaythrough : public PlayThroughTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(FidrelPlaythrough, ScriptWinsTheGameFromItsScene) {
  const std::string scene = GetParam();
  ASSERT_EQ(runScript("fidrel-" + scene + "-seed16.txt", kSeed, "--book fidrel --book-scene " + scene), 0) << log();
  EXPECT_EQ(log().find(" - Error: "), std::string::npos) << log();
  const auto progress = nlohmann::json::parse(readDocument("usersdata.json"), nullptr, false);
  EXPECT_EQ(progress["fidrel"][scene]["completed"], true) << progress.dump();
  for (const char* step : {"1-setup", "2-play", "3-overlay"}) {
    const std::string name = scene + "-" + step + ".png";
    EXPECT_TRUE(matchesReference(name, "playthrough/fidrel/" + name));
  }
}

INSTANTIATE_TEST_SUITE_P(Games, FidrelPlaythrough,
                         ::testing::Values("addition", "flyingoperations", "safari", "clock"));

}  // namespace
}  // namespace engine::test
