/*
 * Converts wall records from and to JSON and works out the corners of a wall's rectangle. Reading
 * judges each record by itself, so a bad one costs only itself and adds a line to the problems,
 * and writing produces the same five members that reading demands. The functions share no state
 * and leave the coordinates unshifted.
 */
#include "specialgames/mazes/mazewalls.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace app::mazes {

std::array<engine::Point, 4> rectWorldCoordinates(const WallRecord& wall) {
  const float r = wall.rotation * std::numbers::pi_v<float> / 180.f;
  const float c = std::cos(r), s = std::sin(r), h = wall.height / 2, w = wall.width;
  // A wall at (0, 0), 100 wide, 10 high and turned by 90 degrees has s = 1, c = 0 and h = 5: the
  // corners are (5, 0), (5, 100), (-5, 100) and (-5, 0).
  const engine::Point p1{wall.x + h * s, wall.y - h * c};
  const engine::Point p4{wall.x - h * s, wall.y + h * c};
  return {p1, {p1.x + w * c, p1.y + w * s}, {p4.x + w * c, p4.y + w * s}, p4};
}

WallsRead readWalls(const nlohmann::json& json) {
  WallsRead read;
  if (!json.is_array()) {
    read.problems.push_back("not a list of walls");
    return read;
  }
  read.decoded = true;
  static constexpr const char* kMembers[] = {"x", "y", "width", "height", "rotation"};
  for (size_t i = 0; i < json.size(); ++i) {
    const nlohmann::json& record = json[i];
    const std::string label = "wall " + std::to_string(i + 1) + " " + record.dump();
    float values[5] = {};
    bool ok = record.is_object();
    // The loop stops at the first bad member, and a record that is no object never enters it.
    for (int m = 0; ok && m < 5; ++m) {
      auto it = record.find(kMembers[m]);
      // Beyond a float's range a number would turn infinite when kept.
      ok = it != record.end() && it->is_number() && std::isfinite(it->get<double>()) &&
           std::fabs(it->get<double>()) <= std::numeric_limits<float>::max();
      if (ok) values[m] = it->get<float>();
    }
    if (!ok) {
      read.problems.push_back(label + " left out: x, y, width, height and rotation must be numbers");
      continue;
    }
    const WallRecord wall{values[0], values[1], values[2], values[3], values[4]};
    if (std::fabs(wall.width) < kMinWallSide || std::fabs(wall.height) < kMinWallSide) {
      read.problems.push_back(label + " left out: too thin to be solid");
      continue;
    }
    read.walls.push_back(wall);
  }
  return read;
}

namespace {

// Whole numbers are written as such ("200", not "200.0").
nlohmann::json number(float v) {
  // The bound keeps the cast within the range of long long; larger values, infinity and NaN are
  // passed on as floats.
  if (std::fabs(v) < 1e9f && v == std::round(v)) return static_cast<long long>(v);
  return v;
}

}  // namespace

nlohmann::json wallsToJson(const std::vector<WallRecord>& walls) {
  // An explicit array makes an empty list come out as [], where a default json value would be null
  // and readWalls would refuse it.
  nlohmann::json list = nlohmann::json::array();
  for (const WallRecord& w : walls)
    list.push_back({{"x", number(w.x)},
                    {"y", number(w.y)},
                    {"width", number(w.width)},
                    {"height", number(w.height)},
                    {"rotation", number(w.rotation)}});
  return list;
}

}  // namespace app::mazes
