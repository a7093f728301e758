// Image sheets: frame rectangles read from a description, either a list of
// frames or a uniform grid (docs/image-sheet-format.md).
#include <algorithm>
#include <cmath>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/sprite.h"

namespace engine {
namespace {

using nlohmann::json;

void fail(const std::string& what, const std::string& why) { log("[Sprite] - Error: image sheet " + what + ": " + why); }

// Pixel numbers and frame counts of any real sheet lie inside this.
constexpr double kMaxValue = 65536;

// A number member, or `fallback` when absent; false when present but not a
// number, or past kMaxValue either way.
bool number(const json& o, const char* key, float& out, float fallback) {
  auto it = o.find(key);
  if (it == o.end()) {
    out = fallback;
    return true;
  }
  if (!it->is_number()) return false;
  const double v = it->get<double>();
  if (!(std::abs(v) <= kMaxValue)) {
    log("[Sprite] - Error: " + std::string(key) + " " + it->dump() + " is out of range");
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

bool readFrame(const json& f, SheetFrame& out, std::string& why) {
  if (!f.is_object()) {
    why = "a frame is not an object";
    return false;
  }
  bool ok = f.contains("x") && f.contains("y") && f.contains("width") && f.contains("height");
  ok = ok && number(f, "x", out.x, 0) && number(f, "y", out.y, 0) && number(f, "width", out.width, 0) &&
       number(f, "height", out.height, 0);
  if (!ok || out.width <= 0 || out.height <= 0) {
    why = "a frame needs numbers x, y and positive width, height";
    return false;
  }
  // Untrimmed frames fill their own box.
  if (!number(f, "sourceX", out.sourceX, 0) || !number(f, "sourceY", out.sourceY, 0) ||
      !number(f, "sourceWidth", out.sourceWidth, out.width) || !number(f, "sourceHeight", out.sourceHeight, out.height)) {
    why = "a frame's source box is not numeric";
    return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<const ImageSheet> ImageSheet::make(std::shared_ptr<const ImageSource> image, const json& data,
                                                   const std::string& what) {
  if (!image || !image->valid()) {
    fail(what, "no image");
    return nullptr;
  }
  if (!data.is_object()) {
    fail(what, "the description is not an object");
    return nullptr;
  }
  auto sheet = std::make_shared<ImageSheet>();
  sheet->image_ = std::move(image);
  if (!number(data, "sheetContentWidth", sheet->contentW_, static_cast<float>(sheet->image_->width)) ||
      !number(data, "sheetContentHeight", sheet->contentH_, static_cast<float>(sheet->image_->height)) ||
      sheet->contentW_ <= 0 || sheet->contentH_ <= 0) {
    fail(what, "sheetContentWidth and sheetContentHeight must be positive numbers");
    return nullptr;
  }
  const float cw = sheet->contentW_, ch = sheet->contentH_;

  if (auto it = data.find("frames"); it != data.end()) {
    if (!it->is_array() || it->empty()) {
      fail(what, "\"frames\" must be a non-empty list");
      return nullptr;
    }
    sheet->frames_.reserve(it->size());
    for (const json& f : *it) {
      SheetFrame fr;
      std::string why;
      if (!readFrame(f, fr, why)) {
        fail(what, why + " (frame " + std::to_string(sheet->frames_.size() + 1) + ")");
        return nullptr;
      }
      // Half a unit of slack for descriptions rounded from a denser image.
      if (fr.x < 0 || fr.y < 0 || fr.x + fr.width > cw + 0.5f || fr.y + fr.height > ch + 0.5f) {
        fail(what, "frame " + std::to_string(sheet->frames_.size() + 1) + " lies outside the sheet");
        return nullptr;
      }
      sheet->frames_.push_back(fr);
    }
    return sheet;
  }

  // A uniform grid, row by row from the top left.
  float w = 0, h = 0, n = 0;
  if (!data.contains("width") || !data.contains("height") || !number(data, "width", w, 0) ||
      !number(data, "height", h, 0) || w < 1 || h < 1) {
    fail(what, "needs \"frames\" or a grid's \"width\" and \"height\"");
    return nullptr;
  }
  const int columns = static_cast<int>(std::floor(cw / w + 1e-4f)), rows = static_cast<int>(std::floor(ch / h + 1e-4f));
  // Both at most kMaxValue: the count stays in 64 bits, and is capped.
  const int fits = static_cast<int>(std::min<long long>(static_cast<long long>(columns) * rows, 1000000));
  if (!number(data, "numFrames", n, static_cast<float>(fits)) || n < 1 || n != std::floor(n)) {
    fail(what, "\"numFrames\" must be a whole number of at least 1");
    return nullptr;
  }
  if (static_cast<int>(n) > fits) {
    fail(what, std::to_string(static_cast<int>(n)) + " frames of " + std::to_string(w) + " x " + std::to_string(h) +
                   " do not fit the sheet");
    return nullptr;
  }
  for (int i = 0; i < static_cast<int>(n); ++i) {
    SheetFrame fr;
    fr.x = static_cast<float>(i % columns) * w;
    fr.y = static_cast<float>(i / columns) * h;
    fr.width = fr.sourceWidth = w;
    fr.height = fr.sourceHeight = h;
    sheet->frames_.push_back(fr);
  }
  return sheet;
}

std::shared_ptr<const ImageSheet> ImageSheet::load(const std::string& imagePath, const std::string& dataPath) {
  auto image = rt().resources().image(imagePath);  // logs a missing file
  if (!image->valid()) {
    fail(dataPath, "cannot load its image " + imagePath);
    return nullptr;
  }
  auto data = rt().files().loadJson(dataPath);  // logs a missing or malformed file
  if (!data) {
    fail(dataPath, "cannot read the description");
    return nullptr;
  }
  return make(std::move(image), *data, dataPath);
}

const SheetFrame* ImageSheet::frame(int number) const {
  if (number < 1 || number > frameCount()) return nullptr;
  return &frames_[static_cast<size_t>(number - 1)];
}

LoopDirection loopDirectionFromName(std::string_view name) {
  return name == "bounce" ? LoopDirection::Bounce : LoopDirection::Forward;
}

}  // namespace engine
