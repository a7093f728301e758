#include "core/booksystem/sceneitems/games/direction/pipes.h"

#include <gtest/gtest.h>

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
  for (const Look& l : {Look{Side::North, Side::South, false, 0}, Look{Side::West, Side::East, false, 90},
                        Look{Side::East, Side::North, true, 0}, Look{Side::South, Side::East, true, 90},
                        Look{Side::West, Side::South, true, 180}, Look{Side::North, Side::West, true, 270}}) {
    auto look = pipes::tileLook(l.a, l.b);
    ASSERT_TRUE(look) << pipes::sideName(l.a) << "-" << pipes::sideName(l.b);
    EXPECT_EQ(look->curve, l.curve);
    EXPECT_EQ(look->rotation, l.rotation);
  }
  EXPECT_FALSE(pipes::tileLook(Side::North, Side::North));
  EXPECT_FALSE(pipes::tileLook(Side::None, Side::East));
}

// The pipe cells in walk order, following the exits from the faucet.
std::vector<std::pair<int, int>> walk(const Maze& maze) {
  std::vector<std::pair<int, int>> cells;
  int r = 1, c = 1;
  const int columns = static_cast<int>(maze[0].size());
  for (;;) {
    cells.emplace_back(r, c);
    const Cell& cell = maze[r - 1][c - 1];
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
      const Maze maze = pipes::generate(s.rows, s.columns);
      SCOPED_TRACE(std::to_string(s.rows) + "x" + std::to_string(s.columns) + " seed " + std::to_string(seed));
      const auto cells = walk(maze);
      ASSERT_GE(cells.size(), 2u);
      EXPECT_EQ(cells[0], std::make_pair(1, 1));
      EXPECT_EQ(cells[1], std::make_pair(2, 1));
      EXPECT_EQ(maze[0][0].pEntry, Side::North);
      const auto [lr, lc] = cells.back();
      EXPECT_EQ(lc, s.columns);
      EXPECT_LT(lr, s.rows);
      const Cell& last = maze[lr - 1][lc - 1];
      EXPECT_EQ(last.pExit, Side::South);
      EXPECT_EQ(last.pEntry, s.columns == 1 ? Side::North : Side::West);
      // Every pipe cell is on the walk once; every other cell is empty.
      std::set<std::pair<int, int>> onWalk(cells.begin(), cells.end());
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

TEST(PipesGeneration, TwoByThreeHasOnePipe) {
  const std::vector<std::pair<int, int>> only{{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 3}};
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    seedRandom(seed);
    EXPECT_EQ(walk(pipes::generate(2, 3)), only) << "seed " << seed;
  }
}

TEST(PipesGeneration, ScrambleKeepsTheFirstColumnsAndTheLastColumnOfThePipe) {
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    seedRandom(seed);
    const Maze before = pipes::generate(5, 5);
    Maze after = before;
    pipes::scramble(after);
    for (size_t r = 0; r < after.size(); ++r)
      for (size_t c = 0; c < after[r].size(); ++c) {
        const Cell &was = before[r][c], &is = after[r][c];
        SCOPED_TRACE("seed " + std::to_string(seed) + " cell " + std::to_string(r + 1) + "," + std::to_string(c + 1));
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
  auto item = newGameOfModule("direction.pipes");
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
  for (int i = 0; i < 4; ++i) {
    game->turnTile(2, 1);
    run(300);
  }
  EXPECT_EQ(cell->pEntry, entry);
  EXPECT_EQ(cell->pExit, exit);
  EXPECT_TRUE(events.empty());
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
  do game->turnTile(2, 1);
  while (cell->pEntry == Side::North || cell->pExit == Side::North);
  run(750 + 150 * 12 + 3000);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(game->pGameFinished);
  game->destroy();
}

TEST_F(PipesTest, NothingFiresAfterDestroy) {
  seedRandom(7);
  auto game = make(1, 3, 3);
  ASSERT_TRUE(game->startGame(std::optional<int>(1)));
  for (int i = 0; i < 4; ++i) game->turnTile(2, 1);
  run(200);
  game->destroy();
  run(5000);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(game->isDestroyed());
  game->turnTile(2, 1);
  game->destroy();
}

}  // namespace
}  // namespace app::testing
