// Capture: draws into a canvas target and reads the pixels back into a
// fresh image source.
#include "engine/capture.h"

#include <cmath>
#include <vector>

#include "engine/canvas.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/runtime.h"

namespace engine {
namespace {

constexpr int kMaxCaptureSide = 4096;  // what GL targets reliably allow

struct Plan {
  int w = 0, h = 0;
  float scale = 1;
  Matrix toPixels;  // content -> capture pixels
};

bool plan(const Bounds& area, Plan& p) {
  if (area.empty() || area.width() <= 0 || area.height() <= 0) return false;
  p.scale = rt().content().scale > 0 ? rt().content().scale : 1;
  p.w = static_cast<int>(std::ceil(area.width() * p.scale - 1e-3f));
  p.h = static_cast<int>(std::ceil(area.height() * p.scale - 1e-3f));
  if (p.w < 1 || p.h < 1) return false;
  if (p.w > kMaxCaptureSide || p.h > kMaxCaptureSide) {
    // Coarser rather than nothing.
    const float k = static_cast<float>(kMaxCaptureSide) / std::max(p.w, p.h);
    p.scale *= k;
    p.w = std::max(1, std::min(kMaxCaptureSide, static_cast<int>(std::ceil(area.width() * p.scale))));
    p.h = std::max(1, std::min(kMaxCaptureSide, static_cast<int>(std::ceil(area.height() * p.scale))));
  }
  p.toPixels = Matrix::scale(p.scale, p.scale) * Matrix::translate(-area.xMin, -area.yMin);
  return true;
}

Ref<Image> place(std::vector<std::uint8_t>&& pixels, const Plan& p, const Bounds& area, Group* parent) {
  auto src = std::make_shared<ImageSource>();
  src->path = "(capture)";
  src->width = p.w;
  src->height = p.h;
  src->pixels = std::move(pixels);
  auto image = std::make_shared<Image>(src, p.w / p.scale, p.h / p.scale);
  Group* into = parent ? parent : &rt().stage();
  const Point centre = into->contentToLocal(area.xMin + image->width() / 2, area.yMin + image->height() / 2);
  image->x = centre.x;
  image->y = centre.y;
  Ref<Image> ref = into->insertRef(std::move(image));
  rt().markDirty();
  return ref;
}

Canvas* canvasFor(const char* what) {
  Canvas* c = activeCanvas();
  if (!c) log(std::string("[Capture] - Error: no renderer to capture ") + what);
  return c;
}

}  // namespace

Ref<Image> captureObject(DisplayObject* object, Group* parent) {
  if (!object || object->isRemoved()) {
    log("[Capture] - Error: no object to capture");
    return {};
  }
  Canvas* canvas = canvasFor("an object");
  if (!canvas) return {};
  const Bounds area = object->contentBounds();
  Plan p;
  if (!plan(area, p)) {
    log("[Capture] - Error: nothing to capture in " + (object->name.empty() ? std::string("an object") : object->name));
    return {};
  }
  std::vector<std::uint8_t> pixels;
  if (!canvas->beginCapture(p.w, p.h, {0, 0, 0, 0})) return {};
  drawObject(*canvas, *object, p.toPixels * object->contentMatrix(), object->alpha);
  if (!canvas->endCapture(pixels)) return {};
  return place(std::move(pixels), p, area, parent);
}

Ref<Image> captureArea(const Bounds& area, Group* parent) {
  Canvas* canvas = canvasFor("the screen");
  if (!canvas) return {};
  Plan p;
  if (!plan(area, p)) {
    log("[Capture] - Error: empty area to capture");
    return {};
  }
  Group& stage = rt().stage();
  std::vector<std::uint8_t> pixels;
  if (!canvas->beginCapture(p.w, p.h, {0, 0, 0, 1})) return {};
  if (stage.isVisible && stage.alpha > 0) drawObject(*canvas, stage, p.toPixels * stage.localMatrix(), stage.alpha);
  if (!canvas->endCapture(pixels)) return {};
  return place(std::move(pixels), p, area, parent);
}

}  // namespace engine
