/*
 * Lets a wall be painted cell by cell and keeps it on disk. pCells holds the truth: a tap changes
 * a cell's kind, showBlock redraws that cell from it, and save writes the whole grid. create
 * builds the frames and the palette before it selects a colour and loads the saved wall, since
 * both steps work on those objects.
 */
#include "specialgames/arkanoid/leveleditor.h"

#include "engine/log.h"
#include "engine/runtime.h"
#include "specialgames/arkanoid/arkanoid.h"
#include "specialgames/arkanoid/arkanoidlevel.h"

namespace app {
namespace {

constexpr const char* kTag = "[Arkanoid Editor]";

// Reports the touch as handled and does nothing else; the cells, blocks and swatches act on taps.
bool swallow(engine::Event&) { return true; }

}  // namespace

ArkanoidLevelEditor::ArkanoidLevelEditor() : file_(kFileName, kTag) {}
ArkanoidLevelEditor::~ArkanoidLevelEditor() = default;

void ArkanoidLevelEditor::create(engine::SceneEvent&) {
  const engine::ContentArea& area = engine::rt().content();
  const float cx = area.width / 2, cy = area.height / 2;
  engine::Group* root = view();

  auto background = engine::newImage(root, Arkanoid::kBackground, Arkanoid::kBackgroundWidth, Arkanoid::kBackgroundHeight);
  background->x = cx;
  background->y = cy;

  playArea_ = engine::newGroup(root);
  engine::Group* play = playArea_.get();
  play->x = cx + kPlayAreaDx;
  play->y = cy;
  engine::newImage(play, std::string(Arkanoid::kFolder) + "gamebg.png", Arkanoid::kPlayAreaWidth,
                   Arkanoid::kPlayAreaHeight);

  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      // The position comes from the same function the game uses, so a painted block has the same
      // place in the play area there.
      const engine::Point at = arkanoid::blockCentre(r, c);
      auto frame = engine::newRect(play, at.x, at.y, arkanoid::kBlockWidth, arkanoid::kBlockHeight);
      frame->setFillColor(1, 1, 1);
      frame->setStrokeColor(0, 0, 0);
      frame->strokeWidth = 2;
      frame->name = "cell" + std::to_string(r + 1) + "_" + std::to_string(c + 1);
      frame->addEventListener("tap", [this, r, c](engine::Event&) {
        onPaintBlock(r, c);
        return true;
      });
      frame->addEventListener("touch", swallow);
      pCells[r][c].frame = frame;
    }

  for (int kind = 1; kind <= 8; ++kind) {
    auto swatch = engine::newImage(root, std::string(Arkanoid::kFolder) + arkanoid::blockImage(kind),
                                   arkanoid::kBlockWidth, arkanoid::kBlockHeight);
    swatch->x = cx + kPaletteDx;
    // Kind 1 sits at -230 and kind 8 at -230 + 7 * 75 = 295 from the screen's middle.
    swatch->y = cy + kPaletteTop + kPaletteStep * static_cast<float>(kind - 1);
    swatch->name = "palette" + std::to_string(kind);
    swatch->addEventListener("tap", [this, kind](engine::Event&) {
      selectColor(kind);
      return true;
    });
    swatch->addEventListener("touch", swallow);
    pPalette[static_cast<size_t>(kind - 1)] = swatch;
  }
  selectColor(1);
  loadSaved();
}

void ArkanoidLevelEditor::show(engine::SceneEvent& e) {
  if (e.phase == "will") engine::rt().scenes().removeHidden();
}

// Fills the cells from the saved file. Whatever the grid cannot hold or cellKind rejects is left
// out, and file_ is told that the file was only partly read. Short files are no problem: three
// rows of eight simply leave the fourth row empty.
void ArkanoidLevelEditor::loadSaved() {
  std::optional<nlohmann::json> saved = file_.read();
  if (!saved) return;
  if (!saved->is_array()) {
    file_.markPartlyUnread();
    return;
  }
  bool partly = saved->size() > static_cast<size_t>(kRows);
  for (int r = 0; r < kRows && r < static_cast<int>(saved->size()); ++r) {
    const nlohmann::json& row = (*saved)[static_cast<size_t>(r)];
    if (!row.is_array()) {
      partly = true;
      continue;
    }
    if (row.size() > static_cast<size_t>(kColumns)) partly = true;
    for (int c = 0; c < kColumns && c < static_cast<int>(row.size()); ++c) {
      bool problem = false;
      // Cells are taken by their row and column in the file, without the running column count of
      // readLevel. The two agree on files written by grid, whose rows are all eight cells long.
      pCells[r][c].kind = arkanoid::cellKind(row[static_cast<size_t>(c)], &problem);
      partly = partly || problem;
      showBlock(r, c);
    }
  }
  if (partly) file_.markPartlyUnread();
}

// Redraws every swatch, so the one selected before shrinks and dims without having to be
// remembered.
void ArkanoidLevelEditor::selectColor(int kind) {
  if (kind < 1 || kind > 8) return;
  pSelected = kind;
  for (int k = 1; k <= 8; ++k) {
    engine::Image* swatch = pPalette[static_cast<size_t>(k - 1)].get();
    if (!swatch) continue;
    const bool selected = k == kind;
    swatch->alpha = selected ? 1.f : kUnselectedAlpha;
    swatch->xScale = swatch->yScale = selected ? 1.f : kUnselectedScale;
  }
}

void ArkanoidLevelEditor::showBlock(int row, int column) {
  Cell& cell = pCells[row][column];
  // The old image goes first in every case, so an emptied cell shows its frame again and a
  // refilled one never carries two blocks.
  if (engine::Image* old = cell.block.get()) old->removeSelf();
  cell.block.reset();
  engine::Rect* frame = cell.frame.get();
  if (!cell.kind || !frame) return;
  cell.block = engine::newImage(playArea_.get(), std::string(Arkanoid::kFolder) + arkanoid::blockImage(*cell.kind),
                                arkanoid::kBlockWidth, arkanoid::kBlockHeight);
  // The block takes its position from the frame, which therefore has to exist before a cell can be
  // shown.
  cell.block->x = frame->x;
  cell.block->y = frame->y;
  cell.block->name = "block";
  // It covers the frame, so it takes the taps.
  cell.block->addEventListener("tap", [this, row, column](engine::Event&) {
    onPaintBlock(row, column);
    return true;
  });
  cell.block->addEventListener("touch", swallow);
}

void ArkanoidLevelEditor::onPaintBlock(int row, int column) {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return;
  Cell& cell = pCells[row][column];
  // The kind changes first, because showBlock and save both read it. With kind 5 selected, a cell
  // of kind 3 needs two taps to become 5: one to empty it and one to fill it.
  if (cell.kind)
    cell.kind.reset();
  else
    cell.kind = pSelected;
  showBlock(row, column);
  save();
}

nlohmann::json ArkanoidLevelEditor::grid() const {
  nlohmann::json rows = nlohmann::json::array();
  for (const auto& cells : pCells) {
    nlohmann::json row = nlohmann::json::array();
    for (const Cell& cell : cells) {
      // An empty cell is written as an empty object instead of being left out. It keeps the later
      // cells in their columns, and cellKind reads it back as empty without a problem.
      nlohmann::json value = nlohmann::json::object();
      if (cell.kind) value["pId"] = *cell.kind;
      row.push_back(std::move(value));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

bool ArkanoidLevelEditor::save() { return file_.save(grid()); }

}  // namespace app
