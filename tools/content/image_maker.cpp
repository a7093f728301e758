#include "image_maker.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <sstream>

#include "shape_field.h"

namespace contentgen {

namespace {

// FreeType's library object inside SDL_ttf is shared by all fonts.
std::mutex ttfMutex;

void over(Picture& pic, size_t i, Colour c, float coverage) {
  float a = c.a / 255.0f * coverage;
  if (a <= 0) return;
  float* p = &pic.rgba[i * 4];
  p[0] = c.r / 255.0f * a + p[0] * (1 - a);
  p[1] = c.g / 255.0f * a + p[1] * (1 - a);
  p[2] = c.b / 255.0f * a + p[2] * (1 - a);
  p[3] = a + p[3] * (1 - a);
}

Colour colourAt(const Picture& pic, int x, int y) {
  const float* p = &pic.rgba[(static_cast<size_t>(y) * pic.width + x) * 4];
  if (p[3] <= 0) return Colour{0, 0, 0, 0};
  auto byte = [&](float v) { return static_cast<uint8_t>(std::clamp(v / p[3], 0.0f, 1.0f) * 255 + 0.5f); };
  return Colour{byte(p[0]), byte(p[1]), byte(p[2]), static_cast<uint8_t>(p[3] * 255 + 0.5f)};
}

struct Mask {
  int w = 0, h = 0;
  std::vector<uint8_t> alpha;
};

// The label's coverage, centred and fitted into most of the picture.
std::string renderMask(const std::string& text, const std::string& fontPath, int wantSize, int maxW, int maxH, Mask& out) {
  std::lock_guard<std::mutex> lock(ttfMutex);
  int size = wantSize > 0 ? wantSize : std::max(6, std::min(maxH / 2, 96));
  for (;;) {
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), size);
    if (!font) return "cannot open font " + fontPath + ": " + TTF_GetError();
    TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    // Lines break between words only: every word must fit on its own.
    bool wordsFit = true;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
      int w = 0, h = 0;
      if (TTF_SizeUTF8(font, word.c_str(), &w, &h) == 0 && w > maxW) wordsFit = false;
    }
    SDL_Surface* s = nullptr;
    if (wordsFit || wantSize > 0 || size <= 6)
      s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                         static_cast<Uint32>(std::max(1, maxW)));
    TTF_CloseFont(font);
    if (!s && !wordsFit && size > 6) {
      size = std::max(6, size * 9 / 10);
      continue;
    }
    if (!s) return std::string("cannot draw the label: ") + TTF_GetError();
    bool fits = (s->w <= maxW && s->h <= maxH) || wantSize > 0 || size <= 6;
    if (fits) {
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(s);
      if (!argb) return std::string("cannot read the label: ") + SDL_GetError();
      out.w = argb->w;
      out.h = argb->h;
      out.alpha.resize(static_cast<size_t>(out.w) * out.h);
      SDL_LockSurface(argb);
      for (int y = 0; y < out.h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < out.w; ++x) out.alpha[static_cast<size_t>(y) * out.w + x] = static_cast<uint8_t>(row[x] >> 24);
      }
      SDL_UnlockSurface(argb);
      SDL_FreeSurface(argb);
      return "";
    }
    SDL_FreeSurface(s);
    size = std::max(6, size * 9 / 10);
  }
}

}  // namespace

Picture drawPicture(const ImageSpec& spec) {
  Picture pic;
  pic.width = spec.width;
  pic.height = spec.height;
  pic.rgba.assign(static_cast<size_t>(spec.width) * spec.height * 4, 0.0f);
  const ShapeSpec& shape = spec.shape;
  ShapeField field(shape, spec.width, spec.height);
  for (int y = 0; y < spec.height; ++y)
    for (int x = 0; x < spec.width; ++x) {
      size_t i = static_cast<size_t>(y) * spec.width + x;
      over(pic, i, spec.background, 1.0f);
      if (shape.kind == ShapeKind::None) continue;
      double d = field.distance(x + 0.5, y + 0.5);
      over(pic, i, shape.colour, static_cast<float>(std::clamp(0.5 - d, 0.0, 1.0)));
      if (shape.outlineWidth > 0) {
        double band = std::abs(d + shape.outlineWidth / 2) - shape.outlineWidth / 2;
        over(pic, i, shape.outline, static_cast<float>(std::clamp(0.5 - band, 0.0, 1.0)));
      }
    }
  // Bars over the shape: distance to each rotated rectangle, antialiased.
  auto drawBar = [&](const ImageSpec::Bar& b, Colour colour) {
    const double r = b.rotation * 3.14159265358979 / 180, c = std::cos(r), s = std::sin(r);
    const double ox = spec.width / 2.0 + b.x, oy = spec.height / 2.0 + b.y;
    const double reach = std::abs(b.width) + std::abs(b.height) + 2;
    const int x0 = std::max(0, static_cast<int>(ox - reach)), x1 = std::min(spec.width, static_cast<int>(ox + reach) + 1);
    const int y0 = std::max(0, static_cast<int>(oy - reach)), y1 = std::min(spec.height, static_cast<int>(oy + reach) + 1);
    const double lo = std::min(0.0, b.width), hi = std::max(0.0, b.width), half = std::abs(b.height) / 2;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const double dx = x + 0.5 - ox, dy = y + 0.5 - oy;
        const double along = dx * c + dy * s, across = -dx * s + dy * c;
        const double d = std::max(std::max(lo - along, along - hi), std::abs(across) - half);
        over(pic, static_cast<size_t>(y) * spec.width + x, colour, static_cast<float>(std::clamp(0.5 - d, 0.0, 1.0)));
      }
  };
  for (const auto& b : spec.bars) drawBar(b, spec.wallColour);
  for (const auto& m : spec.marks) drawBar(m, m.colour);
  return pic;
}

std::string drawLabel(Picture& pic, const ImageSpec& spec, const std::string& fontPath) {
  if (spec.label.empty()) return "";
  int maxW = std::max(1, pic.width * 9 / 10), maxH = std::max(1, pic.height * 8 / 10);
  Mask mask;
  if (auto err = renderMask(spec.label, fontPath, spec.labelSize, maxW, maxH, mask); !err.empty()) return err;

  // Dark text on light colours, light text on dark ones, ringed with the other
  // so it reads over any edge of the shape.
  Colour text = spec.labelColour;
  Colour under = colourAt(pic, pic.width / 2, pic.height / 2);
  bool light = under.a < 128 || luminance(under) > 0.55;
  if (spec.autoLabelColour) text = light ? Colour{24, 24, 24, 255} : Colour{255, 255, 255, 255};
  Colour ring = luminance(text) > 0.5 ? Colour{0, 0, 0, 160} : Colour{255, 255, 255, 160};
  int radius = std::clamp(mask.h / 14, 1, 4);

  int ox = (pic.width - mask.w) / 2, oy = (pic.height - mask.h) / 2;
  auto maskAt = [&](int mx, int my) -> float {
    if (mx < 0 || my < 0 || mx >= mask.w || my >= mask.h) return 0.0f;
    return mask.alpha[static_cast<size_t>(my) * mask.w + mx] / 255.0f;
  };
  for (int y = std::max(0, oy - radius); y < std::min(pic.height, oy + mask.h + radius); ++y)
    for (int x = std::max(0, ox - radius); x < std::min(pic.width, ox + mask.w + radius); ++x) {
      float halo = 0;
      for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
          if (dx * dx + dy * dy <= radius * radius) halo = std::max(halo, maskAt(x - ox + dx, y - oy + dy));
      size_t i = static_cast<size_t>(y) * pic.width + x;
      over(pic, i, ring, halo);
      over(pic, i, text, maskAt(x - ox, y - oy));
    }
  return "";
}

std::string savePicture(const Picture& pic, bool jpeg, const std::string& path) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, pic.width, pic.height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return std::string("cannot make a surface: ") + SDL_GetError();
  SDL_LockSurface(s);
  for (int y = 0; y < pic.height; ++y) {
    auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < pic.width; ++x) {
      Colour c = colourAt(pic, x, y);
      uint8_t* p = row + x * 4;
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  }
  SDL_UnlockSurface(s);
  int rc = jpeg ? IMG_SaveJPG(s, path.c_str(), 90) : IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) return std::string("cannot save ") + path + ": " + IMG_GetError();
  return "";
}

std::string makeImage(const ImageSpec& spec, const std::string& path, const std::string& fontPath) {
  Picture pic = drawPicture(spec);
  if (auto err = drawLabel(pic, spec, fontPath); !err.empty()) return err;
  return savePicture(pic, spec.jpeg, path);
}

}  // namespace contentgen
