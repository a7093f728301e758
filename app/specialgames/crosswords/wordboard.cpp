/*
 * Turns a level's entry in the puzzles file into a filled board and follows the finger's run
 * across it. readBoard checks the numbers and yields a BoardSpec; generateBoard passes it through
 * createWords, placeWords and fillEmptySquares, in that order, because a 0 in the pictures means a
 * free cell during placement and filling leaves none. During play Selection collects cells in a
 * straight run and findWord compares their pictures with the listed words. Rows, columns and
 * picture numbers count from 1, so each access to a vector subtracts 1.
 */
#include "specialgames/crosswords/wordboard.h"

#include <algorithm>
#include <cmath>

#include "core/libs/generation.h"
#include "core/libs/tablehelper.h"
#include "core/libs/xmlparser.h"
#include "engine/log.h"

namespace app::crosswords {
namespace {

constexpr const char* kTag = "[Crosswords] - ";

void logError(const std::string& what) { engine::log(std::string(kTag) + "Error: " + what); }

// 3 passes; 0, 2.5 and a missing attribute do not. NaN fails too, since it never equals its own
// floor. The upper bound keeps the cast to int within range.
std::optional<int> wholeAttr(const XmlElement& e, const char* name) {
  const std::optional<double> v = e.number(name);
  if (!v || *v != std::floor(*v) || *v < 1 || *v > 1e6) return std::nullopt;
  return static_cast<int>(*v);
}

template <class T>
std::vector<T> shuffled(const std::vector<T>& list, const RandomDraw& draw) {
  std::vector<T> out;
  out.reserve(list.size());
  // unsortedTable supplies positions counted from 1, hence the p - 1.
  for (int p : unsortedTable(static_cast<int>(list.size()), false, draw)) out.push_back(list[static_cast<size_t>(p - 1)]);
  return out;
}

// The number of different words, or `cap` when it is larger.
long long wordsAllowed(int items, int numItems, long long cap) {
  // The loop stops as soon as n passes the cap, so the product cannot run away. With 3 pictures,
  // words of 2 and a cap of 4, n goes 3, 9 and the result is 4; with a cap of 20 it is 9.
  long long n = 1;
  for (int i = 0; i < numItems && n <= cap; ++i) n *= items;
  return std::min(n, cap);
}

struct Attempt {
  std::vector<int> pictures;
  std::vector<PlacedWord> placed;  // in placement order: the last word first
};

// The bounds are checked before the cell is read, or the index could fall in another row or
// outside the vector. A taken cell rules the position out even if it holds the same picture, so
// words never cross. In four columns, three pictures starting at column 3 would reach column 5 and
// are refused.
bool fits(const Attempt& a, int rows, int columns, CellPos at, CellPos dir, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    const int r = at.row + dir.row * static_cast<int>(i), c = at.column + dir.column * static_cast<int>(i);
    if (r < 1 || r > rows || c < 1 || c > columns) return false;
    if (a.pictures[static_cast<size_t>((r - 1) * columns + c - 1)] != 0) return false;
  }
  return true;
}

bool placeWord(Attempt& a, const Word& word, int rows, int columns, const std::vector<CellPos>& positions,
               bool columnsAllowed, const RandomDraw& draw) {
  std::vector<CellPos> directions;
  if (columnsAllowed) directions.push_back({1, 0});
  directions.push_back({0, 1});
  for (const CellPos& at : positions) {
    // Every direction is tried at one cell before the next cell. The board is written to after the
    // whole run fits, so a word that fails leaves the attempt unchanged.
    directions = shuffled(directions, draw);
    for (const CellPos& dir : directions) {
      if (!fits(a, rows, columns, at, dir, word.size())) continue;
      PlacedWord placed{word, {}};
      for (size_t i = 0; i < word.size(); ++i) {
        const CellPos p{at.row + dir.row * static_cast<int>(i), at.column + dir.column * static_cast<int>(i)};
        a.pictures[static_cast<size_t>((p.row - 1) * columns + p.column - 1)] = word[i];
        placed.cells.push_back(p);
      }
      a.placed.push_back(std::move(placed));
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<BoardSpec> readBoard(const XmlElement* document, int level, int board) {
  const std::string where = "level " + std::to_string(level) + " board " + std::to_string(board);
  const XmlElement* puzzles = document;
  if (puzzles && puzzles->name() != "puzzles") puzzles = puzzles->child("puzzles");
  if (!puzzles) {
    logError("the puzzles file has no puzzles; no " + where);
    return std::nullopt;
  }
  // The element names are one step off: each `puzzle` is a level of the game and each `level`
  // inside it is a board. Both are picked by their order in the file.
  const auto levels = puzzles->children("puzzle");
  if (level < 1 || level > static_cast<int>(levels.size())) {
    logError("the puzzles file has no " + where);
    return std::nullopt;
  }
  const auto boards = levels[static_cast<size_t>(level - 1)]->children("level");
  if (board < 1 || board > static_cast<int>(boards.size())) {
    logError("the puzzles file has no " + where);
    return std::nullopt;
  }
  const XmlElement& e = *boards[static_cast<size_t>(board - 1)];
  BoardSpec spec;
  const auto numItems = wholeAttr(e, "numitems"), numWords = wholeAttr(e, "numwords");
  const auto rows = wholeAttr(e, "rows"), columns = wholeAttr(e, "columns");
  if (!numItems || !numWords || !rows || !columns) {
    logError(where + ": numitems, numwords, rows and columns must be whole numbers from 1");
    return std::nullopt;
  }
  if (*rows > kMaxSide || *columns > kMaxSide) {
    logError(where + ": " + std::to_string(*rows) + " by " + std::to_string(*columns) + " cells is past " +
             std::to_string(kMaxSide) + " by " + std::to_string(kMaxSide));
    return std::nullopt;
  }
  spec.numItems = *numItems;
  spec.numWords = *numWords;
  spec.rows = *rows;
  spec.columns = *columns;
  // Just the text "0" forbids columns; a missing attribute or any other text allows them.
  spec.verticalAllowed = e.attrOr("verticalallowed", "1") != "0";
  if (const XmlElement* items = e.child("items"))
    for (const XmlElement* item : items->children("item")) spec.items.emplace_back(item->text());
  if (spec.items.empty()) {
    logError(where + " has no items");
    return std::nullopt;
  }
  return spec;
}

std::vector<Word> createWords(const BoardSpec& spec, const RandomDraw& draw) {
  const int items = static_cast<int>(spec.items.size());
  int wanted = spec.numWords;
  // Without this cap, two pictures in words of 2 could never yield five different words, and the
  // loop below would spend all its draws; here wanted drops to 4.
  const long long different = wordsAllowed(items, spec.numItems, wanted);
  if (different < wanted) {
    logError(std::to_string(items) + " pictures make only " + std::to_string(different) + " words of " +
             std::to_string(spec.numItems) + "; " + std::to_string(wanted) + " asked for");
    wanted = static_cast<int>(different);
  }
  // Counts cells, not layouts: 3 by 4 cells have room for four words of 3. Whether they can really
  // be laid out is for placeWords to find out. If the room is 0, no words are made and
  // generateBoard gives up.
  const int room = spec.rows * spec.columns / std::max(spec.numItems, 1);
  if (room < wanted) {
    logError(std::to_string(spec.rows) + " by " + std::to_string(spec.columns) + " cells hold at most " +
             std::to_string(room) + " words of " + std::to_string(spec.numItems) + "; " + std::to_string(wanted) +
             " asked for");
    wanted = room;
  }
  std::vector<Word> words;
  // Repeated words are dropped and drawn again, so the number of draws is bounded as well; the
  // result may then be shorter than wanted.
  for (int draws = 0; static_cast<int>(words.size()) < wanted && draws < wanted * kMaxGenerationAttempts; ++draws) {
    Word w;
    for (int i = 0; i < spec.numItems; ++i) w.push_back(draw(1, items));
    if (std::find(words.begin(), words.end(), w) == words.end()) words.push_back(std::move(w));
  }
  if (static_cast<int>(words.size()) < wanted) logError("only " + std::to_string(words.size()) + " words drawn");
  return words;
}

std::optional<Board> placeWords(const std::vector<Word>& words, int rows, int columns, bool columnsAllowed,
                                const RandomDraw& draw) {
  std::vector<CellPos> positions;
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= columns; ++c) positions.push_back({r, c});
  Attempt best;
  for (int attempt = 0; attempt < kMaxPlacementAttempts; ++attempt) {
    Attempt a;
    a.pictures.assign(positions.size(), 0);
    bool all = true;
    for (auto w = words.rbegin(); w != words.rend(); ++w) {
      positions = shuffled(positions, draw);
      if (!placeWord(a, *w, rows, columns, positions, columnsAllowed, draw)) {
        all = false;
        break;
      }
    }
    // Pictures and placed words move together, so the board kept is that of a single attempt. A
    // tie keeps the earlier one: after 3 of 4 words, just an attempt with all 4 replaces it. `all`
    // is a separate flag because `a` may be moved from by the next line.
    if (all || a.placed.size() > best.placed.size() || attempt == 0) best = std::move(a);
    if (all) break;
  }
  // Empty means that even the first word tried found no place on an empty board. createWords gives
  // all words the same length, so none of the others would fit either.
  if (best.placed.empty()) {
    logError("no word of " + std::to_string(words.empty() ? 0 : words.front().size()) + " pictures fits " +
             std::to_string(rows) + " by " + std::to_string(columns) + " cells; no board");
    return std::nullopt;
  }
  if (best.placed.size() < words.size())
    logError("only " + std::to_string(best.placed.size()) + " of " + std::to_string(words.size()) +
             " words could be placed in " + std::to_string(kMaxPlacementAttempts) + " attempts; those are listed");
  Board board;
  board.rows = rows;
  board.columns = columns;
  board.pictures = std::move(best.pictures);
  // Placed from the last word up: the list reads the other way.
  board.words.assign(best.placed.rbegin(), best.placed.rend());
  return board;
}

void fillEmptySquares(Board& board, int numItems, const RandomDraw& draw) {
  for (int& p : board.pictures)
    if (p == 0) p = draw(1, numItems);
}

std::optional<Board> generateBoard(const BoardSpec& spec, bool columnsAllowed, const RandomDraw& draw) {
  const std::vector<Word> words = createWords(spec, draw);
  if (words.empty()) {
    logError("no words for the board");
    return std::nullopt;
  }
  std::optional<Board> board = placeWords(words, spec.rows, spec.columns, columnsAllowed, draw);
  // The range is the number of picture files, not spec.numItems, which is the length of a word.
  // The filling can happen to spell a listed word a second time, and findWord accepts that run
  // too.
  if (board) fillEmptySquares(*board, static_cast<int>(spec.items.size()), draw);
  return board;
}

// Whole vectors are compared, so 2, 1 does not match the word 2, 1, 3. A word beyond the end of
// `found` counts as not found yet.
std::optional<size_t> findWord(const std::vector<PlacedWord>& words, const std::vector<bool>& found,
                               const Word& selection) {
  for (size_t i = 0; i < words.size(); ++i)
    if (!(i < found.size() && found[i]) && words[i].word == selection) return i;
  return std::nullopt;
}

bool Selection::holds(CellPos p) const { return std::find(cells.begin(), cells.end(), p) != cells.end(); }

void Selection::begin(CellPos p) {
  cells = {p};
  step.reset();
}

bool Selection::enter(CellPos p) {
  // Refusing touched cells also ignores repeated moves over the same cell and keeps the step from
  // becoming 0, 0.
  if (cells.empty() || holds(p)) return false;
  const CellPos last = cells.back();
  // The second cell sets the step and therefore passes the check below. After (2,2) and (2,3) the
  // step is (0,1): (2,4) joins, while (3,3) and (2,5) are refused and leave the run as it was.
  if (!step) step = CellPos{p.row - last.row, p.column - last.column};
  if (p.row != last.row + step->row || p.column != last.column + step->column) return false;
  cells.push_back(p);
  return true;
}

void Selection::clear() {
  cells.clear();
  step.reset();
}

}  // namespace app::crosswords
