#pragma once
// The brick-breaker's level file: a JSON list of rows, each a list of cells,
// each cell an object whose `pId` (a whole number 1 to 8) places a block of
// that kind. Cells run in reading order over a board eight cells wide, the
// column counter advancing after every cell, empty or not, and not reset
// when a file row ends. Shared by the game, its level editor and the tests.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/geometry.h"

namespace app::arkanoid {

inline constexpr int kBoardColumns = 8;
inline constexpr int kKinds = 8;
inline constexpr float kBlockWidth = 132, kBlockHeight = 60;
inline constexpr float kFirstBlockX = -461, kFirstBlockY = -288.5f;

struct PlacedBlock {
  int kind = 0;  // 1 to 8
  int row = 0, column = 0;
  bool operator==(const PlacedBlock&) const = default;
};

struct LevelRead {
  std::vector<PlacedBlock> blocks;  // in reading order
  // What did not read: a level that is not a list, rows that are not lists
  // (skipped), `pId`s that are not kinds (empty places). Empty objects and
  // empty lists are plain empty cells.
  std::vector<std::string> problems;
};

// The kind a cell names, or nullopt for an empty place; `problem` tells
// whether the cell meant a block but named none.
std::optional<int> cellKind(const nlohmann::json& cell, bool* problem = nullptr);
LevelRead readLevel(const nlohmann::json& level);
// The block's centre from the play area's centre.
engine::Point blockCentre(int row, int column);
// "block<colour>.png" of the kind; empty outside 1 to 8.
std::string blockImage(int kind);

}  // namespace app::arkanoid
