#include "core/booksystem/sceneitems/progressbar.h"

#include <algorithm>
#include <cmath>

#include "core/booksystem/sceneitems/builtinitems.h"
#include "core/helpers.h"
#include "core/libs/contentbounds.h"
#include "core/libs/particledesigner.h"
#include "core/libs/xmlparser.h"
#include "engine/easing.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

ProgressBar::ProgressBar() {
  pType = "progressbar";
  unbuilt_ = engine::makeGroup();
  pDisplayGroup = unbuilt_;
}

std::shared_ptr<engine::Group> ProgressBar::build(const std::string& id, const XmlElement& element,
                                                  const std::string& /*resourcePath*/,
                                                  std::optional<engine::Dir> /*baseDir*/, SceneItem* parent) {
  std::shared_ptr<engine::Group> group = std::move(unbuilt_);
  if (!group) group = pDisplayGroup.lock();
  if (!group) {
    // Built once already and since removed: start over with a group of its own.
    group = engine::makeGroup();
    pDisplayGroup = group;
  }
  pId = id;
  pParentItem = parent;
  pItemXML = &element;
  const float width = contentSizeOr(element, "width", kImageWidth, "[Progress Bar]");
  endSize_ = contentSizeOr(element, "height", kImageHeight, "[Progress Bar]");

  engine::newImage(group.get(), kBackgroundFile, kImageWidth, kImageHeight);

  auto barGroup = engine::makeGroup();
  pBarGroup = barGroup;
  group->insert(barGroup);

  auto fill = std::make_shared<ProgressFill>(width, endSize_);
  const engine::Color color = hex2rgb(kFillColor);
  fill->setFillColor(color.r, color.g, color.b);
  fill->anchorY = 1;  // grows upwards from its bottom edge
  fill->y = endSize_ / 2;
  pBar = barGroup->insertRef(fill);

  pBarTop = engine::newImage(barGroup.get(), kTopFile, kImageWidth, kTopHeight);
  pBarTop->anchorY = 1;  // its bottom edge rides on the fill's top
  pBarTop->y = capY(fill->yScale);

  barGroup->setMask(kMaskFile);

  engine::newImage(group.get(), kFrameFile, kImageWidth, kImageHeight);

  group->xScale = group->yScale = kDefaultScale;
  return group;
}

float ProgressBar::capY(float fraction) const { return endSize_ / 2 - endSize_ * fraction; }

float ProgressBar::fraction() const { return pBar ? pBar->yScale : 0.f; }

void ProgressBar::stopTweens() {
  engine::Transitions& transitions = engine::rt().transitions();
  if (auto* fill = pBar.get()) transitions.cancel(fill);
  // The cap moves with the fill; left running it would float above an emptied bar.
  if (auto* top = pBarTop.get()) transitions.cancel(top);
}

void ProgressBar::tweenTo(float target) {
  engine::Transitions& transitions = engine::rt().transitions();
  engine::Tween fill;
  fill.set("yScale", target);
  fill.time = kTweenMs;
  fill.easing = engine::easing::outQuad;
  transitions.to(pBar, fill);
  if (pBarTop) {
    engine::Tween cap;
    cap.set("y", capY(target));
    cap.time = kTweenMs;
    cap.easing = engine::easing::outQuad;
    transitions.to(pBarTop, cap);
  }
}

bool ProgressBar::reset() {
  ProgressFill* fill = pBar.get();
  if (!fill) return true;
  stopTweens();
  fill->yScale = kEmpty;
  if (auto* top = pBarTop.get()) top->y = capY(kEmpty);
  return true;
}

bool ProgressBar::update(std::optional<double> count, std::optional<double> total) {
  ProgressFill* fill = pBar.get();
  if (!fill) return true;
  stopTweens();
  const double share = count.value_or(1) / total.value_or(1);
  // A share that is not a number (0 / 0) or below nothing empties the bar.
  const float target = share > kEmpty ? static_cast<float>(std::min(share, 1.0)) : kEmpty;
  if (pShowParticles) {
    if (auto* group = pDisplayGroup.get()) {
      // Marks the level the fill rises from, above the frame.
      auto stars = particledesigner::newEmitter(group, kStarsFile);
      if (stars) {
        stars->x = fill->x;
        stars->y = capY(fill->yScale);
      }
    }
  }
  tweenTo(target);
  return true;
}

void ProgressBar::updatePercent(double percent) {
  ProgressFill* fill = pBar.get();
  if (!fill) return;
  stopTweens();
  const double wanted = static_cast<double>(fill->yScale) + percent / 100;
  const float target = std::isnan(wanted) ? fill->yScale : static_cast<float>(std::clamp<double>(wanted, kLowest, 1));
  tweenTo(target);
}

void ProgressBar::destroy() {
  // Its own tweens only: the next screen is built before this one goes,
  // and its opening tweens must run on.
  if (engine::hasRuntime()) stopTweens();
  unbuilt_.reset();
  if (auto* group = pDisplayGroup.get()) {
    while (group->numChildren() > 0) group->remove(group->numChildren() - 1);
    group->removeSelf();
  }
  pDisplayGroup.reset();
  pBar.reset();
  pBarTop.reset();
  pBarGroup.reset();
}

SceneItemPtr newProgressBarItem() { return std::make_unique<ProgressBar>(); }

}  // namespace app
