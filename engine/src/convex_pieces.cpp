#include <cmath>
#include <numbers>

#include "engine/log.h"
#include "engine/outline.h"

namespace engine {
namespace {

// Stricter than the fault check, so that a merged piece never lands on
// its edge.
constexpr float kCollinear = 1e-3f;

float cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool nearlyStraight(Point a, Point b, Point c, float tolerance) {
  return std::fabs(cross(a, b, c)) <= tolerance * distance(a, b) * distance(b, c);
}

// Whether segments ab and cd meet (touching counts).
bool segmentsMeet(Point a, Point b, Point c, Point d) {
  const float d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  auto onSegment = [](Point p, Point q, Point r) {  // r on pq, given collinear
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) || (d3 == 0 && onSegment(a, b, c)) ||
         (d4 == 0 && onSegment(a, b, d));
}

bool selfCrossing(const std::vector<Point>& v) {
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbours share a corner
      if (segmentsMeet(v[i], v[(i + 1) % n], v[j], v[(j + 1) % n])) return true;
    }
  return false;
}

// Drops corners too close to the previous one and corners on a straight
// line, until none is left to drop.
std::vector<Point> cleaned(std::vector<Point> v, float slop) {
  bool changed = true;
  while (changed && v.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < v.size() && v.size() >= 3; ++i) {
      const size_t n = v.size();
      const Point prev = v[(i + n - 1) % n], here = v[i], next = v[(i + 1) % n];
      if (distance(prev, here) <= 2 * slop || nearlyStraight(prev, here, next, kCollinear)) {
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
        --i;
      }
    }
  }
  return v;
}

bool strictlyConvex(const std::vector<Point>& pts, const std::vector<int>& loop) {
  const size_t n = loop.size();
  for (size_t i = 0; i < n; ++i) {
    const Point a = pts[loop[i]], b = pts[loop[(i + 1) % n]], c = pts[loop[(i + 2) % n]];
    if (cross(a, b, c) <= kCollinear * distance(a, b) * distance(b, c)) return false;
  }
  return true;
}

// The union of two pieces sharing the side a-b (a then b in `first`), or
// an empty list when they share none.
std::vector<int> joined(const std::vector<int>& first, const std::vector<int>& second) {
  const size_t n = first.size(), m = second.size();
  for (size_t i = 0; i < n; ++i) {
    const int a = first[i], b = first[(i + 1) % n];
    for (size_t j = 0; j < m; ++j) {
      if (second[j] != b || second[(j + 1) % m] != a) continue;
      std::vector<int> out;
      for (size_t k = 0; k < n; ++k) out.push_back(first[(i + 1 + k) % n]);  // b ... a
      for (size_t k = 2; k < m; ++k) out.push_back(second[(j + k) % m]);     // after a, before b
      return out;
    }
  }
  return {};
}

}  // namespace

std::optional<std::string> convexPolygonFault(const std::vector<Point>& v, float slop, float minArea) {
  const int n = static_cast<int>(v.size());
  if (n < 3 || n > 8) return "a polygon needs 3 to 8 corners, not " + std::to_string(n);
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (distance(v[i], v[j]) <= slop) return "polygon corners closer than the slop";
  int sign = 0;
  float area = 0;
  for (int i = 0; i < n; ++i) {
    const Point o = v[i], a = v[(i + 1) % n], b = v[(i + 2) % n];
    // Relative to the sides' lengths, so collinear corners count at any size.
    if (nearlyStraight(o, a, b, 1e-4f)) return "polygon with collinear corners";
    const int s = cross(o, a, b) > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return "polygon not convex";
    sign = s;
    area += o.x * a.y - a.x * o.y;
  }
  if (std::fabs(area) * 0.5f <= minArea) return "polygon without area";
  // A side winding twice around also keeps every turn one way.
  float turn = 0;
  for (int i = 0; i < n; ++i) {
    const Point a = v[i], b = v[(i + 1) % n], c = v[(i + 2) % n];
    const float d1x = b.x - a.x, d1y = b.y - a.y, d2x = c.x - b.x, d2y = c.y - b.y;
    turn += std::atan2(d1x * d2y - d1y * d2x, d1x * d2x + d1y * d2y);
  }
  if (std::fabs(std::fabs(turn) - 2 * std::numbers::pi_v<float>) > 0.01f) return "polygon not convex";
  return std::nullopt;
}

std::vector<std::vector<Point>> convexPieces(const std::vector<Point>& polygon, float slop) {
  for (const Point& p : polygon)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      log("[Physics] - Error: outline with a number that is not finite: no pieces");
      return {};
    }
  const std::vector<Point> pts = cleaned(polygon, slop);
  if (pts.size() < 3) {
    log("[Physics] - Error: outline without 3 usable corners: no pieces");
    return {};
  }
  if (selfCrossing(pts)) {
    log("[Physics] - Error: outline whose sides cross: no pieces");
    return {};
  }
  const std::vector<int> triangles = triangulate(pts);
  std::vector<std::vector<int>> pieces;
  for (size_t i = 0; i + 2 < triangles.size(); i += 3)
    pieces.push_back({triangles[i], triangles[i + 1], triangles[i + 2]});

  // Greedy merging of neighbours while the union stays convex and small.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < pieces.size() && !merged; ++i)
      for (size_t j = i + 1; j < pieces.size() && !merged; ++j) {
        if (pieces[i].size() + pieces[j].size() - 2 > 8) continue;
        std::vector<int> both = joined(pieces[i], pieces[j]);
        if (both.empty() || !strictlyConvex(pts, both)) continue;
        pieces[i] = std::move(both);
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
      }
  }

  std::vector<std::vector<Point>> out;
  int dropped = 0;
  for (const auto& piece : pieces) {
    std::vector<Point> corners;
    for (int k : piece) corners.push_back(pts[k]);
    if (convexPolygonFault(corners, slop)) {
      ++dropped;  // a sliver of ear clipping: nothing to collide with
      continue;
    }
    out.push_back(std::move(corners));
  }
  if (dropped > 0) log("[Physics] outline: " + std::to_string(dropped) + " sliver piece(s) left out");
  return out;
}

}  // namespace engine
