// Nuba's sorting and maths games played to their end inside the app, on the
// shipped content, seeded, in virtual time: an autopilot that knows each
// game's answer drags with touches as a child would, and the progress store
// records the win.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/booksystem/bookmanager.h"
#include "core/booksystem/sceneitems/games/maths/fromlisttocontainers.h"
#include "core/booksystem/sceneitems/games/maths/series.h"
#include "core/booksystem/sceneitems/games/sortandclassify/quiz.h"
#include "core/booksystem/sceneitems/games/sortandclassify/woodpuzzle.h"
#include "core/booksystem/scenelayer.h"
#include "core/booksystem/scenes/bookscene.h"
#include "core/globals.h"
#include "core/libs/random.h"
#include "core/usersmanagement/progressmanager.h"
#include "engine/audio.h"
#include "engine/scenes.h"
#include "startup.h"
#include "support/harness.h"

namespace app {
namespace {

class NubaGamesAutopilot : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    // The language goes into the options before the base SetUp runs, and the virtual audio is in
    // place before the app starts, so the app runs with both from its first frame.
    options.system.uiLanguage = "en";
    EngineTest::SetUp();
    runtime().setAudio(engine::makeVirtualAudio());
    StartOptions o;
    o.debug = true;
    startApp(o);
    settle(1000);
  }
  void TearDown() override {
    stopApp();
    EngineTest::TearDown();
  }
  void settle(double ms) {
    // Moves the clock in steps of a thirtieth of a second rather than in one jump, so that
    // per-frame work runs as in play; 600 ms is about 18 steps.
    for (double t = 0; t < ms; t += 1000.0 / 30) advance(1000.0 / 30);
  }
  template <class Game>
  Game* open(const std::string& sceneId) {
    // Seeded before the book is loaded and the scene built, so that random choices made on the way
    // are the same in each run.
    seedRandom(17);
    bookManager()->loadFromFile("scenes.xml", "books/nuba/");
    bookManager()->gotoScene(sceneId);
    settle(1500);
    auto* scene = dynamic_cast<BookScene*>(runtime().scenes().current());
    if (!scene) return nullptr;
    // The first layer holding an item with the id "game" decides. An item of another type gives
    // null, like a missing scene or item, so callers must assert the result before using it.
    for (auto& layer : scene->pLayers)
      if (auto found = layer->getItemById("game")) return dynamic_cast<Game*>(found->item);
    return nullptr;
  }
  // A finger from one point of the game frame to another, frame by frame.
  void drag(GameAbstract& game, engine::Point from, engine::Point to) {
    // Both ends are turned into content coordinates before the touch begins, since touches are
    // sent in those while the games keep their positions in their own frame.
    const engine::Point a = game.pGameGroup->localToContent(from.x, from.y);
    const engine::Point b = game.pGameGroup->localToContent(to.x, to.y);
    touch(1, "began", a.x, a.y);
    // Six even moves, the last one exactly on the target: from x 0 to x 60 they fall at 10, 20,
    // 30, 40, 50 and 60. The finger is therefore already there when it lifts.
    for (int step = 1; step <= 6; ++step) {
      advance(1000.0 / 30);
      touch(1, "moved", a.x + (b.x - a.x) * step / 6, a.y + (b.y - a.y) * step / 6);
    }
    touch(1, "ended", b.x, b.y);
    // Gives the game time to react to the drop before the caller reads its state or starts the
    // next drag.
    settle(600);
  }
  void pressCheck(GameAbstract& game) {
    // Pressed at the centre of its bounds on screen: an xMin of 100 and an xMax of 200 give 150.
    const engine::Bounds b = game.pCheckButton->pDisplayGroup->contentBounds();
    touch(1, "began", (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    advance(1000.0 / 30);
    touch(1, "ended", (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  bool won(const std::string& sceneId) {
    // Comparing with an engaged optional makes an empty answer count as not won, just like false;
    // without a manager the result is false too.
    return gProgressManager && gProgressManager->isGameCompleted("nuba", sceneId) == std::optional<bool>(true);
  }
};

TEST_F(NubaGamesAutopilot, CardSortingQuiz) {
  auto* game = open<Quiz>("trafficlights");
  ASSERT_NE(game, nullptr);
  for (int iteration = 1; iteration <= game->pIterations; ++iteration) {
    SCOPED_TRACE(iteration);
    engine::Group* frame = game->pGameGroup.get();
    for (;;) {
      // The pile's top card, into an empty slot of its group.
      quiz::Card* top = nullptr;
      // Among the cards without a position, the one with the highest child index is drawn on top
      // and is the one a finger would reach. Taking a covered card would drag the wrong one.
      for (auto& g : game->pGroups)
        for (auto& c : g.cards)
          if (!c->pPosition && (!top || frame->indexOf(c->image.get()) > frame->indexOf(top->image.get()))) top = c.get();
      if (!top) break;
      // Group ids count from 1, the vector from 0: a card of group 1 looks into pGroups[0].
      auto& slots = game->pGroups[static_cast<size_t>(top->pGroupId - 1)].positions;
      auto slot = std::find_if(slots.begin(), slots.end(), [](const quiz::Slot& s) { return !s.pCard; });
      ASSERT_NE(slot, slots.end());
      drag(*game, {top->image->x, top->image->y}, {slot->x, slot->y});
      // This also ends a failing run: a refused card would stay without a position, be picked
      // again, and keep the loop going for ever.
      ASSERT_EQ(slot->pCard, top);
    }
    pressCheck(*game);
    settle(2600 + 300);
  }
  settle(500);
  EXPECT_TRUE(won("trafficlights"));
}

TEST_F(NubaGamesAutopilot, ShoppingList) {
  auto* game = open<FromListToContainers>("shoppinglist");
  ASSERT_NE(game, nullptr);
  for (int iteration = 1; iteration <= game->pIterations; ++iteration) {
    SCOPED_TRACE(iteration);
    for (size_t line = 0; line < game->pSolution.size(); ++line)
      for (int n = 0; n < game->pSolution[line].pNumObjects; ++n) {
        const auto& place = game->pCreationPositions[line];
        // Objects are picked up where their line creates them, once for each piece the line asks
        // for, and dropped at one fixed point in the basket.
        drag(*game, {place.x, place.y}, {480, 600});
      }
    // Checked before the button is pressed, so that a wrong basket shows up here and not just as a
    // missing win at the end.
    EXPECT_TRUE(game->isBasketRight());
    pressCheck(*game);
    settle(2600 + 300);
  }
  settle(500);
  EXPECT_TRUE(won("shoppinglist"));
}

TEST_F(NubaGamesAutopilot, PatternSeries) {
  auto* game = open<Series>("patternseries");
  ASSERT_NE(game, nullptr);
  for (int iteration = 1; iteration <= game->pIterations; ++iteration) {
    SCOPED_TRACE(iteration);
    while (game->pSolution.pIndex < static_cast<int>(game->pSolution.entries.size())) {
      // Copied before the drag, because an accepted drop moves pIndex on by one; the assertion
      // below compares against the old value.
      const int next = game->pSolution.pIndex;
      const series::SourceItem* source = game->sourceOf(game->pSolution.entries[static_cast<size_t>(next)]);
      ASSERT_NE(source, nullptr);
      drag(*game, {source->x, source->y}, game->pSeriesPositions[static_cast<size_t>(next)]);
      ASSERT_EQ(game->pSolution.pIndex, next + 1);
    }
    // No check button is pressed here: the loop ends with the last entry accepted, and that alone
    // has to finish the round.
    settle(2600);
  }
  settle(500);
  EXPECT_TRUE(won("patternseries"));
}

TEST_F(NubaGamesAutopilot, WoodPuzzle) {
  auto* game = open<WoodPuzzle>("woodpuzzle");
  ASSERT_NE(game, nullptr);
  for (int board = 1; board <= game->pIterations; ++board) {
    SCOPED_TRACE(board);
    // Decoys are left where they lie; the board must count as solved with the real pieces placed,
    // again without a check press.
    for (auto& piece : game->pPuzzlePieces)
      if (!piece->isDecoy()) {
        drag(*game, {piece->originalX, piece->originalY}, {piece->solutionX, piece->solutionY});
        ASSERT_TRUE(piece->pPlaced);
      }
    settle(3600);
  }
  settle(500);
  EXPECT_TRUE(won("woodpuzzle"));
}

}  // namespace
}  // namespace app
