/*
 * Plays the Pixels game through taps and simulated time, then compares the shown picture, its
 * pixelation and the events sent. The fixture builds the game from inline XML and collects event
 * names in `events`. Each test seeds the random source before building, starts the game and lets
 * 400 ms pass so that picks count. A pick is judged 2000 ms later, and only then does its event
 * arrive.
 */
#include "core/booksystem/sceneitems/games/perception/pixels.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "core/booksystem/sceneitems/itemregistry.h"
#include "core/libs/random.h"
#include "engine/resources.h"

namespace app::testing {
namespace {

// On lirra's stills.
class PixelsTest : public ItemsTest {
 protected:
  std::unique_ptr<Pixels> make(int iterations = 5) {
    auto game = build<Pixels>(parse(R"(<item id="game" type="game" width="1332" height="960" iterations=")" +
                                    std::to_string(iterations) + R"("/>)"),
                              "books/lirra/", engine::Dir::Resource, nullptr, "game");
    for (const char* name : {"gameIterationOK", "gameCompleted", "gameKO"})
      group->addEventListener(name, [this](engine::Event& e) {
        events.push_back(e.name);
        return false;
      });
    return game;
  }
  // Falls back to the front button when no button has the id, so `pButtons` must not be empty.
  pixels::Button& button(Pixels& game, int id) {
    for (auto& b : game.pButtons)
      if (b->pId == id) return *b;
    return *game.pButtons.front();
  }
  // Looks the button up at each call and taps the middle of its current bounds, so a test names an
  // id and needs no coordinates.
  void pick(Pixels& game, int id) {
    const engine::Bounds b = button(game, id).image->contentBounds();
    tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  std::vector<std::string> events;
};

// Every set-up takes four places of the order: 1, 5, ..., 21, then 1 again.
TEST_F(PixelsTest, CursorWalksFourPlacesASetUpAndStartsAgainAtTheSeventh) {
  ASSERT_NE(dynamic_cast<Pixels*>(newGameOfModule("perception.pixels").get()), nullptr);
  seedRandom(5);
  auto game = make(10);
  ASSERT_EQ(game->pImagesIds.size(), 24u);
  game->startGame(std::optional<int>(1));
  std::vector<int> starts;
  std::string first;
  for (int setUp = 1; setUp <= 7; ++setUp) {
    advance(400);
    // A set-up has already moved `pCursor` past its four places. After the first it is 4, so 4 - 3
    // gives place 1, and the matching zero-based index below is 4 - 4 = 0.
    starts.push_back(game->pCursor - 3);
    const std::string still = "still" + std::to_string(game->pImagesIds[static_cast<size_t>(game->pCursor - 4)]) + ".jpg";
    EXPECT_NE(game->pStatement->source()->path.find(still), std::string::npos) << setUp;
    EXPECT_NE(button(*game, 1).image->source()->path.find(still), std::string::npos) << "pId 1 shows it";
    if (setUp == 1) first = still;
    if (setUp == 7) {
      EXPECT_NE(game->pStatement->source()->path.find(first), std::string::npos);
    }
    pick(*game, 1);
    // 2000 ms to the judgement, then 2600 ms to get past the 2500 ms pause before the next set-up.
    advance(2000 + 2600);
  }
  EXPECT_EQ(starts, (std::vector<int>{1, 5, 9, 13, 17, 21, 1}));
  game->destroy();
}

TEST_F(PixelsTest, RightPickClearsInTwoSecondsAndTheNextFadesInLater) {
  seedRandom(2);
  auto game = make();
  game->startGame(std::optional<int>(1));
  EXPECT_FLOAT_EQ(game->pStatement->pixelate, Pixels::kBlockStart);
  pick(*game, 1);
  EXPECT_TRUE(events.empty()) << "a tap during the fade-in does nothing";
  advance(400);
  ASSERT_TRUE(game->pInstructions) << "the hint in the first iteration";
  advance(5000);
  EXPECT_NEAR(game->pStatement->pixelate, 60, 1) << "half-way through the slow fall";
  pick(*game, 1);
  EXPECT_FALSE(game->pInstructions);
  // Id 2 would be a wrong answer; had it counted, `gameKO` would show up in the exact event list
  // below.
  pick(*game, 2);
  advance(1990);
  EXPECT_TRUE(events.empty()) << "judged at 2000 ms; a second pick does nothing";
  advance(60);  // the tap reaches the game at the next frame
  EXPECT_FLOAT_EQ(game->pStatement->pixelate, 1) << "clear 2000 ms after the pick";
  EXPECT_EQ(events, (std::vector<std::string>{"gameIterationOK"}));
  const engine::Image* old = game->pStatement.get();
  // At most 50 ms of the pause have passed, so 2440 more stay short of 2500; the next 400 go
  // beyond it.
  advance(2440);
  EXPECT_EQ(game->pStatement.get(), old);
  advance(400);
  EXPECT_NE(game->pStatement.get(), old) << "the next iteration 2500 ms after the judgement";
  EXPECT_EQ(game->pIteration, 2);
  advance(400);
  EXPECT_FALSE(game->pInstructions) << "no hint after the first iteration";
  game->destroy();
}

TEST_F(PixelsTest, WrongPickSendsKoAndANewPictureWithoutCounting) {
  seedRandom(2);
  auto game = make();
  game->startGame(std::optional<int>(1));
  advance(400);
  pick(*game, 3);
  advance(2010);
  EXPECT_EQ(events, (std::vector<std::string>{"gameKO"}));
  const engine::Image* old = game->pStatement.get();
  advance(2400);
  EXPECT_NE(game->pStatement.get(), old) << "a new picture 2000 ms after the judgement";
  EXPECT_EQ(game->pIteration, 1) << "the count where it was";
  EXPECT_TRUE(game->pInstructions) << "the hint again in the first iteration";
  EXPECT_EQ(game->pInstructions->pDisplayGroup->y, button(*game, 1).image->y);
  game->destroy();
}

}  // namespace
}  // namespace app::testing
