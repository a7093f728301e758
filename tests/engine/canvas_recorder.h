#pragma once
// A canvas that keeps what it is asked to draw: triangle batches and clip
// rectangles, in order.
#include <map>
#include <memory>
#include <vector>

#include "engine/canvas.h"
#include "engine/resources.h"

namespace engine::test {

class CanvasRecorder : public Canvas {
 public:
  struct Call {
    const ImageSource* source = nullptr;  // nullptr: flat colour
    BlendMode blend = BlendMode::Normal;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    int clipDepth = 0;  // clips open while it was drawn
    Bounds clip;        // the innermost clip (empty when none)
  };

  Texture* texture(const ImageSource& s) override {
    if (!s.valid()) return nullptr;
    auto& t = textures_[&s];
    if (!t) t = std::make_unique<FakeTexture>(s);
    return t.get();
  }
  Texture* texture(const TextLayout&) override { return nullptr; }
  void drawTriangles(Texture* tex, const Vertex* v, int n, const int* idx, int ni, BlendMode blend) override {
    Call c;
    c.source = tex ? static_cast<FakeTexture*>(tex)->source : nullptr;
    c.blend = blend;
    c.vertices.assign(v, v + n);
    c.indices.assign(idx, idx + ni);
    c.clipDepth = static_cast<int>(clips.size());
    if (!clips.empty()) c.clip = clips.back();
    calls.push_back(std::move(c));
  }
  void pushClip(const Bounds& pixels) override {
    clips.push_back(pixels);
    ++clipsPushed;
  }
  void popClip() override {
    if (!clips.empty()) clips.pop_back();
  }

  void clear() { calls.clear(); }

  std::vector<Call> calls;
  std::vector<Bounds> clips;  // open now
  int clipsPushed = 0;

 private:
  struct FakeTexture : Texture {
    explicit FakeTexture(const ImageSource& s) : source(&s) {}
    int width() const override { return source->width; }
    int height() const override { return source->height; }
    const ImageSource* source;
  };
  std::map<const ImageSource*, std::unique_ptr<FakeTexture>> textures_;
};

// An in-memory image of one colour.
inline std::shared_ptr<ImageSource> flatImage(int w, int h, const char* path = "memory") {
  auto s = std::make_shared<ImageSource>();
  s->path = path;
  s->width = w;
  s->height = h;
  s->pixels.assign(static_cast<size_t>(w) * h * 4, 255);
  return s;
}

}  // namespace engine::test
