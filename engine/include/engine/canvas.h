#pragma once
// What drawing needs of a backend: textured triangles in content
// coordinates, with a blend mode. The SDL backend and a counting backend for
// tests implement it.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/display.h"
#include "engine/geometry.h"

namespace engine {

struct Vertex {
  float x, y;  // target pixels (the root transform is applied)
  Color color;  // straight (not premultiplied) alpha
  float u = 0, v = 0;
};

// A backend texture. Sources keep one, made on first draw.
class Texture : public std::enable_shared_from_this<Texture> {
 public:
  virtual ~Texture() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  bool opaque = false;  // every pixel fully opaque: it hides what it covers
  // Texels [x0, x1) x [y0, y1) all fully opaque (a picture with soft or
  // shaped edges still hides what lies under its middle); empty when none.
  struct Area {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  } solidTexels;
};

// The largest upright rectangle of fully opaque pixels in an RGBA picture.
Texture::Area largestOpaqueArea(const std::uint8_t* rgba, int width, int height);

class Canvas {
 public:
  virtual ~Canvas() = default;
  // The texture of an image source, uploaded once; nullptr when it has none.
  virtual Texture* texture(const ImageSource& source) = 0;
  virtual Texture* texture(const TextLayout& layout) = 0;
  // tex may be nullptr for flat colour.
  virtual void drawTriangles(Texture* tex, const Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount, BlendMode blend) = 0;
  // Limits drawing to a rectangle of target pixels until the matching
  // popClip; nested clips intersect. Backends without clipping draw
  // everything.
  virtual void pushClip(const Bounds& pixels) {}
  virtual void popClip() {}

  // Whether beginLayer can succeed.
  virtual bool hasLayers() const { return false; }
  // Offscreen layers, for masks and isolated groups. A backend without them
  // returns false from beginLayer and the object is drawn straight (unmasked).
  // Layers nest; each covers `area` (target pixels, clipped to the target)
  // and starts transparent.
  virtual bool beginLayer(const Bounds& area) { return false; }
  // Multiplies the current layer by the mask's luminance (times its alpha).
  // corners: the mask image's top-left, top-right, bottom-right and
  // bottom-left in target pixels; the layer outside them is cleared.
  virtual void maskLayer(const ImageSource& mask, const Point corners[4]) {}
  // Draws the current layer onto the target beneath it and ends it.
  virtual void endLayer(float alpha, BlendMode blend) {}
  // The mask's coverage as a texture: white at the coverage's opacity, for
  // masked flat shapes drawn in one pass; nullptr when the backend has none.
  virtual Texture* coverage(const ImageSource& mask) { return nullptr; }

  // Capture: drawing goes into a new width x height target cleared to
  // `clear` until endCapture, which reads it back as straight RGBA8 rows,
  // top first. Only outside a frame or layer.
  virtual bool beginCapture(int width, int height, const Color& clear) { return false; }
  virtual bool endCapture(std::vector<std::uint8_t>& rgba) { return false; }

  // While set, the triangles drawn use this mode instead of their own (an
  // object drawn into its layer normally, the layer then drawn in its mode).
  void forceBlend(std::optional<BlendMode> mode) { forcedBlend_ = mode; }
  BlendMode blendFor(BlendMode requested) const { return forcedBlend_.value_or(requested); }

 private:
  std::optional<BlendMode> forcedBlend_;
};

// The canvas of the open platform, for captures made outside a frame;
// nullptr when none is open. The platform sets and clears it.
Canvas* activeCanvas();
void setActiveCanvas(Canvas* canvas);

// Draws one child as its group does: through a layer when the object has a
// mask or is an isolated group, else with its own draw function. alpha
// already includes the object's own.
void drawObject(Canvas& canvas, const DisplayObject& object, const Matrix& world, float alpha);

// Helpers used by the display objects' draw functions.
void drawQuad(Canvas& canvas, Texture* tex, const Matrix& m, const Bounds& local,
              const Color& color, BlendMode blend);

}  // namespace engine
