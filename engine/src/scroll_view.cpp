// The vertical scroll view: drag, release speed, momentum, spring-back at
// the ends, clipped drawing.
#include <algorithm>
#include <cmath>

#include "engine/canvas.h"
#include "engine/easing.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "engine/transitions.h"
#include "engine/widgets.h"

namespace engine {
namespace {

// Input's tap slop: a drag past it never ends in a tap on the content.
constexpr float kDragSlop = 12;
constexpr double kSpeedWindowMs = 100;  // finger samples that count for the release speed
constexpr float kMaxSpeed = 6;          // units per ms
constexpr float kStopSpeed = 0.01f;     // slower than this, momentum ends
constexpr double kTickMs = 1000.0 / 60;  // the decay rates below are per tick
constexpr float kFriction = 0.95f;       // speed kept per tick inside the range
constexpr float kOverBrake = 0.5f;       // speed kept per tick past an end
constexpr double kSpringMs = 90;         // time constant of the spring-back
constexpr float kRubber = 0.5f;          // share of a drag past an end that moves the content

// The scrolled group. Its box is left out of the view's, so that the view's
// box is its own rectangle and the anchors place that rectangle.
class ScrollContent : public Group {
 public:
  Bounds localBounds() const override { return {}; }
  Bounds scrollBounds() const { return contentBoundsLocal(); }
};

bool inside(const DisplayObject* o, const Group* ancestor) {
  for (const Group* p = o->parent(); p; p = p->parent())
    if (p == ancestor) return true;
  return false;
}

}  // namespace

ScrollView::ScrollView(ScrollViewOptions options) : options_(std::move(options)) {
  anchorChildren = true;
  auto bg = std::make_shared<Rect>(options_.width, options_.height);
  bg->anchorX = bg->anchorY = 0;
  if (options_.background) {
    const Color& c = *options_.background;
    bg->setFillColor(c.r, c.g, c.b, c.a);
  } else {
    // Empty parts of the view still scroll it, and keep touches from what lies beneath.
    bg->isVisible = false;
    bg->isHitTestable = true;
  }
  background_ = insertRef(bg);
  content_ = std::make_shared<ScrollContent>();
  content_->y = options_.topPadding;
  Group::insert(content_);

  addEventListener("touch", [this](Event& e) { return onTouch(e); });
  if (!hasRuntime()) return;
  runtime_ = &rt();
  lastMs_ = runtime_->now();
  clock_ = runtime_->addEventListener("enterFrame", [this](Event& e) {
    if (!isRemoved()) update(e.fields.num("time"));
    return false;
  });
}

ScrollView::~ScrollView() { detachClock(); }

void ScrollView::detachClock() {
  if (clock_ && hasRuntime() && &rt() == runtime_) runtime_->removeEventListener(clock_);
  clock_ = 0;
}

void ScrollView::markRemoved() {
  detachClock();
  watchers_.clear();
  tracking_ = dragging_ = settling_ = false;
  Group::markRemoved();
}

float ScrollView::bottomLimit() const {
  const Bounds b = static_cast<const ScrollContent&>(*content_).scrollBounds();
  const float contentBottom = b.empty() ? 0 : b.yMax;
  return std::min(topLimit(), options_.height - options_.bottomPadding - contentBottom);
}

Point ScrollView::getContentPosition() const { return {content_->x, content_->y}; }

void ScrollView::setContentY(float y) {
  content_->y = y;
  if (runtime_) runtime_->markDirty();
}

void ScrollView::scrollToPosition(float y, double timeMs, std::function<void()> onComplete) {
  velocity_ = 0;
  settling_ = false;
  if (runtime_ && scrollTween_) runtime_->transitions().cancel(TransitionHandle{scrollTween_});
  scrollTween_ = 0;
  y = std::clamp(y, bottomLimit(), topLimit());
  if (timeMs <= 0 || !runtime_) {
    setContentY(y);
    if (onComplete) onComplete();
    return;
  }
  Tween t;
  t.set("y", y);
  t.time = timeMs;
  t.easing = easing::outQuad;
  if (onComplete) t.onComplete = [cb = std::move(onComplete)](DisplayObject*) { cb(); };
  scrollTween_ = runtime_->transitions().to(Ref<DisplayObject>(content_), std::move(t)).id;
}

void ScrollView::startDrag(Event& e) {
  dragging_ = true;
  settling_ = false;
  velocity_ = 0;
  // From here on the content follows the finger, without a jump.
  touchStartY_ = e.y;
  contentStartY_ = content_->y;
  cancelContentTouches(e);
}

void ScrollView::cancelContentTouches(Event& e) {
  auto watchers = std::move(watchers_);
  watchers_.clear();
  for (auto& w : watchers) {
    auto o = w.lock();
    if (!o) continue;
    Event c = e;
    c.phase = "cancelled";
    c.target = w;
    o->dispatchEvent(c);
  }
}

void ScrollView::takeFocus(Event& e) {
  if (!runtime_ || isRemoved()) return;
  auto keep = shared_from_this();
  Input& input = runtime_->input();
  DisplayObject* holder = input.focus(e.id);
  input.setFocus(this, e.id);
  if (holder && holder != this) {
    Event c = e;
    c.phase = "cancelled";
    c.target = Ref<DisplayObject>(holder->shared_from_this());
    holder->dispatchEvent(c);
  }
  if (isRemoved()) return;
  tracking_ = true;
  touchId_ = e.id;
  if (runtime_ && scrollTween_) runtime_->transitions().cancel(TransitionHandle{scrollTween_});
  scrollTween_ = 0;
  sampleCount_ = sampleNext_ = 0;
  samples_[sampleNext_++] = {runtime_->now(), e.y};
  sampleCount_ = 1;
  startDrag(e);
}

bool ScrollView::onTouch(Event& e) {
  if (options_.locked && !tracking_) return false;
  auto keep = shared_from_this();
  const double now = runtime_ ? runtime_->now() : 0;
  auto sample = [&](float y) {
    samples_[sampleNext_] = {now, y};
    sampleNext_ = (sampleNext_ + 1) % 8;
    sampleCount_ = std::min(sampleCount_ + 1, 8);
  };
  if (e.phase == "began") {
    if (tracking_) return true;  // one finger scrolls
    tracking_ = true;
    dragging_ = settling_ = false;
    velocity_ = 0;
    if (runtime_ && scrollTween_) runtime_->transitions().cancel(TransitionHandle{scrollTween_});
    scrollTween_ = 0;
    touchId_ = e.id;
    touchStartY_ = e.y;
    contentStartY_ = content_->y;
    sampleCount_ = sampleNext_ = 0;
    sample(e.y);
    watchers_.clear();
    if (runtime_) {
      for (DisplayObject* o : runtime_->input().objectsAt(e.x, e.y))
        if (inside(o, content_.get()) && o->hasEventListener("touch"))
          watchers_.emplace_back(o->shared_from_this());
      runtime_->input().setFocus(this, e.id);
    }
    return true;
  }
  if (!tracking_ || e.id != touchId_) return false;
  if (e.phase == "moved") {
    if (!dragging_ && std::fabs(e.y - touchStartY_) > kDragSlop) startDrag(e);
    if (dragging_) {
      float y = contentStartY_ + (e.y - touchStartY_);
      const float top = topLimit(), bottom = bottomLimit();
      if (y > top) y = top + (y - top) * kRubber;
      else if (y < bottom) y = bottom + (y - bottom) * kRubber;
      setContentY(y);
      sample(e.y);
    }
    return true;
  }
  // ended or cancelled
  tracking_ = false;
  watchers_.clear();
  if (runtime_ && runtime_->input().focus(e.id) == this) runtime_->input().setFocus(nullptr, e.id);
  if (!dragging_) {
    // A touch that never dragged may still have to come back from an end.
    settling_ = content_->y > topLimit() || content_->y < bottomLimit();
    return true;
  }
  dragging_ = false;
  sample(e.y);
  // Release speed over the last moments of the drag.
  const Sample& last = samples_[(sampleNext_ + 7) % 8];
  const Sample* oldest = &last;
  for (int i = 1; i < sampleCount_; ++i) {
    const Sample& s = samples_[(sampleNext_ + 7 - i) % 8];
    if (now - s.ms > kSpeedWindowMs) break;
    oldest = &s;
  }
  const double span = last.ms - oldest->ms;
  velocity_ = span >= 1 ? static_cast<float>((last.y - oldest->y) / span) : 0;
  velocity_ = std::clamp(velocity_, -kMaxSpeed, kMaxSpeed);
  settling_ = true;
  lastMs_ = now;
  return true;
}

void ScrollView::update(double nowMs) {
  const double dt = nowMs - lastMs_;
  lastMs_ = nowMs;
  if (dragging_ || !settling_ || dt <= 0) return;
  const float top = topLimit(), bottom = bottomLimit();
  float y = content_->y;
  const double ticks = dt / kTickMs;
  if (y > top || y < bottom) {
    const float bound = y > top ? top : bottom;
    velocity_ *= static_cast<float>(std::pow(kOverBrake, ticks));
    y += velocity_ * static_cast<float>(dt);
    y += (bound - y) * static_cast<float>(1 - std::exp(-dt / kSpringMs));
    if (std::fabs(y - bound) < 0.5f && std::fabs(velocity_) < 0.05f) {
      y = bound;
      velocity_ = 0;
      settling_ = false;
    }
  } else {
    y += velocity_ * static_cast<float>(dt);
    velocity_ *= static_cast<float>(std::pow(kFriction, ticks));
    if (std::fabs(velocity_) < kStopSpeed) {
      velocity_ = 0;
      settling_ = y > top || y < bottom;
    }
  }
  setContentY(y);
}

void ScrollView::draw(Canvas& canvas, const Matrix& world, float alpha) const {
  const Bounds clip = transformBounds(world, localBounds());
  if (clip.width() <= 0 || clip.height() <= 0) return;  // nothing of the content can show
  canvas.pushClip(clip);
  Group::draw(canvas, world, alpha);
  canvas.popClip();
}

Ref<ScrollView> newScrollView(Group* parent, ScrollViewOptions options, float x, float y) {
  auto v = std::make_shared<ScrollView>(std::move(options));
  v->x = x;
  v->y = y;
  Ref<ScrollView> ref(v);
  (parent ? parent : &rt().stage())->insert(std::move(v));
  rt().markDirty();
  return ref;
}

}  // namespace engine
