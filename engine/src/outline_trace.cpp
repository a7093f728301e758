#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "engine/outline.h"

namespace engine {
namespace {

float cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

float distanceToSegment(Point p, Point a, Point b) {
  const float ex = b.x - a.x, ey = b.y - a.y, len2 = ex * ex + ey * ey;
  const float t = len2 > 0 ? std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / len2, 0.f, 1.f) : 0.f;
  return std::hypot(p.x - a.x - ex * t, p.y - a.y - ey * t);
}

void simplify(const std::vector<Point>& v, size_t from, size_t to, float tolerance, std::vector<bool>& keep) {
  if (to <= from + 1) return;
  float worst = -1;
  size_t at = from;
  for (size_t i = from + 1; i < to; ++i) {
    const float d = distanceToSegment(v[i], v[from], v[to]);
    if (d > worst) {
      worst = d;
      at = i;
    }
  }
  if (worst <= tolerance) return;
  keep[at] = true;
  simplify(v, from, at, tolerance, keep);
  simplify(v, at, to, tolerance, keep);
}

// Douglas-Peucker on a closed loop, cut at its first point and the point
// farthest from it.
std::vector<Point> simplified(const std::vector<Point>& loop, float tolerance) {
  const size_t n = loop.size();
  size_t far = 0;
  float best = -1;
  for (size_t i = 1; i < n; ++i) {
    const float d = std::hypot(loop[i].x - loop[0].x, loop[i].y - loop[0].y);
    if (d > best) {
      best = d;
      far = i;
    }
  }
  std::vector<Point> closed(loop);
  closed.push_back(loop[0]);
  std::vector<bool> keep(closed.size(), false);
  keep[0] = keep[far] = true;
  simplify(closed, 0, far, tolerance, keep);
  simplify(closed, far, n, tolerance, keep);
  std::vector<Point> out;
  for (size_t i = 0; i < n; ++i)
    if (keep[i]) out.push_back(loop[i]);
  return out;
}

bool crossesItself(const std::vector<Point>& v) {
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      const Point a = v[i], b = v[(i + 1) % n], c = v[j], d = v[(j + 1) % n];
      const float d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
      if (d1 * d2 <= 0 && d3 * d4 <= 0 && (d1 != 0 || d2 != 0 || d3 != 0 || d4 != 0)) return true;
    }
  return false;
}

bool inside(Point p, const std::vector<Point>& loop) {
  bool in = false;
  for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
    const Point &a = loop[i], &b = loop[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

}  // namespace

std::vector<std::vector<Point>> traceOpaqueOutline(const ImageSource& picture, float cellPixels,
                                                   float alphaThreshold) {
  const int w = picture.width, h = picture.height;
  if (!picture.valid() || picture.pixels.size() < static_cast<size_t>(w) * h * 4) return {};
  const int cell = std::max(1, static_cast<int>(std::lround(std::isfinite(cellPixels) ? cellPixels : 8)));
  const float threshold = std::isfinite(alphaThreshold) ? std::clamp(alphaThreshold, 0.f, 1.f) : 0.5f;
  const int cols = (w + cell - 1) / cell, rows = (h + cell - 1) / cell;

  // Cells with at least half their pixels opaque, on a ring of empty cells
  // so that every loop closes inside the grid.
  const int gw = cols + 2, gh = rows + 2;
  std::vector<std::uint8_t> solid(static_cast<size_t>(gw) * gh, 0);
  bool any = false;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      int opaque = 0, all = 0;
      for (int y = r * cell; y < std::min(h, (r + 1) * cell); ++y)
        for (int x = c * cell; x < std::min(w, (c + 1) * cell); ++x) {
          ++all;
          opaque += picture.pixels[(static_cast<size_t>(y) * w + x) * 4 + 3] > threshold * 255;
        }
      if (opaque * 2 >= all && opaque > 0) {
        solid[static_cast<size_t>(r + 1) * gw + c + 1] = 1;
        any = true;
      }
    }
  if (!any) return {};
  auto at = [&](int i, int j) { return solid[static_cast<size_t>(j) * gw + i] != 0; };
  // Centre of padded column i / row j, and the boundary before it.
  auto centreX = [&](int i) { return (static_cast<float>((i - 1) * cell) + std::min(w, i * cell)) / 2; };
  auto centreY = [&](int j) { return (static_cast<float>((j - 1) * cell) + std::min(h, j * cell)) / 2; };
  auto edgeX = [&](int i) { return static_cast<float>(std::clamp(i * cell - cell, 0, w)); };
  auto edgeY = [&](int j) { return static_cast<float>(std::clamp(j * cell - cell, 0, h)); };

  // Crossing points: on the side between samples (i, j) and (i + 1, j)
  // (horizontal, even ids) or (i, j) and (i, j + 1) (vertical, odd ids).
  auto horizontal = [&](int i, int j) { return (static_cast<std::int64_t>(j) * gw + i) * 2; };
  auto vertical = [&](int i, int j) { return (static_cast<std::int64_t>(j) * gw + i) * 2 + 1; };
  auto pointOf = [&](std::int64_t id) {
    const std::int64_t k = id / 2;
    const int i = static_cast<int>(k % gw), j = static_cast<int>(k / gw);
    return id % 2 == 0 ? Point{edgeX(i + 1), centreY(j)} : Point{centreX(i), edgeY(j + 1)};
  };
  std::map<std::int64_t, std::vector<std::int64_t>> links;
  auto link = [&](std::int64_t a, std::int64_t b) {
    links[a].push_back(b);
    links[b].push_back(a);
  };
  for (int j = 0; j + 1 < gh; ++j)
    for (int i = 0; i + 1 < gw; ++i) {
      const int mask = (at(i, j) ? 1 : 0) | (at(i + 1, j) ? 2 : 0) | (at(i + 1, j + 1) ? 4 : 0) |
                       (at(i, j + 1) ? 8 : 0);
      const std::int64_t T = horizontal(i, j), B = horizontal(i, j + 1), L = vertical(i, j), R = vertical(i + 1, j);
      switch (mask) {
        case 1: case 14: link(T, L); break;
        case 2: case 13: link(T, R); break;
        case 3: case 12: link(L, R); break;
        case 4: case 11: link(R, B); break;
        case 6: case 9: link(T, B); break;
        case 7: case 8: link(L, B); break;
        // Cells meeting at a corner only stay apart.
        case 5: link(T, L); link(R, B); break;
        case 10: link(T, R); link(L, B); break;
        default: break;
      }
    }

  std::vector<std::vector<Point>> loops;
  std::map<std::int64_t, bool> seen;
  for (const auto& [start, next] : links) {
    if (seen[start]) continue;
    std::vector<Point> loop;
    std::int64_t previous = -1, here = start;
    while (!seen[here]) {
      seen[here] = true;
      loop.push_back(pointOf(here));
      const auto& ends = links[here];
      const std::int64_t to = ends[0] != previous ? ends[0] : ends[1];
      previous = here;
      here = to;
    }
    // Straight runs first, then within half a cell where that stays simple.
    std::vector<Point> exact;
    for (size_t i = 0; i < loop.size(); ++i) {
      const Point a = loop[(i + loop.size() - 1) % loop.size()], b = loop[i], c = loop[(i + 1) % loop.size()];
      if (cross(a, b, c) != 0) exact.push_back(b);
    }
    if (exact.size() < 3) continue;
    std::vector<Point> fewer = simplified(exact, cell / 2.0f);
    loops.push_back(fewer.size() >= 3 && !crossesItself(fewer) ? fewer : exact);
  }

  // Holes and islands within holes lie inside another loop.
  std::vector<std::vector<Point>> outer;
  for (size_t i = 0; i < loops.size(); ++i) {
    bool enclosed = false;
    for (size_t j = 0; j < loops.size() && !enclosed; ++j)
      if (i != j && inside(loops[i][0], loops[j])) enclosed = true;
    if (!enclosed) outer.push_back(loops[i]);
  }
  return outer;
}

ImageSource loadImagePixels(const std::string& path) {
  ImageSource source;
  source.path = path;
  if (!loadImageFile(path, source.width, source.height, source.pixels)) {
    source.width = source.height = 0;
    source.pixels.clear();
  }
  return source;
}

}  // namespace engine
