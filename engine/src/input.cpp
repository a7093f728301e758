#include "engine/input.h"

#include <cmath>

#include "engine/runtime.h"

namespace engine {
namespace {

constexpr float kTapSlop = 12;        // design units a tap may wander
constexpr double kTapMaxMs = 600;     // longer presses are not taps
constexpr double kMultiTapMs = 350;   // window for double taps
constexpr float kMultiTapSlop = 30;

bool takesTouches(const DisplayObject& o) { return (o.isVisible && o.alpha > 0) || o.isHitTestable; }

// Top-down: a group comes after the hit objects inside it, before anything
// beneath it.
void collect(const Group& g, float cx, float cy, std::vector<DisplayObject*>& out) {
  const auto& kids = g.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    DisplayObject* c = it->get();
    if (!takesTouches(*c)) continue;
    if (!c->maskAllows(cx, cy)) continue;  // masked out: the object and, for a group, its children
    if (auto sub = dynamic_cast<Group*>(c)) {
      if (!sub->admitsTouches(cx, cy)) continue;
      size_t before = out.size();
      collect(*sub, cx, cy, out);
      if (out.size() > before) out.push_back(sub);
    } else if (c->hitTest(cx, cy)) {
      out.push_back(c);
    }
  }
}

}  // namespace

std::vector<DisplayObject*> Input::objectsAt(float cx, float cy) {
  std::vector<DisplayObject*> out;
  collect(rt().stage(), cx, cy, out);
  return out;
}

bool Input::deliver(Event& e) {
  // Hold every candidate: a listener may remove any of them.
  std::vector<std::shared_ptr<DisplayObject>> hits;
  for (DisplayObject* o : objectsAt(e.x, e.y)) hits.push_back(o->shared_from_this());
  for (auto& o : hits) {
    if (o->isRemoved()) continue;
    e.target = Ref<DisplayObject>(o);
    if (o->dispatchEvent(e)) return true;
  }
  return false;
}

void Input::touch(int id, const std::string& phase, float cx, float cy) {
  rt().markDirty();
  const double now = rt().now();
  if (phase == "began") {
    TouchState s;
    s.xStart = cx;
    s.yStart = cy;
    s.startMs = now;
    touches_[id] = s;
  }
  auto it = touches_.find(id);
  if (it == touches_.end()) return;  // moved/ended without began
  TouchState& s = it->second;
  if (std::hypot(cx - s.xStart, cy - s.yStart) > kTapSlop) s.moved = true;

  Event e;
  e.name = "touch";
  e.phase = phase;
  e.x = cx;
  e.y = cy;
  e.xStart = s.xStart;
  e.yStart = s.yStart;
  e.id = id;
  const bool ending = phase == "ended" || phase == "cancelled";
  const bool isTap = phase == "ended" && !s.moved && now - s.startMs <= kTapMaxMs;

  if (auto f = s.focus.lock()) {
    e.target = Ref<DisplayObject>(f);
    f->dispatchEvent(e);
  } else {
    deliver(e);
  }
  if (ending) touches_.erase(id);
  if (isTap) {
    if (now - lastTapMs_ <= kMultiTapMs && std::hypot(cx - lastTapX_, cy - lastTapY_) <= kMultiTapSlop)
      ++tapCount_;
    else
      tapCount_ = 1;
    lastTapMs_ = now;
    lastTapX_ = cx;
    lastTapY_ = cy;
    tap(cx, cy, tapCount_);
  }
}

void Input::tap(float cx, float cy, int numTaps) {
  rt().markDirty();
  Event e;
  e.name = "tap";
  e.x = e.xStart = cx;
  e.y = e.yStart = cy;
  e.numTaps = numTaps;
  deliver(e);
}

void Input::key(const std::string& keyName, const std::string& phase) {
  Event e;
  e.name = "key";
  e.keyName = keyName;
  e.phase = phase;
  rt().dispatchEvent(e);
}

void Input::tilt(float x, float y, float z) {
  Event e;
  e.name = "accelerometer";
  e.fields.set("xGravity", static_cast<double>(x))
      .set("yGravity", static_cast<double>(y))
      .set("zGravity", static_cast<double>(z));
  rt().dispatchEvent(e);
}

void Input::setFocus(DisplayObject* object, int touchId) {
  auto it = touches_.find(touchId);
  if (it == touches_.end()) {
    if (!object) return;
    it = touches_.emplace(touchId, TouchState{}).first;
  }
  it->second.focus = object ? Ref<DisplayObject>(object->shared_from_this()) : Ref<DisplayObject>();
}

DisplayObject* Input::focus(int touchId) const {
  auto it = touches_.find(touchId);
  return it == touches_.end() ? nullptr : it->second.focus.get();
}

}  // namespace engine
