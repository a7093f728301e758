#pragma once
// What drawing needs of a backend: textured triangles in content
// coordinates, with a blend mode. The SDL backend and a counting backend for
// tests implement it.
#include <cstdint>
#include <memory>

#include "engine/display.h"
#include "engine/geometry.h"

namespace engine {

struct Vertex {
  float x, y;  // target pixels (the root transform is applied)
  Color color;  // straight (not premultiplied) alpha
  float u = 0, v = 0;
};

// A backend texture. Sources keep one, made on first draw.
class Texture {
 public:
  virtual ~Texture() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
};

class Canvas {
 public:
  virtual ~Canvas() = default;
  // The texture of an image source, uploaded once; nullptr when it has none.
  virtual Texture* texture(const ImageSource& source) = 0;
  virtual Texture* texture(const TextLayout& layout) = 0;
  // tex may be nullptr for flat colour.
  virtual void drawTriangles(Texture* tex, const Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount, BlendMode blend) = 0;
};

// Helpers used by the display objects' draw functions.
void drawQuad(Canvas& canvas, Texture* tex, const Matrix& m, const Bounds& local,
              const Color& color, BlendMode blend);

}  // namespace engine
