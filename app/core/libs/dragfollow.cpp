#include "core/libs/dragfollow.h"

#include <map>
#include <utility>

#include "engine/input.h"
#include "engine/runtime.h"

namespace app {

struct DragFollow::State : std::enable_shared_from_this<DragFollow::State> {
  engine::Ref<engine::DisplayObject> object;
  engine::Ref<engine::Group> frame;
  DragCallbacks callbacks;
  DragOptions options;
  engine::ListenerId listener = 0;
  bool active = false;
  int touchId = 0;
  engine::Point offset;  // anchor minus finger, in the parent's coordinates

  bool handle(engine::Event& e);
  void press(engine::DisplayObject& o, const engine::Event& e);
  void follow(engine::DisplayObject& o, float cx, float cy) const;
  void release(engine::DisplayObject& o, const engine::Event& e);
  void endQuietly();
};

namespace {

// The drag that holds each touch id, so that a hand-over can end it.
std::map<int, std::weak_ptr<DragFollow::State>>& activeDrags() {
  static std::map<int, std::weak_ptr<DragFollow::State>> drags;
  return drags;
}

void forget(const DragFollow::State& state) {
  auto& drags = activeDrags();
  auto it = drags.find(state.touchId);
  if (it != drags.end() && (it->second.expired() || it->second.lock().get() == &state)) drags.erase(it);
}

engine::Point anchorInParent(const engine::DisplayObject& o, DragAnchor anchor) {
  const engine::Group* parent = o.parent();
  if (anchor == DragAnchor::Origin || !parent) return {o.x, o.y};
  const engine::Bounds b = o.contentBounds();
  if (b.empty()) return {o.x, o.y};
  return parent->contentToLocal((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
}

engine::Point inFrame(const engine::Ref<engine::Group>& frame, engine::Point content) {
  if (const engine::Group* f = frame.get()) return f->contentToLocal(content.x, content.y);
  return content;
}

}  // namespace

bool DragFollow::State::handle(engine::Event& e) {
  std::shared_ptr<engine::DisplayObject> o = object.lock();
  if (!o) return false;
  if (e.phase == "began") {
    if (active && e.id != touchId) return false;
    if (callbacks.accepts && !callbacks.accepts()) return false;
    if (!o->parent()) return false;
    press(*o, e);
    return options.stopsTouch;
  }
  if (!active || e.id != touchId) return false;
  if (e.phase == "moved") {
    follow(*o, e.x, e.y);
    if (callbacks.onMove) callbacks.onMove(*o);
    return options.stopsTouch;
  }
  if (e.phase == "ended" || e.phase == "cancelled") {
    release(*o, e);
    return options.stopsTouch;
  }
  return false;
}

void DragFollow::State::press(engine::DisplayObject& o, const engine::Event& e) {
  active = true;
  touchId = e.id;
  activeDrags()[e.id] = weak_from_this();
  engine::rt().input().setFocus(&o, e.id);
  const engine::Point finger = o.parent()->contentToLocal(e.x, e.y);
  const engine::Point anchor = anchorInParent(o, options.anchor);
  offset = {anchor.x - finger.x, anchor.y - finger.y};
  if (options.toFront) o.toFront();
  if (callbacks.onPress) callbacks.onPress(o);
}

void DragFollow::State::follow(engine::DisplayObject& o, float cx, float cy) const {
  const engine::Group* parent = o.parent();
  if (!parent) return;
  const engine::Point finger = parent->contentToLocal(cx, cy);
  const engine::Point anchor = anchorInParent(o, options.anchor);
  o.x += finger.x + offset.x - anchor.x;
  o.y += finger.y + offset.y - anchor.y;
}

void DragFollow::State::release(engine::DisplayObject& o, const engine::Event& e) {
  follow(o, e.x, e.y);
  engine::Input& input = engine::rt().input();
  if (input.focus(e.id) == &o) input.setFocus(nullptr, e.id);
  forget(*this);
  active = false;
  DragEnd end;
  end.touchId = e.id;
  end.cancelled = e.phase == "cancelled";
  end.finger = inFrame(frame, {e.x, e.y});
  end.origin = inFrame(frame, o.localToContent(0, 0));
  const engine::Bounds b = o.contentBounds();
  end.centre = b.empty() ? end.origin : inFrame(frame, {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2});
  if (callbacks.onRelease) callbacks.onRelease(o, end);
}

void DragFollow::State::endQuietly() {
  if (!active) return;
  if (engine::hasRuntime()) {
    engine::Input& input = engine::rt().input();
    if (auto* o = object.get(); o && input.focus(touchId) == o) input.setFocus(nullptr, touchId);
  }
  forget(*this);
  active = false;
}

DragFollow& DragFollow::operator=(DragFollow&& other) noexcept {
  if (this != &other) {
    reset();
    state_ = std::move(other.state_);
  }
  return *this;
}

void DragFollow::reset() {
  if (!state_) return;
  std::shared_ptr<State> state = std::move(state_);
  state->endQuietly();
  if (auto* o = state->object.get()) o->removeEventListener(state->listener);
}

bool DragFollow::dragging() const { return state_ && state_->active && state_->object.alive(); }

DragFollow makeDraggable(engine::DisplayObject& object, engine::Group& frame, DragCallbacks callbacks,
                         DragOptions options) {
  auto state = std::make_shared<DragFollow::State>();
  state->object = object.ref();
  state->frame = engine::Ref<engine::Group>(std::static_pointer_cast<engine::Group>(frame.shared_from_this()));
  state->callbacks = std::move(callbacks);
  state->options = options;
  std::weak_ptr<DragFollow::State> weak = state;
  state->listener = object.addEventListener("touch", [weak](engine::Event& e) {
    std::shared_ptr<DragFollow::State> s = weak.lock();
    return s ? s->handle(e) : false;
  });
  return DragFollow(std::move(state));
}

void handOver(engine::DisplayObject& to, int touchId, engine::Point contentPoint) {
  auto& drags = activeDrags();
  if (auto it = drags.find(touchId); it != drags.end()) {
    if (std::shared_ptr<DragFollow::State> held = it->second.lock()) held->endQuietly();
    drags.erase(touchId);
  }
  std::shared_ptr<engine::DisplayObject> keep = to.shared_from_this();
  engine::rt().input().setFocus(&to, touchId);
  engine::Event e;
  e.name = "touch";
  e.phase = "began";
  e.x = e.xStart = contentPoint.x;
  e.y = e.yStart = contentPoint.y;
  e.id = touchId;
  e.target = to.ref();
  to.dispatchEvent(e);
}

}  // namespace app
