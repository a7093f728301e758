#include "draw_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {
namespace {

// Past this share of the root, one full redraw costs less than many pieces.
constexpr double kFullRedrawShare = 0.6;
// Rectangles drawn separately at most; more are merged.
constexpr size_t kMaxRects = 24;
// Pixels two rectangles may add by being drawn as one box: each drawn
// rectangle costs the commands' set-up again.
constexpr long long kFreeGrowth = 64 * 64;
// How far ahead a changed list is searched for the next common command.
constexpr int kLookAhead = 48;

std::uint64_t mix(std::uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}
template <class T>
std::uint64_t mixValue(std::uint64_t h, const T& v) {
  return mix(h, &v, sizeof v);
}

int floorToInt(float v) { return static_cast<int>(std::floor(std::clamp(v, -1e8f, 1e8f))); }
int ceilToInt(float v) { return static_cast<int>(std::ceil(std::clamp(v, -1e8f, 1e8f))); }

// The pixels a quad fills whole, when its vertices go round an upright
// rectangle and its triangles are the two halves (as drawQuad makes them);
// empty otherwise.
PixelRect filledRect(const Vertex* v, int count, const int* idx, int indexCount) {
  static const int kHalves[6] = {0, 1, 2, 0, 2, 3};
  if (count != 4 || indexCount != 6 || std::memcmp(idx, kHalves, sizeof kHalves) != 0) return {};
  for (int i = 0; i < 4; ++i) {
    const Vertex &a = v[i], &b = v[(i + 1) % 4];
    if ((a.x == b.x) == (a.y == b.y)) return {};  // each edge moves along one axis
  }
  const float x0 = std::min(v[0].x, v[2].x), x1 = std::max(v[0].x, v[2].x);
  const float y0 = std::min(v[0].y, v[2].y), y1 = std::max(v[0].y, v[2].y);
  return {ceilToInt(x0), ceilToInt(y0), floorToInt(x1), floorToInt(y1)};
}

// The pixels an upright quad fills with the opaque middle of its texture,
// when each screen axis follows one texture axis; empty otherwise. One
// texel is given up on each side: filtering reaches that far.
PixelRect solidMiddle(const Texture& tex, const Vertex* v, int count, const int* idx, int indexCount) {
  const Texture::Area& a = tex.solidTexels;
  if (a.x1 - a.x0 <= 2 || a.y1 - a.y0 <= 2 || filledRect(v, count, idx, indexCount).empty()) return {};
  const Vertex &p = v[0], &q = v[2];
  if (p.u == q.u || p.v == q.v) return {};
  const float sx = (q.x - p.x) / (q.u - p.u), sy = (q.y - p.y) / (q.v - p.v);
  auto x = [&](float u) { return p.x + (u - p.u) * sx; };
  auto y = [&](float t) { return p.y + (t - p.v) * sy; };
  for (int i : {1, 3})
    if (std::fabs(x(v[i].u) - v[i].x) > 1e-3f || std::fabs(y(v[i].v) - v[i].y) > 1e-3f) return {};
  const float w = static_cast<float>(tex.width()), h = static_cast<float>(tex.height());
  const float xa = x((a.x0 + 1) / w), xb = x((a.x1 - 1) / w), ya = y((a.y0 + 1) / h), yb = y((a.y1 - 1) / h);
  return {ceilToInt(std::min(xa, xb)), ceilToInt(std::min(ya, yb)), floorToInt(std::max(xa, xb)),
          floorToInt(std::max(ya, yb))};
}

}  // namespace

PixelRect PixelRect::intersect(const PixelRect& o) const {
  PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  return r.empty() ? PixelRect{} : r;
}

PixelRect PixelRect::unite(const PixelRect& o) const {
  if (empty()) return o;
  if (o.empty()) return *this;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

Bounds PixelRect::bounds() const {
  return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1)};
}

PixelRect coveringRect(const Bounds& b) {
  if (b.empty()) return {};
  return {floorToInt(b.xMin) - 1, floorToInt(b.yMin) - 1, ceilToInt(b.xMax) + 1, ceilToInt(b.yMax) + 1};
}

void DrawList::clear() {
  clipStack.clear();
  layerStack.clear();
  commands.clear();
  vertices.clear();
  indices.clear();
  keep.clear();
}

bool DrawList::same(const DrawCommand& a, const DrawList& other, const DrawCommand& b) const {
  if (a.hash != b.hash || a.kind != b.kind || a.blend != b.blend || a.depth != b.depth || a.texture != b.texture ||
      a.maskCoverage != b.maskCoverage || a.mask != b.mask || !(a.clip == b.clip) || !(a.rect == b.rect) ||
      a.alpha != b.alpha || a.vertexCount != b.vertexCount || a.indexCount != b.indexCount)
    return false;
  if (std::memcmp(a.corners, b.corners, sizeof a.corners) != 0) return false;
  if (a.vertexCount &&
      std::memcmp(&vertices[a.vertexStart], &other.vertices[b.vertexStart], sizeof(Vertex) * a.vertexCount) != 0)
    return false;
  return !a.indexCount ||
         std::memcmp(&indices[a.indexStart], &other.indices[b.indexStart], sizeof(int) * a.indexCount) == 0;
}

// --- Recording ---

RecordingCanvas::RecordingCanvas(Canvas& target, DrawList& list, const PixelRect& root)
    : target_(target), list_(list), clips_(list.clipStack), layers_(list.layerStack) {
  list_.clear();
  list_.root = root;
  clips_.push_back({root, false});
}

void RecordingCanvas::keep(Texture* tex) {
  if (!tex) return;
  if (auto shared = tex->weak_from_this().lock()) list_.keep.push_back(std::move(shared));
}

DrawCommand& RecordingCanvas::add(DrawCommand::Kind kind, const PixelRect& rect) {
  DrawCommand& c = list_.commands.emplace_back();
  c.kind = kind;
  c.depth = static_cast<int>(layers_.size());
  c.clip = clips_.back().rect;
  c.rect = rect.intersect(c.clip);
  return c;
}

void RecordingCanvas::drawTriangles(Texture* tex, const Vertex* vertices, int vertexCount, const int* indices,
                                    int indexCount, BlendMode blend) {
  if (capturing_) {
    target_.drawTriangles(tex, vertices, vertexCount, indices, indexCount, blendFor(blend));
    return;
  }
  if (vertexCount <= 0 || indexCount <= 0) return;
  Bounds box;
  bool shows = false;
  for (int i = 0; i < vertexCount; ++i) {
    box.add(vertices[i].x, vertices[i].y);
    shows = shows || vertices[i].color.a > 0;
  }
  // Premultiplied, a colour of no opacity adds nothing in any mode.
  if (!shows && target_.hasLayers()) return;
  const PixelRect rect = coveringRect(box).intersect(clips_.back().rect);
  if (rect.empty()) return;
  DrawCommand& c = add(DrawCommand::Kind::Triangles, rect);
  c.blend = blendFor(blend);
  c.texture = tex;
  c.vertexStart = static_cast<int>(list_.vertices.size());
  c.vertexCount = vertexCount;
  c.indexStart = static_cast<int>(list_.indices.size());
  c.indexCount = indexCount;
  list_.vertices.insert(list_.vertices.end(), vertices, vertices + vertexCount);
  list_.indices.insert(list_.indices.end(), indices, indices + indexCount);
  keep(tex);
  std::uint64_t h = 1469598103934665603ull;
  h = mixValue(h, tex);
  h = mixValue(h, c.blend);
  h = mix(h, vertices, sizeof(Vertex) * vertexCount);
  h = mix(h, indices, sizeof(int) * indexCount);
  c.hash = h;
  if (c.blend == BlendMode::Normal) {
    bool solid = true;
    for (int i = 0; i < vertexCount && solid; ++i) solid = vertices[i].color.a >= 1;
    if (solid)
      c.solid = (!tex || tex->opaque ? filledRect(vertices, vertexCount, indices, indexCount)
                                     : solidMiddle(*tex, vertices, vertexCount, indices, indexCount))
                    .intersect(c.clip);
  }
}

void RecordingCanvas::pushClip(const Bounds& pixels) {
  if (capturing_) return target_.pushClip(pixels);
  // As the backend rounds: pixels whose centres fall inside.
  PixelRect r{static_cast<int>(std::lround(pixels.xMin)), static_cast<int>(std::lround(pixels.yMin)),
              static_cast<int>(std::lround(pixels.xMax)), static_cast<int>(std::lround(pixels.yMax))};
  if (pixels.empty()) r = {};
  DrawCommand& c = add(DrawCommand::Kind::PushClip, {});
  c.area = pixels;
  clips_.push_back({r.intersect(clips_.back().rect), false});
}

void RecordingCanvas::popClip() {
  if (capturing_) return target_.popClip();
  if (clips_.size() <= 1 || clips_.back().layer) return;  // unbalanced: ignored
  add(DrawCommand::Kind::PopClip, {});
  clips_.pop_back();
}

bool RecordingCanvas::beginLayer(const Bounds& area) {
  if (capturing_) return target_.beginLayer(area);
  if (!target_.hasLayers()) return false;
  const PixelRect clip = (area.empty() ? PixelRect{} : coveringRect(area)).intersect(clips_.back().rect);
  DrawCommand& c = add(DrawCommand::Kind::BeginLayer, clip);
  c.area = area;
  c.hash = mix(1469598103934665603ull, &c.rect, sizeof c.rect);
  layers_.push_back(static_cast<int>(list_.commands.size()) - 1);
  clips_.push_back({clip, true});
  return true;
}

void RecordingCanvas::maskLayer(const ImageSource& mask, const Point corners[4]) {
  if (capturing_) return target_.maskLayer(mask, corners);
  if (layers_.empty()) return;
  const PixelRect layer = list_.commands[layers_.back()].rect;  // a copy: add() may move the list
  DrawCommand& c = add(DrawCommand::Kind::MaskLayer, layer);
  c.mask = &mask;
  c.maskCoverage = target_.coverage(mask);
  keep(c.maskCoverage);
  std::memcpy(c.corners, corners, sizeof c.corners);
  c.hash = mix(mixValue(1469598103934665603ull, c.maskCoverage), c.corners, sizeof c.corners);
}

void RecordingCanvas::endLayer(float alpha, BlendMode blend) {
  if (capturing_) return target_.endLayer(alpha, blend);
  if (layers_.empty()) return;
  // Clips left open inside the layer close with it.
  const int begin = layers_.back();
  const PixelRect rect = list_.commands[begin].rect;
  while (!clips_.back().layer) {
    add(DrawCommand::Kind::PopClip, {});
    clips_.pop_back();
  }
  clips_.pop_back();
  layers_.pop_back();
  DrawCommand& c = add(DrawCommand::Kind::EndLayer, rect);
  c.alpha = alpha;
  c.blend = blend;
  c.match = begin;
  list_.commands[begin].match = static_cast<int>(list_.commands.size()) - 1;
  c.hash = mixValue(mixValue(1469598103934665603ull, alpha), blend);
}

bool RecordingCanvas::beginCapture(int width, int height, const Color& clear) {
  const bool ok = target_.beginCapture(width, height, clear);
  if (ok) ++capturing_;
  return ok;
}

bool RecordingCanvas::endCapture(std::vector<std::uint8_t>& rgba) {
  if (capturing_ > 0) --capturing_;
  return target_.endCapture(rgba);
}

// --- Comparing ---

namespace {

// Joins rectangles whose box costs little more than the two apart, in
// reading order with the few joined last, and again with a looser bound
// while too many are left. Rectangles may overlap: each is drawn whole on
// its own.
void merge(std::vector<PixelRect>& rects) {
  auto growth = [](const PixelRect& a, const PixelRect& b) {
    return a.unite(b).area() - a.area() - b.area() + a.intersect(b).area();
  };
  std::sort(rects.begin(), rects.end(),
            [](const PixelRect& a, const PixelRect& b) { return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0; });
  static thread_local std::vector<PixelRect> out;  // reused: frames allocate nothing
  for (long long bound = kFreeGrowth;; bound *= 4) {
    out.clear();
    for (const PixelRect& r : rects) {
      bool joined = false;
      for (size_t k = out.size(); k-- > 0 && out.size() - k <= 8 && !joined;)
        if (growth(out[k], r) <= bound) {
          out[k] = out[k].unite(r);
          joined = true;
        }
      if (!joined) out.push_back(r);
    }
    rects.swap(out);
    if (rects.size() <= kMaxRects) return;
  }
}

// The commands that draw, in order: clips act through each command's own.
void drawing(const DrawList& list, std::vector<int>& out, int count) {
  out.clear();
  const size_t end = count < 0 ? list.commands.size() : std::min(list.commands.size(), static_cast<size_t>(count));
  for (size_t i = 0; i < end; ++i) {
    const DrawCommand& c = list.commands[i];
    if (c.hidden || c.kind == DrawCommand::Kind::PushClip || c.kind == DrawCommand::Kind::PopClip) continue;
    out.push_back(static_cast<int>(i));
  }
}

}  // namespace

void changedRects(const DrawList& before, const DrawList& after, std::vector<PixelRect>& rects, int beforeCount,
                  int afterCount) {
  rects.clear();
  if (!(before.root == after.root)) {
    rects.push_back(after.root);
    return;
  }
  static thread_local std::vector<int> a, b;  // reused: frames allocate nothing
  drawing(before, a, beforeCount);
  drawing(after, b, afterCount);
  auto changed = [&](const DrawCommand& c) {
    if (!c.rect.empty()) rects.push_back(c.rect);
  };
  auto same = [&](size_t i, size_t j) {
    return before.same(before.commands[a[i]], after, after.commands[b[j]]);
  };
  // Commands matched in order are drawn alike; the others changed. A pixel
  // that no unmatched command reaches sees the same drawing in both frames.
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (same(i, j)) {
      ++i;
      ++j;
      continue;
    }
    size_t skipA = 0, skipB = 0;
    for (size_t k = 1; k <= kLookAhead && !skipA && !skipB; ++k) {
      if (i + k < a.size() && same(i + k, j)) skipA = k;
      else if (j + k < b.size() && same(i, j + k)) skipB = k;
    }
    if (!skipA && !skipB) skipA = skipB = 1;
    for (size_t k = 0; k < skipA; ++k) changed(before.commands[a[i + k]]);
    for (size_t k = 0; k < skipB; ++k) changed(after.commands[b[j + k]]);
    i += skipA;
    j += skipB;
  }
  for (; i < a.size(); ++i) changed(before.commands[a[i]]);
  for (; j < b.size(); ++j) changed(after.commands[b[j]]);

  for (PixelRect& r : rects) r = r.intersect(after.root);
  std::erase_if(rects, [](const PixelRect& r) { return r.empty(); });
  merge(rects);
  long long total = 0;
  for (const PixelRect& r : rects) total += r.area();
  if (total > kFullRedrawShare * static_cast<double>(after.root.area())) rects.assign(1, after.root);
}

int underSplit(const DrawList& list) {
  using Kind = DrawCommand::Kind;
  int split = 0, clips = 0;
  for (size_t i = 0; i < list.commands.size(); ++i) {
    const DrawCommand& c = list.commands[i];
    if (c.kind == Kind::PushClip) ++clips;
    if (c.kind == Kind::PopClip) --clips;
    if (clips == 0 && c.depth == 0 && !c.hidden && (c.kind == Kind::Triangles || c.kind == Kind::EndLayer) &&
        c.rect.contains(list.root))
      split = static_cast<int>(i) + 1;
  }
  return split;
}

int stillPrefix(const DrawList& before, const DrawList& after) {
  using Kind = DrawCommand::Kind;
  if (!(before.root == after.root)) return 0;
  const auto &a = before.commands, &b = after.commands;
  int cut = 0, clips = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const DrawCommand &x = a[i], &y = b[i];
    if (x.hidden != y.hidden || !before.same(x, after, y)) break;
    if (x.kind == Kind::PushClip && std::memcmp(&x.area, &y.area, sizeof x.area) != 0) break;
    if (x.kind == Kind::PushClip) ++clips;
    if (x.kind == Kind::PopClip) --clips;
    if (clips == 0 && x.depth == 0 && x.kind != Kind::BeginLayer) cut = static_cast<int>(i) + 1;
  }
  return cut;
}

namespace {

// Marks the commands [from, end) whose part in `area` a later top-level
// opaque fill covers whole; a covered layer is marked at its end.
void coveredIn(const DrawList& list, const PixelRect& area, size_t from, size_t end, std::vector<char>& covered) {
  using Kind = DrawCommand::Kind;
  static thread_local std::vector<PixelRect> covers;  // reused: frames allocate nothing
  covers.clear();
  covered.assign(end, 0);
  for (size_t i = end; i-- > from;) {
    const DrawCommand& c = list.commands[i];
    if (c.depth != 0 || c.hidden || (c.kind != Kind::Triangles && c.kind != Kind::EndLayer)) continue;
    const PixelRect part = c.rect.intersect(area);
    bool under = false;
    for (const PixelRect& r : covers) under = under || r.contains(part);
    if (under) {
      covered[i] = 1;
      continue;
    }
    const PixelRect solid = c.solid.intersect(area);
    if (!solid.empty() && covers.size() < 16) covers.push_back(solid);
  }
}

}  // namespace

bool coveredFrom(const DrawList& list, const PixelRect& area, int from, int to) {
  using Kind = DrawCommand::Kind;
  const size_t end = to < 0 ? list.commands.size() : std::min(list.commands.size(), static_cast<size_t>(to));
  for (size_t i = static_cast<size_t>(std::max(from, 0)); i < end; ++i) {
    const DrawCommand& c = list.commands[i];
    if (c.depth == 0 && !c.hidden && c.kind == Kind::Triangles && c.solid.contains(area)) return true;
  }
  return false;
}

void replay(const DrawList& list, Canvas& target, const PixelRect& area, int from, int to) {
  using Kind = DrawCommand::Kind;
  target.pushClip(area.bounds());
  const auto& cs = list.commands;
  const size_t end = to < 0 ? cs.size() : std::min(cs.size(), static_cast<size_t>(to));
  const size_t first = static_cast<size_t>(std::max(from, 0));
  static thread_local std::vector<char> covered;  // reused: frames allocate nothing
  coveredIn(list, area, first, end, covered);
  for (size_t i = first; i < end; ++i) {
    const DrawCommand& c = cs[i];
    if (c.hidden) continue;
    switch (c.kind) {
      case Kind::Triangles:
        if (c.rect.intersects(area) && !covered[i])
          target.drawTriangles(c.texture, &list.vertices[c.vertexStart], c.vertexCount, &list.indices[c.indexStart],
                               c.indexCount, c.blend);
        break;
      case Kind::PushClip:
        target.pushClip(c.area);
        break;
      case Kind::PopClip:
        target.popClip();
        break;
      case Kind::BeginLayer:
        // A layer away from the area, or covered there, is skipped whole,
        // its clips with it.
        if (c.match > 0 && (!c.rect.intersects(area) || (static_cast<size_t>(c.match) < end && covered[c.match])))
          i = static_cast<size_t>(c.match);
        else target.beginLayer(c.area);
        break;
      case Kind::MaskLayer:
        if (c.mask) target.maskLayer(*c.mask, c.corners);
        break;
      case Kind::EndLayer:
        target.endLayer(c.alpha, c.blend);
        break;
    }
  }
  target.popClip();
}

int dropHidden(DrawList& list) {
  using Kind = DrawCommand::Kind;
  // The opaque rectangles drawn after the command at hand, at the top level.
  static thread_local std::vector<PixelRect> covers;  // reused: frames allocate nothing
  covers.clear();
  int dropped = 0;
  auto covered = [&](const PixelRect& r) {
    for (const PixelRect& c : covers)
      if (c.contains(r)) return true;
    return false;
  };
  auto& cs = list.commands;
  for (int i = static_cast<int>(cs.size()) - 1; i >= 0; --i) {
    DrawCommand& c = cs[i];
    if (c.depth != 0) continue;
    if (c.kind == Kind::EndLayer && c.match >= 0 && covered(c.rect)) {
      // The whole layer lies beneath: none of it shows.
      for (int k = c.match; k <= i; ++k) {
        cs[k].hidden = true;
        ++dropped;
      }
      i = c.match;
      continue;
    }
    if (c.kind != Kind::Triangles) continue;
    if (covered(c.rect)) {
      c.hidden = true;
      ++dropped;
      continue;
    }
    if (!c.solid.empty() && covers.size() < 16) covers.push_back(c.solid);
  }
  return dropped;
}

}  // namespace engine
