// The space quest's flight on fixture levels and on its own levels.
#include "specialgames/spacequest/spacequest.h"

#include <gtest/gtest.h>

#include "app/specialgames/spacequest_fixture.h"

namespace app::testing {
namespace {

using nlohmann::json;
using State = SpaceQuest::State;

const std::string kEngines = "specialgames/spacequest/resource/engines.mp3";

bool playedFile(const std::vector<std::string>& sounds, const std::string& file) {
  for (const auto& s : sounds)
    if (s.rfind(file, 0) == 0) return true;
  return false;
}

// A level 2000 wide with a wall at x 600 across more than the rocket can
// climb or sink to on its way there.
json wallLevel() {
  json level = widthMarks(2000);
  level.push_back(piece("block1.png", 200, 3000, 600, -1500));
  return level;
}

class SpaceQuestFlight : public SpaceQuestTest {
 protected:
  // The game on a fixture level, its blinking begun.
  SpaceQuest* startFixture(const json& level, int number = 1) {
    SpaceQuest* g = openSpaceQuest();
    if (!g) return nullptr;
    useFixtureLevel(*g, level, number);
    g->startLevel(number);
    return g;
  }
};

TEST_F(SpaceQuestFlight, APieceAcrossThePathCrashesTheRocketOnceItFlies) {
  SpaceQuest* g = startFixture(wallLevel());
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->pState, State::Restarting);
  EXPECT_EQ(until(State::Flying), static_cast<int>(3000 / kFrame));
  played();
  EXPECT_GT(until(State::Crash), 0);
  EXPECT_FALSE(g->pRocket->isVisible);
  EXPECT_NE(g->pLayer->findByName("explosion"), nullptr);
  const auto sounds = played();
  EXPECT_TRUE(playedFile(sounds, "specialgames/spacequest/resource/looselive.mp3"));
  EXPECT_TRUE(playedFile(sounds, "specialgames/spacequest/resource/explosion.mp3"));
  EXPECT_TRUE(playedFile(sounds, SpaceQuest::kLoseSound));
  // The nose met the wall's face, not the wall's box from afar.
  const float nose = g->pRocket->x + 40.5f;
  EXPECT_NEAR(nose, 600, 12);
  EXPECT_EQ(g->pSpares.size(), 2u);
  advance(2000);
  EXPECT_EQ(g->pState, State::Restarting);
  EXPECT_EQ(errorLines(), 0);
}

TEST_F(SpaceQuestFlight, AContactBegunWhileBlinkingIsACrashWhenItEndsInFlight) {
  json level = widthMarks(2000);
  level.push_back(piece("block1.png", 60, 40, 150, -20));  // over the rocket's start
  SpaceQuest* g = startFixture(level);
  ASSERT_NE(g, nullptr);
  // Nothing while blinking; in flight the rocket's move ends or begins a
  // contact of its pieces at once.
  const int frames = until(State::Crash, 200);
  EXPECT_GE(frames, static_cast<int>(3000 / kFrame) - 2);
  EXPECT_LT(frames, static_cast<int>(3000 / kFrame) + 30);
}

TEST_F(SpaceQuestFlight, LeftAloneTheFourthCrashLosesWithTheSparesGoneRightToLeft) {
  SpaceQuest* g = openSpaceQuest();
  ASSERT_NE(g, nullptr);
  g->startLevel(1);  // the game's own level 1: its floor stops a sinking rocket
  std::vector<std::string> hidden;
  for (int crash = 1; crash <= 4; ++crash) {
    SCOPED_TRACE(crash);
    ASSERT_GE(until(State::Crash), 0);
    if (crash < 4) {
      advance(2000 + 3000 + kFrame);  // to the restart and through its blinking
      for (int i = 1; i <= 3; ++i)
        if (auto* spare = g->pMap->findByName("spare" + std::to_string(i)); spare && !spare->isVisible)
          if (std::find(hidden.begin(), hidden.end(), spare->name) == hidden.end()) hidden.push_back(spare->name);
    }
  }
  EXPECT_EQ(hidden, (std::vector<std::string>{"spare3", "spare2", "spare1"}));
  advance(1400);
  EXPECT_EQ(overlay(), nullptr);
  advance(200);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_TRUE(completed());
  EXPECT_EQ(storedLevel(), 0);
  EXPECT_EQ(errorLines(), 0);
}

TEST_F(SpaceQuestFlight, AFingerHeldThroughACrashLiftsNothingAndPlaysNoEngine) {
  SpaceQuest* g = startFixture(wallLevel());
  ASSERT_NE(g, nullptr);
  hold();  // while blinking: the flames and the engine wait for the flight
  EXPECT_FALSE(enginePlaying());
  until(State::Flying);
  advance(kFrame);
  EXPECT_TRUE(enginePlaying());
  ASSERT_GE(until(State::Crash), 0);
  EXPECT_FALSE(enginePlaying());
  EXPECT_FALSE(g->pPropulsion);
  until(State::Flying);
  played();
  const float y = g->pRocket->y;
  for (int i = 0; i < 10; ++i) advance(kFrame);
  EXPECT_GT(g->pRocket->y, y);  // sinking
  EXPECT_FALSE(playedFile(played(), kEngines));
  EXPECT_FALSE(enginePlaying());
  lift();
}

TEST_F(SpaceQuestFlight, FinishedWithTheFingerHeldItFliesOutAndWins2000msLater) {
  SpaceQuest* g = startFixture(widthMarks(1600));
  ASSERT_NE(g, nullptr);
  until(State::Flying);
  hold();
  ASSERT_GE(until(State::Finish), 0);
  const float x = g->pRocket->x;
  EXPECT_TRUE(enginePlaying());
  lift();  // changes nothing now
  EXPECT_TRUE(enginePlaying());
  advance(600);
  EXPECT_NEAR(g->pRocket->y, 0, 0.01);
  EXPECT_NEAR(g->pRocket->rotation, 0, 0.01);
  EXPECT_GT(g->pRocket->x, x);
  advance(1300);
  EXPECT_EQ(overlay(), nullptr);
  advance(200);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_EQ(storedLevel(), 1);
  EXPECT_FALSE(enginePlaying());
}

TEST_F(SpaceQuestFlight, ARocketOffTheScreenFliesOnUntilTheEndAndWins) {
  // Pieces all above y -300, 2000 wide: left alone it sinks out of sight.
  json level = widthMarks(2000);
  level.push_back(piece("block1.png", 200, 100, 900, -420));
  SpaceQuest* g = startFixture(level);
  ASSERT_NE(g, nullptr);
  const int frames = until(State::Finish);
  ASSERT_GT(frames, 0);
  EXPECT_GT(g->pRocket->y, 480);
  EXPECT_EQ(g->pSpares.size(), 3u);
  advance(2100);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_EQ(storedLevel(), 1);
}

TEST_F(SpaceQuestFlight, ALevelThatCannotBeReadDoesNotStartAndRecordsNothing) {
  struct Case {
    const char* what;
    std::optional<std::string> text;  // none: no file
    const char* line;
  };
  for (const Case& c : {Case{"missing", std::nullopt, "Level File Not Found"},
                        Case{"undecodable", "[{\"file\": ", "is not a list of pieces"},
                        Case{"not a list", R"({"file": "rock1.png"})", "is not a list of pieces"},
                        Case{"no usable piece", R"([{"file": "rock1.png", "width": 0, "height": 10, "x": 0, "y": 0}])",
                             "has no usable piece"}}) {
    SCOPED_TRACE(c.what);
    SpaceQuest* g = openSpaceQuest();
    ASSERT_NE(g, nullptr);
    const std::string folder = documentsDir() + "/" + c.what + "/";
    std::filesystem::create_directories(folder);
    if (c.text) writeDocument(std::string(c.what) + "/level3.json", *c.text);
    g->pLevelFolder = folder;
    g->startLevel(3);
    EXPECT_TRUE(logged(c.line));
    EXPECT_EQ(g->pState, State::Init);
    EXPECT_FALSE(g->pRocket);
    hold();
    advance(5000);
    lift();
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(completed());
    go("scenes.mainmenu");
  }
}

TEST_F(SpaceQuestFlight, BadRecordsAndMissingPicturesGiveNoBodyAndTheRestPlays) {
  json level = widthMarks(2000);
  level.push_back({{"file", "rock1.png"}, {"width", "wide"}, {"height", 10}, {"x", 0}, {"y", 0}});
  level.push_back(piece("nosuchpiece.png", 200, 960, 600, -480));  // would be a wall
  level.push_back(piece("block1_flipy.png", 200, 400, 1000, -100));
  SpaceQuest* g = startFixture(level);
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(logged("width, height, x and y must be numbers"));
  EXPECT_TRUE(logged("nosuchpiece.png is missing or has no opaque pixels"));
  EXPECT_EQ(g->pPieces.size(), 4u);
  // A flipy piece hangs from its y.
  const engine::Image* hanging = g->pPieces.back().get();
  const engine::Bounds b = hanging->localBounds();
  EXPECT_FLOAT_EQ(hanging->y + b.yMax, -100);
  EXPECT_FLOAT_EQ(hanging->y + b.yMin, -500);
  // Through where the missing wall would be, to the end.
  ASSERT_GE(until(State::Finish), 0);
}

TEST_F(SpaceQuestFlight, BackDuringTheFinishLeavesNoEngineAndNoOverlay) {
  SpaceQuest* g = startFixture(widthMarks(1500));
  ASSERT_NE(g, nullptr);
  ASSERT_GE(until(State::Finish), 0);
  EXPECT_TRUE(enginePlaying());
  pressBack();
  EXPECT_NE(current(), SpaceQuest::kSceneName);
  EXPECT_FALSE(enginePlaying());
  advance(3000);
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_FALSE(enginePlaying());
  EXPECT_FALSE(completed());
}

}  // namespace
}  // namespace app::testing
