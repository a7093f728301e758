#pragma once
// The Canvas over an SDL_Renderer: textures uploaded once per source,
// triangles through SDL_RenderGeometry, blend modes (custom ones where the
// renderer has them).
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/canvas.h"

namespace engine {

// Shared by the canvas and its textures, so that a texture outliving its
// renderer (a cached source of a later test) does not touch it.
struct SdlRendererLink {
  SDL_Renderer* renderer = nullptr;
};

class SdlTexture : public Texture {
 public:
  SdlTexture(std::shared_ptr<SdlRendererLink> link, SDL_Texture* tex, int w, int h)
      : link_(std::move(link)), tex_(tex), w_(w), h_(h) {}
  ~SdlTexture() override {
    if (tex_ && link_->renderer) SDL_DestroyTexture(tex_);
  }
  int width() const override { return w_; }
  int height() const override { return h_; }
  SDL_Texture* sdl() const { return tex_; }  // nullptr: the upload failed
  const SdlRendererLink* link() const { return link_.get(); }
  // Filtered when scaled; sampled nearest while drawn texel for pixel.
  bool smooth = false;
  bool sampledNearest = false;
  bool glyphs = false;  // a text's

 private:
  std::shared_ptr<SdlRendererLink> link_;
  SDL_Texture* tex_;
  int w_, h_;
};

// SDL_SetRenderTarget, then the clip dropped in a way that reaches the GL
// state: SDL's OpenGL renderer sends a clip only when it differs from the
// last one it sent, yet the window counts its rows the other way from a
// texture, so a clip carried across a change of target would land flipped.
void setRenderTarget(SDL_Renderer* renderer, SDL_Texture* target);

class SdlCanvas : public Canvas {
 public:
  // Custom blend modes need a renderer that has them (OpenGL); without,
  // drawing uses straight alpha and SDL's built-in modes.
  SdlCanvas(SDL_Renderer* renderer, bool customBlend);
  ~SdlCanvas() override;

  Texture* texture(const ImageSource& source) override;
  Texture* texture(const TextLayout& layout) override;
  void drawTriangles(Texture* tex, const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                     BlendMode blend) override;
  void pushClip(const Bounds& pixels) override;
  void popClip() override;
  // Layers need the custom blend modes; captures work either way.
  bool hasLayers() const override { return premultiplied_ && SDL_RenderTargetSupported(renderer_); }
  bool beginLayer(const Bounds& area) override;
  void maskLayer(const ImageSource& mask, const Point corners[4]) override;
  void endLayer(float alpha, BlendMode blend) override;
  Texture* coverage(const ImageSource& mask) override { return premultiplied_ ? maskTexture(mask) : nullptr; }
  bool beginCapture(int width, int height, const Color& clear) override;
  bool endCapture(std::vector<std::uint8_t>& rgba) override;

  int triangleCount() const { return triangles_; }  // since the last resetStats
  void resetStats() { triangles_ = 0; }
  // Moves every drawn vertex down by `dy` pixels. Drawn both into textures
  // and into the window, whose rows GL counts the other way, an edge lying
  // exactly on a row of pixel centres would take that row on one and not on
  // the other; a shift below a pixel's hundredth takes edges off the
  // centres alike on both.
  void setVertexShift(float dy) { shiftY_ = dy; }

 private:
  Texture* cached(std::shared_ptr<Texture>& slot, const std::uint8_t* rgba, int w, int h, const std::string& what,
                  bool nearest = false, bool premultiply = true);
  Texture* maskTexture(const ImageSource& mask);
  // The target drawn into and its clip, kept across a switch of target.
  struct TargetState {
    SDL_Texture* target = nullptr;
    SDL_Rect clip{};
    bool clipped = false;
  };
  TargetState currentTarget() const;
  void restoreTarget(const TargetState& s);
  void targetSize(SDL_Texture* target, int& w, int& h) const;
  void fillQuad(const Point* corners, SDL_BlendMode mode);
  SDL_BlendMode mode(BlendMode b) const { return modes_[static_cast<int>(b)]; }
  void chooseFilter(SdlTexture& tex, bool nearest);

  std::shared_ptr<SdlRendererLink> link_;
  SDL_Renderer* renderer_;
  bool premultiplied_;
  float shiftY_ = 0;
  SDL_BlendMode modes_[5];
  void(SDLCALL* texParameter_)(unsigned target, int name, int value) = nullptr;  // glTexParameteri
  std::vector<SDL_Vertex> vertices_;
  std::vector<std::uint8_t> upload_;
  int triangles_ = 0;

  // Layer surfaces, reused from frame to frame: one per nesting depth and
  // target size.
  struct Surface {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    bool inUse = false;
  };
  struct Level {
    TargetState below;
    int surface = -1;
    SDL_Rect area{};
    bool empty = false;
  };
  // Clips pushed, each with the state it replaced; an empty one hides all.
  struct ClipEntry {
    TargetState before;
    bool wasEmpty = false;
  };
  std::vector<ClipEntry> clips_;
  bool clipEmpty_ = false;
  std::vector<Surface> surfaces_;
  std::vector<Level> levels_;
  SDL_BlendMode maskMode_, clearMode_;
  SDL_Texture* capture_ = nullptr;
  int captureW_ = 0, captureH_ = 0;
  TargetState beforeCapture_;
};

}  // namespace engine
