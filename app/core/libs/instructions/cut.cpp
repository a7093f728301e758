/*
 * Moves an icon back and forth by a chain of tweens and draws short-lived line segments behind it
 * on the way out. startAnimation runs legOut, and legOut and legBack then start each other on
 * completion until their tweens are cancelled. The outward travel registers an enterFrame listener
 * when it starts and removes it on arrival; in between, drawTrail adds segments to the group that
 * holds the icon. Segments fade on tweens of their own, tracked in lines_ so that destroy can
 * cancel them.
 */
#include "core/libs/instructions/cut.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app::instructions {
namespace {

// A trail segment whose width a tween can thin.
class TrailLine : public engine::Line {
 public:
  using engine::Line::Line;
  // The fade in drawTrail tweens strokeWidth by name, so that name is handled here and the rest go
  // to the base class.
  bool getProperty(std::string_view prop, float& out) const override {
    if (prop == "strokeWidth") {
      out = strokeWidth;
      return true;
    }
    return engine::Line::getProperty(prop, out);
  }
  bool setProperty(std::string_view prop, float value) override {
    if (prop == "strokeWidth") {
      strokeWidth = value;
      return true;
    }
    return engine::Line::setProperty(prop, value);
  }
};

}  // namespace

// Missing start coordinates are resolved once, here, so a later change of content size does not
// move the hint. pTo can fall back on pFrom because pFrom is declared first.
Cut::Cut(engine::Ref<engine::Group> group, engine::Ref<engine::Image> icon, const CutParams& params)
    : pGroup(std::move(group)),
      pIcon(std::move(icon)),
      pFrom(params.from.resolved()),
      pTo(params.to.value_or(pFrom)),
      pDuration(params.duration) {
  pDisplayGroup = pGroup;
}

Cut::~Cut() { Cut::destroy(); }

void Cut::cancelTweens() {
  if (auto* icon = pIcon.get()) engine::rt().transitions().cancel(icon);
  if (auto* group = pGroup.get()) engine::rt().transitions().cancel(group);
}

void Cut::startAnimation(double firstDelay) {
  auto* group = pGroup.get();
  auto* icon = pIcon.get();
  if (!group || !icon) return;
  // An earlier run has to end first, or two loops would move the same icon. The group is then
  // restored because hide leaves it transparent and invisible.
  stopTrail();
  cancelTweens();
  group->alpha = 1;
  group->isVisible = true;
  icon->alpha = 0;
  legOut(firstDelay);
}

void Cut::legOut(double delay) {
  Leg leg;
  leg.from = pFrom;
  leg.to = pTo;
  leg.alpha = 1;
  leg.fadeMs = kFadeMs;
  // With the default 500 ms the fade-in takes 0 to 300 and the travel 300 to 1100.
  leg.travelMs = pDuration + kFadeMs;
  leg.delay = delay;
  leg.easing = engine::easing::inOutQuad;
  leg.onStart = [this] { startTrail(); };
  leg.onComplete = [this] {
    stopTrail();
    legBack();
  };
  runLeg(pIcon, std::move(leg));
}

void Cut::legBack() {
  Leg leg;
  // Without a `from` the icon leaves from where it stands. Its travel waits for the fade, so it
  // returns unseen.
  leg.to = pFrom;
  leg.alpha = 0;
  leg.fadeMs = kFadeMs;
  leg.travelMs = pDuration + kFadeMs;
  leg.onComplete = [this] { legOut(0); };
  runLeg(pIcon, std::move(leg));
}

void Cut::startTrail() {
  stopTrail();
  auto* icon = pIcon.get();
  if (!icon) return;
  history_[0] = {icon->x, icon->y};
  historySize_ = 1;
  historyNext_ = 1;
  std::weak_ptr<int> alive = alive_;
  frameListener_ = engine::rt().addEventListener("enterFrame", [this, alive](engine::Event&) {
    if (!alive.expired()) drawTrail();
    return false;
  });
}

void Cut::stopTrail() {
  if (frameListener_ != 0 && engine::hasRuntime()) engine::rt().removeEventListener(frameListener_);
  frameListener_ = 0;
  historySize_ = 0;
  historyNext_ = 0;
}

void Cut::drawTrail() {
  auto* group = pGroup.get();
  auto* icon = pIcon.get();
  if (!group || !icon) return;
  const engine::Point now{icon->x, icon->y};
  auto& transitions = engine::rt().transitions();
  std::erase_if(lines_, [](const engine::Ref<engine::DisplayObject>& l) { return !l.alive(); });
  // Joins the current position to the remembered ones, up to five segments a frame. Slots fill
  // from 0 upwards, so the first historySize_ entries are valid before the ring is full.
  for (int i = 0; i < historySize_; ++i) {
    const engine::Point from = history_[i];
    if (from.x == now.x && from.y == now.y) continue;
    auto line = std::make_shared<TrailLine>(from, now);
    line->strokeWidth = kTrailWidth;
    // Under the icon, above older segments.
    group->insert(std::max(0, group->indexOf(icon)), line);
    engine::Ref<engine::DisplayObject> ref(line);
    lines_.push_back(ref);
    engine::Tween fade;
    fade.set("alpha", 0).set("strokeWidth", 0);
    fade.time = kTrailFadeMs;
    fade.onComplete = [](engine::DisplayObject* o) { o->removeSelf(); };
    transitions.to(ref, std::move(fade));
  }
  // Once the ring is full this overwrites the oldest position: after slot 4, (4 + 1) % 5 gives 0.
  history_[historyNext_] = now;
  historyNext_ = (historyNext_ + 1) % kTrailPoints;
  historySize_ = std::min(historySize_ + 1, kTrailPoints);
}

int Cut::trailLineCount() const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [](const engine::Ref<engine::DisplayObject>& l) { return l.alive(); }));
}

void Cut::hide() {
  auto* icon = pIcon.get();
  auto* group = pGroup.get();
  if (!icon || !group) return;
  stopTrail();
  cancelTweens();
  engine::Tween fadeOut;
  fadeOut.set("alpha", 0);
  fadeOut.time = kHideMs;
  fadeOut.onComplete = [](engine::DisplayObject* o) { o->isVisible = false; };
  // Fading the group instead of the icon takes the remaining trail segments along.
  engine::rt().transitions().to(pGroup, std::move(fadeOut));
}

void Cut::changePositions(std::optional<engine::Point> from, std::optional<engine::Point> to) {
  if (from) pFrom = *from;
  if (to) pTo = *to;
}

void Cut::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  alive_.reset();
  stopTrail();
  if (engine::hasRuntime()) {
    auto& transitions = engine::rt().transitions();
    // Has to come before lines_ is cleared, since cancelTweens covers just the icon and the group.
    for (auto& line : lines_)
      if (auto* l = line.get()) transitions.cancel(l);
    cancelTweens();
  }
  lines_.clear();
  if (auto* group = pGroup.get()) group->removeSelf();
  pGroup.reset();
  pIcon.reset();
  pDisplayGroup.reset();
}

std::unique_ptr<Cut> newCut(const CutParams& params) {
  if (!params.to) {
    engine::log("[Instructions] - Error: a cut hint needs a 'to' point");
    return nullptr;
  }
  auto group = engine::newGroup(params.parent);
  group->isVisible = false;
  group->alpha = 0;
  auto icon = engine::newImage(group.get(), Cut::kIconFile, Cut::kIconWidth, Cut::kIconHeight);
  icon->anchorX = 0;
  icon->anchorY = 0;
  auto hint = std::make_unique<Cut>(group, icon, params);
  icon->x = hint->pFrom.x;
  icon->y = hint->pFrom.y;
  return hint;
}

}  // namespace app::instructions
