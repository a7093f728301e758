#include "sdl/sdl_platform.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/input.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/runtime.h"

namespace engine {
namespace {

// Drawing the still part once pays when at least this share (1/n) of the
// screen is drawn again.
constexpr long long kUnderShare = 8;
constexpr float kTiltGravity = 0.5f;
// Two steps of software GL's 1/256 pixel grid.
constexpr float kWindowShift = 1.f / 128;

std::string keyName(SDL_Keycode sym) {
  std::string name = SDL_GetKeyName(sym);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name;
}

// Mesa's software rasterizers keep the window's back buffer from frame to
// frame (their swap copies it out to the window), so frames can be drawn
// there in part. Other drivers may hand back any buffer.
bool keepsBackBuffer() {
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const auto* name = getString ? reinterpret_cast<const char*>(getString(0x1F01)) : nullptr;  // GL_RENDERER
  if (!name) return false;
  const std::string r = name;
  return r.find("llvmpipe") != std::string::npos || r.find("softpipe") != std::string::npos ||
         r.find("Software Rasterizer") != std::string::npos;
}

}  // namespace

std::unique_ptr<Platform> Platform::create(const PlatformOptions& options) { return SdlPlatform::open(options); }

std::unique_ptr<SdlPlatform> SdlPlatform::open(const PlatformOptions& o) {
  // Headless needs no X server: SDL's offscreen driver renders through EGL
  // on Mesa's software GL.
  if (o.headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // Mesa's software GL starts a raster thread per core. Most frames redraw a
  // small part, where handing it out costs more than it saves; six threads
  // still draw a busy whole screen in a few milliseconds. A setting of the
  // user's own stays.
  setenv("LP_NUM_THREADS", "6", 0);
#if defined(__GLIBC__)
  // Software GL takes and frees large blocks as it draws a busy frame; given
  // back to the system at once, they were faulted in again every frame.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log(std::string("[Platform] - Error: cannot start SDL video: ") + SDL_GetError());
    return nullptr;
  }
  if (o.videoReady) o.videoReady();
  std::unique_ptr<SdlPlatform> p(new SdlPlatform());
  p->headless_ = o.headless;
  p->start_ = std::chrono::steady_clock::now();

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (!o.headless) flags |= SDL_WINDOW_RESIZABLE;
  const int w = std::max(o.width, 1), h = std::max(o.height, 1);
  p->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!p->window_)  // no GL at all: the software renderer still needs a window
    p->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  flags & ~static_cast<Uint32>(SDL_WINDOW_OPENGL));
  if (!p->window_) {
    log(std::string("[Platform] - Error: cannot open a window: ") + SDL_GetError());
    return nullptr;  // the destructor quits SDL video
  }

  // SDL turns batching off when a driver is named; we want it on.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  p->renderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (p->renderer_) {
    p->openGL_ = true;
    // Known only of Mesa's software GL under X11.
    const char* driver = SDL_GetCurrentVideoDriver();
    p->direct_ = !o.headless && driver && std::string(driver) == "x11" && keepsBackBuffer();
  } else {
    log(std::string("[Platform] - Error: no OpenGL renderer (") + SDL_GetError() + "), using the software renderer");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    p->renderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!p->renderer_) {
    log(std::string("[Platform] - Error: cannot create a renderer: ") + SDL_GetError());
    return nullptr;  // the destructor closes the window
  }
  p->canvas_ = std::make_unique<SdlCanvas>(p->renderer_, p->openGL_);
  // Drawn into the window and into textures alike (the kept drawing).
  if (p->direct_) p->canvas_->setVertexShift(kWindowShift);
  setActiveCanvas(p->canvas_.get());  // captures between frames draw through it
  p->updateSize();
  return p;
}

SdlPlatform::~SdlPlatform() {
  if (canvas_ && activeCanvas() == canvas_.get()) setActiveCanvas(nullptr);
  canvas_.reset();  // textures of cached sources stop touching the renderer
  if (target_) SDL_DestroyTexture(target_);
  if (under_) SDL_DestroyTexture(under_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlPlatform::updateSize() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
  width_ = std::max(w, 1);
  height_ = std::max(h, 1);
}

bool SdlPlatform::ensureTarget() {
  if (targetW_ == width_ && targetH_ == height_ && (direct_ || target_)) return true;
  if (target_) SDL_DestroyTexture(target_);
  target_ = nullptr;
  if (!direct_) {
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (!target_) {
      log(std::string("[Platform] - Error: cannot create the frame target: ") + SDL_GetError());
      targetW_ = targetH_ = 0;
      return false;
    }
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    // Copied one to one: smoothing would change nothing and costs the most
    // per pixel on software GL.
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeNearest);
  }
  targetW_ = width_;
  targetH_ = height_;
  rendered_ = false;
  if (under_) SDL_DestroyTexture(under_);
  under_ = nullptr;
  underCount_ = 0;
  return true;
}

namespace {
long long areaOf(const std::vector<PixelRect>& rects) {
  long long a = 0;
  for (const PixelRect& r : rects) a += r.area();
  return a;
}

// Whether the first `count` commands paint the whole root over at least
// twice: a copy of their drawing costs less than they do only then.
bool deepEnough(const DrawList& list, int count) {
  int whole = 0;
  for (int i = 0; i < count && i < static_cast<int>(list.commands.size()); ++i) {
    const DrawCommand& c = list.commands[i];
    if (!c.hidden && c.kind == DrawCommand::Kind::Triangles && c.rect.contains(list.root) && ++whole >= 2) return true;
  }
  return false;
}
}  // namespace

// What lies under a full-screen command (a scene under an overlay's veil),
// or the first commands that keep still, is kept drawn in `under_`, made
// again only where it changed, as the frame is: each rectangle of the frame
// then costs one copy of it instead of every layer beneath.
void SdlPlatform::keepUnder(const DrawList& before, const DrawList& list, const PixelRect& root, bool full) {
  const int veiled = full ? 0 : underSplit(list);
  const int still = full ? 0 : stillPrefix(before, list);
  const long long changed = full ? root.area() : areaOf(rects_);
  // Worth it while the part beneath changes much less than the frame does.
  auto cheap = [&](int from, int to) {
    if (from <= 0 || to <= 0 || !deepEnough(list, to)) return false;
    changedRects(before, list, underRects_, from, to);
    return areaOf(underRects_) * 2 <= changed;
  };
  const int held = underCount_, lastVeiled = lastSplit_;
  underCount_ = 0;
  lastSplit_ = veiled;
  const bool large = changed * kUnderShare >= root.area();
  // A still beginning as long costs nothing to keep: it goes first then.
  const int first = still >= veiled ? still : veiled;
  for (int split : {first, still}) {
    if (cheap(held, split)) {  // made again where it changed
      if (drawUnder(list, underRects_, split)) underCount_ = split;
      return;
    }
    // Drawn whole, once it has kept still for a frame.
    if (large && cheap(split == veiled ? lastVeiled : split, split)) {
      underRects_.assign(1, root);
      if (drawUnder(list, underRects_, split)) underCount_ = split;
      return;
    }
  }
}

void SdlPlatform::fillBlack(const PixelRect& r) {
  const SDL_Rect area{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderFillRect(renderer_, &area);
}

bool SdlPlatform::drawUnder(const DrawList& list, const std::vector<PixelRect>& rects, int count) {
  if (!under_) {
    under_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, targetW_, targetH_);
    if (!under_) return false;  // drawn without it, as before
    SDL_SetTextureBlendMode(under_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(under_, SDL_ScaleModeNearest);
  }
  // Drawn as the frame target is: from black, with the same commands.
  setRenderTarget(renderer_, under_);
  for (const PixelRect& r : rects) {
    if (!coveredFrom(list, r, 0, count)) fillBlack(r);
    replay(list, *canvas_, r, 0, count);
  }
  setRenderTarget(renderer_, frame());
  SDL_RenderSetClipRect(renderer_, nullptr);
  return true;
}

void SdlPlatform::render(Runtime& runtime) {
  updateSize();
  const ContentArea& c0 = runtime.content();
  if (c0.pixelWidth != width_ || c0.pixelHeight != height_) runtime.setWindowSize(width_, height_);
  if (!headless_) {
    // Glyphs as fine as the screen's pixels and no finer: a text drawn at
    // twice holds four times the pixels and costs more to draw smaller.
    const int scale = std::clamp(static_cast<int>(std::ceil(runtime.content().scale - 1e-3f)), 1, 4);
    runtime.resources().setPixelScale(scale);
  }
  if (!ensureTarget()) return;

  // Nothing outside the content area: the letterbox bars stay black.
  const ContentArea& c = runtime.content();
  const PixelRect root = PixelRect{static_cast<int>(std::floor(c.offsetX)), static_cast<int>(std::floor(c.offsetY)),
                                   static_cast<int>(std::ceil(c.offsetX + c.width * c.scale)),
                                   static_cast<int>(std::ceil(c.offsetY + c.height * c.scale))}
                             .intersect({0, 0, targetW_, targetH_});
  DrawList& list = lists_[last_ ^ 1];
  {
    RecordingCanvas recorder(*canvas_, list, root);
    runtime.draw(recorder);
  }
  dropHidden(list);
  const bool full = !rendered_ || !partial_;
  std::vector<PixelRect>& rects = rects_;
  if (full) rects.assign(1, root);
  else changedRects(lists_[last_], list, rects);
  const DrawList& before = lists_[last_];
  last_ ^= 1;

  setRenderTarget(renderer_, frame());
  SDL_RenderSetClipRect(renderer_, nullptr);
  canvas_->resetStats();
  keepUnder(before, list, root, full);
  if (full) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  redrawn_ = 0;
  for (const PixelRect& r : rects) {
    const SDL_Rect area{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
    // Under an opaque fill of the whole rectangle nothing needs to be there.
    if (!full && !coveredFrom(list, r, underCount_)) {
      if (underCount_) SDL_RenderCopy(renderer_, under_, &area, &area);
      else fillBlack(r);
    }
    replay(list, *canvas_, r, full ? 0 : underCount_);
    redrawn_ += r.area();
  }
  SDL_RenderSetClipRect(renderer_, nullptr);

  setRenderTarget(renderer_, nullptr);
  if (!headless_ && (!rects.empty() || exposed_)) {
    // Headless, nobody sees the window: the frame stays in its target, where
    // screenshots read it, and a full-screen copy per frame is saved. Drawn
    // straight into a kept back buffer, the frame is there already; else the
    // copy covers the whole window, so it needs no clear first.
    if (!direct_) SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    exposed_ = false;
  }
  rendered_ = true;
}

bool SdlPlatform::readPixels(std::vector<std::uint8_t>& rgba, int& w, int& h) {
  if (!rendered_ || !(target_ || direct_)) return false;
  rgba.resize(static_cast<size_t>(targetW_) * targetH_ * 4);
  setRenderTarget(renderer_, frame());
  const bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), targetW_ * 4) == 0;
  setRenderTarget(renderer_, nullptr);
  if (!ok) {
    log(std::string("[Platform] - Error: cannot read the frame back: ") + SDL_GetError());
    return false;
  }
  w = targetW_;
  h = targetH_;
  return true;
}

bool SdlPlatform::saveScreenshot(const std::string& path) {
  int w = 0, h = 0;
  if (!readPixels(readBuffer_, w, h)) {
    log("[Platform] - Error: no frame to save: " + path);
    return false;
  }
  std::error_code ec;
  const auto dir = std::filesystem::path(path).parent_path();
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  return savePng(path, w, h, readBuffer_.data());
}

double SdlPlatform::ticks() const {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
}

void SdlPlatform::waitEvents(double ms) {
  if (ms <= 0) return;
  // Leaves the event in the queue for pollEvents; sleeps in the OS meanwhile.
  SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(std::min(ms, 1e6))));
}

bool SdlPlatform::pollEvents(Runtime& runtime) {
  SDL_Event e;
  bool open = true;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) open = false;
    else handleEvent(e, runtime);
  }
  return open;
}

Point SdlPlatform::toContent(Runtime& runtime, float wx, float wy) const {
  // Window coordinates are points; the content maps output pixels.
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  const float sx = ww > 0 ? static_cast<float>(width_) / ww : 1.f, sy = wh > 0 ? static_cast<float>(height_) / wh : 1.f;
  return runtime.content().toContent(wx * sx, wy * sy);
}

int SdlPlatform::fingerSlot(SDL_FingerID id, bool create) {
  for (int i = 0; i < kMaxFingers; ++i)
    if (fingerUsed_[i] && fingers_[i] == id) return i;
  if (!create) return -1;
  for (int i = 0; i < kMaxFingers; ++i) {
    if (!fingerUsed_[i]) {
      fingerUsed_[i] = true;
      fingers_[i] = id;
      return i;
    }
  }
  return -1;
}

void SdlPlatform::handleEvent(const SDL_Event& e, Runtime& runtime) {
  Input& input = runtime.input();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouseDown_ = true;
      {
        Point p = toContent(runtime, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        input.touch(0, "began", p.x, p.y);
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      {
        Point p = toContent(runtime, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        input.touch(0, "moved", p.x, p.y);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      {
        Point p = toContent(runtime, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        input.touch(0, "ended", p.x, p.y);
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Fingers are touches 1, 2, ...; the mouse is touch 0.
      const int slot = fingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (slot < 0) break;
      const Point p = runtime.content().toContent(e.tfinger.x * width_, e.tfinger.y * height_);
      const char* phase = e.type == SDL_FINGERDOWN ? "began" : e.type == SDL_FINGERUP ? "ended" : "moved";
      if (e.type == SDL_FINGERUP) fingerUsed_[slot] = false;
      input.touch(slot + 1, phase, p.x, p.y);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      handleKey(e.key, runtime);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
        updateSize();
        runtime.setWindowSize(width_, height_);
      } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        exposed_ = true;
        runtime.markDirty();
      }
      break;
    default:
      break;
  }
}

void SdlPlatform::handleKey(const SDL_KeyboardEvent& k, Runtime& runtime) {
  if (k.repeat) return;
  const bool down = k.type == SDL_KEYDOWN;
  const SDL_Keycode sym = k.keysym.sym;
  const std::string name = (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) ? "back" : keyName(sym);
  if (name.empty()) return;
  runtime.input().key(name, down ? "down" : "up");

  bool* held = sym == SDLK_LEFT ? &left_ : sym == SDLK_RIGHT ? &right_ : sym == SDLK_UP ? &up_
             : sym == SDLK_DOWN ? &down_ : nullptr;
  if (!held || *held == down) return;
  *held = down;
  // The app is landscape: the device's y axis runs left to right on screen
  // and its x axis top to bottom, so the arrows tilt those.
  const float gx = ((down_ ? 1.f : 0.f) - (up_ ? 1.f : 0.f)) * kTiltGravity;
  const float gy = ((right_ ? 1.f : 0.f) - (left_ ? 1.f : 0.f)) * kTiltGravity;
  runtime.input().tilt(gx, gy, -1.f);
}

}  // namespace engine
