// The draw functions of the display objects. Geometry is built in local
// coordinates and every vertex goes through the full world matrix, so that
// rotation and mirroring need nothing special.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/canvas.h"
#include "engine/display.h"
#include "engine/resources.h"
#include "engine/runtime.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Scratch buffers shared by all draw calls (drawing is not re-entrant): they
// grow to the largest shape and are then reused, so frames allocate nothing.
struct Scratch {
  std::vector<Vertex> vertices;
  std::vector<int> indices;
  std::vector<Point> points;   // a stroke's path, cleaned
  std::vector<Point> outline;  // a shape's rim in local coordinates
  std::vector<Point> fan;      // a circle's centre and rim, for image fills
  std::vector<int> fanIndices;
};
Scratch& scratch() {
  static Scratch s;
  return s;
}

Color faded(Color c, float alpha) {
  c.a *= alpha;
  return c;
}

// Pixels per local unit (geometric mean of the axes).
float pixelScale(const Matrix& m) { return std::sqrt(std::fabs(m.det())); }

Vertex vertexAt(const Matrix& m, Point p, const Color& c) {
  Point q = m.apply(p);
  return Vertex{q.x, q.y, c};
}

// A closed or open polyline of the given width (local units), centred on the
// path, as one strip with mitred joins (clamped at sharp corners).
void strokePath(Canvas& canvas, const Matrix& m, const Point* in, int count, bool closed, float width,
                const Color& color, BlendMode blend) {
  if (count < 2 || width <= 0 || color.a <= 0) return;
  Scratch& s = scratch();
  // Repeated points (a finger that rests) give no direction: drop them.
  s.points.clear();
  for (int i = 0; i < count; ++i) {
    if (!s.points.empty()) {
      const Point& q = s.points.back();
      if (std::fabs(q.x - in[i].x) < 1e-4f && std::fabs(q.y - in[i].y) < 1e-4f) continue;
    }
    s.points.push_back(in[i]);
  }
  if (closed && s.points.size() > 2) {
    const Point &a = s.points.front(), &b = s.points.back();
    if (std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f) s.points.pop_back();
  }
  const int n = static_cast<int>(s.points.size());
  if (n < 2) return;
  if (closed && n < 3) closed = false;

  // At least one pixel wide on screen, or thin lines break up.
  const float ps = pixelScale(m);
  float hw = width / 2;
  if (ps > 0) hw = std::max(hw, 0.5f / ps);

  auto dirTo = [&](int from, int to) {
    Point d{s.points[to].x - s.points[from].x, s.points[to].y - s.points[from].y};
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    return Point{d.x / len, d.y / len};
  };
  s.vertices.clear();
  for (int i = 0; i < n; ++i) {
    const bool hasPrev = closed || i > 0, hasNext = closed || i < n - 1;
    Point d0 = hasPrev ? dirTo((i + n - 1) % n, i) : dirTo(i, i + 1);
    Point d1 = hasNext ? dirTo(i, (i + 1) % n) : d0;
    Point n0{-d0.y, d0.x}, n1{-d1.y, d1.x};
    Point miter{n0.x + n1.x, n0.y + n1.y};
    float ml = std::sqrt(miter.x * miter.x + miter.y * miter.y);
    float len = hw;
    if (ml > 1e-4f) {
      miter = {miter.x / ml, miter.y / ml};
      float cosHalf = miter.x * n1.x + miter.y * n1.y;
      len = hw / std::max(cosHalf, 0.25f);  // miter limit 4
    } else {
      miter = n1;  // a full turn back
    }
    const Point& p = s.points[i];
    s.vertices.push_back(vertexAt(m, {p.x + miter.x * len, p.y + miter.y * len}, color));
    s.vertices.push_back(vertexAt(m, {p.x - miter.x * len, p.y - miter.y * len}, color));
  }
  s.indices.clear();
  const int segments = closed ? n : n - 1;
  for (int i = 0; i < segments; ++i) {
    const int a = 2 * i, b = 2 * ((i + 1) % n);
    s.indices.insert(s.indices.end(), {a, a + 1, b, b, a + 1, b + 1});
  }
  canvas.drawTriangles(nullptr, s.vertices.data(), static_cast<int>(s.vertices.size()), s.indices.data(),
                       static_cast<int>(s.indices.size()), blend);
}

// Segments for a circle of this radius on screen: at most a quarter pixel
// between the chord and the arc.
int circleSegments(float pixelRadius) {
  if (pixelRadius <= 1) return 8;
  const float step = std::acos(std::max(-1.f, 1 - 0.25f / pixelRadius));
  return std::clamp(static_cast<int>(std::ceil(kPi / step)), 8, 720);
}

// A point of a shape under its fill image: local position and texture
// coordinates (which repeat outside 0..1).
struct FillPoint {
  float x, y, u, v;
};

FillPoint lerp(const FillPoint& a, const FillPoint& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
}

// Keeps the part of a convex polygon where sign * (coord - edge) >= 0;
// coord 0 is u, 1 is v. At most 3 + 4 points ever come out of a triangle.
int clipPolygon(const FillPoint* in, int n, FillPoint* out, int coord, float edge, float sign) {
  auto side = [&](const FillPoint& p) { return sign * ((coord == 0 ? p.u : p.v) - edge); };
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const FillPoint &a = in[i], &b = in[(i + 1) % n];
    const float sa = side(a), sb = side(b);
    if (sa >= 0) out[m++] = a;
    if ((sa >= 0) != (sb >= 0)) out[m++] = lerp(a, b, sa / (sa - sb));
  }
  return m;
}

constexpr int kMaxFillTiles = 1024;  // per triangle; beyond, the image's edge stretches

// Fills the triangles of a shape (points in local coordinates) with its
// fill image. The triangles are cut along the lines where the texture
// coordinates cross a whole number, so that every piece samples inside the
// image (SDL takes no coordinates outside 0..1): a repeating fill shifts
// each piece to its tile, a clamped one pins the pieces beyond an edge to it.
void fillWithImage(Canvas& canvas, const Shape& shape, const Matrix& world, const Point* pts, const int* idx,
                   int indexCount, const Bounds& box, const Color& color) {
  const ImageFill& f = shape.imageFill;
  const float w = box.width(), h = box.height();
  if (color.a <= 0 || w <= 0 || h <= 0 || f.scaleX == 0 || f.scaleY == 0) return;
  Texture* tex = canvas.texture(*f.source);
  if (!tex) return;
  const float cx = (box.xMin + box.xMax) / 2 + f.x * w, cy = (box.yMin + box.yMax) / 2 + f.y * h;
  const float r = -f.rotation * kPi / 180, cs = std::cos(r), sn = std::sin(r);
  auto fillPoint = [&](const Point& p) {
    const float dx = p.x - cx, dy = p.y - cy;
    return FillPoint{p.x, p.y, (cs * dx - sn * dy) / (f.scaleX * w) + 0.5f, (sn * dx + cs * dy) / (f.scaleY * h) + 0.5f};
  };
  Scratch& s = scratch();
  s.vertices.clear();
  s.indices.clear();
  auto emit = [&](const FillPoint* poly, int n, float du, float dv) {
    const int first = static_cast<int>(s.vertices.size());
    for (int i = 0; i < n; ++i) {
      const Point q = world.apply(poly[i].x, poly[i].y);
      s.vertices.push_back(Vertex{q.x, q.y, color, std::clamp(poly[i].u - du, 0.f, 1.f),
                                  std::clamp(poly[i].v - dv, 0.f, 1.f)});
    }
    for (int i = 1; i + 1 < n; ++i) s.indices.insert(s.indices.end(), {first, first + i, first + i + 1});
  };
  // Cell k of an axis: [k, k + 1] when repeating; when clamped only -1
  // (below 0), 0 and 1 (above 1), unbounded outside.
  const float kNone = std::numeric_limits<float>::infinity();
  auto cellLow = [&](int k) { return f.repeat || k == 0 ? static_cast<float>(k) : k < 0 ? -kNone : 1.f; };
  auto cellHigh = [&](int k) { return f.repeat || k == 0 ? static_cast<float>(k + 1) : k < 0 ? 0.f : kNone; };
  auto cellShift = [&](int k) { return f.repeat ? static_cast<float>(k) : 0.f; };
  auto clipCell = [&](const FillPoint* in, int n, FillPoint* tmp, FillPoint* out, int coord, int k) {
    if (n < 3) return 0;
    const float lo = cellLow(k), hi = cellHigh(k);
    int m = lo > -kNone ? clipPolygon(in, n, tmp, coord, lo, 1) : (std::copy(in, in + n, tmp), n);
    if (m < 3) return 0;
    return hi < kNone ? clipPolygon(tmp, m, out, coord, hi, -1) : (std::copy(tmp, tmp + m, out), m);
  };
  for (int t = 0; t + 2 < indexCount; t += 3) {
    const FillPoint tri[3] = {fillPoint(pts[idx[t]]), fillPoint(pts[idx[t + 1]]), fillPoint(pts[idx[t + 2]])};
    const float uMin = std::min({tri[0].u, tri[1].u, tri[2].u}), uMax = std::max({tri[0].u, tri[1].u, tri[2].u});
    const float vMin = std::min({tri[0].v, tri[1].v, tri[2].v}), vMax = std::max({tri[0].v, tri[1].v, tri[2].v});
    // A little slack so that rounding does not make slivers of tiles.
    constexpr float kSlack = 1e-4f;
    int i0 = static_cast<int>(std::floor(uMin + kSlack)), i1 = std::max(i0, static_cast<int>(std::ceil(uMax - kSlack)) - 1);
    int j0 = static_cast<int>(std::floor(vMin + kSlack)), j1 = std::max(j0, static_cast<int>(std::ceil(vMax - kSlack)) - 1);
    if (!f.repeat) {
      i0 = std::clamp(i0, -1, 1);
      i1 = std::clamp(i1, -1, 1);
      j0 = std::clamp(j0, -1, 1);
      j1 = std::clamp(j1, -1, 1);
    }
    const long tiles = static_cast<long>(i1 - i0 + 1) * (j1 - j0 + 1);
    if (tiles == 1 || tiles > kMaxFillTiles) {
      emit(tri, 3, cellShift(i0), cellShift(j0));
      continue;
    }
    for (int i = i0; i <= i1; ++i) {
      FillPoint a[8], b[8];
      const int n = clipCell(tri, 3, a, b, 0, i);
      for (int j = j0; j <= j1; ++j) {
        FillPoint c[8], d[8];
        const int m = clipCell(b, n, c, d, 1, j);
        if (m >= 3) emit(d, m, cellShift(i), cellShift(j));
      }
    }
  }
  if (!s.indices.empty())
    canvas.drawTriangles(tex, s.vertices.data(), static_cast<int>(s.vertices.size()), s.indices.data(),
                         static_cast<int>(s.indices.size()), shape.blendMode);
}

bool hasFillImage(const Shape& shape) { return shape.imageFill.source && shape.imageFill.source->valid(); }

void strokeShape(Canvas& canvas, const Shape& shape, const Matrix& m, const Point* pts, int count, float alpha) {
  if (shape.strokeWidth > 0)
    strokePath(canvas, m, pts, count, true, shape.strokeWidth, faded(shape.stroke, alpha), shape.blendMode);
}

}  // namespace

void drawQuad(Canvas& canvas, Texture* tex, const Matrix& m, const Bounds& b, const Color& color, BlendMode blend) {
  if (b.empty() || color.a <= 0) return;
  Point p0 = m.apply(b.xMin, b.yMin), p1 = m.apply(b.xMax, b.yMin), p2 = m.apply(b.xMax, b.yMax),
        p3 = m.apply(b.xMin, b.yMax);
  const Vertex v[4] = {{p0.x, p0.y, color, 0, 0}, {p1.x, p1.y, color, 1, 0}, {p2.x, p2.y, color, 1, 1},
                       {p3.x, p3.y, color, 0, 1}};
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  canvas.drawTriangles(tex, v, 4, idx, 6, blend);
}

void Rect::draw(Canvas& canvas, const Matrix& world, float alpha) const {
  const Bounds b = localBounds();
  const Point corners[4] = {{b.xMin, b.yMin}, {b.xMax, b.yMin}, {b.xMax, b.yMax}, {b.xMin, b.yMax}};
  if (hasFillImage(*this)) {
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    fillWithImage(canvas, *this, world, corners, idx, 6, b, faded(fill, alpha));
  } else {
    drawQuad(canvas, nullptr, world, b, faded(fill, alpha), blendMode);
  }
  strokeShape(canvas, *this, world, corners, 4, alpha);
}

void Circle::draw(Canvas& canvas, const Matrix& world, float alpha) const {
  if (radius <= 0) return;
  const Bounds b = localBounds();
  const Point c{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  const int n = circleSegments(radius * std::max(pixelScale(world), 1e-3f));
  Scratch& s = scratch();
  std::vector<Point>& rim = s.outline;
  rim.clear();
  for (int i = 0; i < n; ++i) {
    const float t = 2 * kPi * i / n;
    rim.push_back({c.x + radius * std::cos(t), c.y + radius * std::sin(t)});
  }
  const Color col = faded(fill, alpha);
  if (hasFillImage(*this)) {
    s.fan.clear();
    s.fanIndices.clear();
    s.fan.push_back(c);
    for (int i = 0; i < n; ++i) {
      s.fan.push_back(rim[i]);
      s.fanIndices.insert(s.fanIndices.end(), {0, 1 + i, 1 + (i + 1) % n});
    }
    fillWithImage(canvas, *this, world, s.fan.data(), s.fanIndices.data(), static_cast<int>(s.fanIndices.size()), b,
                  col);
  } else if (col.a > 0) {
    s.vertices.clear();
    s.indices.clear();
    s.vertices.push_back(vertexAt(world, c, col));
    for (int i = 0; i < n; ++i) {
      s.vertices.push_back(vertexAt(world, rim[i], col));
      s.indices.insert(s.indices.end(), {0, 1 + i, 1 + (i + 1) % n});
    }
    canvas.drawTriangles(nullptr, s.vertices.data(), static_cast<int>(s.vertices.size()), s.indices.data(),
                         static_cast<int>(s.indices.size()), blendMode);
  }
  strokeShape(canvas, *this, world, rim.data(), n, alpha);
}

void Polygon::draw(Canvas& canvas, const Matrix& world, float alpha) const {
  if (vertices_.size() < 3) return;
  const Point o = offset();
  Scratch& s = scratch();
  std::vector<Point>& local = s.outline;
  local.clear();
  for (const Point& p : vertices_) local.push_back({p.x + o.x, p.y + o.y});
  const Color col = faded(fill, alpha);
  if (hasFillImage(*this)) {
    if (!triangles_.empty())
      fillWithImage(canvas, *this, world, local.data(), triangles_.data(), static_cast<int>(triangles_.size()),
                    localBounds(), col);
  } else if (col.a > 0 && !triangles_.empty()) {
    s.vertices.clear();
    for (const Point& p : local) s.vertices.push_back(vertexAt(world, p, col));
    canvas.drawTriangles(nullptr, s.vertices.data(), static_cast<int>(s.vertices.size()), triangles_.data(),
                         static_cast<int>(triangles_.size()), blendMode);
  }
  strokeShape(canvas, *this, world, local.data(), static_cast<int>(local.size()), alpha);
}

void Line::draw(Canvas& canvas, const Matrix& world, float alpha) const {
  strokePath(canvas, world, points_.data(), static_cast<int>(points_.size()), false, strokeWidth,
             faded(color, alpha), blendMode);
}

void Image::draw(Canvas& canvas, const Matrix& world, float alpha) const {
  if (!source_ || !source_->valid()) return;
  const ImageSource* src = source_.get();
  if (pixelate > 1) {
    // Square blocks of about `pixelate` units; never finer than the picture.
    const int columns = std::clamp(static_cast<int>(std::lround(std::fabs(w_) / pixelate)), 1, src->width);
    const int rows = std::clamp(static_cast<int>(std::lround(std::fabs(h_) / pixelate)), 1, src->height);
    if (columns < src->width || rows < src->height) src = pixelated(columns, rows);
  }
  Texture* tex = canvas.texture(*src);
  if (!tex) return;
  drawQuad(canvas, tex, world, localBounds(), faded(tint, alpha), blendMode);
}

// --- Offscreen drawing ---

namespace {
Canvas* gActiveCanvas = nullptr;
}

Canvas* activeCanvas() { return gActiveCanvas; }
void setActiveCanvas(Canvas* canvas) { gActiveCanvas = canvas; }

// A masked image or flat rectangle needs no layer: the image with the mask
// folded into its alpha, or the mask's coverage tinted with the rectangle's
// colour over the part of the rectangle it covers.
bool drawMaskedDirectly(Canvas& canvas, const DisplayObject& object, const Matrix& world, float alpha) {
  if (const auto* image = dynamic_cast<const Image*>(&object)) {
    const ImageSource* folded = image->maskedSource();
    Texture* tex = folded ? canvas.texture(*folded) : nullptr;
    if (!tex) return false;
    drawQuad(canvas, tex, world, image->localBounds(), faded(image->tint, alpha), image->blendMode);
    return true;
  }
  const auto* rect = dynamic_cast<const Rect*>(&object);
  if (!rect || hasFillImage(*rect) || (rect->strokeWidth > 0 && rect->stroke.a > 0)) return false;
  Texture* cov = canvas.coverage(*rect->mask());
  Point m[4];
  if (!cov || !rect->maskCorners(m)) return false;
  const Color col = faded(rect->fill, alpha);
  // Both are axis-aligned in local coordinates; a mirrored mask runs its
  // texture backwards.
  const Bounds r = rect->localBounds();
  const float x0 = std::max(r.xMin, std::min(m[0].x, m[2].x)), x1 = std::min(r.xMax, std::max(m[0].x, m[2].x));
  const float y0 = std::max(r.yMin, std::min(m[0].y, m[2].y)), y1 = std::min(r.yMax, std::max(m[0].y, m[2].y));
  if (col.a <= 0 || x0 >= x1 || y0 >= y1) return true;  // nothing shows
  auto uv = [&](float x, float y) {
    return Point{std::clamp((x - m[0].x) / (m[2].x - m[0].x), 0.f, 1.f), std::clamp((y - m[0].y) / (m[2].y - m[0].y), 0.f, 1.f)};
  };
  Vertex v[4];
  const Point corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (int i = 0; i < 4; ++i) {
    const Point p = world.apply(corners[i]), t = uv(corners[i].x, corners[i].y);
    v[i] = Vertex{p.x, p.y, col, t.x, t.y};
  }
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  canvas.drawTriangles(cov, v, 4, idx, 6, rect->blendMode);
  return true;
}

void drawObject(Canvas& canvas, const DisplayObject& object, const Matrix& world, float alpha) {
  Point corners[4];
  const bool masked = object.maskCorners(corners);
  const Group* group = masked ? dynamic_cast<const Group*>(&object) : nullptr;
  if (!masked) {
    group = dynamic_cast<const Group*>(&object);
    if (!group || !group->isolated) {
      object.draw(canvas, world, alpha);
      return;
    }
  }
  if (masked && !group && drawMaskedDirectly(canvas, object, world, alpha)) return;
  // A masked object shows nowhere outside its mask, so the layer need not
  // reach further; an isolated group takes the whole target.
  Bounds area;
  if (masked) {
    for (Point& c : corners) {
      c = world.apply(c);
      area.add(c.x, c.y);
    }
  } else {
    area = {-1e9f, -1e9f, 1e9f, 1e9f};
  }
  if (!canvas.beginLayer(area)) {
    object.draw(canvas, world, alpha);
    return;
  }
  if (group) {
    group->draw(canvas, world, 1);
  } else {
    // The object's own mode applies when the layer is put down.
    canvas.forceBlend(BlendMode::Normal);
    object.draw(canvas, world, 1);
    canvas.forceBlend(std::nullopt);
  }
  if (masked) canvas.maskLayer(*object.mask(), corners);
  canvas.endLayer(alpha, object.blendMode);
}

// --- Text ---

Text::Text(TextOptions o) : options_(std::move(o)) {}

void Text::setText(std::string t) {
  if (t == options_.text) return;
  options_.text = std::move(t);
  layout_.reset();
  if (hasRuntime()) rt().markDirty();
}

const TextLayout& Text::layout() const {
  static const TextLayout empty;
  if (!hasRuntime()) return layout_ ? *layout_ : empty;
  Resources& res = rt().resources();
  // Laid out again when the pixel scale changed, so that text stays crisp.
  if (!layout_ || layout_->pixelScale != res.pixelScale())
    layout_ = res.layoutText(options_.text, options_.font, options_.fontSize, options_.width,
                             static_cast<int>(options_.align), options_.height);
  return *layout_;
}

float Text::width() const { return layout().width; }
float Text::height() const { return layout().height; }

void Text::draw(Canvas& canvas, const Matrix& world, float alpha) const {
  const TextLayout& l = layout();
  if (l.pixelWidth <= 0 || l.pixels.empty()) return;
  Texture* tex = canvas.texture(l);
  if (!tex) return;
  drawQuad(canvas, tex, world, localBounds(), faded(color, alpha), blendMode);
}

}  // namespace engine
