// Image masks of display objects: placement of the mask and the masked hit
// test. Drawing through the mask is in draw.cpp.
#include <cmath>

#include "engine/display.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/runtime.h"

namespace engine {

bool DisplayObject::setMask(const std::string& path) {
  if (path.empty()) {
    removeMask();
    return true;
  }
  if (!hasRuntime()) {
    log("[Display] - Error: no runtime to load the mask " + path);
    return false;
  }
  auto source = rt().resources().image(path);
  if (!source->valid()) {
    // Resources has said which file; an unusable mask must not hide the object.
    log("[Display] - Error: mask not set: " + path);
    removeMask();
    return false;
  }
  setMask(std::move(source));
  return true;
}

void DisplayObject::setMask(std::shared_ptr<const ImageSource> mask) {
  mask_ = std::move(mask);
  if (mask_) mask_->keepPixels = true;  // touches and the fold read them
  if (hasRuntime()) rt().markDirty();
}

bool DisplayObject::maskCorners(Point out[4]) const {
  if (!mask_ || !mask_->valid()) return false;
  const float hw = mask_->width * maskScaleX / 2, hh = mask_->height * maskScaleY / 2;
  out[0] = {maskX - hw, maskY - hh};
  out[1] = {maskX + hw, maskY - hh};
  out[2] = {maskX + hw, maskY + hh};
  out[3] = {maskX - hw, maskY + hh};
  return true;
}

bool DisplayObject::maskAllows(float cx, float cy) const {
  if (!mask_ || !mask_->valid()) return true;
  if (maskScaleX == 0 || maskScaleY == 0) return false;
  const Point p = contentToLocal(cx, cy);
  const float mx = (p.x - maskX) / maskScaleX + mask_->width / 2.f;
  const float my = (p.y - maskY) / maskScaleY + mask_->height / 2.f;
  if (!(mx >= 0 && my >= 0 && mx < mask_->width && my < mask_->height)) return false;
  return mask_->coverage(static_cast<int>(mx), static_cast<int>(my)) > kMaskHitThreshold;
}

}  // namespace engine
