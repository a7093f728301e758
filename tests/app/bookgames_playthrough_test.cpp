// The in-book games played through by the built app from their book scenes,
// as scripted touches with a fixed seed: each ends on the game-completed
// overlay with its completion stored, and no error logged on the way.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/playthrough.h"

namespace engine::test {
namespace {

struct PlayThrough {
  const char *book, *scene, *script;
  int seed;
};

void PrintTo(const PlayThrough& p, std::ostream* os) { *os << p.book << "/" << p.scene; }

// The last frame is "end.png"; it is held against
// tests/references/playthrough/NAME.png, written on the first run.
constexpr const char* kShotArgs = " --screenshot end.png --quit-after 300000";
constexpr double kTolerance = 3.0;

class GamePlayThrough : public PlayThroughTest, public ::testing::WithParamInterface<PlayThrough> {};

TEST_P(GamePlayThrough, WinsToTheOverlay) {
  const PlayThrough& p = GetParam();
  ASSERT_EQ(runScript(p.script, p.seed, std::string("--book ") + p.book + " --book-scene " + p.scene + kShotArgs), 0)
      << log();

  const auto progress = nlohmann::json::parse(readDocument("usersdata.json"), nullptr, false);
  ASSERT_TRUE(progress.is_object()) << log();
  EXPECT_EQ(progress[p.book][p.scene]["completed"], true) << progress.dump();
  std::istringstream lines(log());
  for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.find("Error"), std::string::npos) << line;

  // The overlay over the game, as looked at when the script was written.
  EXPECT_TRUE(matchesReference("end.png", std::string("playthrough/") + p.scene + ".png", kTolerance));
}

INSTANTIATE_TEST_SUITE_P(Books, GamePlayThrough,
                         ::testing::Values(PlayThrough{"brindo", "tictactoe", "tictactoe_seed7.txt", 7},
                                           PlayThrough{"quibb", "mazewitharrows", "mazewitharrows_seed7.txt", 7},
                                           PlayThrough{"lirra", "chooseimage", "chooseimage_seed7.txt", 7},
                                           PlayThrough{"quibb", "tracing", "traceshapes.txt", 1}),
                         [](const ::testing::TestParamInfo<PlayThrough>& info) { return std::string(info.param.scene); });

// From launch through the menus to a tile scene, by its arrow to the new
// scene and back; only the tile scene's unbuilt game is logged.
using NewUserRoad = PlayThroughTest;

TEST_F(NewUserRoad, MenuTileArrowAndBack) {
  ASSERT_EQ(runScript("newuser_brindo_seed7.txt", 7, kShotArgs), 0) << log();
  std::istringstream lines(log());
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Error") != std::string::npos) {
      EXPECT_NE(line.find("\"sortandclassify.recyclingplant\""), std::string::npos) << line;
    }
  }
  EXPECT_TRUE(matchesReference("end.png", "playthrough/newuser_recycling.png", kTolerance));
}

}  // namespace
}  // namespace engine::test
