/*
 * Plays the word search through its fixture: finger runs over cells, boards solved in turn, and
 * puzzle files swapped in. The tests follow one path, from a run of cells to a found word, a
 * finished board, the next board and at last the overlay with the stored level. Time moves only
 * through advance, so the waits between steps decide which pop-in, shrink or end delay has passed
 * when a check is made. Several tests write straight into the game's board to get a known state.
 */
#include "specialgames/crosswords/crosswords.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/specialgames/crosswords_fixture.h"

namespace app::testing {
namespace {

using crosswords::CellPos;

constexpr const char* kSnap = "resource/common/sound/gamesnap.mp3";
constexpr const char* kFound = "resource/common/sound/gameok.mp3";

// Compares the start of each entry, since a recorded sound can carry more after its path, such as
// the " @3" of the voices.
bool playedFile(const std::vector<std::string>& sounds, const std::string& file) {
  for (const auto& s : sounds)
    if (s.rfind(file, 0) == 0) return true;
  return false;
}

TEST_F(CrosswordsTest, ThreeBoardsFromTheTileStoreLevelOneAndPlayAgainOpensTheChooser) {
  Crosswords* g = openFromTile();
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(contains(played(), "resource/speech/en/series.mp3 @3"));
  // The menu left behind does not cut it.
  advance(1000.0 / 30);
  EXPECT_TRUE(mixer().isChannelPlaying(gSoundManager->pVoiceOffChannel));
  EXPECT_EQ(chooser(), nullptr);
  ASSERT_TRUE(g->pBoard);
  EXPECT_NE(g->pDragHint, nullptr);

  // Each board adds a third to the bar: about 0.33, 0.67 and 1. The hint belongs to the first
  // board alone.
  for (int board = 1; board <= Crosswords::kBoardsPerLevel; ++board) {
    ASSERT_TRUE(g->pBoard) << "board " << board;
    EXPECT_EQ(g->pBoardCounter, board);
    EXPECT_EQ(g->pDragHint != nullptr, board == 1) << "board " << board;
    solveBoard();
    EXPECT_EQ(g->pDragHint, nullptr);
    advance(400);
    EXPECT_NEAR(g->pProgressBar->fraction(), board / 3.0, 0.01) << "board " << board;
    // No board follows the last one, and waiting here would use up the delay that is measured
    // next.
    if (board < Crosswords::kBoardsPerLevel) waitForBoard();
  }
  // With the 400 ms of the last pass this makes about 900 ms since the last word: the overlay must
  // still be missing now and be there some 200 ms later.
  advance(500);
  EXPECT_EQ(overlay(), nullptr);
  advance(200);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_EQ(storedLevel(), 1);
  EXPECT_EQ(errorLines(), 0u);

  overlay()->restartGame(1);
  advance(800);
  ASSERT_NE(game(), nullptr);
  // Level 1 is stored, so levels 1 and 2 can be picked; no board exists until one of them is.
  EXPECT_EQ(activeLevels(), upTo(2));
  EXPECT_FALSE(game()->pBoard);
}

TEST_F(CrosswordsTest, AWordFoundIsJudgedOnTheSelectedPictures) {
  struct Case {
    const char* what;
    std::vector<CellPos> path;  // began on the first cell, moved onto the others; none: off the board
    std::optional<size_t> found;
    const char* end = "ended";
  };
  // Pictures of the 4 by 4 board, in reading order.
  const std::vector<int> pictures = {1, 2, 3, 4,  //
                                     4, 1, 3, 2,  //
                                     2, 4, 1, 3,  //
                                     3, 3, 2, 1};
  // No cell shows picture 9, so the last word stays open and finding the other four cannot finish
  // the board in the middle of the cases.
  const std::vector<crosswords::Word> words = {{1, 2}, {4, 3}, {1, 1, 1, 1}, {1, 3}, {9, 9}};
  // The number is the index in words. Reading {1, 2}, {1, 1} gives pictures 2, 1, which is no
  // word, while {1, 4}, {1, 3} gives 4, 3, which is word 1. In the step of two, the run goes from
  // column 1 to column 3, and the move back to column 2 adds nothing, so the pictures are 1, 3.
  const Case cases[] = {
      {"a row read forwards", {{1, 1}, {1, 2}}, 0},
      {"a run whose touch is cancelled", {{1, 1}, {1, 2}}, 0, "cancelled"},
      {"the same row read backwards", {{1, 2}, {1, 1}}, std::nullopt},
      {"a run read backwards that is another word", {{1, 4}, {1, 3}}, 1},
      {"a diagonal", {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, 2},
      {"a step of two, the cell between left out", {{1, 1}, {1, 3}, {1, 2}}, 3},
      {"a tap", {{1, 1}}, std::nullopt},
      {"a touch beside the board", {}, std::nullopt},
  };
  Crosswords* g = openFromTile();
  ASSERT_TRUE(g && g->pBoard);
  ASSERT_EQ(g->pBoard->rows, 4);
  ASSERT_EQ(g->pBoard->columns, 4);
  waitForCells();
  for (const Case& c : cases) {
    g->pBoard->pictures = pictures;
    g->pBoard->words.clear();
    // The words get no cells, so a match can come only from the pictures that were selected.
    for (const auto& w : words) g->pBoard->words.push_back({w, {}});
    // One flag for each word: the list must be resized along with the words, and clearing it makes
    // each case start with nothing found.
    g->pFound.assign(words.size(), false);
    // Reading the list also empties it, so the next read holds the sounds of this case alone.
    played();
    if (c.path.empty()) {
      const engine::ContentArea& area = runtime().content();
      touch(kFinger, "began", area.width / 2 + 150, area.height / 2 - 300);
      touch(kFinger, "ended", area.width / 2 + 150, area.height / 2 - 300);
    } else {
      run(c.path, c.end);
    }
    const auto sounds = played();
    std::optional<size_t> found;
    for (size_t i = 0; i < g->pFound.size(); ++i)
      if (g->pFound[i]) found = i;
    EXPECT_EQ(found, c.found) << c.what;
    EXPECT_EQ(playedFile(sounds, kFound), c.found.has_value()) << c.what;
    // The two sounds exclude each other: whatever is not a word snaps, even a tap or a touch that
    // hits no cell.
    EXPECT_EQ(playedFile(sounds, kSnap), !c.found.has_value()) << c.what;
    EXPECT_TRUE(g->pSelection.empty()) << c.what;
    EXPECT_FALSE(g->pHighlight.alive()) << c.what;
  }
  // Every word but the unfindable one found, and not a board more.
  EXPECT_EQ(g->pBoardCounter, 1);
}

TEST_F(CrosswordsTest, TheHintGoesAtTheFirstWordAndNeverComesBack) {
  Crosswords* g = openFromTile();
  ASSERT_TRUE(g && g->pBoard && g->pDragHint);
  waitForCells();
  // A wrong try starts it again.
  run({{1, 1}});
  EXPECT_NE(g->pDragHint, nullptr);
  // With a second word still open, finding one does not finish the board, so the missing hint is
  // due to the word itself.
  ASSERT_GE(g->pBoard->words.size(), 2u);
  run(g->pBoard->words.back().cells);
  EXPECT_EQ(g->pDragHint, nullptr);
  run({{1, 1}});
  EXPECT_EQ(g->pDragHint, nullptr);
}

TEST_F(CrosswordsTest, ALevelPickedInTheChooserHasNoHint) {
  // Stored progress makes the game open on the chooser, with no board, where a first visit goes
  // straight to board 1.
  Crosswords* g = openFromTile(R"({"brindo": {"series": {"completed": true, "level": 1}}})");
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(contains(played(), "resource/speech/en/chooselevel.mp3 @3"));
  EXPECT_FALSE(g->pBoard);
  advance(1500);
  tapAt(entryCentre(2));
  advance(800);
  ASSERT_TRUE(g->pBoard);
  EXPECT_EQ(g->pLevel, 2);
  EXPECT_EQ(g->pDragHint, nullptr);
  EXPECT_EQ(g->pBoard->words.size(), 3u);
}

TEST_F(CrosswordsTest, PuzzleDataThatGivesNoBoardRecordsNothing) {
  struct Case {
    const char* what;
    const char* puzzles;  // nullptr: no file
    int level;
  };
  // A puzzle element is a level and the level elements inside it are its boards, so an empty
  // puzzle lacks board 1 and a file with one puzzle lacks level 4. In the last case a word of five
  // pictures is longer than any line of a 4 by 4 board.
  const Case cases[] = {
      {"no puzzles file", nullptr, 1},
      {"not a puzzles file", "<puzzles><puzzle>", 1},
      {"a level the file lacks", "<puzzles><puzzle/></puzzles>", 4},
      {"a board the file lacks", "<puzzles><puzzle/></puzzles>", 1},
      {"a number of 0",
       R"(<puzzles><puzzle><level numitems="2" numwords="0" rows="4" columns="4"><items><item>apple.png</item></items></level></puzzle></puzzles>)",
       1},
      {"no word fits",
       R"(<puzzles><puzzle><level numitems="5" numwords="2" rows="4" columns="4"><items><item>apple.png</item><item>pear.png</item></items></level></puzzle></puzzles>)",
       1},
  };
  for (const Case& c : cases) {
    Crosswords* g = openFromTile();
    ASSERT_NE(g, nullptr) << c.what;
    clearLogs();
    if (c.puzzles) {
      restartWith(c.puzzles, c.level);
    } else {
      g->pPuzzlesFile = "specialgames/crosswords/resource/nothere.xml";
      // The opening board has already moved the counter to 1; back at 0, startPuzzle asks for the
      // first board again.
      g->pBoardCounter = 0;
      g->startPuzzle(c.level);
    }
    EXPECT_FALSE(g->pBoard) << c.what;
    EXPECT_TRUE(g->pCells.empty()) << c.what;
    EXPECT_TRUE(g->pClosed) << c.what;
    EXPECT_GE(errorLines(), 1u) << c.what;
    // A run over a closed game must do nothing, and 3000 ms is well past the delay after which a
    // win would show the overlay.
    run({{1, 1}});
    advance(3000);
    EXPECT_EQ(overlay(), nullptr) << c.what;
    EXPECT_FALSE(completed()) << c.what;
    stopApp();
  }
}

TEST_F(CrosswordsTest, OnePictureEndsWithOneWordAndNoHang) {
  Crosswords* g = openFromTile();
  ASSERT_NE(g, nullptr);
  clearLogs();
  restartWith(R"(<puzzles><puzzle>
      <level numitems="2" numwords="3" rows="4" columns="4"><items><item>apple.png</item></items></level>
    </puzzle></puzzles>)");
  ASSERT_TRUE(g->pBoard);
  // Two places and one picture allow a single word, apple twice. Three were asked for, so the
  // search has to give up on the others, log an error and go on with one.
  ASSERT_EQ(g->pBoard->words.size(), 1u);
  EXPECT_EQ(g->pBoard->words[0].word, (crosswords::Word{1, 1}));
  EXPECT_EQ(g->pWordRows.size(), 1u);
  EXPECT_GE(countLogs("[Crosswords] - Error"), 1);
  solveBoard();
  // The counter moves on to 2 before the second board turns out to be missing.
  waitForBoard();
  // The file has no second board: nothing more, nothing recorded.
  EXPECT_EQ(g->pBoardCounter, 2);
  EXPECT_FALSE(g->pBoard);
  advance(3000);
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_FALSE(completed());
}

TEST_F(CrosswordsTest, BackDuringTheLastSecondOpensNoOverlayOverTheMenu) {
  Crosswords* g = openFromTile();
  ASSERT_NE(g, nullptr);
  for (int board = 1; board <= Crosswords::kBoardsPerLevel; ++board) {
    solveBoard();
    if (board < Crosswords::kBoardsPerLevel) waitForBoard();
  }
  // The last word only starts this timer; the win is recorded when it runs out. Leaving now has to
  // stop it, or the overlay would open over the menu.
  ASSERT_TRUE(g->pEndTimer);
  pressBack();
  advance(2000);
  EXPECT_EQ(current(), "scenes.submenu");
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_FALSE(completed());
  EXPECT_EQ(storedLevel(), 0);
}

}  // namespace
}  // namespace app::testing
