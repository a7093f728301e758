// Book games played through by the app itself: a headless run with a fixed
// seed replays a committed script of tests/scripts/ from the game's book
// scene to the game-completed overlay; the progress file then records the
// win, the log holds no error, and the frames match their references in
// tests/references/playthrough/.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/playthrough.h"

namespace engine::test {
namespace {

constexpr int kSeed = 17;

struct Play {
  const char* scene;
  std::vector<const char*> shots;  // written by the script, besides the last frame
  const char* book = "nuba";
};

void PrintTo(const Play& play, std::ostream* os) { *os << play.scene; }

class PlayThrough : public PlayThroughTest, public ::testing::WithParamInterface<Play> {};

TEST_P(PlayThrough, WinsFromItsBookSceneToTheOverlay) {
  const Play& play = GetParam();
  const std::string scene = play.scene;
  ASSERT_EQ(runScript(scene + ".script", kSeed,
                      std::string("--book ") + play.book + " --book-scene " + scene + " --screenshot " + scene + "-end.png"),
            0)
      << log();

  const auto progress = nlohmann::json::parse(readDocument("usersdata.json"), nullptr, false);
  ASSERT_TRUE(progress.is_object());
  EXPECT_EQ(progress[play.book][scene]["completed"], true) << progress.dump();

  std::istringstream lines(log());
  for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.find(" - Error: "), std::string::npos) << line;

  std::vector<std::string> shots(play.shots.begin(), play.shots.end());
  shots.push_back(scene + "-end");
  for (const std::string& shot : shots) EXPECT_TRUE(matchesReference(shot + ".png", "playthrough/" + shot + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Nuba, PlayThrough,
                         ::testing::Values(Play{"trafficlights", {"trafficlights-start", "trafficlights-sorted"}},
                                           Play{"shoppinglist", {"shoppinglist-start", "shoppinglist-basket"}},
                                           Play{"patternseries", {"patternseries-start", "patternseries-cells"}},
                                           Play{"woodpuzzle", {"woodpuzzle-start", "woodpuzzle-board"}}),
                         [](const ::testing::TestParamInfo<Play>& info) { return std::string(info.param.scene); });

INSTANTIATE_TEST_SUITE_P(LookAndTap, PlayThrough,
                         ::testing::Values(Play{"tapbodyparts", {"tapbodyparts-start", "tapbodyparts-face"}, "nuba"},
                                           Play{"findit", {"findit-start", "findit-second"}, "fidrel"},
                                           Play{"pixels", {"pixels-start", "pixels-clear"}, "lirra"},
                                           Play{"samepattern", {"samepattern-start", "samepattern-later"}, "lirra"},
                                           Play{"hideandseek", {"hideandseek-start", "hideandseek-gathering"}, "lirra"}),
                         [](const ::testing::TestParamInfo<Play>& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace engine::test
