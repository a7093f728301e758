/*
 * Tests the series game, in which a drawn pattern repeats over a row of cells and the player drags
 * the missing pieces into place from left to right. The first test checks the pattern functions
 * alone; the others build a game with make(), which also starts it, and play through place() and
 * placeNext(). pSolution.pIndex links the parts: it counts the filled cells from zero and so is
 * also the index of the next one to fill. The seeds fix the draws, and the expected values are
 * read from the game's own solution.
 */
#include "core/booksystem/sceneitems/games/maths/series.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/games/game_events.h"
#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "core/booksystem/sceneitems/itemregistry.h"
#include "core/libs/instructions/drag.h"
#include "core/libs/random.h"

namespace app::testing {
namespace {

// Equal ends would put the same item twice in a row where the pattern starts over: 0 1 0 would run
// 0 1 0 0 1 0. Equal neighbours inside a pattern are allowed, so one case among the 200 seeds is
// enough.
TEST(SeriesPattern, EndsDifferRepeatsInsideAllowedAndTheGuardStops) {
  bool equalNeighbours = false;
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    seedRandom(seed);
    const std::vector<int> p = series::drawPattern(4, 3);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_NE(p.front(), p.back());
    for (size_t i = 1; i < p.size(); ++i) equalNeighbours |= p[i] == p[i - 1];
  }
  EXPECT_TRUE(equalNeighbours);
  // No draw can have different ends: one draw, no endless loop.
  EXPECT_EQ(series::drawPattern(1, 3).size(), 1u);
  EXPECT_EQ(series::drawPattern(3, 1), (std::vector<int>{0, 0, 0}));
  // Entry i is the pattern's entry i modulo 3, so the seventh wraps round to the first, 2.
  EXPECT_EQ(series::seriesOf({2, 0, 1}, 7), (std::vector<int>{2, 0, 1, 2, 0, 1, 2}));
}

// Five cells along y = 300 (cell 1 at x = 100), three sources along
// y = 700.
class SeriesTest : public ItemsTest {
 protected:
  std::unique_ptr<Series> make(const std::string& puzzleAttrs, int items = 3, int iterations = 2) {
    std::string xml = R"(<item id="game" type="game" iterations=")" + std::to_string(iterations) +
                      R"("><seriespositions>)";
    // The cells are listed from right to left on purpose: cell 1 is the leftmost, so the game has
    // to order them by x itself.
    for (int x : {500, 400, 300, 200, 100}) xml += R"(<position x=")" + std::to_string(x) + R"(" y="300"/>)";
    xml += "</seriespositions><puzzles><puzzle " + puzzleAttrs + ">";
    for (int i = 0; i < items; ++i) {
      const std::string file = "series/i" + std::to_string(i) + ".png";
      pngTemp(file);
      xml += R"(<item left=")" + std::to_string(300 + 200 * i) + R"(" top="700" width="60" height="60">)" + file + "</item>";
    }
    xml += "</puzzle></puzzles></item>";
    auto game = build<Series>(parse(xml), "", engine::Dir::Temporary, nullptr, "game");
    group->x = 666;
    group->y = 480;
    // The recorder is attached before startGame(), so nothing sent during the start is missed.
    recordGameEvents(*group, events);
    game->startGame(std::optional<int>(1));
    return game;
  }
  // Drags a piece of the item from its source so that its point lands on
  // (x, y): the finger keeps its offset to the piece's point.
  void place(Series& game, int item, float x, float y) {
    const series::SourceItem* s = game.sourceOf(item);
    ASSERT_NE(s, nullptr);
    // The finger goes down 10 above the piece's point and stays 10 above the target. For a cell at
    // (300, 300) it ends at (300, 290), and the piece's point lands on the cell.
    touch(1, "began", s->x, s->y - 10);
    touch(1, "moved", x, y - 10);
    touch(1, "ended", x, y - 10);
    advance(300);
  }
  // Valid only while a cell is still empty, since pIndex is used to look up both the entry and the
  // position. The wrong choice is the next of three items, with 2 going to 0, so it relies on
  // make()'s default of three.
  void placeNext(Series& game, bool right = true) {
    const int k = game.pSolution.pIndex;
    const int want = game.pSolution.entries[static_cast<size_t>(k)];
    place(game, right ? want : (want + 1) % 3, game.pSeriesPositions[static_cast<size_t>(k)].x,
          game.pSeriesPositions[static_cast<size_t>(k)].y);
  }
  int livePieces(const Series& game) const {
    int n = 0;
    // pPieces can hold entries whose image is already gone, so its size would count too many.
    for (const auto& p : game.pPieces) n += p->image.alive() ? 1 : 0;
    return n;
  }
  std::vector<std::string> events;
};

TEST_F(SeriesTest, IsRegisteredUnderItsModuleName) {
  EXPECT_NE(dynamic_cast<Series*>(newSceneItem("maths.series").get()), nullptr);
}

TEST_F(SeriesTest, SeriesRepeatsThePatternFromCellOneAndPrefillsIt) {
  seedRandom(3);
  auto game = make(R"(min="2" max="2")");
  EXPECT_FLOAT_EQ(game->pSeriesPositions[0].x, 100);
  ASSERT_EQ(game->pSolution.entries.size(), 5u);
  const auto& e = game->pSolution.entries;
  EXPECT_NE(e[0], e[1]);
  EXPECT_EQ(e[2], e[0]);
  EXPECT_EQ(e[4], e[0]);
  EXPECT_EQ(game->pSolution.pIndex, 2);
  ASSERT_EQ(game->pSolutionItems.size(), 2u);
  EXPECT_FLOAT_EQ(game->pSolutionItems[1]->x, 200);
  EXPECT_FLOAT_EQ(game->pSolutionItems[1]->y, 322);
  game->destroy();
}

TEST_F(SeriesTest, OnlyTheNextCellJudgesOthersSendBackSilently) {
  seedRandom(4);
  auto game = make(R"(min="2" max="2")");
  // Right for cell 4, but cell 3 is next.
  place(*game, game->pSolution.entries[3], 400, 300);
  // Far from every cell.
  place(*game, game->pSolution.entries[2], 800, 500);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(game->pSolution.pIndex, 2);
  EXPECT_EQ(livePieces(*game), 0);
  EXPECT_EQ(plays("wrong"), 0);

  placeNext(*game, false);
  EXPECT_EQ(events, std::vector<std::string>{"gameKO"});
  EXPECT_EQ(livePieces(*game), 0);
  for (const auto& c : game->pCharacters->characters()) EXPECT_EQ(c->getCurrentAnimation(), "wrong");
  advance(300);
  EXPECT_FALSE(game->pGameFinished);

  placeNext(*game);
  placeNext(*game);
  EXPECT_EQ(events, (std::vector<std::string>{"gameKO", "gameOK", "gameOK"}));
  placeNext(*game);
  EXPECT_EQ(events, (std::vector<std::string>{"gameKO", "gameOK", "gameOK", "gameIterationOK"}));
  EXPECT_TRUE(game->pGameFinished);
  // The three pieces dragged into cells 3 to 5 remain; the two prefilled ones are not counted
  // here.
  EXPECT_EQ(livePieces(*game), 3);
  EXPECT_FLOAT_EQ(game->pSolutionItems.back()->x, 500);
  game->destroy();
}

TEST_F(SeriesTest, PrefillLeavesACellAndTheHintShowsTheNextMove) {
  struct Case {
    const char* attrs;
    int prefilled;
  };
  // Without numpiecesatstart the pattern's length is prefilled, and one cell at least stays empty.
  // A pattern of 3 in a series of 3 gives 2, a request for 9 in five cells gives 4, and a request
  // for 1 is kept.
  for (const Case& c : {Case{R"(min="3" max="3" serielength="3")", 2}, Case{R"(min="2" max="2" numpiecesatstart="9")", 4},
                        Case{R"(min="2" max="2" numpiecesatstart="1")", 1}}) {
    SCOPED_TRACE(c.attrs);
    seedRandom(5);
    auto game = make(c.attrs);
    EXPECT_EQ(game->pSolution.pIndex, c.prefilled);
    auto* hint = dynamic_cast<instructions::Drag*>(game->pInstructions.get());
    ASSERT_NE(hint, nullptr);
    const series::SourceItem* source = game->sourceOf(game->pSolution.entries[static_cast<size_t>(c.prefilled)]);
    EXPECT_FLOAT_EQ(hint->pFrom.x, source->x);
    EXPECT_FLOAT_EQ(hint->pTo.x, game->pSeriesPositions[static_cast<size_t>(c.prefilled)].x);
    game->destroy();
  }
}

// The one piece left to place finishes the series: no hint stays behind.
TEST_F(SeriesTest, AFinishingFirstPieceEndsTheHint) {
  seedRandom(6);
  auto game = make(R"(min="2" max="2" numpiecesatstart="4")");
  ASSERT_NE(game->pInstructions, nullptr);
  placeNext(*game);
  EXPECT_EQ(events, std::vector<std::string>{"gameIterationOK"});
  EXPECT_EQ(game->pInstructions, nullptr);
  advance(2600);
  EXPECT_EQ(game->pIteration, 2);
  EXPECT_EQ(game->pInstructions, nullptr);
  game->destroy();
}

TEST_F(SeriesTest, APatternThatCannotEndOnANewItemIsKept) {
  // A pattern of one item begins and ends on the same item whatever is drawn, so the game logs
  // this and still fills all five entries.
  auto game = make(R"(min="1" max="1")", 3, 1);
  EXPECT_TRUE(logged("a pattern of 1 from 3 items cannot end on a new item"));
  EXPECT_EQ(game->pSolution.entries.size(), 5u);
  game->destroy();
}

}  // namespace
}  // namespace app::testing
