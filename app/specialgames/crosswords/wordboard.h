#pragma once
// The word search's boards without the screen: a board read from the
// puzzles file, its words drawn and placed in rows (and columns), the empty
// cells filled, and a selection matched against the words. Every draw goes
// through the draw given, the app's generator in play.
#include <optional>
#include <string>
#include <vector>

#include "core/libs/random.h"

namespace app {

class XmlElement;

namespace crosswords {

// What a `level` element of the puzzles file asks for.
struct BoardSpec {
  int numItems = 0;  // pictures in every word
  int numWords = 0;
  int rows = 0, columns = 0;
  bool verticalAllowed = true;
  std::vector<std::string> items;  // picture files; picture n is items[n - 1]
};

// Board `board` (from 1) of level `level` (from 1) of the puzzles document
// (its root or its `puzzles` element); nullopt (logged) when the document
// lacks it or a number is missing, not whole, 0 or past what a screen shows.
std::optional<BoardSpec> readBoard(const XmlElement* document, int level, int board);

inline constexpr int kMaxSide = 12;  // rows or columns a board may have
// Whole placements tried before the best one is kept.
inline constexpr int kMaxPlacementAttempts = 200;

using Word = std::vector<int>;  // picture numbers, from 1

struct CellPos {
  int row = 0, column = 0;  // from 1
  bool operator==(const CellPos&) const = default;
};

struct PlacedWord {
  Word word;
  std::vector<CellPos> cells;  // in the word's order
};

struct Board {
  int rows = 0, columns = 0;
  std::vector<int> pictures;     // reading order, rows x columns
  std::vector<PlacedWord> words;  // the listed words, top of the list first
  int picture(CellPos p) const { return pictures[static_cast<size_t>((p.row - 1) * columns + p.column - 1)]; }
};

// The numWords words, all different: numWords is capped at the number of
// different words the pictures allow and at what the cells can hold (each
// cap logged).
std::vector<Word> createWords(const BoardSpec& spec, const RandomDraw& draw);

// Placement: up to kMaxPlacementAttempts whole attempts, each from an empty
// board, the words from the last up to the first, each at the first fit of
// shuffled positions and directions (down and right, or right alone). When
// none places them all the attempt that placed most is kept and only its
// words are listed (logged). Nullopt (logged) when no word fits at all.
std::optional<Board> placeWords(const std::vector<Word>& words, int rows, int columns, bool columnsAllowed,
                                const RandomDraw& draw);

// Every cell without a picture gets one from 1 to numItems.
void fillEmptySquares(Board& board, int numItems, const RandomDraw& draw);

// The whole generation: words, placement and filling.
std::optional<Board> generateBoard(const BoardSpec& spec, bool columnsAllowed, const RandomDraw& draw);

// The index of the word, not yet found, whose pictures equal the selection's
// one by one and in order; nullopt when none does.
std::optional<size_t> findWord(const std::vector<PlacedWord>& words, const std::vector<bool>& found,
                               const Word& selection);

// A finger's run over the cells: the touched cells in order and the step
// between them, set by the second cell whatever its size.
struct Selection {
  std::vector<CellPos> cells;
  std::optional<CellPos> step;  // row and column offsets

  bool empty() const { return cells.empty(); }
  bool holds(CellPos p) const;
  void begin(CellPos p);
  // Whether the cell joins: not touched yet and exactly the last cell plus
  // the step.
  bool enter(CellPos p);
  void clear();
};

}  // namespace crosswords
}  // namespace app
