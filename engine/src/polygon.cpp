#include <cmath>
#include <string>

#include "engine/display.h"
#include "engine/log.h"
#include "engine/outline.h"

namespace engine {
namespace {

float cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool inTriangle(Point p, Point a, Point b, Point c) {
  float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
  bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

// Corner visits and corner-in-ear tests one triangulation may make: enough
// for any outline drawn by hand, far below a second. Past it (thousands of
// corners in a spiral) the rest is fanned.
constexpr long long kTriangulationBudget = 1LL << 22;

}  // namespace

// Ear clipping; bounded so that self-intersecting input still ends, and so
// that no outline takes seconds.
std::vector<int> triangulate(const std::vector<Point>& pts) {
  std::vector<int> out;
  int n = static_cast<int>(pts.size());
  if (n < 3) return out;
  std::vector<int> idx(n);
  float area = 0;
  for (int i = 0; i < n; ++i) {
    const Point &a = pts[i], &b = pts[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  for (int i = 0; i < n; ++i) idx[i] = area > 0 ? i : n - 1 - i;
  long long work = 0;
  auto fanTheRest = [&] {
    for (size_t i = 1; i + 1 < idx.size(); ++i) out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
  };
  while (idx.size() > 3) {
    int m = static_cast<int>(idx.size());
    bool clipped = false;
    for (int i = 0; i < m && work <= kTriangulationBudget; ++i) {
      ++work;
      int i0 = idx[(i + m - 1) % m], i1 = idx[i], i2 = idx[(i + 1) % m];
      Point a = pts[i0], b = pts[i1], c = pts[i2];
      if (cross(a, b, c) <= 0) continue;  // reflex
      bool ear = true;
      for (int j = 0; j < m && ear; ++j) {
        int k = idx[j];
        if (k == i0 || k == i1 || k == i2) continue;
        ++work;
        if (inTriangle(pts[k], a, b, c)) ear = false;
      }
      if (!ear) continue;
      out.insert(out.end(), {i0, i1, i2});
      idx.erase(idx.begin() + i);
      clipped = true;
      break;
    }
    if (!clipped) {
      // Degenerate input, or the work ran out.
      if (work > kTriangulationBudget)
        log("[Display] - Error: a polygon of " + std::to_string(n) + " corners is too costly to cut into ears; " +
            std::to_string(idx.size()) + " of them are fanned");
      fanTheRest();
      return out;
    }
  }
  if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
  return out;
}

Polygon::Polygon(std::vector<Point> vertices) : vertices_(std::move(vertices)) {
  for (const Point& p : vertices_) box_.add(p.x, p.y);
  triangles_ = triangulate(vertices_);
}

Point Polygon::offset() const {
  // Points are placed so that the anchor point of their bounding box lies on the origin.
  if (box_.empty()) return {0, 0};
  return {-(box_.xMin + box_.width() * anchorX), -(box_.yMin + box_.height() * anchorY)};
}

Bounds Polygon::localBounds() const { return anchoredRect(box_.width(), box_.height()); }

bool Polygon::hitTest(float cx, float cy) const {
  Point p = contentToLocal(cx, cy);
  Point o = offset();
  p = {p.x - o.x, p.y - o.y};
  bool inside = false;
  size_t n = vertices_.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Point &a = vertices_[i], &b = vertices_[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

}  // namespace engine
