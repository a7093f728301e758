#include "core/booksystem/sceneitems/games/maths/additionanditemscount.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "core/booksystem/sceneitems/itemregistry.h"
#include "core/libs/random.h"

namespace app::testing {
namespace {

constexpr int kVoiceChannel = 3;

// On the shipped pictures and voices of fidrel's book.
class AdditionTest : public ItemsTest {
 protected:
  std::unique_ptr<AdditionAndItemsCount> make(int iterations = 5, bool playButton = true) {
    const std::string xml =
        R"(<item id="game" type="game" width="1332" height="960" iterations=")" + std::to_string(iterations) + R"(">)" +
        (playButton ? R"(<playbutton width="200" height="200" left="666" top="480">playbutton.png</playbutton>)"
                    : "") +
        "</item>";
    auto game = build<AdditionAndItemsCount>(parse(xml), "books/fidrel/", engine::Dir::Resource, nullptr, "game");
    for (const char* name : {"gameIterationOK", "gameCompleted", "gameKO"})
      group->addEventListener(name, [this](engine::Event& e) {
        events.push_back(e.name);
        return false;
      });
    return game;
  }
  // Started, the play button pressed, the first iteration set up.
  std::unique_ptr<AdditionAndItemsCount> started(int iterations = 5) {
    auto game = make(iterations);
    game->startGame(std::optional<int>(1));
    advance(1300);
    press(game->pPlayButton.get());
    advance(GameAbstract::kFirstIterationDelayMs + 100);
    return game;
  }
  void press(engine::DisplayObject* object, const std::string& end = "ended") {
    ASSERT_NE(object, nullptr);
    const engine::Bounds b = object->contentBounds();
    const float x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
    touch(1, "began", x, y);
    touch(1, end, x, y);
  }
  void key(AdditionAndItemsCount& game, int n, const std::string& end = "ended") {
    press(game.button(n)->image.get(), end);
  }
  int wrongKey(const AdditionAndItemsCount& game) const { return game.pSolution == 9 ? 1 : game.pSolution + 1; }
  std::string lastVoice() const {
    std::string last;
    for (const auto& line : transcript())
      if (line.rfind("Play ", 0) == 0 && line.find("@" + std::to_string(kVoiceChannel)) != std::string::npos)
        last = line.substr(5, line.find('@') - 5);
    return last;
  }
  std::vector<std::string> events;
};

TEST_F(AdditionTest, IsRegisteredUnderItsModuleNameAndWaitsForItsPlayButton) {
  auto item = newSceneItem("maths.additionanditemscount");
  ASSERT_NE(dynamic_cast<AdditionAndItemsCount*>(item.get()), nullptr);
  auto game = make(5, false);
  EXPECT_TRUE(logged("starts only from its play button"));
  game->startGame(std::optional<int>(1));
  advance(3000);
  EXPECT_EQ(game->pIteration, 0) << "nothing starts without the button";
  game->destroy();
}

TEST_F(AdditionTest, LevelTableGrowsTheSums) {
  auto game = make();
  const int expected[] = {5, 5, 5, 7, 7, 7, 9, 9, 9, 9, 9, 9};
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(game->levelFor(i).max, expected[i - 1]) << "iteration " << i;
  game->destroy();
}

// A whole game of right answers: the sums stay within the level, no pair
// comes twice, the sum is spoken in place of the praise, and the keypad is
// shut until the next iteration.
TEST_F(AdditionTest, RightAnswersPlayTheGameThrough) {
  seedRandom(11);
  auto game = started(7);
  std::set<std::pair<int, int>> pairs;
  for (int i = 1; i <= 7; ++i) {
    SCOPED_TRACE("iteration " + std::to_string(i));
    ASSERT_EQ(game->pIteration, i);
    EXPECT_EQ(game->pInstructions != nullptr, i == 1) << "the hint exists in the first iteration only";
    const auto& op = game->pOldOperations.used().back();
    EXPECT_TRUE(pairs.insert({op.a, op.b}).second);
    EXPECT_LE(game->pSolution, game->levelFor(i).max);
    EXPECT_EQ(game->pSolution, op.a + op.b);
    EXPECT_FALSE(game->pSolutionItems.pNumber->isVisible);
    advance(3500);  // the statement is spoken
    key(*game, game->pSolution);
    EXPECT_TRUE(game->pSolutionItems.pNumber->isVisible);
    EXPECT_EQ(lastVoice(), "number" + std::to_string(game->pSolution));
    EXPECT_EQ(plays("yeey"), i) << "the praise's effect still plays";
    key(*game, wrongKey(*game));  // shut during the pause
    EXPECT_EQ(events.back(), "gameIterationOK");
    advance(GameAbstract::kAnswerDelayMs);
  }
  EXPECT_EQ(events.back(), "gameCompleted");
  EXPECT_EQ(events.size(), 8u);

  // The replay empties the used list; the keypad stays.
  game->startGame(1);
  EXPECT_TRUE(game->pOldOperations.used().empty());
  EXPECT_EQ(game->pButtons.size(), 9u);
  game->destroy();
}

TEST_F(AdditionTest, WrongAnswerShutsTheKeypadFor300Ms) {
  seedRandom(5);
  auto game = started();
  const int solution = game->pSolution;
  key(*game, wrongKey(*game));
  EXPECT_EQ(events, std::vector<std::string>{"gameKO"});
  key(*game, solution);
  EXPECT_EQ(events.size(), 1u) << "shut for 300 ms";
  advance(350);
  key(*game, solution, "cancelled");  // a cancelled touch counts as a release
  EXPECT_EQ(events.back(), "gameIterationOK");
  EXPECT_EQ(game->pSolution, solution) << "the same operation stayed";
  game->destroy();
}

// The hint waits for the end of the second pulse and a wrong answer leaves
// it; a right one before it shows ends it.
TEST_F(AdditionTest, TheHintShowsAfterTheStatement) {
  seedRandom(2);
  auto game = started();
  ASSERT_NE(game->pInstructions, nullptr);
  auto hint = game->pInstructions->pDisplayGroup;
  advance(2500);
  EXPECT_FALSE(hint->isVisible);
  advance(800);
  EXPECT_TRUE(hint->isVisible);
  key(*game, wrongKey(*game));
  EXPECT_TRUE(hint.alive());
  game->destroy();

  events.clear();
  seedRandom(2);
  auto quick = started();
  key(*quick, quick->pSolution);
  EXPECT_EQ(quick->pInstructions, nullptr);
  advance(2400);  // within the pause before the next iteration
  EXPECT_EQ(lastVoice(), "number" + std::to_string(quick->pSolution)) << "the cancelled pulses speak no more";
  quick->destroy();
}

}  // namespace
}  // namespace app::testing
