// The four games of the board, direction and language books played in their
// scenes as a child would, each to a win; and the arrows that lead to their
// scenes and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/booksystem/book_play_fixture.h"
#include "core/booksystem/sceneitems/games/boardgames/tictactoe.h"
#include "core/booksystem/sceneitems/games/direction/mazewitharrows.h"
#include "core/booksystem/sceneitems/games/language/chooseimage.h"
#include "core/booksystem/sceneitems/games/language/traceshapes.h"
#include "core/libs/random.h"
#include "core/libs/xmlparser.h"
#include "core/usersmanagement/progressmanager.h"
#include "scenes/gamecompleted.h"

namespace app {
namespace {

// Shared steps for the tests below: openGame finds the game, pressPlay starts one that waits for
// its button, and tapAt turns a display object into a tap at its centre. expectWon closes a won
// game by checking the overlay, the saved progress and the log together.
class GamesPlay : public BookPlayTest {
 protected:
  // Opens the scene and listens for the end of its game.
  template <class T>
  T* openGame(const std::string& book, const std::string& sceneId) {
    open(book, sceneId);
    // The cast gives null when the scene has no such item or when it is of another class, so each
    // test asserts the pointer before using it.
    return dynamic_cast<T*>(item("game"));
  }
  static engine::Point centre(const engine::DisplayObject& o) {
    const engine::Bounds b = o.contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }
  void tapAt(const engine::DisplayObject& o) {
    const engine::Point p = centre(o);
    tap(p.x, p.y);
  }
  void pressPlay(GameAbstract& game) {
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_TRUE(game.pPlayButton);
    tapAt(*game.pPlayButton);
    settle(1300);
  }
  // The overlay of the game's end, once it shows.
  GameCompleted* overlay() { return dynamic_cast<GameCompleted*>(runtime().scenes().overlay()); }
  // A win, recorded, and nothing logged as an error.
  void expectWon(const std::string& book, const std::string& sceneId) {
    ASSERT_NE(overlay(), nullptr);
    EXPECT_FALSE(overlay()->pDefeat);
    // Comparing with a filled optional makes a missing record fail just as a recorded false does.
    EXPECT_EQ(gProgressManager->isGameCompleted(book, sceneId), std::optional<bool>(true));
    EXPECT_TRUE(errors().empty()) << joined(errors());
  }
};

TEST_F(GamesPlay, NewScenesOpenAndTheirArrowsLeadBothWays) {
  struct Way {
    const char *book, *host, *scene, *module, *hostModule;
    const char* after = nullptr;  // where the scene's arrow leads; the host when none
  };
  // The quibb scene names no onward scene, so its arrow must return to "tracing"; the other two
  // must go on to "tidyup" and "samepattern".
  const Way ways[] = {{"brindo", "recycling", "tictactoe", "boardgames.tictactoe", "sortandclassify.recyclingplant", "tidyup"},
                      {"quibb", "tracing", "mazewitharrows", "direction.mazewitharrows", "language.traceshapes"},
                      {"lirra", "fillthegaps", "chooseimage", "language.chooseimage", "sortandclassify.fillthegaps", "samepattern"}};
  for (const Way& w : ways) {
    SCOPED_TRACE(w.scene);
    clearLogs();
    open(w.book, w.host);
    ASSERT_NE(scene(), nullptr);
    // A chooser over the host's game is closed by the back key first.
    settle(1000);
    if (runtime().scenes().overlayName().find("levelpopup") != std::string::npos) {
      key("back");
      settle(100);
    }
    // The arrow's left part: its right end lies under the back button.
    engine::Group* next = group("next");
    ASSERT_NE(next, nullptr);
    const engine::Bounds b = next->contentBounds();
    tap(b.xMin + 20, (b.yMin + b.yMax) / 2 + 10);
    settle(1200);
    ASSERT_NE(scene(), nullptr);
    EXPECT_EQ(scene()->pId, w.scene);
    EXPECT_TRUE(group("background")->isShown());
    ASSERT_NE(item("game"), nullptr);
    EXPECT_EQ(item("game")->pItemXML->attrOr("gamemodule", ""), w.module);
    // The arrow is looked up again because the scene has changed: the earlier pointer belonged to
    // the host scene.
    next = group("next");
    ASSERT_NE(next, nullptr);
    const engine::Bounds back = next->contentBounds();
    tap(back.xMin + 20, (back.yMin + back.yMax) / 2 + 10);
    settle(1200);
    ASSERT_NE(scene(), nullptr);
    EXPECT_EQ(scene()->pId, w.after ? w.after : w.host);
    // Only the host's own game, while it is unbuilt, may be missing.
    for (const std::string& e : errors()) EXPECT_NE(e.find(w.hostModule), std::string::npos) << "unexpected: " << e;
  }
}

// Minimax for the child's crosses: a win, else a draw, ties broken toward
// the move that makes the most threats.
int score(tictactoe::Board& b, bool childToMove) {
  // A full line is tested before a full board, so a ninth move that completes a line counts as a
  // win and not as a draw.
  if (auto line = tictactoe::fullLine(b)) return line->owner == tictactoe::Owner::User ? 1 : -1;
  if (tictactoe::isFull(b)) return 0;
  // Scores run from -1 to 1, so starting at -2 or 2 lets the first free cell tried replace the
  // start value.
  int best = childToMove ? -2 : 2;
  for (auto& row : b)
    for (auto& cell : row) {
      if (cell != tictactoe::Owner::None) continue;
      // The board is shared by the whole recursion through a reference, so each trial mark has to
      // be taken off again before the next cell is tried.
      cell = childToMove ? tictactoe::Owner::User : tictactoe::Owner::Computer;
      const int s = score(b, !childToMove);
      cell = tictactoe::Owner::None;
      best = childToMove ? std::max(best, s) : std::min(best, s);
    }
  return best;
}

// The board is taken by value, which lets trial moves be written into it without touching the
// caller's. A board with no free cell gives back the default position.
tictactoe::CellPos bestMove(tictactoe::Board b) {
  tictactoe::CellPos best{};
  int bestScore = -3, bestThreats = -1;
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) {
      if (b[r - 1][c - 1] != tictactoe::Owner::None) continue;
      b[r - 1][c - 1] = tictactoe::Owner::User;
      const int s = score(b, false);
      // Threats are counted while the trial cross is still on the board, so this must come before
      // the cell is cleared.
      const int threats = static_cast<int>(tictactoe::completingCells(b, tictactoe::Owner::User).size());
      b[r - 1][c - 1] = tictactoe::Owner::None;
      // Both comparisons are strict, so among equals the first in row order stays. After a move
      // with score 0 and 1 threat, one with 0 and 2 replaces it, and a later 0 and 2 does not.
      if (s > bestScore || (s == bestScore && threats > bestThreats)) {
        best = {r, c};
        bestScore = s;
        bestThreats = threats;
      }
    }
  return best;
}

TEST_F(GamesPlay, NoughtsAndCrossesWonWithoutLosing) {
  seedRandom(3);
  auto* game = openGame<TicTacToe>("brindo", "tictactoe");
  ASSERT_NE(game, nullptr);
  // The limit of 60 turns ends the loop even if no overlay ever comes; expectWon then reports it.
  // Waiting out a draw uses up a turn as well.
  for (int move = 0; move < 60 && !overlay(); ++move) {
    if (game->pGameFinished) {
      settle(4000);  // a draw: the message, then a new match
      continue;
    }
    const tictactoe::CellPos cell = bestMove(game->owners());
    // Cell positions count from 1, the board's arrays from 0.
    tapAt(*game->pBoard[cell.row - 1][cell.column - 1].hit);
    settle(1700);
  }
  settle(1000);
  expectWon("brindo", "tictactoe");
}

// A drawn match: the message's veil covers the whole screen, whatever its shape.
TEST_F(GamesPlay, DrawScreenCoversTheView) {
  for (auto [w, h] : {std::pair{1334, 750}, std::pair{1024, 768}}) {
    SCOPED_TRACE(w);
    // The size is set before the scene opens, so that the scene is built for this shape.
    setWindowSize(w, h);
    auto* game = openGame<TicTacToe>("brindo", "tictactoe");
    ASSERT_NE(game, nullptr);
    std::deque<tictactoe::CellPos> replies{{1, 2}, {2, 2}, {3, 1}, {2, 3}};
    // Stands in for the game's random draw. A scripted reply is turned into its place among the
    // free cells, counted from 1 row by row: with row 1 full, the reply (2, 2) is the second free
    // cell, so 2 is returned. A reply whose cell is taken stays in the queue and the lowest value
    // is returned.
    game->pDraw = [&replies, game](int lo, int hi) {
      if (hi == 100) return 100;  // every aimed move fails
      int index = 0;
      const tictactoe::Board b = game->owners();
      for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
          if (b[r - 1][c - 1] == tictactoe::Owner::None) {
            ++index;
            if (!replies.empty() && replies.front() == tictactoe::CellPos{r, c}) {
              replies.pop_front();
              return index;
            }
          }
      return lo;
    };
    // With the replies above the rows end as X O X, X O O and O X X, which holds no full line.
    for (tictactoe::CellPos cell : {tictactoe::CellPos{1, 1}, {1, 3}, {2, 1}, {3, 2}, {3, 3}}) {
      tapAt(*game->pBoard[cell.row - 1][cell.column - 1].hit);
      settle(1700);
    }
    engine::Group* screen = game->pDefeatScreen.get();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->isShown());
    const engine::Bounds veil = screen->child(0)->contentBounds();
    const engine::ContentArea& area = runtime().content();
    EXPECT_LE(veil.xMin, 0);
    EXPECT_LE(veil.yMin, 0);
    EXPECT_GE(veil.xMax, area.width);
    EXPECT_GE(veil.yMax, area.height);
    shot("tictactoe_draw_" + std::to_string(w) + ".png");
    EXPECT_TRUE(errors().empty()) << joined(errors());
  }
}

TEST_F(GamesPlay, MazesWalkedAlongTheirRoutes) {
  seedRandom(3);
  auto* game = openGame<MazeWithArrows>("quibb", "mazewitharrows");
  ASSERT_NE(game, nullptr);
  using mazewitharrows::Direction;
  bool bumped = false;
  for (int maze = 0; maze < 5; ++maze) {
    SCOPED_TRACE(maze);
    // Breadth first over open sides, from the character to the object.
    std::map<std::pair<int, int>, std::pair<int, int>> came;
    std::deque<std::pair<int, int>> queue{{game->pCharacter.pRow, game->pCharacter.pColumn}};
    // The start is entered at once so that the search does not come back to it. Its predecessor
    // (0, 0) lies outside the cells, which count from 1.
    came[queue.front()] = {0, 0};
    while (!queue.empty()) {
      const auto [r, c] = queue.front();
      queue.pop_front();
      for (Direction d : {Direction::North, Direction::South, Direction::West, Direction::East}) {
        const auto [dr, dc] = mazewitharrows::offset(d);
        // The neighbour is looked up first, so positions without a cell are skipped. Since a cell
        // is entered only once, its first and therefore shortest way is kept.
        if (!game->pMaze.at(r + dr, c + dc) || !game->pMaze.at(r, c)->open(d) || came.count({r + dr, c + dc})) continue;
        came[{r + dr, c + dc}] = {r, c};
        queue.push_back({r + dr, c + dc});
      }
    }
    std::vector<std::pair<int, int>> route;
    // Walks back from the object and puts each cell in front, leaving out (1, 1), where the
    // character is expected to start. If (2, 2) was reached from (1, 2), the route is (1, 2), (2,
    // 2). An unreached object makes at() throw instead of looping for ever.
    for (auto at = std::make_pair(game->pObject.pRow, game->pObject.pColumn); at != std::make_pair(1, 1);
         at = came.at(at))
      route.insert(route.begin(), at);
    if (!bumped)
      for (Direction d : {Direction::South, Direction::East})
        if (!game->pMaze.at(1, 1)->open(d)) {
          // Seen from (1, 1), the offset is also the neighbour's index from 0: (1, 0) is the cell
          // in row 2, column 1. The route still begins at (1, 1), so it relies on this tap not
          // moving the character.
          const auto [dr, dc] = mazewitharrows::offset(d);
          tapAt(*game->pMap[static_cast<size_t>(dr)][static_cast<size_t>(dc)].group);
          settle(600);
          bumped = true;
          break;
        }
    for (const auto& [r, c] : route) {
      tapAt(*game->pMap[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)].group);
      settle(350);
    }
    EXPECT_EQ(game->pCharacter.pRow, game->pObject.pRow);
    // The next turn reads the maze and both positions afresh, so the new maze must be in place by
    // then.
    settle(2700);
  }
  expectWon("quibb", "mazewitharrows");
}

TEST_F(GamesPlay, EveryWordGetsItsPicture) {
  seedRandom(3);
  auto* game = openGame<ChooseImage>("lirra", "chooseimage");
  ASSERT_NE(game, nullptr);
  pressPlay(*game);
  for (int word = 0; word < 5; ++word) {
    SCOPED_TRACE(word);
    ASSERT_GE(game->pObjects.size(), 2u);
    // Entry 0 is the picture that moves the game on. Entry 1 is tapped once first, to show that a
    // wrong choice does not prevent the win.
    if (word == 0) {
      tapAt(*game->pObjects[1].image);
      settle(600);
    }
    tapAt(*game->pObjects[0].image);
    settle(2700);
  }
  expectWon("lirra", "chooseimage");
}

TEST_F(GamesPlay, ShapesTracedPointByPoint) {
  auto* game = openGame<TraceShapes>("quibb", "tracing");
  ASSERT_NE(game, nullptr);
  pressPlay(*game);
  for (int shape = 0; shape < 20 && !overlay(); ++shape) {
    ASSERT_TRUE(game->pCurrentShape);
    TraceableShape& traced = *game->pCurrentShape;
    for (const auto& path : traced.pPaths) {
      // Path points are in the shape's own coordinates, while touches need content coordinates.
      auto at = [&](float x, float y) { return traced.pDisplayGroup->localToContent(x, y); };
      engine::Point p = at(path.front().x, path.front().y);
      touch(1, "began", p.x, p.y);
      for (size_t i = 1; i < path.size(); ++i) {
        const float dx = path[i].x - path[i - 1].x, dy = path[i].y - path[i - 1].y;
        // Cuts each stretch into moves of at most 20 units: 30 across and 40 down is 50 long,
        // giving 3 steps. The minimum of 1 still sends a move when two points coincide.
        const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dy) / 20)));
        for (int k = 1; k <= steps; ++k) {
          p = at(path[i - 1].x + dx * k / steps, path[i - 1].y + dy * k / steps);
          touch(1, "moved", p.x, p.y);
          settle(1000.0 / 30);
        }
      }
      touch(1, "ended", p.x, p.y);
    }
    // Checked before the wait, during which the game may replace the current shape; the reference
    // is taken anew on the next turn.
    ASSERT_TRUE(traced.completed()) << traced.pId;
    settle(2800);
  }
  expectWon("quibb", "tracing");
}

}  // namespace
}  // namespace app
