/*
 * Tests the game in which objects carrying numbers or operations fly across the frame and the
 * right one has to be tapped. Some tests let the timers create the objects; others call
 * createFlyingObject() directly or use placed(), which holds an object still with a chosen value.
 * pSolution decides what counts as right, pFlyingObjects keeps the objects in order of creation,
 * and pFree tells whether the hint still waits for an object that carries the result.
 */
#include "core/booksystem/sceneitems/games/maths/tapflyingoperation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "core/booksystem/sceneitems/itemregistry.h"
#include "core/libs/random.h"
#include "engine/timers.h"
#include "engine/transitions.h"

namespace app::testing {
namespace {

using Value = TapFlyingOperation::Value;

// On the shipped balloon of fidrel's book.
class FlyingTest : public ItemsTest {
 protected:
  // Equal minimum and maximum values take chance out of the timing: an object is due every 1000 ms
  // and flies for 6000. The seed then matters only for what the objects carry.
  std::unique_ptr<TapFlyingOperation> make(const std::string& extra = "", const std::string& resultType = "value") {
    const std::string xml =
        R"(<item id="game" type="game" width="1332" height="960" iterations="3">)" + extra +
        R"(<operation left="666" top="200" fontsize="80"/>
           <objects leftbound="-100" rightbound="1432">
             <item skeletonfile="flyingoperations/balloon.json" imagespath="flyingoperations/" fontsize="40"
                   fontwidth="160" color="#ffffff" textleft="0" texttop="0"/>
           </objects>
           <puzzles><puzzle operations="addition" resulttype=")" +
        resultType + R"(" max="9" minspeed="6000" maxspeed="6000" mincreationtime="1000" maxcreationtime="1000"/></puzzles>
        </item>)";
    auto game = build<TapFlyingOperation>(parse(xml), "books/fidrel/", engine::Dir::Resource, nullptr, "game");
    for (const char* name : {"gameIterationOK", "gameCompleted", "gameKO"})
      group->addEventListener(name, [this](engine::Event& e) {
        events.push_back(e.name);
        return false;
      });
    return game;
  }
  // The object made last, held still at a point of the game frame.
  std::shared_ptr<TapFlyingOperation::FlyingObject> placed(TapFlyingOperation& game, Value value, float x, float y) {
    game.createFlyingObject(9, game.pSolution, game.pSettings);
    auto object = game.pFlyingObjects.back();
    engine::rt().transitions().cancel(object->group.get());
    object->group->x = x;
    object->group->y = y;
    object->pValue = std::move(value);
    return object;
  }
  void pressAt(TapFlyingOperation& game, float x, float y) {
    const engine::Point p = game.pGameGroup->localToContent(x, y);
    touch(1, "began", p.x, p.y);
    touch(1, "ended", p.x, p.y);
  }
  std::vector<std::string> events;
};

TEST_F(FlyingTest, StartsItsFirstIterationOnceWithOrWithoutAPlayButton) {
  ASSERT_NE(dynamic_cast<TapFlyingOperation*>(newSceneItem("maths.tapflyingoperation").get()), nullptr);
  auto game = make();
  game->startGame(std::optional<int>(1));
  EXPECT_EQ(game->pIteration, 1);
  advance(1100);
  EXPECT_EQ(game->pFlyingObjects.size(), 1u) << "the first object 1000 ms after the start";
  game->destroy();

  auto withButton = make(R"(<playbutton width="200" height="200" left="666" top="480">playbutton.png</playbutton>)");
  withButton->startGame(std::optional<int>(1));
  // With a play button, startGame() alone begins no iteration; without one, as above, the count is
  // 1 at once.
  EXPECT_EQ(withButton->pIteration, 0);
  advance(1300);
  const engine::Bounds b = withButton->pPlayButton->contentBounds();
  touch(1, "began", (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  touch(1, "ended", (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  advance(1100);
  EXPECT_EQ(withButton->pIteration, 1) << "one first iteration";
  withButton->destroy();
}

// The answer chance: certain while the hint is free, then 5 more per object
// from 0, back to 0 when an object carries the result. An equation result
// is never drawn as a plain number, so carrying shows.
TEST_F(FlyingTest, AnswerChanceGrowsUntilAnObjectCarriesTheResult) {
  for (std::uint32_t seed : {1u, 8u, 21u}) {
    seedRandom(seed);
    auto game = make();
    game->startGame(std::optional<int>(1));
    // The solution is replaced by an equation as text, so a plain 5 on an object is not equal to
    // it.
    game->pSolution = std::string("2+3");
    for (int i = 0; i < 3; ++i) {
      game->createFlyingObject(9, game->pSolution, game->pSettings);
      EXPECT_EQ(game->pFlyingObjects.back()->pValue, game->pSolution) << "while the hint is free";
      EXPECT_FALSE(game->pFree);
      // Each creation with a free hint takes the hint, so the test frees it again to get the
      // certain case three times.
      game->pFree = true;
    }
    game->destroyInstructions();
    // The clock stands still in this loop, so no timer adds an object and the last entry is the
    // one just made. Three misses bring pProb to 5, 10 and 15, and a hit sets it to 0. Twenty
    // misses in a row would bring it to 100, so 60 objects leave ample room for a hit.
    int expected = 0, carried = 0;
    for (int i = 0; i < 60; ++i) {
      game->createFlyingObject(9, game->pSolution, game->pSettings);
      const bool carries = game->pFlyingObjects.back()->pValue == game->pSolution;
      carried += carries;
      expected = carries ? 0 : expected + 5;
      ASSERT_EQ(game->pProb, expected) << "seed " << seed << " object " << i;
    }
    EXPECT_GT(carried, 0);
    game->destroy();
  }
}

// A touch on a stack judges from the top down until a right one: the plain
// number equal to an equation's result is wrong, the equation right, and
// what lies under it is left alone.
TEST_F(FlyingTest, StackIsJudgedTopDownUntilARightObject) {
  seedRandom(4);
  auto game = make("", "operation");
  game->startGame(std::optional<int>(1));
  game->destroyInstructions();
  game->pSolution = std::string("4+3");
  // The order of creation is the stacking order: the object placed last lies on top and is judged
  // first.
  auto bottom = placed(*game, Value(std::string("4+3")), 600, 500);
  auto middle = placed(*game, Value(std::string("4+3")), 600, 500);
  // A number and an equation are different kinds of value: 7 is wrong here although 4+3 makes 7.
  auto top = placed(*game, Value(7), 600, 500);
  pressAt(*game, 600, 500);
  EXPECT_EQ(events, (std::vector<std::string>{"gameKO", "gameIterationOK"}));
  EXPECT_TRUE(top->pTouched);
  EXPECT_TRUE(middle->pTouched);
  EXPECT_FALSE(bottom->pTouched);
  EXPECT_FALSE(top->pText->isVisible);
  pressAt(*game, 600, 500);
  EXPECT_EQ(events.size(), 2u) << "tapped objects and a finished game take no more";
  game->destroy();
}

TEST_F(FlyingTest, WrongTapsCostNothingAndTheHintFollowsTheRightObject) {
  seedRandom(6);
  auto game = make();
  game->startGame(std::optional<int>(1));
  advance(1100);
  ASSERT_EQ(game->pFlyingObjects.size(), 1u);
  auto first = game->pFlyingObjects.front();
  EXPECT_EQ(first->pValue, game->pSolution);
  // A plain pointer used until the end of the test, which works only because neither the wrong tap
  // nor the first object's exit removes the hint.
  auto* hint = game->pInstructions->pDisplayGroup.get();
  EXPECT_TRUE(hint->isVisible);
  advance(3000);
  EXPECT_NEAR(hint->x, first->group->x, 1) << "the hint travels with the object";
  // The remainder plus one stays within 1 to 9 and never equals the solution: 4 gives 5 and 9
  // gives 1. The get needs a number, which the default result type provides.
  auto wrong = placed(*game, Value(std::get<int>(game->pSolution) % 9 + 1), 300, 400);
  pressAt(*game, 300, 400);
  EXPECT_EQ(events, std::vector<std::string>{"gameKO"});
  EXPECT_FALSE(game->pGameFinished);
  // The clock is now 7200 ms past the start. The first object came at about 1000 and flew for
  // 6000, so it has left; the next creation falls close to that moment, hence the check on whether
  // the hint is taken again.
  advance(3100);
  // Free again once it has flown out, and then with the next new object.
  if (!game->pFree) {
    EXPECT_EQ(game->pFlyingObjects.back()->pValue, game->pSolution);
    EXPECT_NEAR(hint->x, game->pFlyingObjects.back()->group->x, 1);
  }
  EXPECT_EQ(std::count(game->pFlyingObjects.begin(), game->pFlyingObjects.end(), first), 0) << "flown out";
  EXPECT_EQ(std::count(game->pFlyingObjects.begin(), game->pFlyingObjects.end(), wrong), 1) << "tapped ones stay";
  game->destroy();
}

TEST_F(FlyingTest, TeardownRemovesEveryObjectAndThePendingCreation) {
  seedRandom(9);
  auto game = make();
  game->startGame(std::optional<int>(1));
  // Creations at about 1000, 2000 and 3000 ms have happened, and the next is pending when the game
  // is destroyed.
  advance(3500);
  ASSERT_GE(game->pFlyingObjects.size(), 2u);
  std::vector<engine::Ref<engine::Group>> groups;
  // These references are kept so that alive() can be asked after destroy() has emptied the game's
  // own list.
  for (auto& o : game->pFlyingObjects) groups.push_back(o->group);
  const int timersBefore = engine::rt().timers().count();
  game->destroy();
  EXPECT_TRUE(game->pFlyingObjects.empty());
  for (auto& g : groups) EXPECT_FALSE(g.alive());
  EXPECT_LT(engine::rt().timers().count(), timersBefore);
  // Five more creation intervals pass; a timer that outlived the game would fire in this time.
  advance(5000);
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace app::testing
