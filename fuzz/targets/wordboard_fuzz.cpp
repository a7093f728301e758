// The word search's puzzles file: any bytes give boards or none, and every
// board made from them holds its listed words, all different, in straight
// runs of its own cells, each found again by a finger run over its cells.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>

#include "core/libs/xmlparser.h"
#include "fuzz_support.h"
#include "specialgames/crosswords/wordboard.h"

namespace cw = app::crosswords;

namespace {

// Numbers 0 (none) to 2 reach every path of the reader. A board that cannot
// hold its words takes every placement attempt: four of them stay well
// inside the time one input may take.
constexpr int kLevels = 2, kBoards = 2;

void check(const cw::BoardSpec& spec, const cw::Board& board) {
  if (board.rows != spec.rows || board.columns != spec.columns ||
      board.pictures.size() != static_cast<size_t>(board.rows * board.columns) || board.words.empty())
    std::abort();
  for (int p : board.pictures)
    if (p < 1 || p > static_cast<int>(spec.items.size())) std::abort();
  const std::vector<bool> found(board.words.size(), false);
  for (size_t i = 0; i < board.words.size(); ++i) {
    const cw::PlacedWord& w = board.words[i];
    if (w.word.size() != static_cast<size_t>(spec.numItems) || w.cells.size() != w.word.size()) std::abort();
    cw::Selection run;
    for (size_t k = 0; k < w.cells.size(); ++k) {
      const cw::CellPos c = w.cells[k];
      if (c.row < 1 || c.row > board.rows || c.column < 1 || c.column > board.columns) std::abort();
      if (board.picture(c) != w.word[k]) std::abort();
      if (k == 0) {
        run.begin(c);
      } else if (!run.enter(c)) {
        std::abort();
      }
    }
    if (run.step && !spec.verticalAllowed && run.step->row != 0) std::abort();
    if (run.step && std::abs(run.step->row) + std::abs(run.step->column) != 1) std::abort();
    if (cw::findWord(board.words, found, w.word) != i) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::text(data, size);
  fuzz::putFile("fuzz/puzzles.xml", text);
  const std::unique_ptr<app::XmlElement> document = app::newParser().loadFile("fuzz/puzzles.xml");
  if (!document) return 0;
  // The same bytes always draw the same boards.
  std::mt19937 rng(static_cast<std::uint32_t>(std::hash<std::string_view>()(text)));
  const app::RandomDraw draw = [&rng](int lo, int hi) {
    return hi < lo ? lo : std::uniform_int_distribution<int>(lo, hi)(rng);
  };
  for (int level = 0; level <= kLevels; ++level)
    for (int number = 0; number <= kBoards; ++number) {
      const std::optional<cw::BoardSpec> spec = cw::readBoard(document.get(), level, number);
      if (!spec) continue;
      if (level < 1 || number < 1 || spec->rows > cw::kMaxSide || spec->columns > cw::kMaxSide) std::abort();
      const std::optional<cw::Board> board = cw::generateBoard(*spec, spec->verticalAllowed, draw);
      if (board) check(*spec, *board);
    }
  return 0;
}
