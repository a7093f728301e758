/*
 * Plans the autopilot's route with a breadth-first search from the start's cell to the goal's.
 * Cells too near a wall are closed before the search begins, so the search itself only looks at
 * flags. Each reached cell remembers where it was reached from; that chain is followed back from
 * the goal and thinned to the corners. Coordinates have their origin in the middle of the maze.
 */
#include "app/specialgames/mazepath.h"

#include <cmath>
#include <queue>

namespace app::testing {
namespace {

constexpr float kCell = 10, kHalfWidth = 666, kHalfHeight = 480;

// Distance from p to the wall's rectangle (0 inside).
float distanceTo(const mazes::WallRecord& w, engine::Point p) {
  // Turns p into the wall's own frame, where the wall runs from its point along the width and its
  // height is centred on that axis. A 100 by 10 wall at the origin with rotation 90 sees (20, 50)
  // as along 50, across -20, which is a distance of 15.
  const float r = w.rotation * 3.14159265f / 180.f, c = std::cos(r), s = std::sin(r);
  const float dx = p.x - w.x, dy = p.y - w.y;
  const float along = dx * c + dy * s, across = -dx * s + dy * c;
  // A negative width runs backwards from the wall's point, so the two ends are put in order first.
  const float lo = std::min(0.f, w.width), hi = std::max(0.f, w.width);
  const float ea = std::max({lo - along, 0.f, along - hi});
  const float ec = std::max(std::fabs(across) - std::fabs(w.height) / 2, 0.f);
  return std::hypot(ea, ec);
}

}  // namespace

std::vector<engine::Point> mazeWay(const std::vector<mazes::WallRecord>& walls, engine::Point from, engine::Point to,
                                   float clearance) {
  // The casts cut off the remainder: 1332 / 10 gives 133 columns and 960 / 10 gives 96 rows.
  const int cols = static_cast<int>(2 * kHalfWidth / kCell), rows = static_cast<int>(2 * kHalfHeight / kCell);
  auto centre = [&](int i, int j) { return engine::Point{-kHalfWidth + (i + 0.5f) * kCell, -kHalfHeight + (j + 0.5f) * kCell}; };
  auto cellOf = [&](engine::Point p) {
    // Points beyond the grid are taken to the nearest border cell, so the indices made from them
    // stay within the vectors.
    return std::pair{std::clamp(static_cast<int>((p.x + kHalfWidth) / kCell), 0, cols - 1),
                     std::clamp(static_cast<int>((p.y + kHalfHeight) / kCell), 0, rows - 1)};
  };
  std::vector<char> open(static_cast<size_t>(cols * rows), 1);
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cols; ++i)
      for (const auto& w : walls)
        if (distanceTo(w, centre(i, j)) < clearance) open[static_cast<size_t>(j * cols + i)] = 0;
  const auto [si, sj] = cellOf(from);
  const auto [gi, gj] = cellOf(to);
  // -2 marks a cell not reached yet and -1 the start; any other value is the index of the cell
  // before it. The start is marked before the loop so that it is never queued again.
  std::vector<int> previous(open.size(), -2);
  std::queue<int> queue;
  previous[static_cast<size_t>(sj * cols + si)] = -1;
  queue.push(sj * cols + si);
  while (!queue.empty()) {
    const int at = queue.front();
    queue.pop();
    // Cells leave the queue in order of their distance from the start, so the first arrival at the
    // goal has the fewest steps.
    if (at == gj * cols + gi) break;
    const int i = at % cols, j = at / cols;
    for (auto [di, dj] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int ni = i + di, nj = j + dj;
      if (ni < 0 || nj < 0 || ni >= cols || nj >= rows) continue;
      const int n = nj * cols + ni;
      if (!open[static_cast<size_t>(n)] || previous[static_cast<size_t>(n)] != -2) continue;
      previous[static_cast<size_t>(n)] = at;
      queue.push(n);
    }
  }
  if (previous[static_cast<size_t>(gj * cols + gi)] == -2) return {};
  std::vector<int> cells;
  for (int c = gj * cols + gi; c != -1; c = previous[static_cast<size_t>(c)]) cells.insert(cells.begin(), c);
  // Turning points only, and the goal itself at the end.
  std::vector<engine::Point> way;
  for (size_t k = 1; k + 1 < cells.size(); ++k) {
    const int a = cells[k - 1], b = cells[k], c = cells[k + 1];
    // Indices differ by 1 or -1 along a row and by 133 or -133 along a column. Equal differences
    // on both sides of a cell mean a straight run, while 1 followed by 133 is a corner to keep.
    if (b - a != c - b) way.push_back(centre(b % cols, b / cols));
  }
  // The exact goal replaces its cell's centre, and it is the whole way when start and goal share a
  // cell.
  way.push_back(to);
  return way;
}

}  // namespace app::testing
