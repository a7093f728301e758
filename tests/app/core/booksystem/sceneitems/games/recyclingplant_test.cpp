/*
 * Plays the recycling game on a simulated clock: make() builds it from inline XML and hooks
 * listeners that write the game events into one list, dropInto() drags an object with finger 1,
 * and advance() lets the belt, the shrinking and the waits run. The tests cover a drop in the
 * wrong bin, a second grab, a full game and an object left alone. Each calls startGame() after
 * make() and finds the first object on the belt as soon as that returns.
 */
#include "core/booksystem/sceneitems/games/sortandclassify/recyclingplant.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/items_fixture.h"

namespace app::testing {
namespace {

// Two bins and one kind for each, on the shipped pictures of brindo's book;
// the game frame lies on the content area.
class RecyclingPlantTest : public ItemsTest {
 protected:
  std::unique_ptr<RecyclingPlant> make() {
    const std::string xml = R"(<item id="game" type="game" width="1332" height="960">
        <containers>
          <container id="1" width="220" height="220" left="300" top="290">recycling/binpaper.png</container>
          <container id="2" width="220" height="220" left="640" top="290">recycling/binplastic.png</container>
        </containers>
        <objects>
          <item id="1" width="120" height="120">recycling/newspaper.png</item>
          <item id="2" width="120" height="120">recycling/bottle.png</item>
        </objects></item>)";
    auto game = build<RecyclingPlant>(parse(xml), "books/brindo/", engine::Dir::Resource, nullptr, "game");
    // dropInto() passes the bins' centres on as touch points without converting them, so the 1332
    // by 960 frame has to be centred here, at 666 and 480.
    group->x = 666;
    group->y = 480;
    for (const char* name : {"gameOK", "gameKO", "gameIterationOK", "gameCompleted"})
      group->addEventListener(name, [this](engine::Event& e) {
        events.push_back(e.name == "gameOK" ? "gameOK " + std::to_string(e.fields.get<int>("iteration")) + "/" +
                                                  std::to_string(e.fields.get<int>("maxiterations"))
                                            : e.name);
        return false;
      });
    return game;
  }
  // Drags the object to the centre of the bin with that id.
  void dropInto(recyclingplant::Object& o, RecyclingPlant& game, int binId) {
    const engine::Image* image = o.image.get();
    const recyclingplant::Container* bin = game.getContainerById(binId);
    // A failed ASSERT leaves only this helper; the calling test still runs on.
    ASSERT_TRUE(image && bin);
    touch(1, "began", image->x, image->y);
    touch(1, "moved", bin->pCenterX, bin->pCenterY);
    touch(1, "ended", bin->pCenterX, bin->pCenterY);
  }
  std::vector<std::string> events;
};

TEST_F(RecyclingPlantTest, AWrongBinCostsAnAnswerButTheBeltRunsOn) {
  auto game = make();
  game->startGame(1);
  ASSERT_EQ(game->pObjects.size(), 1u);
  recyclingplant::Object& o = *game->pObjects.front();
  dropInto(o, *game, o.id == 1 ? 2 : 1);
  EXPECT_EQ(events, std::vector<std::string>{"gameKO"});
  EXPECT_FALSE(game->pGameFinished);
  advance(RecyclingPlant::kCreationMs + 50);
  // The missed object shrank back and went; the next one rides the belt.
  ASSERT_EQ(game->pObjects.size(), 1u);
  EXPECT_EQ(game->pObjectCursor, 1);
  EXPECT_EQ(game->pCollectedObjects, 0);
}

TEST_F(RecyclingPlantTest, AnObjectOnItsWayIntoItsBinTakesNoTouches) {
  auto game = make();
  game->startGame(1);
  // The reference is good only while the object is in pObjects, so it is not used once the shrink
  // time has passed.
  recyclingplant::Object& o = *game->pObjects.front();
  dropInto(o, *game, o.id);
  advance(100);
  touch(2, "began", o.image->x, o.image->y);  // grabbed mid-way: it must still arrive
  touch(2, "ended", 1000, 900);
  advance(RecyclingPlant::kShrinkMs);
  EXPECT_EQ(game->pCollectedObjects, 1);
  EXPECT_EQ(events, std::vector<std::string>{"gameOK 1/15"});
}

TEST_F(RecyclingPlantTest, TheFifteenthObjectEndsTheGame) {
  auto game = make();
  game->startGame(1);
  // Right after a drop the list may be empty or still end in the dropped object, so each pass
  // moves the clock in steps of 100 ms until a fresh one is last.
  for (int n = 1; n <= RecyclingPlant::kNumObjects; ++n) {
    while (game->pObjects.empty() || game->pObjects.back()->pDragging) advance(100);
    recyclingplant::Object& o = *game->pObjects.back();
    dropInto(o, *game, o.id);
    advance(RecyclingPlant::kShrinkMs + 50);
  }
  EXPECT_EQ(game->pCollectedObjects, 15);
  EXPECT_TRUE(game->pGameFinished);
  EXPECT_TRUE(game->pObjects.empty());
  EXPECT_EQ(events.back(), "gameIterationOK");
  advance(GameAbstract::kAnswerDelayMs + 100);
  EXPECT_EQ(events.back(), "gameCompleted");
  // The fifteen right drops fill entries 0 to 14; gameIterationOK and gameCompleted come after
  // them.
  EXPECT_EQ(events[14], "gameOK 15/15");
  EXPECT_EQ(game->pInstructions, nullptr);  // the hint went at the first right drop
  game->startGame(1);
  EXPECT_EQ(game->pInstructions, nullptr);
}

TEST_F(RecyclingPlantTest, AnUntouchedObjectLeavesOnceOffTheBelt) {
  auto game = make();
  game->startGame(1);
  const float w = game->pObjects.front()->image->width();
  // An object is gone after 1332 plus one and a half widths, 1512 for a width of 120. kBeltSpeed
  // counts per frame, at 30 frames a second.
  const double frames = (1332 + 1.5 * w) / RecyclingPlant::kBeltSpeed;
  advance((frames - 2) * 1000 / 30);
  const size_t before = game->pObjects.size();
  EXPECT_FALSE(game->pObjects.front()->pMustDie);
  // Two frames short plus four puts the clock two frames past the exit. The count drops by one
  // only if no new object is created in this window.
  advance(4 * 1000 / 30.0);
  EXPECT_EQ(game->pObjects.size(), before - 1);
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace app::testing
