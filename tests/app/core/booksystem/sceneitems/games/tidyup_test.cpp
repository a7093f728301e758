/*
 * Plays the tidying game with simulated drags: a level is built from XML, dealt by startGame, and
 * objects are dropped on boxes, on the wrong box or on empty ground. Results are read from the
 * recorded events and from the positions of the objects. The drags rely on objects at rest, so
 * most tests first advance the clock until the fall after the deal is over, and again after a drop
 * until the object has finished moving.
 */
#include "core/booksystem/sceneitems/games/sortandclassify/tidyup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/items_fixture.h"

namespace app::testing {
namespace {

// Two boxes on the shipped pictures of brindo's book; the game frame lies
// on the content area. Every y of the XML shows 270 lower.
class TidyUpTest : public ItemsTest {
 protected:
  // Lists four objects, two for each box, and `positions` start places 160 apart from x = 200, so
  // six places end at x = 1000. `extraItem` is added to the objects as it stands.
  std::unique_ptr<TidyUp> make(int numObjects, int positions, const std::string& extraItem = "") {
    std::string places;
    for (int i = 0; i < positions; ++i)
      places += R"(<position x=")" + std::to_string(200 + 160 * i) + R"(" y="400"/>)";
    const std::string xml = R"(<item id="game" type="game" width="1332" height="960" iterations="2">
        <containers>
          <container id="1" centerx="300" centery="60">
            <open width="240" height="200" left="300" top="60">tidyup/toysopen.png</open>
            <closed width="240" height="200" left="300" top="60">tidyup/toys.png</closed>
          </container>
          <container id="2" centerx="640" centery="60">
            <open width="240" height="200" left="640" top="60">tidyup/booksopen.png</open>
            <closed width="240" height="200" left="640" top="60">tidyup/books.png</closed>
          </container>
        </containers>
        <objects>
          <item id="1" width="120" height="120">tidyup/ball.png</item>
          <item id="2" width="120" height="120">tidyup/book.png</item>
          <item id="1" width="120" height="120">tidyup/teddy.png</item>
          <item id="2" width="120" height="120">tidyup/comic.png</item>)" +
                            extraItem + R"(</objects>
        <initialpositions>)" + places + R"(</initialpositions>
        <puzzles><puzzle level="1" numobjects=")" + std::to_string(numObjects) + R"("/></puzzles></item>)";
    auto game = build<TidyUp>(parse(xml), "books/brindo/", engine::Dir::Resource, nullptr, "game");
    // Half of the 1332 by 960 frame. With this shift the coordinates of an image equal those of a
    // touch, which drag() relies on when it passes them on unchanged.
    group->x = 666;
    group->y = 480;
    for (const char* name : {"gameKO", "gameIterationOK", "gameCompleted"})
      group->addEventListener(name, [this](engine::Event& e) {
        events.push_back(e.name);
        return false;
      });
    return game;
  }
  void drag(tidyup::Object& o, float x, float y) {
    touch(1, "began", o.image->x, o.image->y);
    touch(1, "moved", x, y);
    touch(1, "ended", x, y);
  }
  void dropInto(tidyup::Object& o, TidyUp& game, int boxId) {
    const tidyup::Container* box = game.getContainerById(boxId);
    // A failed ASSERT leaves only this helper; the test that called it goes on without the drag.
    ASSERT_NE(box, nullptr);
    drag(o, box->pCenterX, box->pCenterY);
  }
  std::vector<std::string> events;
};

TEST_F(TidyUpTest, ObjectsAreLimitedByKindsAndStartPlaces) {
  struct Case {
    int numObjects, positions;
    size_t dealt;
  };
  // The number dealt is the smallest of objects asked for, start places and objects available: 6
  // asked with 6 places gives the 4 that exist, 4 with 3 places gives 3. Only a lack of places is
  // logged, not a lack of objects.
  for (const Case c : {Case{6, 6, 4}, Case{4, 3, 3}, Case{2, 6, 2}}) {
    SCOPED_TRACE(std::to_string(c.numObjects) + " of " + std::to_string(c.positions));
    // Logs and events outlast a round, so without clearing them the message from the second case
    // would also be found in the third.
    clearLogs();
    events.clear();
    auto game = make(c.numObjects, c.positions);
    game->startGame(1);
    EXPECT_EQ(game->pObjects.size(), c.dealt);
    EXPECT_EQ(logged("start places"), c.numObjects > c.positions);
    game->destroy();
  }
}

TEST_F(TidyUpTest, AnObjectWithoutItsBoxIsLeftOut) {
  auto game = make(6, 6, R"(<item id="9" width="120" height="120">tidyup/sock.png</item>)");
  // The message is already there before startGame: the object is rejected while the game is built,
  // so it can never be dealt.
  EXPECT_TRUE(logged("has no box"));
  game->startGame(1);
  EXPECT_EQ(game->pObjects.size(), 4u);
  for (const auto& o : game->pObjects) EXPECT_NE(o->id, 9);
}

TEST_F(TidyUpTest, WrongBoxReturnsTheObjectAndPlayGoesOn) {
  auto game = make(2, 6);
  game->startGame(1);
  // At 700 ms the objects are still falling; by now they rest on their start places.
  advance(1700);
  tidyup::Object& o = *game->pObjects.front();
  dropInto(o, *game, o.id == 1 ? 2 : 1);
  EXPECT_EQ(events, std::vector<std::string>{"gameKO"});
  EXPECT_FALSE(game->pGameFinished);
  // The way back takes kMoveMs, and the object must land exactly on its stored start place.
  advance(TidyUp::kMoveMs + 50);
  EXPECT_FLOAT_EQ(o.image->x, o.pOriginalX);
  EXPECT_FLOAT_EQ(o.image->y, o.pOriginalY);
  drag(o, 1200, 900);  // outside every box: back without a word
  advance(TidyUp::kMoveMs + 50);
  // Still the one gameKO from before: a drop on no box is not a mistake.
  EXPECT_EQ(events.size(), 1u);
  EXPECT_FLOAT_EQ(o.image->x, o.pOriginalX);
}

TEST_F(TidyUpTest, CaughtWhileFallingItStaysWhereCaught) {
  auto game = make(1, 6);
  game->startGame(1);
  advance(700);
  tidyup::Object& o = *game->pObjects.front();
  const float y = o.image->y;
  touch(1, "began", o.image->x, y);
  // The fall would have ended well within this time, so an unchanged y shows that the touch
  // stopped it and did not merely interrupt one frame.
  advance(1500);
  EXPECT_FLOAT_EQ(o.image->y, y);
  touch(1, "ended", o.image->x, y);
}

TEST_F(TidyUpTest, TheIterationEndsAfterTheLastRightDrop) {
  auto game = make(2, 6);
  game->startGame(1);
  advance(1700);
  for (auto& o : game->pObjects) {
    dropInto(*o, *game, o->id);
    // Time runs while the loop walks pObjects, so the list must not be dealt anew here. That holds
    // because the next deal waits for kAnswerDelayMs after the last drop.
    advance(TidyUp::kMoveMs + 20);
  }
  EXPECT_EQ(game->pCollectedObjects, 2);
  // With iterations="2" the first round ends with gameIterationOK; gameCompleted must not appear
  // yet.
  EXPECT_EQ(events, std::vector<std::string>{"gameIterationOK"});
  EXPECT_EQ(game->pInstructions, nullptr);
  advance(GameAbstract::kAnswerDelayMs + 50);
  EXPECT_EQ(game->pIteration, 2);
  EXPECT_EQ(game->pObjects.size(), 2u);
}

}  // namespace
}  // namespace app::testing
