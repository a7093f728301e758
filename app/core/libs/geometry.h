#pragma once
// Small plane-geometry helpers: the side of a point relative to a line,
// the crossing of two segments, a line across the screen and operations on
// polygons given as flat lists x1, y1, x2, y2, ...
#include <optional>
#include <string_view>
#include <vector>

#include "engine/display.h"
#include "engine/geometry.h"

namespace app {

// "LEFT" when the cross product of b - a and p - a is positive, else "RIGHT".
std::string_view sideOfLine(engine::Point p, engine::Point a, engine::Point b);

// Where the segments p1-p2 and p3-p4 cross; nullopt when they do not, or
// when the lines are nearly parallel.
std::optional<engine::Point> segmentsCrossing(engine::Point p1, engine::Point p2, engine::Point p3, engine::Point p4);

struct FullWidthLineOptions {
  std::optional<engine::Color> color;  // white when absent
  std::optional<float> strokeWidth;    // 2 when absent
};
// A line through a and b across the whole content width (across the whole
// height when a and b lie on one vertical).
engine::Ref<engine::Line> newFullWidthLine(engine::Group* parent, engine::Point a, engine::Point b,
                                           const FullWidthLineOptions& options = {});

// Moves the polygon so that its bounding box is centred on (0, 0), then
// scales every coordinate; changes the list in place and returns it.
std::vector<float>& centerPolygon(std::vector<float>& flat, float scale);

// Every s-th point from the first, s = floor(points / m) when m is below
// the point count, else 1.
std::vector<float> thinPolygon(const std::vector<float>& flat, int m);

}  // namespace app
