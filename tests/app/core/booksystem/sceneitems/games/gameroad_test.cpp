// A game played inside a real book scene: the scene's action strings start
// it, pass its right iterations to a progress bar and its end to the
// progress store, which opens the game-completed overlay (a stand-in here)
// and records the game under the book id.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/booksystem/book_fixture.h"
#include "core/booksystem/scenes/bookscene.h"
#include "core/booksystem/sceneitems/progressbar.h"
#include "core/usersmanagement/progressmanager.h"
#include "engine/transitions.h"
#include "rounds_game.h"

namespace app {
namespace {

using testing::roundsJournal;
using testing::RoundsGame;

// What the overlay was opened with, for the test to look at and replay.
struct OverlayVisit {
  GameRef game;
  std::optional<CompletionData> data;
};
std::vector<OverlayVisit>& overlayVisits() {
  static std::vector<OverlayVisit> visits;
  return visits;
}

class StandInGameCompleted : public engine::Scene {
 public:
  void create(engine::SceneEvent& e) override {
    OverlayVisit visit;
    visit.game = e.params.get<GameRef>("gameitem");
    if (const auto* data = e.params.find<CompletionData>("data")) visit.data = *data;
    overlayVisits().push_back(visit);
  }
};

// s1: the game of three iterations, started by the scene, its progress
// bar emptied on load. s2: an empty scene to leave for.
const char* const kScenes = R"xml(
<scene id="s1" type="bookscene" actions="enterScene:(startGame,[game])">
  <pages><page id="p1" bound1="0" bound2="1332"/></pages>
  <layers><layer id="l">
    <item id="bar" type="progressbar" left="100" top="480" actions="onLoad:(reset)"/>
    <item id="game" type="game" gamemodule="test.rounds" left="666" top="480" iterations="3"
          actions="gameIterationOK:(update,[bar]);gameCompleted:(notifyProgManager)"/>
  </layer></layers>
</scene>
<scene id="s2" type="bookscene">
  <pages><page id="p1" bound1="0" bound2="1332"/></pages>
  <layers><layer id="l"/></layers>
</scene>)xml";

class GameRoadTest : public testing::BookFixture {
 protected:
  void SetUp() override {
    BookFixture::SetUp();
    roundsJournal().clear();
    overlayVisits().clear();
    testing::registerRoundsGame();
    gProgressManager = std::make_unique<ProgressManager>();
    scenes().registerScene(kGameCompletedScene, [] { return std::make_unique<StandInGameCompleted>(); });
    writeBook("nuba", kScenes);
    loadBook("nuba");
    enter("s1");
  }

  BookScene* shown() const { return dynamic_cast<BookScene*>(runtime->scenes().find(kBookScene)); }
  template <class T>
  T* item(const std::string& id) const {
    return shown() && !shown()->pLayers.empty() ? shown()->pLayers.front()->getItem<T>(id) : nullptr;
  }
  RoundsGame* game() const { return item<RoundsGame>("game"); }
  float bar() const { return item<ProgressBar>("bar") ? item<ProgressBar>("bar")->fraction() : -1; }
  nlohmann::json progressFile() const {
    auto text = read(doc(kProgressFileName));
    return text.empty() ? nlohmann::json() : nlohmann::json::parse(text);
  }
  // The right answer of the current iteration and the time it takes.
  void answerRight() {
    game()->answer(true);
    runtime->advance(GameAbstract::kAnswerDelayMs);
  }
  std::vector<std::string> journalSince(size_t from) const {
    return {roundsJournal().begin() + static_cast<long>(from), roundsJournal().end()};
  }
};

TEST_F(GameRoadTest, AWinTravelsFromTheStartToTheProgressFile) {
  ASSERT_NE(game(), nullptr);
  EXPECT_EQ(roundsJournal(), (std::vector<std::string>{
                                 "startgame level=1 sceneName=s1 module=test.rounds book=nuba",
                                 "iteration:1:none",
                             }));
  EXPECT_TRUE(logged("game_start")) << "analytics hears of the start";
  EXPECT_FLOAT_EQ(bar(), ProgressBar::kEmpty);

  const float expected[] = {1.f / 3, 2.f / 3};
  for (float fill : expected) {
    answerRight();
    EXPECT_NEAR(bar(), fill, 1e-4);
  }
  game()->answer(true);
  runtime->advance(ProgressBar::kTweenMs);
  EXPECT_NEAR(bar(), 1, 1e-4);
  EXPECT_TRUE(overlayVisits().empty()) << "the completion waits for the answer's delay";
  EXPECT_FALSE(progressFile().contains("nuba"));

  runtime->advance(GameAbstract::kAnswerDelayMs);
  EXPECT_EQ(journalSince(2), (std::vector<std::string>{
                                 "gameIterationOK 1/3", "iteration:2:none", "gameIterationOK 2/3",
                                 "iteration:3:none", "gameIterationOK 3/3", "gameCompleted win",
                             }));
  ASSERT_EQ(overlayVisits().size(), 1u);
  EXPECT_EQ(overlayVisits()[0].game.get(), static_cast<PlayableGame*>(game()));
  EXPECT_FALSE(overlayVisits()[0].data.has_value()) << "a win carries no data";
  EXPECT_EQ(scenes().overlayName(), kGameCompletedScene);
  EXPECT_EQ(progressFile()["nuba"]["s1"]["completed"], true) << progressFile().dump();
  EXPECT_TRUE(logged("game_completed"));

  // The overlay's replay: level 1 on the same object, from iteration 0.
  const size_t before = roundsJournal().size();
  overlayVisits()[0].game->startGame(1);
  EXPECT_EQ(journalSince(before), (std::vector<std::string>{
                                      "startgame level=1 sceneName=s1 module=test.rounds book=nuba",
                                      "iteration:1:none",
                                  }));
  EXPECT_EQ(game()->pIteration, 1);
}

TEST_F(GameRoadTest, ADefeatIsRecordedAndShownAsOne) {
  ASSERT_NE(game(), nullptr);
  answerRight();
  game()->answer(false);
  EXPECT_EQ(roundsJournal().back(), "gameKO");
  runtime->advance(GameAbstract::kAnswerDelayMs);
  EXPECT_EQ(roundsJournal().back(), "retry:2") << "a wrong answer costs no iteration";
  EXPECT_NEAR(bar(), 1.f / 3, 1e-4) << "a wrong answer leaves the bar";

  game()->giveUp();
  ASSERT_EQ(overlayVisits().size(), 1u);
  ASSERT_TRUE(overlayVisits()[0].data.has_value());
  EXPECT_TRUE(overlayVisits()[0].data->defeat);
  EXPECT_EQ(progressFile()["nuba"]["s1"]["completed"], true) << progressFile().dump();
}

TEST_F(GameRoadTest, LeavingTheSceneMidGameLetsNothingOfTheGameFireAndTheFadesFinish) {
  ASSERT_NE(game(), nullptr);
  game()->answer(true);  // the next iteration is pending, the bar's tween runs
  const size_t before = roundsJournal().size();
  books().gotoScene("s2");
  runtime->advance(5000);
  EXPECT_EQ(journalSince(before), std::vector<std::string>{});
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown()->pId, "s2");
  EXPECT_FALSE(scenes().inTransition());
  EXPECT_FLOAT_EQ(shown()->view()->alpha, 1);
  EXPECT_TRUE(shown()->view()->isShown());
  EXPECT_TRUE(overlayVisits().empty());
}

// The book scene tears its layers down as the fade away from it begins, so
// the game's teardown runs while the scene manager fades.
TEST_F(GameRoadTest, TheTeardownNeverStopsAScreenFade) {
  ASSERT_NE(game(), nullptr);
  engine::Group* gameGroup = game()->pDisplayGroup.get();
  ASSERT_NE(gameGroup, nullptr);
  engine::Ref<engine::Group> gameRef = game()->pDisplayGroup;
  engine::SceneOptions fade;
  fade.effect = "fade";
  fade.time = 400;
  scenes().gotoScene("test.blank", fade);
  runtime->advance(100);
  ASSERT_TRUE(scenes().inTransition());
  EXPECT_FALSE(gameRef.alive()) << "the game is gone while the fade runs";

  // And a game torn down in the middle of the fade.
  auto doc = newParser().ParseXmlText(R"(<item id="other" type="game"/>)");
  RoundsGame other;
  runtime->stage().insert(other.build("other", *doc->children().front(), "", std::nullopt, nullptr));
  runtime->advance(100);
  ASSERT_TRUE(scenes().inTransition());
  other.destroy();
  runtime->advance(400);
  EXPECT_FALSE(scenes().inTransition());
  EXPECT_EQ(scenes().currentName(), "test.blank");
  ASSERT_NE(scenes().current(), nullptr);
  EXPECT_FLOAT_EQ(scenes().current()->view()->alpha, 1);
  EXPECT_TRUE(scenes().current()->view()->isShown());
}

}  // namespace
}  // namespace app
