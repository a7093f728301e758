#include "sdl/sdl_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/resources.h"

namespace engine {
namespace {

SDL_BlendMode compose(SDL_BlendFactor src, SDL_BlendFactor dst, SDL_BlendFactor srcA, SDL_BlendFactor dstA) {
  return SDL_ComposeCustomBlendMode(src, dst, SDL_BLENDOPERATION_ADD, srcA, dstA, SDL_BLENDOPERATION_ADD);
}

Uint8 toByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// Whether the triangles show the texture one texel to a pixel, only moved:
// then `dx`, `dy` is that move.
bool texelForPixel(const Vertex* v, int count, int w, int h, float& dx, float& dy) {
  constexpr float kSlack = 1e-3f;
  dx = v[0].x - v[0].u * static_cast<float>(w);
  dy = v[0].y - v[0].v * static_cast<float>(h);
  for (int i = 1; i < count; ++i)
    if (std::fabs(v[i].x - v[i].u * static_cast<float>(w) - dx) > kSlack ||
        std::fabs(v[i].y - v[i].v * static_cast<float>(h) - dy) > kSlack)
      return false;
  return true;
}

bool whole(float v) { return std::fabs(v - std::round(v)) <= 1e-3f; }

constexpr unsigned kGlTexture2D = 0x0DE1, kGlMinFilter = 0x2801, kGlMagFilter = 0x2800;
constexpr int kGlNearest = 0x2600, kGlLinear = 0x2601;

}  // namespace

void setRenderTarget(SDL_Renderer* renderer, SDL_Texture* target) {
  SDL_SetRenderTarget(renderer, target);
  // A throwaway clip goes out for this target; what follows differs from it.
  const SDL_Rect once{0, 0, 1, 1};
  SDL_RenderSetClipRect(renderer, &once);
  SDL_RenderSetClipRect(renderer, nullptr);
}

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, bool customBlend)
    : link_(std::make_shared<SdlRendererLink>()), renderer_(renderer), premultiplied_(customBlend) {
  link_->renderer = renderer;
  // The OpenGL renderer's context is current once it exists.
  if (customBlend)
    texParameter_ = reinterpret_cast<decltype(texParameter_)>(SDL_GL_GetProcAddress("glTexParameteri"));
  if (premultiplied_) {
    // Premultiplied alpha throughout: textures and vertex colours are
    // multiplied on the way in, which makes every mode exact and keeps
    // filtered edges free of dark fringes.
    const auto one = SDL_BLENDFACTOR_ONE, zero = SDL_BLENDFACTOR_ZERO, invSrcA = SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    modes_[static_cast<int>(BlendMode::Normal)] = compose(one, invSrcA, one, invSrcA);
    modes_[static_cast<int>(BlendMode::Add)] = compose(one, one, one, invSrcA);
    modes_[static_cast<int>(BlendMode::Multiply)] = compose(SDL_BLENDFACTOR_DST_COLOR, invSrcA, zero, one);
    modes_[static_cast<int>(BlendMode::Screen)] = compose(one, SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR, one, invSrcA);
    modes_[static_cast<int>(BlendMode::Erase)] = compose(zero, invSrcA, zero, invSrcA);
    // Masks scale the layer by the mask's coverage, and clear outside it.
    maskMode_ = compose(zero, SDL_BLENDFACTOR_SRC_ALPHA, zero, SDL_BLENDFACTOR_SRC_ALPHA);
    clearMode_ = compose(zero, zero, zero, zero);
  } else {
    // SDL's own modes on straight alpha: close enough for a fallback.
    modes_[static_cast<int>(BlendMode::Normal)] = SDL_BLENDMODE_BLEND;
    modes_[static_cast<int>(BlendMode::Add)] = SDL_BLENDMODE_ADD;
    modes_[static_cast<int>(BlendMode::Multiply)] = SDL_BLENDMODE_MUL;
    modes_[static_cast<int>(BlendMode::Screen)] = SDL_BLENDMODE_ADD;
    modes_[static_cast<int>(BlendMode::Erase)] = SDL_BLENDMODE_BLEND;
    maskMode_ = clearMode_ = SDL_BLENDMODE_NONE;
  }
}

SdlCanvas::~SdlCanvas() {
  for (Surface& s : surfaces_)
    if (s.texture) SDL_DestroyTexture(s.texture);
  if (capture_) SDL_DestroyTexture(capture_);
  link_->renderer = nullptr;
}

Texture* SdlCanvas::cached(std::shared_ptr<Texture>& slot, const std::uint8_t* rgba, int w, int h,
                           const std::string& what, bool nearest, bool premultiply) {
  if (auto* t = dynamic_cast<SdlTexture*>(slot.get()); t && t->link() == link_.get()) return t->sdl() ? t : nullptr;
  SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  bool opaque = premultiply;
  if (tex) {
    const std::uint8_t* data = rgba;
    if (premultiplied_ && premultiply) {
      upload_.resize(static_cast<size_t>(w) * h * 4);
      for (size_t i = 0; i < upload_.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        opaque = opaque && a == 255;
        upload_[i] = static_cast<std::uint8_t>((rgba[i] * a + 127) / 255);
        upload_[i + 1] = static_cast<std::uint8_t>((rgba[i + 1] * a + 127) / 255);
        upload_[i + 2] = static_cast<std::uint8_t>((rgba[i + 2] * a + 127) / 255);
        upload_[i + 3] = static_cast<std::uint8_t>(a);
      }
      data = upload_.data();
    } else if (premultiply) {
      for (size_t i = 3; i < static_cast<size_t>(w) * h * 4 && opaque; i += 4) opaque = rgba[i] == 255;
    }
    if (SDL_UpdateTexture(tex, nullptr, data, w * 4) != 0) {
      SDL_DestroyTexture(tex);
      tex = nullptr;
    } else {
      SDL_SetTextureScaleMode(tex, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
  }
  // A failed upload is remembered (as an empty texture) so it is logged once.
  if (!tex) log("[Render] - Error: cannot upload texture for " + what + " (" + SDL_GetError() + ")");
  auto made = std::make_shared<SdlTexture>(link_, tex, w, h);
  made->smooth = !nearest;
  made->opaque = opaque;
  slot = made;
  return tex ? slot.get() : nullptr;
}

Texture* SdlCanvas::texture(const ImageSource& source) {
  if (auto* t = dynamic_cast<SdlTexture*>(source.texture.get()); t && t->link() == link_.get())
    return t->sdl() ? t : nullptr;
  if (!source.valid() || !source.ensurePixels()) return nullptr;
  Texture* tex = cached(source.texture, source.pixels.data(), source.width, source.height, source.path, source.nearest);
  if (tex && !tex->opaque) tex->solidTexels = largestOpaqueArea(source.pixels.data(), source.width, source.height);
  // The texture holds the picture now; the pixels decode again if wanted.
  if (tex) source.releasePixels();
  return tex;
}

Texture* SdlCanvas::maskTexture(const ImageSource& mask) {
  if (!mask.valid() || mask.pixelData().size() < static_cast<size_t>(mask.width) * mask.height * 4) return nullptr;
  if (auto* t = dynamic_cast<SdlTexture*>(mask.maskTexture.get()); t && t->link() == link_.get())
    return t->sdl() ? t : nullptr;
  // White at the coverage's opacity, already premultiplied.
  std::vector<std::uint8_t> rgba(static_cast<size_t>(mask.width) * mask.height * 4);
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x) {
      const auto c = static_cast<std::uint8_t>(std::lround(mask.coverage(x, y) * 255.f));
      std::uint8_t* p = &rgba[(static_cast<size_t>(y) * mask.width + x) * 4];
      p[0] = p[1] = p[2] = p[3] = c;
    }
  return cached(mask.maskTexture, rgba.data(), mask.width, mask.height, "the mask " + mask.path, false, false);
}

Texture* SdlCanvas::texture(const TextLayout& layout) {
  if (layout.pixelWidth <= 0 || layout.pixelHeight <= 0 ||
      layout.pixels.size() < static_cast<size_t>(layout.pixelWidth) * layout.pixelHeight * 4)
    return nullptr;
  Texture* t = cached(layout.texture, layout.pixels.data(), layout.pixelWidth, layout.pixelHeight, "a text");
  if (t) static_cast<SdlTexture*>(t)->glyphs = true;
  return t;
}

void SdlCanvas::drawTriangles(Texture* tex, const Vertex* vertices, int vertexCount, const int* indices,
                              int indexCount, BlendMode blend) {
  if (vertexCount <= 0 || indexCount <= 0 || clipEmpty_) return;
  SDL_Texture* sdlTex = tex ? static_cast<SdlTexture*>(tex)->sdl() : nullptr;
  if (tex && !sdlTex) return;
  // A text shown at its own size sits on whole pixels: sharper, and drawn
  // without filtering.
  float snapX = 0, snapY = 0;
  if (sdlTex) {
    auto& t = *static_cast<SdlTexture*>(tex);
    float dx = 0, dy = 0;
    const bool unit = texelForPixel(vertices, vertexCount, t.width(), t.height(), dx, dy);
    if (unit && t.glyphs) {
      snapX = std::round(dx) - dx;
      snapY = std::round(dy) - dy;
    }
    chooseFilter(t, unit && (t.glyphs || (whole(dx) && whole(dy))));
  }
  vertices_.resize(static_cast<size_t>(vertexCount));
  for (int i = 0; i < vertexCount; ++i) {
    const Vertex& v = vertices[i];
    const float a = std::clamp(v.color.a, 0.f, 1.f), k = premultiplied_ ? a : 1.f;
    vertices_[i] = SDL_Vertex{{v.x + snapX, v.y + snapY + shiftY_},
                              {toByte(v.color.r * k), toByte(v.color.g * k), toByte(v.color.b * k), toByte(a)},
                              {v.u, v.v}};
  }
  const SDL_BlendMode m = mode(blendFor(blend));
  if (sdlTex) SDL_SetTextureBlendMode(sdlTex, m);
  else SDL_SetRenderDrawBlendMode(renderer_, m);
  SDL_RenderGeometry(renderer_, sdlTex, vertices_.data(), vertexCount, indices, indexCount);
  triangles_ += indexCount / 3;
}

// Software GL spends much of a frame filtering; a picture shown at its own
// size on whole pixels needs none, and nearest sampling gives it the same
// pixels. SDL binds the texture (sending what it has queued that uses it)
// and forgets the binding after, so its own state stays true.
void SdlCanvas::chooseFilter(SdlTexture& tex, bool nearest) {
  if (!tex.smooth || !texParameter_) return;
  if (nearest == tex.sampledNearest) return;
  if (SDL_GL_BindTexture(tex.sdl(), nullptr, nullptr) != 0) return;
  const int filter = nearest ? kGlNearest : kGlLinear;
  texParameter_(kGlTexture2D, kGlMinFilter, filter);
  texParameter_(kGlTexture2D, kGlMagFilter, filter);
  SDL_GL_UnbindTexture(tex.sdl());
  tex.sampledNearest = nearest;
}

}  // namespace engine

// --- Layers and captures ---

namespace engine {

SdlCanvas::TargetState SdlCanvas::currentTarget() const {
  TargetState s;
  s.target = SDL_GetRenderTarget(renderer_);
  s.clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
  if (s.clipped) SDL_RenderGetClipRect(renderer_, &s.clip);
  return s;
}

void SdlCanvas::restoreTarget(const TargetState& s) {
  // Switching targets drops the clip; put it back.
  setRenderTarget(renderer_, s.target);
  SDL_RenderSetClipRect(renderer_, s.clipped ? &s.clip : nullptr);
}

void SdlCanvas::targetSize(SDL_Texture* target, int& w, int& h) const {
  w = h = 0;
  if (target) SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
  else SDL_GetRendererOutputSize(renderer_, &w, &h);
}

void SdlCanvas::fillQuad(const Point* c, SDL_BlendMode mode) {
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{{c[i].x, c[i].y}, {0, 0, 0, 0}, {0, 0}};
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_SetRenderDrawBlendMode(renderer_, mode);
  SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
}

void SdlCanvas::pushClip(const Bounds& pixels) {
  ClipEntry e{currentTarget(), clipEmpty_};
  clips_.push_back(e);
  if (clipEmpty_) return;
  // Pixels whose centres fall inside, within the clip already open.
  int x0 = static_cast<int>(std::lround(pixels.xMin)), y0 = static_cast<int>(std::lround(pixels.yMin));
  int x1 = static_cast<int>(std::lround(pixels.xMax)), y1 = static_cast<int>(std::lround(pixels.yMax));
  if (pixels.empty()) x1 = x0;
  if (e.before.clipped) {
    const SDL_Rect& c = e.before.clip;
    x0 = std::max(x0, c.x);
    y0 = std::max(y0, c.y);
    x1 = std::min(x1, c.x + c.w);
    y1 = std::min(y1, c.y + c.h);
  }
  if (x1 <= x0 || y1 <= y0) {
    clipEmpty_ = true;  // SDL reads an empty rectangle as no clip at all
    return;
  }
  const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
  SDL_RenderSetClipRect(renderer_, &r);
}

void SdlCanvas::popClip() {
  if (clips_.empty()) return;
  const ClipEntry e = clips_.back();
  clips_.pop_back();
  if (!clipEmpty_) SDL_RenderSetClipRect(renderer_, e.before.clipped ? &e.before.clip : nullptr);
  clipEmpty_ = e.wasEmpty;
}

bool SdlCanvas::beginLayer(const Bounds& area) {
  if (!premultiplied_ || !SDL_RenderTargetSupported(renderer_)) return false;
  Level level;
  level.below = currentTarget();
  int w = 0, h = 0;
  targetSize(level.below.target, w, h);
  if (w <= 0 || h <= 0) return false;

  // The layer's work stays inside the area, the target and the clip.
  int x0 = 0, y0 = 0, x1 = w, y1 = h;
  if (!area.empty()) {
    x0 = std::max(x0, static_cast<int>(std::floor(area.xMin)) - 1);
    y0 = std::max(y0, static_cast<int>(std::floor(area.yMin)) - 1);
    x1 = std::min(x1, static_cast<int>(std::ceil(area.xMax)) + 1);
    y1 = std::min(y1, static_cast<int>(std::ceil(area.yMax)) + 1);
  }
  if (level.below.clipped) {
    const SDL_Rect& c = level.below.clip;
    x0 = std::max(x0, c.x);
    y0 = std::max(y0, c.y);
    x1 = std::min(x1, c.x + c.w);
    y1 = std::min(y1, c.y + c.h);
  }
  level.empty = clipEmpty_ || area.empty() || x1 <= x0 || y1 <= y0;
  level.area = level.empty ? SDL_Rect{0, 0, 1, 1} : SDL_Rect{x0, y0, x1 - x0, y1 - y0};

  for (size_t i = 0; i < surfaces_.size() && level.surface < 0; ++i)
    if (!surfaces_[i].inUse && surfaces_[i].w == w && surfaces_[i].h == h) level.surface = static_cast<int>(i);
  if (level.surface < 0) {
    // Surfaces of another size (a capture's) go when they are not in use.
    for (size_t i = 0; i < surfaces_.size();) {
      if (!surfaces_[i].inUse && surfaces_.size() >= 8) {
        SDL_DestroyTexture(surfaces_[i].texture);
        surfaces_.erase(surfaces_.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!tex) {
      log(std::string("[Render] - Error: cannot create a layer: ") + SDL_GetError());
      return false;
    }
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    surfaces_.push_back({tex, w, h, false});
    level.surface = static_cast<int>(surfaces_.size()) - 1;
  }
  Surface& surface = surfaces_[level.surface];
  surface.inUse = true;
  setRenderTarget(renderer_, surface.texture);
  // Only the area is read back. A clear of the whole surface costs less per
  // pixel on software GL than a fill (it ignores the clip), so a large area
  // is cleared and a small one (a part of a frame drawn again) filled.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  if (static_cast<long long>(level.area.w) * level.area.h * 4 > static_cast<long long>(w) * h) {
    SDL_RenderClear(renderer_);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, &level.area);
  }
  SDL_RenderSetClipRect(renderer_, &level.area);
  levels_.push_back(level);
  return true;
}

void SdlCanvas::maskLayer(const ImageSource& mask, const Point corners[4]) {
  if (levels_.empty()) return;
  const Level& level = levels_.back();
  const float x0 = static_cast<float>(level.area.x), y0 = static_cast<float>(level.area.y);
  const float x1 = x0 + level.area.w, y1 = y0 + level.area.h;
  const Point whole[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  // Twice the signed area: the mask's winding, zero when it has no extent.
  float area2 = 0;
  for (int i = 0; i < 4; ++i) {
    const Point &a = corners[i], &b = corners[(i + 1) % 4];
    area2 += a.x * b.y - b.x * a.y;
  }
  Texture* tex = maskTexture(mask);
  if (!tex || std::fabs(area2) < 1e-6f) {
    fillQuad(whole, clearMode_);  // nothing passes
    return;
  }
  SDL_Vertex v[4];
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{{corners[i].x, corners[i].y}, {255, 255, 255, 255}, {uv[i][0], uv[i][1]}};
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_Texture* sdlTex = static_cast<SdlTexture*>(tex)->sdl();
  SDL_SetTextureBlendMode(sdlTex, maskMode_);
  SDL_RenderGeometry(renderer_, sdlTex, v, 4, idx, 6);

  // Outside the mask: clear the half-plane beyond each edge, far enough to
  // cover the layer whatever the mask's turn or mirroring.
  Bounds box;
  box.add(x0, y0);
  box.add(x1, y1);
  for (int i = 0; i < 4; ++i) box.add(corners[i].x, corners[i].y);
  const float far = 2.f * (box.width() + box.height()) + 16.f;
  const float side = area2 > 0 ? 1.f : -1.f;
  for (int i = 0; i < 4; ++i) {
    const Point &a = corners[i], &b = corners[(i + 1) % 4];
    float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len < 1e-6f) continue;
    dx /= len;
    dy /= len;
    // (dy, -dx) points out of a mask wound clockwise on screen (positive
    // area with y down); `side` turns it round for a mirrored mask.
    const float nx = dy * side, ny = -dx * side;
    const Point q[4] = {{a.x - dx * far, a.y - dy * far},
                        {b.x + dx * far, b.y + dy * far},
                        {b.x + dx * far + nx * far, b.y + dy * far + ny * far},
                        {a.x - dx * far + nx * far, a.y - dy * far + ny * far}};
    fillQuad(q, clearMode_);
  }
}

void SdlCanvas::endLayer(float alpha, BlendMode blend) {
  if (levels_.empty()) return;
  const Level level = levels_.back();
  levels_.pop_back();
  Surface& surface = surfaces_[level.surface];
  restoreTarget(level.below);
  surface.inUse = false;
  if (level.empty || alpha <= 0) return;
  const float x0 = static_cast<float>(level.area.x), y0 = static_cast<float>(level.area.y);
  const float x1 = x0 + level.area.w, y1 = y0 + level.area.h;
  const float u0 = x0 / surface.w, v0 = y0 / surface.h, u1 = x1 / surface.w, v1 = y1 / surface.h;
  const Uint8 a = toByte(alpha);  // the layer is premultiplied, so is its opacity
  const SDL_Color c{a, a, a, a};
  SDL_Vertex v[4] = {{{x0, y0}, c, {u0, v0}}, {{x1, y0}, c, {u1, v0}}, {{x1, y1}, c, {u1, v1}}, {{x0, y1}, c, {u0, v1}}};
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_SetTextureBlendMode(surface.texture, mode(blend));
  SDL_RenderGeometry(renderer_, surface.texture, v, 4, idx, 6);
  triangles_ += 2;
}

bool SdlCanvas::beginCapture(int w, int h, const Color& clear) {
  if (capture_ || !levels_.empty() || w <= 0 || h <= 0) return false;
  capture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!capture_) {
    log(std::string("[Render] - Error: cannot create a capture target: ") + SDL_GetError());
    return false;
  }
  captureW_ = w;
  captureH_ = h;
  beforeCapture_ = currentTarget();
  setRenderTarget(renderer_, capture_);
  SDL_RenderSetClipRect(renderer_, nullptr);
  const float k = premultiplied_ ? clear.a : 1.f;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, toByte(clear.r * k), toByte(clear.g * k), toByte(clear.b * k), toByte(clear.a));
  SDL_RenderClear(renderer_);
  return true;
}

bool SdlCanvas::endCapture(std::vector<std::uint8_t>& rgba) {
  if (!capture_) return false;
  while (!levels_.empty()) endLayer(0, BlendMode::Normal);  // unbalanced drawing: drop it
  rgba.resize(static_cast<size_t>(captureW_) * captureH_ * 4);
  const bool ok =
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), captureW_ * 4) == 0;
  if (!ok) log(std::string("[Render] - Error: cannot read a capture back: ") + SDL_GetError());
  restoreTarget(beforeCapture_);
  SDL_DestroyTexture(capture_);
  capture_ = nullptr;
  if (ok && premultiplied_) {
    for (size_t i = 0; i < rgba.size(); i += 4) {
      const unsigned a = rgba[i + 3];
      if (a == 0 || a == 255) continue;
      for (int k = 0; k < 3; ++k) rgba[i + k] = static_cast<std::uint8_t>(std::min(255u, (rgba[i + k] * 255 + a / 2) / a));
    }
  }
  return ok;
}

}  // namespace engine
