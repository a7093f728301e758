#pragma once
// One frame's drawing kept as a list of commands, so that the next frame can
// be compared with it and only the pixels whose drawing changed be drawn
// again. A pixel outside every changed command's rectangle is drawn by the
// same commands, in the same order, in both frames: it keeps its value.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/canvas.h"

namespace engine {

// Target pixels [x0, x1) x [y0, y1).
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
  PixelRect intersect(const PixelRect& o) const;
  PixelRect unite(const PixelRect& o) const;  // the box around both
  bool intersects(const PixelRect& o) const { return !intersect(o).empty(); }
  bool contains(const PixelRect& o) const { return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1; }
  Bounds bounds() const;
  bool operator==(const PixelRect&) const = default;
};
// The pixels a rectangle touches, one pixel more on each side (filtering).
PixelRect coveringRect(const Bounds& b);

struct DrawCommand {
  enum class Kind : std::uint8_t { Triangles, PushClip, PopClip, BeginLayer, MaskLayer, EndLayer };
  Kind kind = Kind::Triangles;
  BlendMode blend = BlendMode::Normal;
  int depth = 0;  // layers open around it
  Texture* texture = nullptr;
  const ImageSource* mask = nullptr;  // MaskLayer: valid until the frame is drawn
  Texture* maskCoverage = nullptr;    // MaskLayer: what the mask looks like
  int vertexStart = 0, vertexCount = 0, indexStart = 0, indexCount = 0;
  Bounds area;              // PushClip and BeginLayer: as asked
  Point corners[4] = {};    // MaskLayer
  float alpha = 1;          // EndLayer
  PixelRect clip;           // where drawing could reach when it ran
  PixelRect rect;           // the pixels it may change, within the clip
  int match = -1;           // BeginLayer: its EndLayer, and back
  std::uint64_t hash = 0;
  // The pixels it fills whole with opaque colour: what lies beneath there
  // does not show.
  PixelRect solid;
  bool hidden = false;  // covered whole by what is drawn later
};

struct DrawList {
  PixelRect root;  // the area the frame may draw in
  std::vector<DrawCommand> commands;
  std::vector<Vertex> vertices;
  std::vector<int> indices;
  // The textures the commands name, kept so that none is freed and another
  // made at its address while the list may still be compared.
  std::vector<std::shared_ptr<Texture>> keep;
  // The recorder's stacks, kept with the list so that frames reuse them.
  struct ClipLevel {
    PixelRect rect;
    bool layer = false;  // opened by a layer, closed only by its end
  };
  std::vector<ClipLevel> clipStack;
  std::vector<int> layerStack;  // open BeginLayer commands
  void clear();
  bool same(const DrawCommand& a, const DrawList& other, const DrawCommand& b) const;
};

// A canvas that records what it is given into a list, to be drawn later
// onto `target`. Textures, coverage and captures go to the target at once.
class RecordingCanvas : public Canvas {
 public:
  RecordingCanvas(Canvas& target, DrawList& list, const PixelRect& root);
  Texture* texture(const ImageSource& source) override { return target_.texture(source); }
  Texture* texture(const TextLayout& layout) override { return target_.texture(layout); }
  Texture* coverage(const ImageSource& mask) override { return target_.coverage(mask); }
  bool hasLayers() const override { return target_.hasLayers(); }
  void drawTriangles(Texture* tex, const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                     BlendMode blend) override;
  void pushClip(const Bounds& pixels) override;
  void popClip() override;
  bool beginLayer(const Bounds& area) override;
  void maskLayer(const ImageSource& mask, const Point corners[4]) override;
  void endLayer(float alpha, BlendMode blend) override;
  bool beginCapture(int width, int height, const Color& clear) override;
  bool endCapture(std::vector<std::uint8_t>& rgba) override;

 private:
  DrawCommand& add(DrawCommand::Kind kind, const PixelRect& rect);
  void keep(Texture* tex);
  Canvas& target_;
  DrawList& list_;
  std::vector<DrawList::ClipLevel>& clips_;
  std::vector<int>& layers_;
  int capturing_ = 0;
};

// The rectangles whose pixels differ between a frame drawn from `before`
// and one drawn from `after` (few, merged), into `out`; the root when
// nearly everything changed or the lists cannot be compared.
// Only the first `beforeCount` and `afterCount` commands are compared when
// given (each where no clip or layer is open).
void changedRects(const DrawList& before, const DrawList& after, std::vector<PixelRect>& out, int beforeCount = -1,
                  int afterCount = -1);

// Where the list parts into what lies under its last command at the top
// level that covers the whole root (an overlay's veil, a backdrop) and what
// is drawn over it: the index after that command, or 0 when none does.
int underSplit(const DrawList& list);

// How many of the first commands both lists draw alike, cut back to where
// no clip or layer is open.
int stillPrefix(const DrawList& before, const DrawList& after);

// Draws the list's commands [from, to) that reach `area`, clipped to it (to
// the end when `to` is negative), but none that a later one of them hides
// there; both must be where no clip or layer is open.
void replay(const DrawList& list, Canvas& target, const PixelRect& area, int from = 0, int to = -1);

// Whether a top-level command of [from, to) (to the end when `to` is
// negative) fills `area` whole with opaque colour: what lies beneath there
// need not be drawn.
bool coveredFrom(const DrawList& list, const PixelRect& area, int from, int to = -1);

// Drops commands that draw nothing visible: those an opaque command later in
// the same layer covers whole. Returns how many went.
int dropHidden(DrawList& list);

}  // namespace engine
