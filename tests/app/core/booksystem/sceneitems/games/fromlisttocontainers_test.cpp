/*
 * Plays the shopping game through simulated touches and checks what ends up in the basket. Apart
 * from the registry check, the fixture's tests build a small game from inline XML, start it at
 * level 1, move objects or press a box, let time run on and then read the game's own fields, its
 * events and the numbers it has spoken. The puzzle is drawn during the start, so a test that
 * depends on the draw seeds the random numbers before make(). Each test that builds a game
 * destroys it at its end.
 */
#include "core/booksystem/sceneitems/games/maths/fromlisttocontainers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/games/game_events.h"
#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "core/booksystem/sceneitems/itemregistry.h"
#include "core/libs/instructions/drag.h"
#include "core/libs/instructions/tap.h"
#include "core/libs/random.h"

namespace app::testing {
namespace {

using shopping::Object;

TEST(ShoppingDropRule, OnTheCentreInTheGameFrame) {
  struct Case {
    engine::Point centre;
    bool dropped;
  };
  // The rows pin the borders. At x 480 a centre at y 420 counts and one at 419 does not, so the
  // basket's top edge is included, while x 630 is already outside it. Further down x stops
  // mattering: y 651 counts even at x 1200, but y 650 at x 100 does not, so the line itself is
  // excluded.
  for (const Case& c : {Case{{480, 569.5f}, true}, Case{{480, 420}, true}, Case{{630, 569.5f}, false},
                        Case{{1200, 651}, true}, Case{{100, 650}, false}, Case{{480, 419}, false}}) {
    EXPECT_EQ(shopping::droppedInBasket(c.centre), c.dropped) << c.centre.x << "," << c.centre.y;
  }
}

// Three objects, four box places in a row 160 above the line, compartments of two slots over the
// basket; two lines of up to two objects.
class ShoppingTest : public ItemsTest {
 protected:
  // The pictures must exist before make() builds a game from them. Each object gets a second one
  // with "box" added to its name, which the XML does not mention.
  void SetUp() override {
    ItemsTest::SetUp();
    for (const char* name : {"a", "b", "c"}) {
      pngTemp(std::string("fromlisttocontainers/") + name + ".png", 8, 8);
      pngTemp(std::string("fromlisttocontainers/") + name + "box.png", 8, 8);
    }
  }
  // The line and object counts go into the XML unchecked, so a test can ask for more than the
  // three objects and two slots the data offers.
  std::unique_ptr<FromListToContainers> make(int lines = 2, int maxObjects = 2, int iterations = 2) {
    auto game = build<FromListToContainers>(
        parse(R"(<item id="game" type="game" iterations=")" + std::to_string(iterations) +
              R"("><checkbutton width="100" height="100" left="1100" top="800">check.png</checkbutton>)"
              R"(<objects><object id="a" width="80" height="80">fromlisttocontainers/a.png</object>)"
              R"(<object id="b" width="80" height="80">fromlisttocontainers/b.png</object>)"
              R"(<object id="c" width="80" height="80">fromlisttocontainers/c.png</object></objects>)"
              R"(<creationpositions><position left="700" top="500"/><position left="850" top="500"/>)"
              R"(<position left="1000" top="500"/><position left="1150" top="500"/></creationpositions>)"
              R"(<statementcell left="200" top="300"><text/></statementcell>)"
              R"(<container left="480" top="400" yoffset="150"><text left="-100"/><objectpositions>)"
              R"(<position left="-20" top="0"/><position left="20" top="0"/></objectpositions></container>)"
              R"(<puzzles><puzzle numcontainers=")" +
              std::to_string(lines) + R"(" maxobjects=")" + std::to_string(maxObjects) + R"("/></puzzles></item>)"),
        "", engine::Dir::Temporary, nullptr, "game");
    group->x = 666;  // frame coordinates are content coordinates
    group->y = 480;
    // Attached before the start so that an event sent during the start would be recorded too.
    recordGameEvents(*group, events);
    game->startGame(std::optional<int>(1));
    return game;
  }
  // Drags the waiting object of the line's box to the point.
  void take(FromListToContainers& game, int line, engine::Point to) {
    const auto& place = game.pCreationPositions[static_cast<size_t>(line)];
    drag(place.x, place.y, to);
  }
  // Goes through the halfway point, so the object sees two moves before the release: from (700,
  // 500) to (480, 560) it passes (590, 530). The closing 600 ms let whatever the release sets
  // going settle before a test reads the state.
  void drag(float x, float y, engine::Point to) {
    touch(1, "began", x, y);
    touch(1, "moved", (x + to.x) / 2, (y + to.y) / 2);
    touch(1, "moved", to.x, to.y);
    touch(1, "ended", to.x, to.y);
    advance(600);
  }
  // An object counts as waiting when the place has one, its image still exists and the place is
  // not marked empty. The int result is 1 or 0.
  static int waiting(const FromListToContainers& game, int line) {
    const auto& place = game.pCreationPositions[static_cast<size_t>(line)];
    return place.pObject && place.pObject->image.alive() && !place.pEmpty ? 1 : 0;
  }
  // The total keeps growing during a test, so callers note it before an action and expect one more
  // afterwards.
  int spoken(int n) const { return plays("number" + std::to_string(n)); }
  // Slot positions are relative to the compartment's group, so they must be converted before they
  // can serve as touch points.
  static engine::Point slotOnScreen(FromListToContainers& game, int line, int k) {
    auto& c = game.pContainerList[static_cast<size_t>(line)];
    return c.group->localToContent(c.pPositions[static_cast<size_t>(k)].x, c.pPositions[static_cast<size_t>(k)].y);
  }
  std::vector<std::string> events;
};

TEST_F(ShoppingTest, IsRegisteredUnderItsModuleName) {
  auto item = newSceneItem("maths.fromlisttocontainers");
  EXPECT_NE(dynamic_cast<FromListToContainers*>(item.get()), nullptr);
}

TEST_F(ShoppingTest, ListAndBasketFollowThePuzzle) {
  seedRandom(4);
  auto game = make();
  ASSERT_EQ(game->pSolution.size(), 2u);
  // The lines ask for different objects; two lines for the same one could not be told apart in the
  // basket.
  EXPECT_NE(game->pSolution[0].pObjectId, game->pSolution[1].pObjectId);
  ASSERT_EQ(game->pContainerList.size(), 2u);
  for (int line = 0; line < 2; ++line) {
    EXPECT_EQ(waiting(*game, line), 1);
    EXPECT_GE(game->pSolution[line].pNumObjects, 1);
    EXPECT_LE(game->pSolution[line].pNumObjects, 2);
    EXPECT_EQ(game->pContainerList[line].pText->getText(), "0");
  }
  EXPECT_EQ(game->pStatementTexts[0]->getText(), std::to_string(game->pSolution[0].pNumObjects));
  // The third object is a decoy box on place 3; place 4 stays bare.
  EXPECT_TRUE(game->pBoxes[2].alive());
  EXPECT_FALSE(game->pBoxes[3].alive());
  EXPECT_NE(dynamic_cast<instructions::Drag*>(game->pInstructions.get()), nullptr);
  game->destroy();
}

// Every way an object leaves its box leaves a new one to take.
TEST_F(ShoppingTest, ReleasesMoveObjectsAndABoxKeepsGivingOnEveryPath) {
  seedRandom(5);
  auto game = make(1, 2);
  const auto place = game->pCreationPositions[0];
  struct Case {
    const char* name;
    engine::Point to;
    int inBasket;  // the compartment's count after the release
  };
  const std::vector<Case> cases{
      {"let go beside its box, within 200", {place.x + 100, place.y}, 0},
      {"let go far from the basket", {place.x + 250, place.y}, 0},
      {"below the line, never 200 from its box", {place.x, 660}, 1},
      {"into the basket", {480, 560}, 2},
      {"onto a full compartment", {480, 560}, 2},
  };
  // The cases share one game and build on each other, so their order matters: the count runs 0, 0,
  // 1, 2, 2. The third release, at (700, 660), is just 160 from its box but below 650, so it still
  // counts. The last finds both slots taken and leaves the count at 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken anew for each case because 0 and 2 are each expected twice. The number is spoken after
    // every release, even when the count has not changed.
    const int before = spoken(c.inBasket);
    take(*game, 0, c.to);
    EXPECT_EQ(game->pContainerList[0].pNumber, c.inBasket);
    EXPECT_EQ(game->pContainerList[0].pText->getText(), std::to_string(c.inBasket));
    EXPECT_EQ(waiting(*game, 0), 1);
    EXPECT_EQ(spoken(c.inBasket), before + 1);
  }
  // One right box in the basket's slots, shrunk; the rest went back and vanished.
  int shown = 0;
  for (auto& o : game->pObjects)
    if (o->image.alive() && o->image->alpha > 0) ++shown;
  EXPECT_EQ(shown, 2);
  EXPECT_FLOAT_EQ(game->pContainerList[0].pPositions[0].pItem->image->xScale, 0.6f);
  game->destroy();
}

TEST_F(ShoppingTest, AnObjectTakenOutOfTheBasketStaysOverItOrGoesBack) {
  seedRandom(6);
  auto game = make(1, 2);
  take(*game, 0, {480, 560});
  take(*game, 0, {480, 560});
  ASSERT_EQ(game->pContainerList[0].pNumber, 2);
  // Out and let go over the basket, near its top: it goes in again.
  engine::Point slot = slotOnScreen(*game, 0, 1);
  // Both slots are full, so this takes an object out of the second one. The release at y 440 is
  // below the basket's top edge at 420, and the count returns to 2.
  drag(slot.x, slot.y, {470, 440});
  EXPECT_EQ(game->pContainerList[0].pNumber, 2);
  // Out and let go outside: back to the box, the count drops and is spoken.
  const int before = spoken(1);
  slot = slotOnScreen(*game, 0, 0);
  // (900, 300) is neither over the basket nor below the line. The plays of "number1" are counted
  // just before this drag because the first object dropped in has already had it spoken.
  drag(slot.x, slot.y, {900, 300});
  EXPECT_EQ(game->pContainerList[0].pNumber, 1);
  EXPECT_EQ(spoken(1), before + 1);
  EXPECT_EQ(waiting(*game, 0), 1);
  game->destroy();
}

TEST_F(ShoppingTest, WrongCheckLeavesTheBasketAndARightOneWins) {
  seedRandom(7);
  auto game = make(2, 2);
  const int wanted0 = game->pSolution[0].pNumObjects, wanted1 = game->pSolution[1].pNumObjects;
  for (int i = 0; i < wanted0; ++i) take(*game, 0, {480, 560});
  // The second line wants at least one object and has none, so filling the first line exactly is
  // not enough.
  EXPECT_FALSE(game->isBasketRight());
  game->checkResult();
  EXPECT_EQ(events, std::vector<std::string>{"gameKO"});
  EXPECT_EQ(game->pContainerList[0].pNumber, wanted0);
  EXPECT_EQ(game->pInstructions, nullptr);
  // A wrong check ends neither the iteration nor the game: after a short pause the flag is down
  // again and the second line can be filled on top of the first.
  advance(600);
  EXPECT_FALSE(game->pGameFinished);
  for (int i = 0; i < wanted1; ++i) take(*game, 1, {480, 560});
  EXPECT_TRUE(game->isBasketRight());
  game->checkResult();
  EXPECT_EQ(events.back(), "gameIterationOK");
  for (const auto& c : game->pCharacters->characters()) EXPECT_EQ(c->getCurrentAnimation(), "ok");
  // Outlasts the wait after a right answer. With two iterations in the XML the second one follows
  // here instead of the completion.
  advance(2600);
  EXPECT_EQ(game->pIteration, 2);
  game->destroy();
}

TEST_F(ShoppingTest, FirstIterationPointsAtTheCheckButtonOnceTheBasketIsRight) {
  seedRandom(8);
  auto game = make(1, 2);
  for (int i = 0; i < game->pSolution[0].pNumObjects; ++i) take(*game, 0, {480, 560});
  // Filling the basket correctly swaps the drag hint for a tap hint at the check button's left and
  // top, (1100, 800). Checking then removes it.
  auto* tap = dynamic_cast<instructions::Tap*>(game->pInstructions.get());
  ASSERT_NE(tap, nullptr);
  EXPECT_FLOAT_EQ(tap->pDisplayGroup->x, 1100);
  EXPECT_FLOAT_EQ(tap->pDisplayGroup->y, 800);
  game->checkResult();
  EXPECT_EQ(game->pInstructions, nullptr);
  game->destroy();
}

TEST_F(ShoppingTest, DecoyBoxGivesAWrongAnswerAndChangesNothing) {
  seedRandom(9);
  auto game = make(2, 2);
  // Puts one object in first, so that the counts 1 and 0 below would show a basket that had been
  // emptied or filled by mistake.
  take(*game, 0, {480, 560});
  const auto decoy = game->pCreationPositions[2];
  // With two lines in play the third place holds the decoy. The press alone brings the wrong
  // answer, before any move or release, and the game counts as finished for a moment until play
  // goes on.
  touch(1, "began", decoy.x, decoy.y);
  EXPECT_EQ(events, std::vector<std::string>{"gameKO"});
  EXPECT_TRUE(game->pGameFinished);
  touch(1, "ended", decoy.x, decoy.y);
  advance(100);
  EXPECT_FALSE(game->pGameFinished);
  EXPECT_EQ(game->pContainerList[0].pNumber, 1);
  EXPECT_EQ(game->pContainerList[1].pNumber, 0);
  for (const auto& c : game->pCharacters->characters()) EXPECT_EQ(c->getCurrentAnimation(), "idle");
  game->destroy();
}

TEST_F(ShoppingTest, CountsBeyondTheDataAreClamped) {
  // Five lines become three, as there are three objects, and nine objects a line become two, as a
  // compartment has two slots. No seed is needed because the limits hold for any draw.
  auto game = make(5, 9, 1);
  EXPECT_TRUE(logged("numcontainers 5 outside 1 to 3; clamped"));
  EXPECT_TRUE(logged("maxobjects 9 outside 1 to 2 slots; clamped"));
  EXPECT_EQ(game->pSolution.size(), 3u);
  for (const auto& line : game->pSolution) EXPECT_LE(line.pNumObjects, 2);
  game->destroy();
}

}  // namespace
}  // namespace app::testing
