#include "engine/geometry.h"

namespace engine {

Bounds transformBounds(const Matrix& m, const Bounds& b) {
  Bounds out;
  if (b.empty()) return out;
  const Point corners[4] = {m.apply(b.xMin, b.yMin), m.apply(b.xMax, b.yMin), m.apply(b.xMin, b.yMax),
                            m.apply(b.xMax, b.yMax)};
  for (const Point& p : corners) out.add(p.x, p.y);
  return out;
}

}  // namespace engine
