#pragma once
// The SDL platform: a window (or SDL's "offscreen" driver when headless)
// with an OpenGL renderer, the frame kept in a render target so that it can
// be read back, and the event pump feeding the runtime's input.
#include <SDL.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/geometry.h"
#include "engine/platform.h"
#include "draw_record.h"
#include "sdl/sdl_canvas.h"

namespace engine {

class SdlPlatform : public Platform {
 public:
  // nullptr when SDL, the window or every renderer fails (logged).
  static std::unique_ptr<SdlPlatform> open(const PlatformOptions& options);
  ~SdlPlatform() override;

  int width() const override { return width_; }
  int height() const override { return height_; }
  Canvas& canvas() override { return *canvas_; }
  void render(Runtime& runtime) override;
  void setPartialRedraw(bool on) override { partial_ = on; }
  long long lastRedrawnPixels() const override { return redrawn_; }
  bool saveScreenshot(const std::string& path) override;
  bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;
  bool pollEvents(Runtime& runtime) override;
  void waitEvents(double ms) override;
  double ticks() const override;

  bool headless() const { return headless_; }
  bool usesOpenGL() const { return openGL_; }

 private:
  SdlPlatform() = default;
  bool ensureTarget();
  void updateSize();
  void handleEvent(const SDL_Event& e, Runtime& runtime);
  void handleKey(const SDL_KeyboardEvent& k, Runtime& runtime);
  int fingerSlot(SDL_FingerID id, bool create);
  Point toContent(Runtime& runtime, float windowX, float windowY) const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* target_ = nullptr;  // the last frame, unless drawn direct
  // Where frames are drawn: the window's own back buffer where it keeps
  // them from frame to frame (software GL under X11; a copy per frame
  // saved), else `target_`.
  bool direct_ = false;
  SDL_Texture* frame() const { return direct_ ? nullptr : target_; }
  int targetW_ = 0, targetH_ = 0;
  std::unique_ptr<SdlCanvas> canvas_;
  int width_ = 0, height_ = 0;  // output pixels
  bool headless_ = false, openGL_ = false, rendered_ = false;
  // The last frame's drawing, and the one being made from it.
  DrawList lists_[2];
  std::vector<PixelRect> rects_;  // to draw again this frame
  int last_ = 0;
  // The last frame's first commands (those under its last full-screen one,
  // or those that kept still) drawn: a rectangle drawn again starts from a
  // copy of it.
  SDL_Texture* under_ = nullptr;
  int underCount_ = 0;  // commands it holds; 0: none
  int lastSplit_ = 0;   // how many the last frame had
  std::vector<PixelRect> underRects_;  // to draw again in it
  void keepUnder(const DrawList& before, const DrawList& list, const PixelRect& root, bool full);
  bool drawUnder(const DrawList& list, const std::vector<PixelRect>& rects, int count);
  void fillBlack(const PixelRect& r);  // of the current target, unclipped
  bool partial_ = true, exposed_ = false;
  long long redrawn_ = 0;
  bool mouseDown_ = false;
  bool left_ = false, right_ = false, up_ = false, down_ = false;
  static constexpr int kMaxFingers = 10;
  SDL_FingerID fingers_[kMaxFingers] = {};
  bool fingerUsed_[kMaxFingers] = {};
  std::vector<std::uint8_t> readBuffer_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace engine
