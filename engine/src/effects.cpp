// Image fills of shapes and the pixelate effect of images: their settings
// and the block picture behind pixelation. Drawing is in draw.cpp.
#include <algorithm>
#include <cmath>

#include "engine/display.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/runtime.h"

namespace engine {

bool Shape::setFillImage(const std::string& path) {
  if (!hasRuntime()) {
    log("[Display] - Error: no runtime to load the fill image " + path);
    return false;
  }
  auto source = rt().resources().image(path);
  if (!source->valid()) {
    log("[Display] - Error: fill image not set: " + path);
    return false;
  }
  imageFill = ImageFill{};
  imageFill.source = std::move(source);
  rt().markDirty();
  return true;
}

bool Shape::getProperty(std::string_view prop, float& out) const {
  if (prop == "fillScaleX") out = imageFill.scaleX;
  else if (prop == "fillScaleY") out = imageFill.scaleY;
  else if (prop == "fillRotation") out = imageFill.rotation;
  else if (prop == "fillX") out = imageFill.x;
  else if (prop == "fillY") out = imageFill.y;
  else return DisplayObject::getProperty(prop, out);
  return true;
}

bool Shape::setProperty(std::string_view prop, float v) {
  if (prop == "fillScaleX") imageFill.scaleX = v;
  else if (prop == "fillScaleY") imageFill.scaleY = v;
  else if (prop == "fillRotation") imageFill.rotation = v;
  else if (prop == "fillX") imageFill.x = v;
  else if (prop == "fillY") imageFill.y = v;
  else return DisplayObject::setProperty(prop, v);
  return true;
}

bool Image::getProperty(std::string_view prop, float& out) const {
  if (prop == "pixelate" || prop == "blockSize") out = pixelate;
  else return DisplayObject::getProperty(prop, out);
  return true;
}

bool Image::setProperty(std::string_view prop, float v) {
  if (prop == "pixelate" || prop == "blockSize") pixelate = v;
  else return DisplayObject::setProperty(prop, v);
  return true;
}

const ImageSource* Image::pixelated(int columns, int rows) const {
  if (pixelated_ && pixelColumns_ == columns && pixelRows_ == rows) return pixelated_.get();
  const ImageSource& src = *source_;
  src.pixelData();
  if (src.pixels.size() < static_cast<size_t>(src.width) * src.height * 4) return &src;  // nothing to average
  auto out = std::make_shared<ImageSource>();
  out->path = src.path + " (pixelated)";
  out->width = columns;
  out->height = rows;
  out->nearest = true;
  out->pixels.assign(static_cast<size_t>(columns) * rows * 4, 0);
  // Each block is the mean of the pixels it covers, colours weighted by
  // their alpha so that transparent pixels do not darken the edges.
  for (int by = 0; by < rows; ++by) {
    const int y0 = by * src.height / rows, y1 = std::max(y0 + 1, (by + 1) * src.height / rows);
    for (int bx = 0; bx < columns; ++bx) {
      const int x0 = bx * src.width / columns, x1 = std::max(x0 + 1, (bx + 1) * src.width / columns);
      double r = 0, g = 0, b = 0, a = 0;
      for (int y = y0; y < y1; ++y) {
        const std::uint8_t* p = &src.pixels[(static_cast<size_t>(y) * src.width + x0) * 4];
        for (int x = x0; x < x1; ++x, p += 4) {
          const double pa = p[3];
          r += p[0] * pa;
          g += p[1] * pa;
          b += p[2] * pa;
          a += pa;
        }
      }
      std::uint8_t* q = &out->pixels[(static_cast<size_t>(by) * columns + bx) * 4];
      const double count = static_cast<double>(x1 - x0) * (y1 - y0);
      if (a > 0) {
        q[0] = static_cast<std::uint8_t>(std::lround(r / a));
        q[1] = static_cast<std::uint8_t>(std::lround(g / a));
        q[2] = static_cast<std::uint8_t>(std::lround(b / a));
      }
      q[3] = static_cast<std::uint8_t>(std::lround(a / count));
    }
  }
  pixelated_ = std::move(out);
  pixelColumns_ = columns;
  pixelRows_ = rows;
  return pixelated_.get();
}

const ImageSource* Image::maskedSource() const {
  constexpr size_t kMaxFoldPixels = 4096 * 4096;
  if (!source_ || !source_->valid() || !mask_ || !mask_->valid() || pixelate > 1) return nullptr;
  const ImageSource& src = *source_;
  const ImageSource& m = *mask_;
  const size_t count = static_cast<size_t>(src.width) * src.height;
  // Folded at the picture's own pixels: one shown larger than its pixels
  // would get a coarser mask edge than a layer gives.
  if (std::fabs(w_) > src.width + 0.5f || std::fabs(h_) > src.height + 0.5f) return nullptr;
  if (count > kMaxFoldPixels) return nullptr;
  MaskFold key{source_, mask_, {maskX, maskY, maskScaleX, maskScaleY, w_, h_, anchorX, anchorY}};
  if (masked_ && key == maskedFor_) return masked_.get();
  if (src.pixelData().size() < count * 4 || m.pixelData().size() < static_cast<size_t>(m.width) * m.height * 4)
    return nullptr;

  auto out = std::make_shared<ImageSource>();
  out->path = src.path + " (masked)";
  out->width = src.width;
  out->height = src.height;
  out->nearest = src.nearest;
  out->pixels = src.pixels;
  // Each picture pixel takes the mask's coverage where its centre lies,
  // filtered between the four nearest mask pixels; outside the mask, none.
  const Bounds b = localBounds();
  const float sx = (b.xMax - b.xMin) / src.width, sy = (b.yMax - b.yMin) / src.height;
  for (int j = 0; j < src.height; ++j) {
    const float ly = b.yMin + (j + 0.5f) * sy;
    const float my = maskScaleY != 0 ? (ly - maskY) / maskScaleY + m.height / 2.f - 0.5f : -2.f;
    const int y0 = static_cast<int>(std::floor(my));
    const float fy = my - y0;
    for (int i = 0; i < src.width; ++i) {
      const float lx = b.xMin + (i + 0.5f) * sx;
      const float mx = maskScaleX != 0 ? (lx - maskX) / maskScaleX + m.width / 2.f - 0.5f : -2.f;
      const int x0 = static_cast<int>(std::floor(mx));
      const float fx = mx - x0;
      float c = (m.coverage(x0, y0) * (1 - fx) + m.coverage(x0 + 1, y0) * fx) * (1 - fy) +
                (m.coverage(x0, y0 + 1) * (1 - fx) + m.coverage(x0 + 1, y0 + 1) * fx) * fy;
      // Outside the mask image nothing shows, even beside a light rim.
      if (mx < -0.5f || my < -0.5f || mx > m.width - 0.5f || my > m.height - 0.5f) c = 0;
      std::uint8_t& a = out->pixels[(static_cast<size_t>(j) * src.width + i) * 4 + 3];
      a = static_cast<std::uint8_t>(std::lround(a * c));
    }
  }
  masked_ = std::move(out);
  maskedFor_ = std::move(key);
  return masked_.get();
}

}  // namespace engine
