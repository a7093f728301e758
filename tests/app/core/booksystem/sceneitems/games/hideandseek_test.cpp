/*
 * Plays hide and seek from an XML item on simulated time: a start shows the thing, covers it,
 * gathers and spreads the places, and only then do taps count. The fixture builds the game,
 * records its events in order in a shared list and taps places through content coordinates. Each
 * test seeds the random source before the start where the layout matters, advances past the
 * exposition and then checks events, positions and the next puzzle.
 */
#include "core/booksystem/sceneitems/games/memory/hideandseek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "core/booksystem/sceneitems/itemregistry.h"
#include "core/libs/random.h"

namespace app::testing {
namespace {

// On lirra's pictures: three places at three positions, exposition 1000 ms.
class HideAndSeekTest : public ItemsTest {
 protected:
  // The count of the first puzzle is pasted in as text, while the second puzzle is fixed at two
  // places. Two places on screen therefore show that the game has moved on to the second puzzle.
  std::unique_ptr<HideAndSeek> make(const std::string& numPlaces = "3", int iterations = 2) {
    const std::string xml =
        R"(<item id="game" type="game" width="1332" height="960" iterations=")" + std::to_string(iterations) + R"(">
             <items><item width="120" height="120">hideandseek/ball.png</item>
                    <item width="120" height="120">hideandseek/star.png</item></items>
             <hidingplaces><item width="220" height="200">hideandseek/cup.png</item>
                    <item width="220" height="200">hideandseek/box.png</item>
                    <item width="220" height="200">hideandseek/hat.png</item></hidingplaces>
             <positions><position left="330" top="560"/><position left="660" top="560"/>
                    <position left="990" top="560"/></positions>
             <itemorigin left="660" top="250"/>
             <puzzles><puzzle level="1" numplaces=")" +
        numPlaces + R"(" expositiontime="1000"/><puzzle level="1" numplaces="2" expositiontime="1000"/></puzzles>
           </item>)";
    auto game = build<HideAndSeek>(parse(xml), "books/lirra/", engine::Dir::Resource, nullptr, "game");
    for (const char* name : {"gameIterationOK", "gameCompleted", "gameKO"})
      group->addEventListener(name, [this](engine::Event& e) {
        events.push_back(e.name);
        return false;
      });
    return game;
  }
  // When no place has the wanted flag the first one is returned, so a missing solution shows up as
  // a failed expectation later. The list must not be empty, which means the game has been started.
  hideandseek::Place& place(HideAndSeek& game, bool solution) {
    for (auto& p : game.pHidingPlaces)
      if (p->pIsSolution == solution) return *p;
    return *game.pHidingPlaces.front();
  }
  void tapPlace(HideAndSeek& game, hideandseek::Place& p) {
    // The image position is local to the game group and a tap takes content coordinates. It is
    // read at the moment of the tap, so the tap follows places that have moved.
    const engine::Point c = game.pGameGroup->localToContent(p.image->x, p.image->y);
    tap(c.x, c.y);
  }
  std::vector<std::string> events;
};

// The exposition: fade-in 500, then E + 2900 ms until taps count; the
// places gather at (666, 480) on the way.
TEST_F(HideAndSeekTest, ShowsHidesGathersAndSpreadsBeforeTapsCount) {
  ASSERT_NE(dynamic_cast<HideAndSeek*>(newGameOfModule("memory.hideandseek").get()), nullptr);
  seedRandom(4);
  auto game = make();
  game->startGame(std::optional<int>(1));
  ASSERT_EQ(game->pHidingPlaces.size(), 3u);
  EXPECT_TRUE(game->pShowing);
  std::vector<float> xs;
  for (auto& p : game->pHidingPlaces) xs.push_back(p->image->x);
  EXPECT_NE(xs, (std::vector<float>{330, 660, 990})) << "the places start shuffled";
  EXPECT_FLOAT_EQ(game->pItem->pDestinationX, place(*game, true).image->x);
  // That is 3930 ms of the 4400 ms exposition (500 + 1000 + 2900), when the places are gathered
  // but not yet spread. The 540 ms further down lead to 4470, just past the end.
  advance(500 + 1000 + 2400 + 30);  // fade-in, move, exposition, hiding and gathering
  for (auto& p : game->pHidingPlaces) {
    EXPECT_NEAR(p->image->x, 666, 1);
    EXPECT_NEAR(p->image->y, 480, 1);
  }
  tapPlace(*game, place(*game, true));
  EXPECT_TRUE(events.empty()) << "no tap before the places reach their new points";
  advance(500 + 40);
  EXPECT_FALSE(game->pShowing);
  EXPECT_FLOAT_EQ(game->pItem->image->x, place(*game, true).image->x) << "the thing under its place";
  tapPlace(*game, place(*game, true));
  EXPECT_EQ(events, (std::vector<std::string>{"gameIterationOK"}));
  // A wrong place is used on purpose: if this tap still counted, it would add a second event.
  tapPlace(*game, place(*game, false));
  EXPECT_EQ(events.size(), 1u) << "one tap an iteration";
  game->destroy();
}

TEST_F(HideAndSeekTest, WrongTapShowsTheThingAndBringsAnUncountedNewIteration) {
  seedRandom(6);
  auto game = make();
  game->startGame(std::optional<int>(1));
  // 4500 ms, 100 past the end of the exposition, so the tap below counts.
  advance(500 + 1000 + 2900 + 100);
  ASSERT_FALSE(game->pShowing);
  tapPlace(*game, place(*game, false));
  EXPECT_EQ(events, (std::vector<std::string>{"gameKO"}));
  advance(900);
  EXPECT_FLOAT_EQ(game->pItem->image->alpha, 1) << "shown where it hid";
  advance(2200 + 600);
  EXPECT_EQ(game->pIteration, 1) << "not counted";
  EXPECT_EQ(game->pHidingPlaces.size(), 2u) << "the next puzzle";
  game->destroy();
}

TEST_F(HideAndSeekTest, TooManyPlacesAreClampedToThePicturesAndPoints) {
  // Five places are asked for, with three pictures and three positions to put them on, so the
  // smallest of the numbers, 3, wins and the game still starts.
  auto game = make("5");
  game->startGame(std::optional<int>(1));
  EXPECT_EQ(game->pHidingPlaces.size(), 3u);
  EXPECT_TRUE(logged("[Hide and seek] - Error: numplaces 5 with 3 hiding places and 3 positions; using 3"));
  game->destroy();
}

}  // namespace
}  // namespace app::testing
