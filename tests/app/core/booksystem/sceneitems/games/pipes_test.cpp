/*
 * Checks the pipe game from its geometry up to whole rounds. The first tests cover sides, tile
 * pictures, the generator and the scrambling over many seeds, with walk() following the exits to
 * prove that a pipe is joined. The later ones play a grid: each tap turns a tile and sets off a
 * delayed check, in which water runs through the pipe and either wins the round or stops without
 * an event. Rows and columns count from 1 in the cells and in the game's calls, while the vectors
 * count from 0.
 */
#include "core/booksystem/sceneitems/games/direction/pipes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "core/booksystem/sceneitems/itemregistry.h"
#include "core/libs/random.h"

namespace app::testing {
namespace {

using pipes::Cell;
using pipes::Maze;
using pipes::Side;

TEST(PipesSides, TurnsAndTileLooks) {
  struct Case {
    Side side, turned, opposite;
  };
  // A turn is a quarter clockwise, and four of them lead back to the start.
  for (const Case& c : {Case{Side::North, Side::East, Side::South}, Case{Side::East, Side::South, Side::West},
                        Case{Side::South, Side::West, Side::North}, Case{Side::West, Side::North, Side::East}}) {
    EXPECT_EQ(pipes::turned(c.side), c.turned) << pipes::sideName(c.side);
    EXPECT_EQ(pipes::opposite(c.side), c.opposite) << pipes::sideName(c.side);
  }
  struct Look {
    Side a, b;
    bool curve;
    int rotation;
  };
  // A straight tile at rotation 0 joins north and south, and a curve joins north and east. Each
  // further 90 degrees turns both openings clockwise, so a curve at 180 joins south and west.
  for (const Look& l : {Look{Side::North, Side::South, false, 0}, Look{Side::West, Side::East, false, 90},
                        Look{Side::East, Side::North, true, 0}, Look{Side::South, Side::East, true, 90},
                        Look{Side::West, Side::South, true, 180}, Look{Side::North, Side::West, true, 270}}) {
    auto look = pipes::tileLook(l.a, l.b);
    ASSERT_TRUE(look) << pipes::sideName(l.a) << "-" << pipes::sideName(l.b);
    EXPECT_EQ(look->curve, l.curve);
    EXPECT_EQ(look->rotation, l.rotation);
  }
  // One side twice, or a missing side, makes no tile, and the result is empty.
  EXPECT_FALSE(pipes::tileLook(Side::North, Side::North));
  EXPECT_FALSE(pipes::tileLook(Side::None, Side::East));
}

// The pipe cells in walk order, following the exits from the faucet.
std::vector<std::pair<int, int>> walk(const Maze& maze) {
  // Ends at the first cell of the last column, or early when the next cell does not open towards
  // this one, so a broken pipe gives a shorter list. The limit on the length ends a pipe that runs
  // in a circle. Each exit followed must stay inside the grid, because the next cell is indexed
  // without a check.
  std::vector<std::pair<int, int>> cells;
  int r = 1, c = 1;
  const int columns = static_cast<int>(maze[0].size());
  for (;;) {
    cells.emplace_back(r, c);
    const Cell& cell = maze[r - 1][c - 1];
    // In a grid of one column the faucet already stands in the last column, so the walk may stop
    // only after its first step.
    if (c == columns && cells.size() > 1) break;
    const auto [dr, dc] = pipes::offset(cell.pExit);
    r += dr;
    c += dc;
    const Cell& next = maze[r - 1][c - 1];
    if (!next.pIsPath || next.pEntry != pipes::opposite(cell.pExit) || cells.size() > 100) break;
  }
  return cells;
}

TEST(PipesGeneration, PipeRunsFromTheFaucetToTheLastColumnWithoutCrossing) {
  struct Size {
    int rows, columns;
  };
  for (const Size s : {Size{5, 5}, Size{3, 3}, Size{4, 6}, Size{6, 2}, Size{3, 1}}) {
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
      seedRandom(seed);
      SCOPED_TRACE(std::to_string(s.rows) + "x" + std::to_string(s.columns) + " seed " + std::to_string(seed));
      const auto generated = pipes::generate(s.rows, s.columns);
      ASSERT_TRUE(generated.has_value());
      const Maze& maze = *generated;
      const auto cells = walk(maze);
      ASSERT_GE(cells.size(), 2u);
      EXPECT_EQ(cells[0], std::make_pair(1, 1));
      // The faucet's own tile leads down, so the second cell is the one below it.
      EXPECT_EQ(cells[1], std::make_pair(2, 1));
      EXPECT_EQ(maze[0][0].pEntry, Side::North);
      const auto [lr, lc] = cells.back();
      EXPECT_EQ(lc, s.columns);
      // The pipe leaves its last cell to the south, so there must be a row under that cell.
      EXPECT_LT(lr, s.rows);
      const Cell& last = maze[lr - 1][lc - 1];
      EXPECT_EQ(last.pExit, Side::South);
      // With a single column there is no cell to the west, and the pipe comes in from above.
      EXPECT_EQ(last.pEntry, s.columns == 1 ? Side::North : Side::West);
      // Every pipe cell is on the walk once; every other cell is empty.
      std::set<std::pair<int, int>> onWalk(cells.begin(), cells.end());
      // The set drops repeated cells, so equal sizes mean that the pipe crosses no cell twice.
      EXPECT_EQ(onWalk.size(), cells.size());
      for (const auto& row : maze)
        for (const Cell& cell : row) {
          EXPECT_EQ(cell.pIsPath, onWalk.count({cell.pRow, cell.pColumn}) == 1);
          if (!cell.pIsPath) {
            EXPECT_FALSE(cell.hasSides());
          }
        }
    }
  }
}

// Sizes without a pipe or beyond the bounds are refused at once instead of
// retried for ever; the straight pipe is the last resort of a playable size.
TEST(PipesGeneration, SizesAreBoundedAndRefusedAtOnce) {
  struct Case {
    int rows, columns;
    bool playable;
  };
  // The limit is 12 in each direction. 2 by 2 has no pipe: the last cell would have to be (1, 2),
  // entered from (1, 1), but that one leads down. One column more makes room for a way back up.
  const Case cases[] = {{1, 5, false}, {2, 2, false}, {2, 3, true},   {3, 1, true},    {0, 0, false},
                        {-4, 5, false}, {12, 12, true}, {13, 5, false}, {5, 13, false}, {100, 100, false},
                        {1000000, 1000000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.columns));
    EXPECT_EQ(pipes::playableSize(c.rows, c.columns), c.playable);
    EXPECT_EQ(pipes::generate(c.rows, c.columns).has_value(), c.playable);
    // The straight pipe runs along row 2 and leaves downwards, so it needs a third row.
    if (c.playable && c.rows >= 3) {
      const Maze maze = pipes::straightPipe(c.rows, c.columns);
      const auto cells = walk(maze);
      // The faucet's cell comes on top of one cell for each column: 12 columns give 13 cells.
      ASSERT_EQ(cells.size(), static_cast<size_t>(c.columns) + 1);
      EXPECT_EQ(cells.back(), std::make_pair(2, c.columns));
      EXPECT_EQ(maze[1][static_cast<size_t>(c.columns - 1)].pExit, Side::South);
    }
  }
}

TEST(PipesGeneration, TwoByThreeHasOnePipe) {
  // With two rows, the pipe can leave to the south only from row 1. It must go down from the
  // faucet, right, up again, and right into the last column.
  const std::vector<std::pair<int, int>> only{{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 3}};
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    seedRandom(seed);
    EXPECT_EQ(walk(pipes::generate(2, 3).value()), only) << "seed " << seed;
  }
}

TEST(PipesGeneration, ScrambleKeepsTheFirstColumnsAndTheLastColumnOfThePipe) {
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    seedRandom(seed);
    const Maze before = pipes::generate(5, 5).value();
    Maze after = before;
    pipes::scramble(after);
    for (size_t r = 0; r < after.size(); ++r)
      for (size_t c = 0; c < after[r].size(); ++c) {
        const Cell &was = before[r][c], &is = after[r][c];
        SCOPED_TRACE("seed " + std::to_string(seed) + " cell " + std::to_string(r + 1) + "," + std::to_string(c + 1));
        // Here c counts from 0, so the pipe's cells in columns 1 and 2 stay as they were, and so
        // does the whole last column with its empty cells. In this grid only columns 3 and 4 can
        // change on the pipe. Cells off the pipe get two different sides, so they look like pipes
        // too.
        if (c + 1 == after[r].size() || (was.pIsPath && c < 2)) {
          EXPECT_EQ(is.pEntry, was.pEntry);
          EXPECT_EQ(is.pExit, was.pExit);
        } else if (!was.pIsPath) {
          EXPECT_TRUE(is.hasSides());
          EXPECT_NE(is.pEntry, is.pExit);
        } else {
          // A turned pipe cell keeps its kind of tile.
          EXPECT_EQ(pipes::tileLook(is.pEntry, is.pExit)->curve, pipes::tileLook(was.pEntry, was.pExit)->curve);
        }
      }
  }
}

class PipesTest : public ItemsTest {
 protected:
  std::unique_ptr<Pipes> make(int iterations, int rows, int columns) {
    auto game = build<Pipes>(parse(R"(<item id="game" type="game" width="1332" height="960" iterations=")" +
                                   std::to_string(iterations) +
                                   R"("><maze width="100" height="100" left="600" top="450"/>)"
                                   R"(<straight>pipes/straight.png</straight><curve>pipes/curve.png</curve>)"
                                   R"(<puzzles><puzzle rows=")" +
                                   std::to_string(rows) + R"(" columns=")" + std::to_string(columns) +
                                   R"("/></puzzles></item>)"),
                             "game/", engine::Dir::Temporary, nullptr, "game");
    // The wrong-answer event is recorded as well, so an empty list proves that none was sent.
    for (const char* name : {"gameIterationOK", "gameCompleted", "gameKO"})
      group->addEventListener(name, [this](engine::Event& e) {
        events.push_back(e.name);
        return false;
      });
    return game;
  }
  void run(double ms) { advance(ms); }
  std::vector<std::string> events;
};

TEST_F(PipesTest, IsRegisteredUnderItsModuleName) {
  auto item = newSceneItem("direction.pipes");
  ASSERT_NE(item, nullptr);
  EXPECT_NE(dynamic_cast<Pipes*>(item.get()), nullptr);
}

// Three columns start in place: four turns of a pipe tile leave it as it was,
// and the one check after the last turn wins.
TEST_F(PipesTest, SolvedGridWinsThenCompletes) {
  seedRandom(7);
  auto game = make(1, 3, 3);
  ASSERT_TRUE(game->startGame(std::optional<int>(1)));
  ASSERT_EQ(game->pMaze.size(), 3u);
  Cell* cell = game->cellAt(2, 1);
  ASSERT_NE(cell, nullptr);
  const Side entry = cell->pEntry, exit = cell->pExit;
  // Four quarter turns add up to 360 degrees. The 300 ms between taps are shorter than the delay
  // before a check, and each new tap puts the check off, so no event has come by the end of the
  // loop.
  for (int i = 0; i < 4; ++i) {
    game->turnTile(2, 1);
    run(300);
  }
  EXPECT_EQ(cell->pEntry, entry);
  EXPECT_EQ(cell->pExit, exit);
  EXPECT_TRUE(events.empty());
  // The wait leaves room for 12 steps of 150 ms, more than the nine cells of the grid.
  run(500 + 150 * 12);
  EXPECT_EQ(events, std::vector<std::string>{"gameIterationOK"});
  EXPECT_TRUE(game->pGameFinished);
  game->turnTile(2, 1);  // ignored once won
  EXPECT_EQ(cell->pEntry, entry);
  run(2600);
  EXPECT_EQ(events, (std::vector<std::string>{"gameIterationOK", "gameCompleted"}));
  game->destroy();
}

// A broken pipe never wins and never reports a wrong answer.
TEST_F(PipesTest, BrokenPipeStopsTheWaterSilently) {
  seedRandom(3);
  auto game = make(1, 3, 3);
  ASSERT_TRUE(game->startGame(std::optional<int>(1)));
  // The tile below the faucet turned until it no longer opens to the north.
  Cell* cell = game->cellAt(2, 1);
  ASSERT_NE(cell, nullptr);
  // The cell is entered from the north, so at least one turn is needed. A straight tile is done
  // after one; a curve from north to west needs two, because its west side is turned to the north
  // first.
  do game->turnTile(2, 1);
  while (cell->pEntry == Side::North || cell->pExit == Side::North);
  run(750 + 150 * 12 + 3000);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(game->pGameFinished);
  game->destroy();
}

// Turns the pipe's cells (their sides only) back into one joined pipe and
// returns its cells in order.
std::vector<Cell*> joinPipe(Pipes& game) {
  // Goes from tile to tile and keeps the first turn that joins the side just left with a pipe cell
  // not yet visited, without ever going back on a choice. The pointers stay valid only as long as
  // the game keeps the same maze.
  std::vector<Cell*> cells{game.cellAt(1, 1)};
  const int columns = static_cast<int>(game.pMaze[0].size());
  Side out = Side::South;
  for (int r = 2, c = 1;;) {
    Cell* cell = game.cellAt(r, c);
    const Side from = pipes::opposite(out);
    // On the last tile no turn fits: it is a curve, so it cannot join west with east, and its
    // neighbours in the column are not on the pipe. Four turns bring it back to where it was, and
    // the direction still points east from the step before, which ends the walk.
    for (int turn = 0; turn < 4; ++turn) {
      const Side other = cell->pEntry == from ? cell->pExit : cell->pExit == from ? cell->pEntry : Side::None;
      if (other != Side::None) {
        const auto [dr, dc] = pipes::offset(other);
        const Cell* next = game.cellAt(r + dr, c + dc);
        const bool leaves = c + dc > columns;
        if (leaves || (next && next->pIsPath && std::find(cells.begin(), cells.end(), next) == cells.end())) {
          out = other;
          break;
        }
      }
      cell->pEntry = pipes::turned(cell->pEntry);
      cell->pExit = pipes::turned(cell->pExit);
    }
    cells.push_back(cell);
    const auto [dr, dc] = pipes::offset(out);
    if (c + dc > columns) return cells;
    r += dr;
    c += dc;
  }
}

// A tap, then the check button before the tap's own check starts, then a
// check that fails only after that start was due: the grid opens again.
TEST_F(PipesTest, FailedButtonCheckSoonAfterATapLeavesTheGridOpen) {
  seedRandom(3);
  // The long grid matters: the water needs at least 13 cells to reach the broken one, so the
  // button's check is still running when the tap's own check falls due.
  auto game = make(1, 3, 12);
  ASSERT_TRUE(game->startGame(std::optional<int>(1)));
  const std::vector<Cell*> pipe = joinPipe(*game);
  ASSERT_GE(pipe.size(), 13u);
  Cell* last = pipe.back();
  last->pEntry = pipes::turned(last->pEntry);  // the final tile turned once breaks the pipe
  last->pExit = pipes::turned(last->pExit);
  // A tap on a tile off the pipe, then the button.
  Cell* off = nullptr;
  // The tile must have sides, so that a turn shows, and lie off the pipe, so that tapping it does
  // not change how far the water gets.
  for (auto& row : game->pMaze)
    for (Cell& cell : row)
      if (!off && !cell.pIsPath && cell.hasSides()) off = &cell;
  ASSERT_NE(off, nullptr);
  game->turnTile(off->pRow, off->pColumn);
  run(100);
  game->checkResult();
  EXPECT_TRUE(game->pGameFinished) << "taps are ignored while the button's water runs";
  // The time covers 40 steps of water, more than the 36 cells of the grid.
  run(750 + 150 * 40 + 3000);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(game->pGameFinished);
  const Side entry = off->pEntry;
  game->turnTile(off->pRow, off->pColumn);
  EXPECT_EQ(off->pEntry, pipes::turned(entry)) << "taps turn tiles again";
  game->destroy();
}

// A grid of content too large for the screen (or for memory) plays 5 by 5.
TEST_F(PipesTest, OversizedOrAbsurdGridsPlayFiveByFive) {
  // The second size is one column over the limit of 12. The last two hold numbers that do not fit
  // an int, one far too large and one just below the smallest.
  for (const char* size : {R"(rows="200" columns="200")", R"(rows="5" columns="13")", R"(rows="1e300" columns="4")",
                           R"(rows="-2147483649" columns="4")"}) {
    SCOPED_TRACE(size);
    clearLogs();
    auto game = build<Pipes>(parse(std::string(R"(<item id="game" type="game" iterations="1">)") +
                                   R"(<maze width="100" height="100" left="600" top="450"/><puzzles><puzzle )" + size +
                                   R"(/></puzzles></item>)"),
                             "game/", engine::Dir::Temporary, nullptr, "game");
    ASSERT_TRUE(game->startGame(std::optional<int>(1)));
    EXPECT_EQ(game->pMaze.size(), 5u);
    ASSERT_FALSE(game->pMaze.empty());
    EXPECT_EQ(game->pMaze[0].size(), 5u);
    // The logs were cleared for this size, so the count shows that the fallback is reported once
    // and not on each use of the size.
    EXPECT_EQ(countLogs("; playing 5 by 5"), 1);
    game->destroy();
  }
}

TEST_F(PipesTest, NothingFiresAfterDestroy) {
  seedRandom(7);
  auto game = make(1, 3, 3);
  ASSERT_TRUE(game->startGame(std::optional<int>(1)));
  // After four turns the grid is solved again, so the pending check would win if it were still
  // allowed to run.
  for (int i = 0; i < 4; ++i) game->turnTile(2, 1);
  run(200);
  game->destroy();
  run(5000);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(game->isDestroyed());
  // Both calls come after the end of the game, and the test passes if they return without a
  // failure.
  game->turnTile(2, 1);
  game->destroy();
}

}  // namespace
}  // namespace app::testing
