/*
 * Checks the arrow maze at two levels: the generator on bare mazes, and the game built from XML
 * around one. The generator tests run over many seeds and look for rules that hold for any layout,
 * such as matching sides and a single exit. The game tests call the cell tap handler directly,
 * using helpers that find a wall, an open side or a whole route from the character's current cell.
 * Events go into a shared list, and simulated time is advanced to let glides and tap blocks end.
 */
#include "core/booksystem/sceneitems/games/direction/mazewitharrows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "core/libs/random.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app::testing {
namespace {

using mazewitharrows::Cell;
using mazewitharrows::Direction;
using mazewitharrows::Maze;

constexpr Direction kAll[] = {Direction::North, Direction::South, Direction::West, Direction::East};

// Every inner side is the same on both of its cells; the outer sides are
// walls except the exit.
void expectConsistent(const Maze& maze) {
  // Rows and columns count from 1, and a lookup outside the maze gives null, which is how an outer
  // side is told from an inner one here.
  for (int r = 1; r <= maze.rows(); ++r)
    for (int c = 1; c <= maze.columns(); ++c)
      for (Direction d : kAll) {
        const auto [dr, dc] = mazewitharrows::offset(d);
        const Cell* cell = maze.at(r, c);
        const Cell* other = maze.at(r + dr, c + dc);
        if (other) {
          EXPECT_EQ(cell->open(d), other->open(mazewitharrows::opposite(d))) << r << "," << c;
        } else {
          // The exit is the one outer side that may be open: east, in the last column, at the exit
          // row.
          const bool exit = d == Direction::East && r == maze.pExitRow && c == maze.columns();
          EXPECT_EQ(cell->open(d), exit) << r << "," << c << " " << mazewitharrows::directionName(d);
        }
      }
}

TEST(MazeGeneration, SizesPathsAndExits) {
  // A single seed would show one layout only; the seed in the trace tells which one to replay on a
  // failure.
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    seedRandom(seed);
    Maze maze = mazewitharrows::generate(5, 5);
    ASSERT_EQ(maze.rows(), 5);
    ASSERT_EQ(maze.columns(), 5);
    // A straight walk over five columns would touch just 5 cells, so 8 also demands that the path
    // bends.
    EXPECT_GE(maze.pPathCellsNumber, 8);
    // The start lists only south and east, and two are always swapped.
    EXPECT_TRUE(maze.at(1, 1)->open(Direction::East));
    EXPECT_TRUE(maze.at(maze.pExitRow, 5)->pIsPath);
    int onPath = 0;
    for (const auto& row : maze.pCells)
      for (const Cell& cell : row) onPath += cell.pIsPath;
    // The flags are counted cell by cell and compared with the number the generator kept, so the
    // two can't drift apart.
    EXPECT_EQ(onPath, maze.pPathCellsNumber);
    expectConsistent(maze);

    // One column: one step south, the exit in row 2.
    Maze column = mazewitharrows::generate(3, 1);
    EXPECT_EQ(column.pExitRow, 2);
    EXPECT_TRUE(column.at(1, 1)->open(Direction::South));
    // The path is cells (1,1) and (2,1); the third row stays off it.
    EXPECT_EQ(column.pPathCellsNumber, 2);

    Maze twoByFour = mazewitharrows::generate(2, 4);
    EXPECT_EQ(twoByFour.columns(), 4);
    EXPECT_GE(twoByFour.pPathCellsNumber, 6);
  }
}

TEST(MazeGeneration, SizesThatCannotBeMadePlayFiveByFive) {
  EXPECT_TRUE(mazewitharrows::canGenerate(2, 4));
  EXPECT_TRUE(mazewitharrows::canGenerate(3, 1));
  struct Size {
    int rows, columns;
  };
  // Each refused size still yields a playable maze, so callers get 5 by 5 and not an empty one.
  for (const Size s : {Size{1, 5}, Size{4, 2}, Size{2, 3}, Size{0, 5}, Size{5, -1}}) {
    SCOPED_TRACE(std::to_string(s.rows) + "x" + std::to_string(s.columns));
    EXPECT_FALSE(mazewitharrows::canGenerate(s.rows, s.columns));
    Maze maze = mazewitharrows::generate(s.rows, s.columns);
    EXPECT_EQ(maze.rows(), 5);
    EXPECT_EQ(maze.columns(), 5);
  }
}

TEST(MazeGeneration, ComplicateOpensOneMoreSideOffThePath) {
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    seedRandom(seed);
    Maze before = mazewitharrows::generate(5, 5);
    // A full copy, so the maze from before stays untouched for the comparison.
    Maze after = before;
    mazewitharrows::complicateMaze(after);
    expectConsistent(after);
    for (int r = 1; r <= 5; ++r)
      for (int c = 1; c <= 5; ++c) {
        const Cell& was = *before.at(r, c);
        const Cell& is = *after.at(r, c);
        int opened = 0;
        // Adds one for each side that is open now and was closed before. A side opened from a
        // neighbour counts too, because both cells share it.
        for (Direction d : kAll) opened += is.open(d) && !was.open(d);
        // The walk never touched it: all four walled, at least one opened since.
        if (was.pIsPath) continue;
        EXPECT_GE(opened, 1) << r << "," << c << " seed " << seed;
      }
  }
}

class MazeTest : public ItemsTest {
 protected:
  // Sizes are text so that a value that is no number can be tried as well. The three pairs set the
  // length of the replay cycle, and the 130 wall size is the cell spacing that the position checks
  // use.
  std::unique_ptr<MazeWithArrows> make(const std::string& rows, const std::string& columns, int iterations = 2) {
    auto game = build<MazeWithArrows>(
        parse(R"(<item id="game" type="game" width="1332" height="960" iterations=")" + std::to_string(iterations) +
              R"("><objects><pair><character width="90" height="90">bee.png</character>)"
              R"(<object width="90" height="90">flower.png</object></pair>)"
              R"(<pair><character width="90" height="90">mouse.png</character>)"
              R"(<object width="90" height="90">cheese.png</object></pair>)"
              R"(<pair><character width="90" height="90">rabbit.png</character>)"
              R"(<object width="90" height="90">carrot.png</object></pair></objects>)"
              R"(<walls width="130" height="130"><wallv width="16" height="130">v.png</wallv>)"
              R"(<nowallv width="16" height="130">nv.png</nowallv><wallh width="130" height="16">h.png</wallh>)"
              R"(<nowallh width="130" height="16">nh.png</nowallh></walls>)"
              R"(<cell width="110" height="110">cell.png</cell><maze x="600" y="480" maxwidth="900" maxheight="620"/>)"
              R"(<puzzles><puzzle rows=")" +
              rows + R"(" columns=")" + columns + R"("/></puzzles></item>)"),
        "game/", engine::Dir::Temporary, nullptr, "game");
    for (const char* name : {"gameOK", "gameIterationOK", "gameCompleted", "gameKO"})
      group->addEventListener(name, [this](engine::Event& e) {
        events.push_back(e.name);
        return false;
      });
    return game;
  }
  // The first open and the first walled side of the character's cell.
  std::optional<Direction> side(MazeWithArrows& game, bool open) {
    // Before the first start the character has no cell in the maze, and the answer is empty.
    const Cell* cell = game.pMaze.at(game.pCharacter.pRow, game.pCharacter.pColumn);
    if (!cell) return std::nullopt;
    for (Direction d : kAll) {
      const auto [dr, dc] = mazewitharrows::offset(d);
      // Only sides with a neighbour inside the maze qualify, so neither the border nor the open
      // exit is returned.
      if (game.pMaze.at(cell->pRow + dr, cell->pColumn + dc) && cell->open(d) == open) return d;
    }
    return std::nullopt;
  }
  void tapTowards(MazeWithArrows& game, Direction d) {
    const auto [dr, dc] = mazewitharrows::offset(d);
    // The target is worked out from the character's current cell, so a second call after a move
    // aims from the new cell.
    game.onTapCell(game.pCharacter.pRow + dr, game.pCharacter.pColumn + dc);
  }
  // The cells from the character to the object over open sides.
  std::vector<Direction> route(const MazeWithArrows& game) {
    const Maze& maze = game.pMaze;
    // For each cell reached, the cell before it and the direction taken. The search is breadth
    // first, so the route found is a shortest one.
    std::map<std::pair<int, int>, std::pair<std::pair<int, int>, Direction>> came;
    std::deque<std::pair<int, int>> queue{{game.pCharacter.pRow, game.pCharacter.pColumn}};
    const std::pair<int, int> goal{game.pObject.pRow, game.pObject.pColumn};
    std::set<std::pair<int, int>> seen{queue.front()};
    while (!queue.empty()) {
      auto at = queue.front();
      queue.pop_front();
      if (at == goal) break;
      for (Direction d : kAll) {
        const auto [dr, dc] = mazewitharrows::offset(d);
        const std::pair<int, int> next{at.first + dr, at.second + dc};
        // The lookup of the next cell comes first, which keeps the search from walking out through
        // the open exit.
        if (!maze.at(next.first, next.second) || !maze.at(at.first, at.second)->open(d) || seen.count(next)) continue;
        seen.insert(next);
        came[next] = {at, d};
        queue.push_back(next);
      }
    }
    std::vector<Direction> steps;
    // Walks back from the object, putting each direction in front. The start is in the seen set
    // from the beginning and never gets an entry, which ends the loop. With the object one cell
    // east of the character the result is just East; an object that can't be reached gives an
    // empty route.
    for (auto at = goal; came.count(at); at = came[at].first) steps.insert(steps.begin(), came[at].second);
    return steps;
  }
  std::vector<std::string> events;
};

TEST_F(MazeTest, BadSizesLogOnceAndPlayFiveByFive) {
  struct Size {
    const char *rows, *columns;
  };
  for (const Size s : {Size{"1", "5"}, Size{"4", "2"}, Size{"2", "3"}, Size{"0", "5"}, Size{"x", "5"}}) {
    SCOPED_TRACE(std::string(s.rows) + "x" + s.columns);
    // Each size must log exactly once, so earlier messages have to go first.
    clearLogs();
    auto game = make(s.rows, s.columns);
    ASSERT_TRUE(game->startGame(std::optional<int>(1)));
    EXPECT_EQ(countLogs("[Maze] - Error:"), 1);
    EXPECT_TRUE(logged(std::string("[Maze] - Error: a ") + s.rows + " by " + s.columns +
                       " maze cannot be generated; playing 5 by 5"));
    EXPECT_EQ(game->pMaze.rows(), 5);
    EXPECT_EQ(game->pMaze.columns(), 5);
    game->destroy();
  }
}

TEST_F(MazeTest, OneColumnPutsExitObjectAndHintBelowTheStart) {
  seedRandom(4);
  auto game = make("3", "1");
  ASSERT_TRUE(game->startGame(std::optional<int>(1)));
  EXPECT_EQ(game->pObject.pRow, 2);
  EXPECT_EQ(game->pObject.pColumn, 1);
  ASSERT_TRUE(game->pInstructions);
  auto* hint = game->pInstructions->pDisplayGroup.get();
  ASSERT_NE(hint, nullptr);
  EXPECT_FLOAT_EQ(hint->x, 0);
  // One cell spacing below the start, in its column; with more columns the hint sits 130 to the
  // east instead.
  EXPECT_FLOAT_EQ(hint->y, 130);
  game->destroy();
}

TEST_F(MazeTest, StepsWallsAndIgnoredTaps) {
  seedRandom(11);
  auto game = make("5", "5");
  ASSERT_TRUE(game->startGame(std::optional<int>(1)));
  ASSERT_TRUE(game->pInstructions);
  EXPECT_FLOAT_EQ(game->pInstructions->pDisplayGroup->x, 130);  // east of the start

  // Diagonal, distant and own-cell taps change nothing.
  game->onTapCell(2, 2);
  game->onTapCell(1, 3);
  game->onTapCell(1, 1);
  EXPECT_EQ(countLogs("Cannot walk more than 1 cell"), 3);
  EXPECT_TRUE(events.empty());

  // A wall: "gameKO", the character stays, taps blocked for 500 ms.
  auto wall = side(*game, false);
  // East is open at the start and the border is left out, so the wall found can only be the south
  // side. The seed must give a layout where that side is walled.
  ASSERT_TRUE(wall);
  tapTowards(*game, *wall);
  EXPECT_EQ(events, std::vector<std::string>{"gameKO"});
  EXPECT_EQ(game->pCharacter.pRow, 1);
  EXPECT_EQ(game->pCharacter.pColumn, 1);
  advance(300);
  // East is open, so without the block this tap would move the character to column 2. It comes 300
  // ms into the 500 ms block; the next 250 ms run past it.
  tapTowards(*game, Direction::East);
  EXPECT_EQ(game->pCharacter.pColumn, 1);
  advance(250);
  EXPECT_FLOAT_EQ(game->pCharacter.image->x, 0);

  // An open side: a 300 ms glide with "gameOK" and "snap"; taps meanwhile are ignored.
  const auto steps = route(*game);
  // Two steps are needed, because the second serves as the tap that must be ignored during the
  // first glide.
  ASSERT_GE(steps.size(), 2u);
  tapTowards(*game, steps[0]);
  EXPECT_EQ(events, (std::vector<std::string>{"gameKO", "gameOK"}));
  EXPECT_FALSE(game->pInstructions);
  tapTowards(*game, steps[1]);
  advance(150);
  EXPECT_EQ(events.size(), 2u);
  advance(200);
  // The column changes with the tap and the picture follows: column 2 ends at 130, while a first
  // step south leaves x at 0.
  EXPECT_FLOAT_EQ(game->pCharacter.image->x, 130 * (game->pCharacter.pColumn - 1));
  // The rest of the way: "gameIterationOK" and no "gameOK" on the object.
  for (size_t i = 1; i < steps.size(); ++i) {
    tapTowards(*game, steps[i]);
    advance(350);
  }
  EXPECT_EQ(events.back(), "gameIterationOK");
  // A route of four steps gives three of these, as the last step reports the iteration instead.
  EXPECT_EQ(std::count(events.begin(), events.end(), "gameOK"), static_cast<long>(steps.size()) - 1);
  EXPECT_FALSE(game->pObject.image->isVisible);
  game->destroy();
}

// The four corners off the path, their second listed direction opened when walled.
TEST_F(MazeTest, CornerCellsOpenTheirSecondDirection) {
  int checked = 0;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    seedRandom(seed);
    Maze before = mazewitharrows::generate(5, 5);
    Maze after = before;
    mazewitharrows::complicateMaze(after);
    struct Corner {
      int r, c;
      Direction second;
    };
    // Bottom-left lists north, east; the right-hand corners north or south, then west.
    for (const Corner k : {Corner{5, 1, Direction::East}, Corner{1, 5, Direction::West}, Corner{5, 5, Direction::West}}) {
      const Cell& was = *before.at(k.r, k.c);
      // A side that was open already would prove nothing about the opening step.
      if (was.pIsPath || was.open(k.second)) continue;
      // Only when no earlier neighbour opened it first.
      EXPECT_TRUE(after.at(k.r, k.c)->open(k.second)) << k.r << "," << k.c << " seed " << seed;
      ++checked;
    }
  }
  // Without this the test would pass even if every corner of every seed had been skipped.
  EXPECT_GT(checked, 0);
}

TEST_F(MazeTest, ReplayGoesOnWithThePairs) {
  seedRandom(5);
  auto game = make("4", "4", 1);
  std::vector<std::string> characters;
  // Four rounds over three pairs: the fourth comes back to the first.
  for (int round = 0; round < 4; ++round) {
    ASSERT_TRUE(game->startGame(std::optional<int>(1)));
    // The index has already moved past the pair in play, hence the minus one.
    characters.push_back(game->pXMLObjCharacterPairs[game->pPairIndex - 1].character.file);
  }
  EXPECT_NE(characters[0], characters[1]);
  EXPECT_NE(characters[1], characters[2]);
  EXPECT_EQ(characters[0], characters[3]);
  game->destroy();
}

TEST_F(MazeTest, NextIterationUnlocksACutGlide) {
  seedRandom(8);
  auto game = make("4", "4");
  ASSERT_TRUE(game->startGame(std::optional<int>(1)));
  tapTowards(*game, Direction::East);
  EXPECT_TRUE(game->pAnimating);
  // Cuts the glide before any time has passed, so the lock is still set and the next iteration has
  // to clear it.
  engine::rt().transitions().cancelAll();
  game->nextIteration();
  EXPECT_FALSE(game->pAnimating);
  tapTowards(*game, Direction::East);
  // Passing needs both the unlock and a character back at the start, from where one step east is
  // column 2.
  EXPECT_EQ(game->pCharacter.pColumn, 2);
  game->destroy();
}

TEST_F(MazeTest, NothingFiresAfterDestroy) {
  auto game = make("4", "4");
  // A start with a wall beside it.
  for (std::uint32_t seed = 1; !side(*game, false); ++seed) {
    seedRandom(seed);
    ASSERT_TRUE(game->startGame(std::optional<int>(1)));
  }
  auto wall = side(*game, false);
  ASSERT_TRUE(wall);
  tapTowards(*game, *wall);
  game->destroy();
  // Well past the 500 ms tap block, so anything still pending from the wall hit would have fired
  // by now.
  advance(3000);
  EXPECT_EQ(events, std::vector<std::string>{"gameKO"});
  // A late tap and a second teardown have to be harmless on a game that is already destroyed.
  game->onTapCell(1, 2);
  game->destroy();
}

}  // namespace
}  // namespace app::testing
