/*
 * Checks the picture word board from its data to the player's selection. readBoard turns a level's
 * XML into a BoardSpec, generateBoard draws words and lays them on a Board, Selection follows the
 * cells a finger enters, and findWord matches the selected pictures against the words not yet
 * found. Chance comes in as a RandomDraw function, so a test passes either a seeded generator, for
 * many repeatable boards, or a scripted list, for one exact layout. Rows, columns and picture
 * numbers count from 1.
 */
#include "specialgames/crosswords/wordboard.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <ostream>
#include <random>
#include <set>
#include <utility>

#include "core/libs/xmlparser.h"
#include "support/harness.h"

namespace app::crosswords {
namespace {

using Cells = std::vector<CellPos>;

RandomDraw seeded(unsigned seed) {
  // The generator is shared through the pointer, so copies of the returned function continue one
  // sequence instead of each repeating it from the start.
  auto gen = std::make_shared<std::mt19937>(seed);
  // A distribution whose upper bound lies below its lower one is undefined, so an empty range such
  // as (0, -1) is narrowed to lo and gives 0.
  return [gen](int lo, int hi) { return std::uniform_int_distribution<int>(lo, std::max(lo, hi))(*gen); };
}

// The values given, in turn; lo once they run out.
RandomDraw scripted(std::vector<int> values) {
  auto queue = std::make_shared<std::deque<int>>(values.begin(), values.end());
  // The upper bound is ignored and values are handed out unchecked, so a script has to match the
  // order and the ranges of the draws the code makes.
  return [queue](int lo, int) {
    if (queue->empty()) return lo;
    const int v = queue->front();
    queue->pop_front();
    return v;
  };
}

BoardSpec spec(int rows, int columns, int numItems, int numWords, int items, bool vertical) {
  BoardSpec s;
  s.rows = rows;
  s.columns = columns;
  s.numItems = numItems;
  s.numWords = numWords;
  s.verticalAllowed = vertical;
  // The names stand for no real files. Placement needs only their number, because a board stores
  // pictures as numbers from 1 up to that count.
  for (int i = 1; i <= items; ++i) s.items.push_back("p" + std::to_string(i) + ".png");
  return s;
}

struct PlacementCase {
  const char* name;
  BoardSpec spec;
};

// gtest finds this overload through the argument's namespace and prints the name of a failing case
// instead of its raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class Placement : public engine::test::EngineTest, public ::testing::WithParamInterface<PlacementCase> {};

// Over many seeds: the listed words lie on the board as written, in a
// straight run of neighbouring cells (rows only when columns are not
// allowed), and no two share a cell.
TEST_P(Placement, WordsLieInRunsOfTheirOwn) {
  const BoardSpec& s = GetParam().spec;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    std::optional<Board> board = generateBoard(s, s.verticalAllowed, seeded(seed));
    ASSERT_TRUE(board) << "seed " << seed;
    ASSERT_EQ(static_cast<int>(board->words.size()), s.numWords) << "seed " << seed;
    std::set<std::pair<int, int>> used;
    std::set<Word> words;
    for (const PlacedWord& w : board->words) {
      ASSERT_EQ(static_cast<int>(w.cells.size()), s.numItems);
      words.insert(w.word);
      // The direction comes from the first two cells. A word of one cell has no second, so it is
      // taken as running along a row.
      const int dr = w.cells.size() > 1 ? w.cells[1].row - w.cells[0].row : 0;
      const int dc = w.cells.size() > 1 ? w.cells[1].column - w.cells[0].column : 1;
      // Only rightwards or downwards is accepted: a word laid backwards or diagonally fails here.
      EXPECT_TRUE((dr == 0 && dc == 1) || (s.verticalAllowed && dr == 1 && dc == 0)) << "seed " << seed;
      for (size_t i = 0; i < w.cells.size(); ++i) {
        const CellPos p = w.cells[i];
        EXPECT_EQ(p.row, w.cells[0].row + dr * static_cast<int>(i));
        EXPECT_EQ(p.column, w.cells[0].column + dc * static_cast<int>(i));
        EXPECT_EQ(board->picture(p), w.word[i]);
        // insert reports false for a cell that is already in the set, which is how an overlap
        // between words shows.
        EXPECT_TRUE(used.insert({p.row, p.column}).second) << "two words share a cell, seed " << seed;
      }
    }
    // The set drops repeats, so three words listed with one of them twice would leave two here.
    EXPECT_EQ(words.size(), board->words.size()) << "words repeat, seed " << seed;
    // Runs over the whole board, so cells outside the words must hold a valid picture too.
    for (int p : board->pictures) EXPECT_TRUE(p >= 1 && p <= static_cast<int>(s.items.size()));
  }
}

// Two of the boards are tight. In TightRowsOnly a row of four holds two words of two, but a word
// on columns 2 and 3 spoils its row; if all three rows went that way only 3 of the 4 words would
// fit. In Tall the four words of three fill all 12 cells, and they fit only downwards because the
// board is two wide.
INSTANTIATE_TEST_SUITE_P(Boards, Placement,
                         ::testing::Values(PlacementCase{"RowsOnly", spec(4, 4, 2, 3, 3, false)},
                                           PlacementCase{"RowsAndColumns", spec(5, 5, 3, 4, 4, true)},
                                           PlacementCase{"TightRowsOnly", spec(3, 4, 2, 4, 3, false)},
                                           PlacementCase{"Tall", spec(6, 2, 3, 4, 3, true)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WordPlacement, DirectionsSwapAtEveryPositionTried) {
  struct Case {
    const char* what;
    std::vector<int> draws;  // positions of a 2 by 2 board, then the directions of each position
    Cells expected;
  };
  // The first four draws take positions out of a shrinking list that starts row by row: 0, 1, 0, 0
  // gives (1,1), (2,1), (1,2), (2,2). Each later pair orders the two directions, starting from the
  // order the position before left behind. So the same pair 1, 0 puts right first at the first
  // position and down first at the second.
  const Case cases[] = {
      // Positions (1,1), (2,1), (1,2), (2,2): right fits at the first.
      {"first position: right before down", {0, 1, 0, 0, 1, 0}, {{1, 1}, {1, 2}}},
      // Positions (2,2), (1,1), ...: nothing fits at (2,2); down comes first at (1,1).
      {"second position: down before right", {3, 0, 0, 0, 1, 0, 1, 0}, {{1, 1}, {2, 1}}},
  };
  for (const Case& c : cases) {
    std::optional<Board> board = placeWords({{1, 1}}, 2, 2, true, scripted(c.draws));
    ASSERT_TRUE(board) << c.what;
    ASSERT_EQ(board->words.size(), 1u) << c.what;
    EXPECT_EQ(board->words[0].cells, c.expected) << c.what;
  }
}

class BoardLimits : public engine::test::EngineTest {};

// Data that would have the drawing or the placement retried for ever.
TEST_F(BoardLimits, ImpossibleNumbersEndWithWhatFits) {
  struct Case {
    const char* what;
    BoardSpec spec;
    size_t listed;  // 0: no board
  };
  // spec takes rows, columns, pictures in a word, words wanted and pictures on offer. One picture
  // can only make the word 1,1, and two pictures make 2 x 2 = 4 different words. Four cells hold
  // two words of two, and in a row of three the cell left over is too short for another.
  const Case cases[] = {
      {"one picture makes one word of two", spec(4, 4, 2, 3, 1, true), 1},
      {"two pictures make four words of two", spec(4, 4, 2, 9, 2, true), 4},
      {"more words than the cells hold", spec(2, 2, 2, 5, 3, true), 2},
      {"rows of three hold one word of two each", spec(3, 3, 2, 4, 3, false), 3},
      {"a word longer than the board", spec(3, 3, 4, 1, 3, true), 0},
      {"a word taller than a rows-only board is wide", spec(4, 2, 3, 1, 3, false), 0},
  };
  for (const Case& c : cases) {
    clearLogs();
    std::optional<Board> board = generateBoard(c.spec, c.spec.verticalAllowed, seeded(5));
    if (c.listed == 0) {
      EXPECT_FALSE(board) << c.what;
    } else {
      ASSERT_TRUE(board) << c.what;
      EXPECT_EQ(board->words.size(), c.listed) << c.what;
    }
    // Each case asks for more words than can be listed, and the shortfall is logged even when a
    // smaller board is returned.
    EXPECT_GE(countLogs("[Crosswords] - Error"), 1) << c.what;
  }
}

TEST_F(BoardLimits, ReadingTakesTheBoardOfTheLevelOrNothing) {
  const char* text = R"(<puzzles>
    <puzzle>
      <level numitems="2" numwords="3" rows="4" columns="5"><items><item>a.png</item><item>b.png</item></items></level>
      <level numitems="2" numwords="2" verticalallowed="0" rows="4" columns="4"><items><item>c.png</item></items></level>
      <level numitems="0" numwords="2" rows="4" columns="4"><items><item>a.png</item></items></level>
    </puzzle>
    <puzzle>
      <level numwords="2" rows="4" columns="4"><items><item>a.png</item></items></level>
      <level numitems="2" numwords="2.5" rows="4" columns="4"><items><item>a.png</item></items></level>
      <level numitems="2" numwords="2" rows="40" columns="4"><items><item>a.png</item></items></level>
      <level numitems="2" numwords="2" rows="4" columns="4"><items/></level>
    </puzzle>
  </puzzles>)";
  const auto document = newParser().ParseXmlText(text);
  struct Case {
    int level, board;
    bool read;
  };
  // The refused boards are, in order: no pictures in a word, a fourth board that level 1 lacks, a
  // missing numitems, a fractional numwords, 40 rows, an empty item list, a third level that does
  // not exist, and level 0, since levels count from 1.
  const Case cases[] = {{1, 1, true}, {1, 2, true},  {1, 3, false}, {1, 4, false}, {2, 1, false},
                        {2, 2, false}, {2, 3, false}, {2, 4, false}, {3, 1, false}, {0, 1, false}};
  for (const Case& c : cases) {
    clearLogs();
    const std::optional<BoardSpec> s = readBoard(document.get(), c.level, c.board);
    EXPECT_EQ(s.has_value(), c.read) << c.level << "/" << c.board;
    // A refusal logs exactly one error, and a board that is read logs none.
    EXPECT_EQ(countLogs("[Crosswords] - Error"), c.read ? 0 : 1) << c.level << "/" << c.board;
  }
  const BoardSpec first = *readBoard(document.get(), 1, 1);
  EXPECT_EQ(first.items, (std::vector<std::string>{"a.png", "b.png"}));
  // This level has no verticalallowed attribute, and leaving it out means columns are allowed.
  EXPECT_TRUE(first.verticalAllowed);
  EXPECT_EQ(first.rows, 4);
  EXPECT_EQ(first.columns, 5);
  EXPECT_FALSE(readBoard(document.get(), 1, 2)->verticalAllowed);
  EXPECT_FALSE(readBoard(nullptr, 1, 1));
}

// The shipped puzzles: every board of every level reads and places all its
// words, whatever the draw.
TEST_F(BoardLimits, EveryShippedBoardPlacesAllItsWords) {
  const auto document = newParser().loadFile("specialgames/crosswords/resource/puzzles.xml");
  ASSERT_NE(document, nullptr);
  for (int level = 1; level <= 10; ++level) {
    for (int b = 1; b <= 3; ++b) {
      const std::optional<BoardSpec> s = readBoard(document.get(), level, b);
      ASSERT_TRUE(s) << level << "/" << b;
      for (const std::string& item : s->items)
        EXPECT_TRUE(std::filesystem::exists(contentDir() + "/specialgames/crosswords/resource/" + item)) << item;
      // Twenty draws for each of the 30 boards, so a board that fits its words only with luck is
      // likely to be caught.
      for (unsigned seed = 1; seed <= 20; ++seed) {
        const std::optional<Board> board = generateBoard(*s, s->verticalAllowed, seeded(seed));
        ASSERT_TRUE(board) << level << "/" << b;
        EXPECT_EQ(static_cast<int>(board->words.size()), s->numWords) << level << "/" << b << " seed " << seed;
      }
    }
  }
  EXPECT_EQ(countLogs("Error"), 0);
}

TEST(WordSelection, StepIsSetByTheSecondCellAndKeptAfter) {
  struct Case {
    const char* what;
    Cells entered;  // after the first cell (2,2)
    Cells selected;
  };
  // A cell is taken only if it lies exactly one step beyond the last one. After (2,2) and (2,4)
  // the step is two columns, so (2,5) is passed over and (2,6) is taken. A cell that does not fit
  // leaves the selection as it was, which is why (2,4) still follows (2,3) after the stray (3,4).
  const Case cases[] = {
      {"a row", {{2, 3}, {2, 4}}, {{2, 2}, {2, 3}, {2, 4}}},
      {"a diagonal", {{3, 3}, {4, 4}}, {{2, 2}, {3, 3}, {4, 4}}},
      {"a step of two takes every second cell", {{2, 4}, {2, 5}, {2, 6}}, {{2, 2}, {2, 4}, {2, 6}}},
      {"backwards", {{2, 1}}, {{2, 2}, {2, 1}}},
      {"a cell off the line", {{2, 3}, {3, 4}, {2, 4}}, {{2, 2}, {2, 3}, {2, 4}}},
      {"a touched cell again", {{2, 3}, {2, 2}, {2, 3}}, {{2, 2}, {2, 3}}},
  };
  for (const Case& c : cases) {
    Selection s;
    s.begin({2, 2});
    for (const CellPos& p : c.entered) s.enter(p);
    EXPECT_EQ(s.cells, c.selected) << c.what;
  }
  Selection none;
  // Without begin there is no first cell to measure a step from, so the cell is refused.
  EXPECT_FALSE(none.enter({1, 1}));
  EXPECT_TRUE(none.empty());
}

TEST(WordJudging, OnlyAnUnfoundWordReadForwardsMatches) {
  // The cells stay empty because matching looks at the pictures alone. The result is an index into
  // this list, and the found flags run parallel to it.
  const std::vector<PlacedWord> words = {{{1, 2, 3}, {}}, {{3, 2, 1}, {}}, {{2, 2, 1}, {}}};
  struct Case {
    const char* what;
    Word selection;
    std::vector<bool> found;
    std::optional<size_t> match;
  };
  // 3,2,1 matches because it is itself the second word, index 1. 1,2,2 is only the third word read
  // from its end, so it matches nothing.
  const Case cases[] = {
      {"forwards", {1, 2, 3}, {false, false, false}, 0},
      {"backwards is another word", {3, 2, 1}, {false, false, false}, 1},
      {"backwards of a word only", {1, 2, 2}, {false, false, false}, std::nullopt},
      {"found already", {1, 2, 3}, {true, false, false}, std::nullopt},
      {"too short", {1, 2}, {false, false, false}, std::nullopt},
      {"too long", {1, 2, 3, 1}, {false, false, false}, std::nullopt},
      {"nothing", {}, {false, false, false}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(findWord(words, c.found, c.selection), c.match) << c.what;
}

}  // namespace
}  // namespace app::crosswords
