#include "drawing_outline.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {

constexpr int kBezierPoints = 5;  // inside points a segment, as the app makes them

using Path = std::vector<std::pair<double, double>>;

std::optional<std::vector<double>> numbers(const nlohmann::json& v, size_t n) {
  if (!v.is_array() || v.size() != n) return std::nullopt;
  std::vector<double> out;
  for (const auto& x : v) {
    if (!x.is_number()) return std::nullopt;
    out.push_back(x.get<double>());
  }
  return out;
}

Path pathOf(const nlohmann::json& shape) {
  Path p;
  if (!shape.is_array()) return p;
  for (const auto& entry : shape) {
    if (!entry.is_object()) continue;
    for (const auto& [key, value] : entry.items()) {
      if (key == "line") {
        if (auto n = numbers(value, 4)) {
          if (p.empty()) p.emplace_back((*n)[0], (*n)[1]);
          p.emplace_back((*n)[2], (*n)[3]);
        }
      } else if (key == "bezier") {
        if (auto n = numbers(value, 8)) {
          const auto& q = *n;
          if (p.empty()) p.emplace_back(q[0], q[1]);
          for (int k = 1; k <= kBezierPoints + 1; ++k) {
            const double t = static_cast<double>(k) / (kBezierPoints + 1), u = 1 - t;
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            p.emplace_back(a * q[0] + b * q[2] + c * q[4] + d * q[6], a * q[1] + b * q[3] + c * q[5] + d * q[7]);
          }
        }
      }
    }
  }
  return p;
}

}  // namespace

std::optional<std::vector<ImageSpec::Bar>> drawingOutline(const nlohmann::json& drawing, double width, Colour colour) {
  if (!drawing.is_array()) return std::nullopt;
  std::vector<Path> paths;
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (const auto& shape : drawing) {
    Path p = pathOf(shape);
    if (p.size() < 2) continue;
    for (const auto& [x, y] : p) {
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
    paths.push_back(std::move(p));
  }
  std::vector<ImageSpec::Bar> bars;
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  for (const Path& p : paths)
    for (size_t i = 0; i + 1 < p.size(); ++i) {
      const double ax = p[i].first - cx, ay = p[i].second - cy;
      const double dx = p[i + 1].first - p[i].first, dy = p[i + 1].second - p[i].second;
      const double len = std::hypot(dx, dy);
      if (len <= 0) continue;
      // Each bar reaches half its thickness past both ends, so corners join.
      const double ux = dx / len, uy = dy / len;
      bars.push_back({ax - ux * width / 2, ay - uy * width / 2, len + width, width,
                      std::atan2(dy, dx) * 180 / 3.14159265358979, colour});
    }
  return bars;
}

}  // namespace contentgen
