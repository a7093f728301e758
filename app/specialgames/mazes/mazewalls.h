#pragma once
// The finger maze's wall records: a wall runs from the midpoint of its
// starting end (x, y, offsets from the picture's centre) along `rotation`
// (degrees, clockwise on screen) for `width` units, `height` thick. The
// maze reads them and its wall editor writes them.
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/geometry.h"

namespace app::mazes {

// Thinner or shorter walls cannot make a solid shape.
inline constexpr float kMinWallSide = 0.3f;

struct WallRecord {
  float x = 0, y = 0, width = 0, height = 0, rotation = 0;
};

// The wall's corners: both ends of the one long side, then the other.
std::array<engine::Point, 4> rectWorldCoordinates(const WallRecord& wall);

struct WallsRead {
  std::vector<WallRecord> walls;
  std::vector<std::string> problems;  // one line per record left out
  bool decoded = false;               // a list at all
};
// Records with a missing or non-number member, or a side under
// kMinWallSide, are left out, each with a problem naming it.
WallsRead readWalls(const nlohmann::json& json);
nlohmann::json wallsToJson(const std::vector<WallRecord>& walls);

}  // namespace app::mazes
