/*
 * Turns a level's JSON into placed blocks, and a block's kind and place into an image name and a
 * position. readLevel passes each cell to cellKind and collects complaints without stopping, so
 * one bad cell or row does not lose the rest of the wall.
 */
#include "specialgames/arkanoid/arkanoidlevel.h"

#include <array>
#include <cmath>

namespace app::arkanoid {

std::optional<int> cellKind(const nlohmann::json& cell, bool* problem) {
  if (problem) *problem = false;
  if (!cell.is_object()) {
    // The JSON package writes an empty record as an empty list.
    if (problem) *problem = !(cell.is_array() && cell.empty());
    return std::nullopt;
  }
  auto id = cell.find("pId");
  if (id == cell.end()) return std::nullopt;
  if (id->is_number()) {
    const double v = id->get<double>();
    // Whole numbers stored as decimals count too: 3.0 gives kind 3, while 2.5, 0, 9 or the text
    // "3" is reported as a problem.
    if (std::floor(v) == v && v >= 1 && v <= kKinds) return static_cast<int>(v);
  }
  if (problem) *problem = true;
  return std::nullopt;
}

LevelRead readLevel(const nlohmann::json& level) {
  LevelRead out;
  if (!level.is_array()) {
    out.problems.push_back("the level is not a list of rows");
    return out;
  }
  int row = 0, column = 0;
  for (size_t r = 0; r < level.size(); ++r) {
    const nlohmann::json& cells = level[r];
    if (!cells.is_array()) {
      out.problems.push_back("row " + std::to_string(r + 1) + " is not a list; skipped");
      continue;
    }
    for (size_t c = 0; c < cells.size(); ++c) {
      bool problem = false;
      if (std::optional<int> kind = cellKind(cells[c], &problem)) out.blocks.push_back({*kind, row, column});
      if (problem)
        out.problems.push_back("row " + std::to_string(r + 1) + ", cell " + std::to_string(c + 1) +
                               " names no block kind; left empty");
      // Two file rows of five cells fill columns 0 to 7 of board row 0 and columns 0 and 1 of row
      // 1. A skipped row does not move the counters.
      if (++column == kBoardColumns) {
        column = 0;
        ++row;
      }
    }
  }
  return out;
}

engine::Point blockCentre(int row, int column) {
  // Row 1, column 2 gives (-461 + 264, -288.5 + 60) = (-197, -228.5).
  return {kFirstBlockX + kBlockWidth * static_cast<float>(column), kFirstBlockY + kBlockHeight * static_cast<float>(row)};
}

std::string blockImage(int kind) {
  static constexpr std::array<const char*, kKinds> kColours = {"red",    "pink",  "lightblue", "darkblue",
                                                               "purple", "green", "orange",    "yellow"};
  if (kind < 1 || kind > kKinds) return {};
  return std::string("block") + kColours[static_cast<size_t>(kind - 1)] + ".png";
}

}  // namespace app::arkanoid
