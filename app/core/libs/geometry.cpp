#include "core/libs/geometry.h"

#include <cmath>

#include "engine/log.h"
#include "engine/runtime.h"

namespace app {

std::string_view sideOfLine(engine::Point p, engine::Point a, engine::Point b) {
  const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  return cross > 0 ? "LEFT" : "RIGHT";
}

std::optional<engine::Point> segmentsCrossing(engine::Point p1, engine::Point p2, engine::Point p3, engine::Point p4) {
  if (sideOfLine(p1, p3, p4) == sideOfLine(p2, p3, p4)) return std::nullopt;
  if (sideOfLine(p3, p1, p2) == sideOfLine(p4, p1, p2)) return std::nullopt;
  const float d = (p1.x - p2.x) * (p3.y - p4.y) - (p1.y - p2.y) * (p3.x - p4.x);
  if (std::fabs(d) < 0.01f) return std::nullopt;
  const float a = p1.x * p2.y - p1.y * p2.x;
  const float b = p3.x * p4.y - p3.y * p4.x;
  return engine::Point{(a * (p3.x - p4.x) - (p1.x - p2.x) * b) / d, (a * (p3.y - p4.y) - (p1.y - p2.y) * b) / d};
}

engine::Ref<engine::Line> newFullWidthLine(engine::Group* parent, engine::Point a, engine::Point b,
                                           const FullWidthLineOptions& options) {
  const auto& content = engine::rt().content();
  engine::Point from, to;
  if (a.x == b.x) {
    from = {a.x, 0};
    to = {a.x, content.height};
  } else {
    const float slope = (b.y - a.y) / (b.x - a.x);
    from = {0, a.y - slope * a.x};
    to = {content.width, a.y + slope * (content.width - a.x)};
  }
  auto line = engine::newLine(parent, from, to);
  if (line) {
    line->color = options.color.value_or(engine::Color{1, 1, 1, 1});
    line->strokeWidth = options.strokeWidth.value_or(2.0f);
  }
  return line;
}

std::vector<float>& centerPolygon(std::vector<float>& flat, float scale) {
  if (flat.size() < 2) return flat;
  engine::Bounds box;
  for (size_t i = 0; i + 1 < flat.size(); i += 2) box.add(flat[i], flat[i + 1]);
  const float cx = (box.xMin + box.xMax) / 2, cy = (box.yMin + box.yMax) / 2;
  for (size_t i = 0; i + 1 < flat.size(); i += 2) {
    flat[i] = (flat[i] - cx) * scale;
    flat[i + 1] = (flat[i + 1] - cy) * scale;
  }
  return flat;
}

std::vector<float> thinPolygon(const std::vector<float>& flat, int m) {
  const int points = static_cast<int>(flat.size() / 2);
  if (m <= 0) {
    engine::log("[Geometry] - Error: cannot thin a polygon to " + std::to_string(m) + " points");
    return flat;
  }
  const int step = m < points ? points / m : 1;
  std::vector<float> out;
  for (int i = 0; i < points; i += step) {
    out.push_back(flat[2 * i]);
    out.push_back(flat[2 * i + 1]);
  }
  return out;
}

}  // namespace app
