/*
 * Checks the game at two levels: the rule functions on boards written as text, and the whole
 * TicTacToe item played through taps and simulated time. In the rule tests StubDraw replaces
 * chance with queued numbers, so the expected cell follows from the draws. The item tests build a
 * game whose draw function turns the queued `replies` into the computer's moves, then tap, advance
 * the clock and read `events`, `defeat` and the board. Replies must be queued before the time in
 * which the computer moves, and the listeners are attached before startGame so that its event is
 * recorded too.
 */
#include "core/booksystem/sceneitems/games/boardgames/tictactoe.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "core/booksystem/actions.h"

namespace app::testing {
namespace {

using tictactoe::Board;
using tictactoe::CellPos;
using tictactoe::Owner;

// "X" the child, "O" the computer, "." free; rows separated by "|".
Board board(const std::string& text) {
  Board b{};
  int r = 0, c = 0;
  for (char ch : text) {
    if (ch == '|') {
      ++r;
      c = 0;
      continue;
    }
    // Writes without a bounds check, so the text must hold at most three rows of three characters.
    // A character other than X or O counts as free, not only the dot.
    b[r][c++] = ch == 'X' ? Owner::User : ch == 'O' ? Owner::Computer : Owner::None;
  }
  return b;
}

// Hands out the queued values in turn and records every range asked for.
struct StubDraw {
  std::deque<int> values;
  std::vector<std::pair<int, int>> asked;
  tictactoe::Draw fn() {
    // The function captures `this`, so the StubDraw must outlive it and must not be moved while
    // the function is in use.
    return [this](int lo, int hi) {
      asked.emplace_back(lo, hi);
      // An empty queue answers with the low end of the range, which is valid for whatever range
      // was asked, so a case may list fewer values than are drawn.
      int v = values.empty() ? lo : values.front();
      if (!values.empty()) values.pop_front();
      return v;
    };
  }
};

TEST(TicTacToeRules, ComputerMoveFollowsItsDraws) {
  struct Case {
    const char* name;
    const char* board;
    int accuracy;
    std::deque<int> draws;
    CellPos expected;
  };
  // The first draw decides on winning, the second on blocking, and a draw passes when it is no
  // higher than the accuracy: at 50, a 50 blocks and a 51 misses. The last draw is a 1-based pick
  // among the candidate cells. In "misses the block" the free cells start (1,3), (2,1), so a 2
  // gives (2,1).
  const Case cases[] = {
      // It completes its own row before it blocks the child's column.
      {"wins first", "OO.|X..|X..", 100, {100, 1}, {1, 3}},
      {"blocks", "XX.|.O.|...", 100, {100, 100, 1}, {1, 3}},
      // Accuracy 50: the second, independent draw decides the block.
      {"blocks on the second draw", "XX.|.O.|...", 50, {30, 50, 1}, {1, 3}},
      {"misses the block", "XX.|.O.|...", 50, {30, 51, 2}, {2, 1}},
      {"misses the win", "OO.|X..|X..", 50, {51, 51, 2}, {2, 2}},
      // Accuracy 0: no draw passes, the n-th free cell row by row.
      {"random free cell", "OO.|X..|X..", 0, {1, 1, 4}, {3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StubDraw stub;
    stub.values = c.draws;
    auto cell = tictactoe::computerMove(board(c.board), c.accuracy, stub.fn());
    ASSERT_TRUE(cell);
    EXPECT_EQ(*cell, c.expected);
  }
  // The free cells are drawn over their count: five here.
  StubDraw stub;
  stub.values = {1, 1, 5};
  // Accuracy 0 fails both the 1s, and the free cells are (1,3), (2,2), (2,3), (3,2), (3,3), so a 5
  // takes the last one. An upper end that was off by one would show here.
  EXPECT_EQ(*tictactoe::computerMove(board("OO.|X..|X.."), 0, stub.fn()), (CellPos{3, 3}));
  EXPECT_EQ(stub.asked.back(), std::make_pair(1, 5));
  // A full board gives an empty result, whatever the accuracy, so a caller has to test the result
  // before reading it.
  EXPECT_FALSE(tictactoe::computerMove(board("XOX|XOO|OXX"), 100));
}

TEST(TicTacToeRules, CompletingCellsAreListedPerLine) {
  // (1,3) completes row 1 and column 3: listed twice, so drawn twice as often.
  EXPECT_EQ(tictactoe::completingCells(board("OO.|.XO|..O"), Owner::Computer),
            (std::vector<CellPos>{{1, 3}, {1, 3}}));
  // Rows, columns, then the falling and the rising diagonal.
  EXPECT_EQ(tictactoe::completingCells(board("X.X|.X.|..."), Owner::User),
            (std::vector<CellPos>{{1, 2}, {3, 3}, {3, 1}}));
  // One counter alone completes nothing: a line counts when two of its cells belong to the owner
  // and the third is free.
  EXPECT_TRUE(tictactoe::completingCells(board("XO.|...|..."), Owner::User).empty());
}

TEST(TicTacToeRules, FullLinePrefersRowsAndTheChild) {
  // Row 1 and column 1 are both full here. The third cell tells which was reported: (1,3) for the
  // row, where the column would end at (3,1).
  auto line = tictactoe::fullLine(board("XXX|X..|X.."));
  ASSERT_TRUE(line);
  EXPECT_EQ(line->owner, Owner::User);
  EXPECT_EQ(line->cells[0], (CellPos{1, 1}));
  EXPECT_EQ(line->cells[2], (CellPos{1, 3}));
  // The computer's line is the rising diagonal (1,3), (2,2), (3,1).
  line = tictactoe::fullLine(board("X.O|XO.|O.."));
  ASSERT_TRUE(line);
  EXPECT_EQ(line->owner, Owner::Computer);
  // The same full board yields no line, so a draw is the combination of isFull and an empty
  // fullLine; isFull alone does not tell a draw from a win on the last cell.
  EXPECT_FALSE(tictactoe::fullLine(board("XOX|XOO|OXX")));
  EXPECT_TRUE(tictactoe::isFull(board("XOX|XOO|OXX")));
}

class TicTacToeTest : public ItemsTest {
 protected:
  // Builds the game with computeraccuracy 0, so that the computer neither wins nor blocks on
  // purpose and its moves depend on the queued replies alone.
  std::unique_ptr<TicTacToe> make() {
    auto game = build<TicTacToe>(parse(R"(<item id="game" type="game" width="1332" height="960">
        <board cellwidth="150" cellheight="150" offset="12" left="666" top="470"/>
        <usercounter width="180" height="180">cross.png</usercounter>
        <computercounter width="126" height="126">nought.png</computercounter>
        <defeattext left="666" top="480" width="900" fontsize="90"/>
        <drawtext><translation lang="en">It's a draw!</translation><translation lang="es">Empate</translation></drawtext>
        <puzzles><puzzle level="1" computeraccuracy="0"/></puzzles></item>)"),
                                 "game/", engine::Dir::Temporary, nullptr, "game");
    for (const char* name : {"gameCompleted", "startgame", "gameIterationOK", "gameKO"})
      group->addEventListener(name, [this](engine::Event& e) {
        events.push_back(e.name);
        if (e.name == "gameCompleted") {
          // The field may be absent or hold a null pointer, so both are checked before `defeat` is
          // read. Without parameters the result counts as no defeat.
          auto* p = e.fields.find<GameCompletedParams>(kGameCompletedParamsField);
          defeat = p && *p && (*p)->defeat;
        }
        return false;
      });
    // The computer takes the cells queued in `replies`, in turn.
    game->pDraw = [this, g = game.get()](int lo, int hi) {
      if (hi == 100) return 100;
      const Board b = g->owners();
      int index = 0;
      for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
          if (b[r - 1][c - 1] == Owner::None) {
            ++index;
            if (!replies.empty() && replies.front() == CellPos{r, c}) {
              replies.pop_front();
              return index;
            }
          }
      return lo;
    };
    return game;
  }
  // The child's move, then the computer's reply after its 1500 ms.
  void play(TicTacToe& game, CellPos child) {
    // The extra 100 ms keep the clock past the computer's delay, so the turn is back with the
    // child when this returns.
    game.onTapSquare(child.row, child.column);
    advance(1600);
  }
  // Rows and columns are 1-based in the tests and in CellPos, but pBoard is indexed from 0.
  Owner at(TicTacToe& game, int r, int c) { return game.pBoard[r - 1][c - 1].owner; }

  std::vector<std::string> events;
  std::deque<CellPos> replies;
  bool defeat = false;
};

TEST_F(TicTacToeTest, ChildWinsAfterASecond) {
  auto game = make();
  ASSERT_TRUE(game->startGame(std::optional<int>(1)));
  replies = {{1, 1}, {1, 2}};
  play(*game, {3, 1});
  EXPECT_EQ(at(*game, 1, 1), Owner::Computer);
  play(*game, {3, 2});
  // Tapped directly instead of through play(), which would advance 1600 ms and hide the wait
  // before gameCompleted.
  game->onTapSquare(3, 3);
  EXPECT_TRUE(game->pGameFinished);
  // The game is over at once, but the event waits: it is absent after 900 ms and present after
  // 1100 ms.
  advance(900);
  EXPECT_EQ(events, std::vector<std::string>{"startgame"});
  advance(200);
  EXPECT_EQ(events, (std::vector<std::string>{"startgame", "gameCompleted"}));
  EXPECT_FALSE(defeat);
  // The losing counters fade, the line stays.
  advance(600);
  EXPECT_LT(game->pBoard[0][0].counter->alpha, 0.6f);
  EXPECT_FLOAT_EQ(game->pBoard[2][0].counter->alpha, 1.0f);
  // The winning counters end at their own scale and stay opaque, while the computer's counters
  // fade without changing size.
  EXPECT_NEAR(game->pBoard[2][0].counter->xScale, TicTacToe::kUserCounterScale, 0.01f);
  EXPECT_FLOAT_EQ(game->pBoard[0][0].counter->xScale, 1.0f);
  game->destroy();
}

TEST_F(TicTacToeTest, ComputerWinIsADefeat) {
  auto game = make();
  ASSERT_TRUE(game->startGame(std::optional<int>(1)));
  replies = {{1, 1}, {1, 2}, {1, 3}};
  play(*game, {3, 1});
  play(*game, {3, 3});
  // Blocks nothing in row 1, so the third reply, (1,3), completes the computer's line. The child's
  // counters on (3,1), (3,3) and (2,3) form no line before that.
  game->onTapSquare(2, 3);
  advance(1500);
  EXPECT_TRUE(game->pGameFinished);
  EXPECT_EQ(at(*game, 1, 3), Owner::Computer);
  EXPECT_EQ(events, std::vector<std::string>{"startgame"});
  // The second before gameCompleted runs from the computer's winning move, not from the child's
  // last tap.
  advance(1000);
  EXPECT_EQ(events, (std::vector<std::string>{"startgame", "gameCompleted"}));
  EXPECT_TRUE(defeat);
  game->destroy();
}

TEST_F(TicTacToeTest, TapsAreIgnoredOnFullCellsWhileThinkingAndAfterTheEnd) {
  auto game = make();
  ASSERT_TRUE(game->startGame(std::optional<int>(1)));
  replies = {{1, 1}, {1, 2}};
  game->onTapSquare(3, 1);
  game->onTapSquare(3, 2);  // the computer's turn
  EXPECT_EQ(at(*game, 3, 2), Owner::None);
  advance(1600);
  game->onTapSquare(1, 1);  // taken
  EXPECT_EQ(at(*game, 1, 1), Owner::Computer);
  play(*game, {3, 2});
  game->onTapSquare(3, 3);
  game->onTapSquare(2, 2);  // over
  EXPECT_EQ(at(*game, 2, 2), Owner::None);
  // Long enough for any pending reply and for the end of the game, to show that the ignored tap
  // was dropped and not kept for later.
  advance(3000);
  EXPECT_EQ(at(*game, 2, 2), Owner::None);
  game->destroy();
}

TEST_F(TicTacToeTest, DrawShowsTheMessageThenStartsAgain) {
  auto game = make();
  ASSERT_TRUE(game->startGame(std::optional<int>(1)));
  // With the child's cells this fills the board as XOX, XOO, OXX, which has no line. The order
  // matters too: the child's (3,2) comes before the computer could complete column 2.
  replies = {{1, 2}, {2, 2}, {3, 1}, {2, 3}};
  for (CellPos child : {CellPos{1, 1}, CellPos{1, 3}, CellPos{2, 1}, CellPos{3, 2}}) play(*game, child);
  game->onTapSquare(3, 3);  // the fifth counter fills the board
  EXPECT_TRUE(game->pGameFinished);
  // The raw pointer is used again after the restart, so the screen has to be hidden and reused,
  // not destroyed and built anew.
  engine::Group* screen = game->pDefeatScreen.get();
  ASSERT_NE(screen, nullptr);
  advance(900);
  EXPECT_FALSE(screen->isVisible);
  advance(200);
  EXPECT_TRUE(screen->isShown());
  ASSERT_NE(game->pDefeatText, nullptr);
  EXPECT_EQ(game->pDefeatText->getText(), "It's a draw!");
  // Frame coordinates: the message stands at the item's left and top.
  const engine::Bounds text = game->pDefeatText->pDisplayGroup->contentBounds();
  const engine::Point centre = game->pGameGroup->localToContent(666, 480);
  EXPECT_NEAR((text.xMin + text.xMax) / 2, centre.x, 1);
  EXPECT_NEAR((text.yMin + text.yMax) / 2, centre.y, 1);
  // The last child is drawn on top, so the message covers the board and its counters.
  EXPECT_EQ(game->pDisplayGroup->child(game->pDisplayGroup->numChildren() - 1), screen);
  EXPECT_EQ(events, std::vector<std::string>{"startgame"});
  // The screen appears about one second after the last tap and stays about three: at 3900 ms
  // nothing has restarted, at 4200 ms the second startgame has been sent.
  advance(2800);
  EXPECT_EQ(events, std::vector<std::string>{"startgame"});
  advance(300);
  EXPECT_EQ(events, (std::vector<std::string>{"startgame", "startgame"}));
  EXPECT_FALSE(screen->isVisible);
  EXPECT_FALSE(game->pGameFinished);
  EXPECT_EQ(at(*game, 1, 1), Owner::None);
  EXPECT_EQ(game->pTurn, Owner::User);
  game->destroy();
}

TEST_F(TicTacToeTest, MissingAccuracyPlaysAtFifty) {
  // There is no puzzles element at all, so startGame has no accuracy to read; it must still
  // succeed, log the lack and fall back to 50.
  auto game = build<TicTacToe>(parse(R"(<item id="game" type="game"><board cellwidth="100" cellheight="100"
      offset="0" left="666" top="480"/></item>)"));
  ASSERT_TRUE(game->startGame(std::optional<int>(1)));
  EXPECT_EQ(game->pComputerAccuracy, 50);
  EXPECT_TRUE(logged("[TicTacToe] - Error: no computeraccuracy"));
  game->destroy();
}

TEST_F(TicTacToeTest, NothingFiresAfterDestroy) {
  auto game = make();
  ASSERT_TRUE(game->startGame(std::optional<int>(1)));
  // Leaves the computer's reply pending, so destroy() has to cancel it.
  game->onTapSquare(2, 2);
  game->destroy();
  advance(5000);
  EXPECT_EQ(events, std::vector<std::string>{"startgame"});
  // A tap and a second destroy() on a destroyed game must do nothing. No expectation follows; the
  // test fails here only by crashing.
  game->onTapSquare(1, 1);
  game->destroy();
}

}  // namespace
}  // namespace app::testing
