#pragma once
// The word search opened from brindo's menu (progress under "brindo"),
// with finger runs over its cells and a way to point it at another
// puzzles file.
#include <string>
#include <vector>

#include "app/specialgames/standalone_fixture.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "specialgames/crosswords/crosswords.h"

namespace app::testing {

class CrosswordsTest : public StandaloneTest {
 protected:
  static constexpr int kFinger = 3;

  Crosswords* openFromTile(const std::string& progress = "") {
    return openTile("brindo", "series", progress) ? game() : nullptr;
  }
  Crosswords* game() { return screen<Crosswords>(); }

  // Began on the first cell, moved onto each next one, ended (or the end
  // given) on the last.
  void run(const std::vector<crosswords::CellPos>& cells, const std::string& end = "ended") {
    Crosswords* g = game();
    ASSERT_NE(g, nullptr);
    ASSERT_FALSE(cells.empty());
    const engine::Point first = g->cellCentre(cells.front());
    touch(kFinger, "began", first.x, first.y);
    for (size_t i = 1; i < cells.size(); ++i) {
      const engine::Point p = g->cellCentre(cells[i]);
      touch(kFinger, "moved", p.x, p.y);
    }
    const engine::Point last = g->cellCentre(cells.back());
    touch(kFinger, end, last.x, last.y);
  }
  // Until every cell has popped in and takes touches.
  void waitForCells() {
    Crosswords* g = game();
    if (!g) return;
    advance(Crosswords::kPopStepMs * static_cast<double>(g->pCells.size()) + Crosswords::kPopMs + 50);
  }
  // Every listed word of the board shown, each run from its first cell.
  void solveBoard() {
    Crosswords* g = game();
    ASSERT_TRUE(g && g->pBoard);
    waitForCells();
    const auto words = g->pBoard->words;
    for (const auto& w : words) run(w.cells);
  }
  // The next board starts once the old cells have shrunk.
  void waitForBoard() { advance(Crosswords::kShrinkMs + 100); }

  // Reads the puzzles from a documents file from the next board on, and
  // starts again at board 1 of the level.
  void restartWith(const std::string& puzzles, int level = 1) {
    Crosswords* g = game();
    ASSERT_NE(g, nullptr);
    writeDocument("puzzles.xml", puzzles);
    g->pPuzzlesFile = "puzzles.xml";
    g->pPuzzlesDir = engine::Dir::Documents;
    g->pBoardCounter = 0;
    g->startPuzzle(level);
  }

  void pressBack() {
    tapAt(centreOf(gBackButton->pDisplayGroup.get()));
    advance(BackButton::kSpringBackMs + 400);
  }
  int storedLevel() { return gProgressManager->getGameLevel("brindo", "series"); }
  bool completed() { return gProgressManager->isGameCompleted("brindo", "series").value_or(false); }
  size_t errorLines() {
    size_t n = 0;
    for (const auto& l : logs()) n += l.find("Error") != std::string::npos;
    return n;
  }
};

}  // namespace app::testing
