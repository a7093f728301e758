/*
 * Owns the engine's services and drives them one frame at a time. A frame first passes the new
 * time to the clock, timers and transitions, then updates the services, and last sends
 * "enterFrame" to app listeners. Changes on the way set a dirty flag, which drawing clears. One
 * runtime at a time is reachable through rt(), and the scene manager relies on that both while it
 * is built and while it is torn down.
 */
#include "engine/runtime.h"

#include <cmath>
#include <cstdlib>

#include "engine/audio.h"
#include "engine/files.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scenes.h"
#include "engine/system.h"
#include "engine/timers.h"
#include "engine/transitions.h"

namespace engine {
namespace {
Runtime* current = nullptr;
}

// Fits a content area of varying size into the window. For 1920x1080, r is about 1.78, so the
// height is 750 and the width ceil(1333.3) = 1334; the scale is the smaller of 1920/1334 and
// 1080/750, and the offsets centre what is left over.
ContentArea ContentArea::forWindow(int pw, int ph) {
  ContentArea c;
  pw = std::max(pw, 1);
  ph = std::max(ph, 1);
  const double longPx = std::max(pw, ph), shortPx = std::min(pw, ph);
  const double r = longPx / shortPx;
  c.height = r > 1.7 ? 750.0f : static_cast<float>(std::ceil(1280.0 / r));
  c.width = r < 1.7 ? 1280.0f : static_cast<float>(std::ceil(750.0 * r));
  c.pixelWidth = pw;
  c.pixelHeight = ph;
  // The app is landscape: the long side of the window is the content width.
  const float sx = static_cast<float>(pw) / c.width, sy = static_cast<float>(ph) / c.height;
  c.scale = std::min(sx, sy);
  c.offsetX = (pw - c.width * c.scale) / 2;
  c.offsetY = (ph - c.height * c.scale) / 2;
  return c;
}

Runtime::Runtime(const RuntimeOptions& o)
    : stage_(makeGroup()),
      content_(ContentArea::forWindow(o.windowWidth, o.windowHeight)),
      timers_(std::make_unique<Timers>()),
      transitions_(std::make_unique<Transitions>()),
      scenes_(nullptr),
      input_(std::make_unique<Input>()),
      files_(std::make_unique<Files>(o.resourceDir, o.documentsDir, o.tempDir)),
      system_(std::make_unique<System>(o.system)),
      resources_(std::make_unique<Resources>(o.resourceDir)) {
  if (current) log("[Runtime] - Error: a second runtime replaces the first");
  current = this;
  stage_->name = "stage";
  // Built last because its constructor puts its root group on rt().stage(), which needs both
  // current and stage_ to be set.
  scenes_ = std::make_unique<SceneManager>();
}

Runtime::~Runtime() {
  // Scenes first: their destroy phases may still reach the services.
  scenes_->shutdown();  // while rt().scenes() is still reachable
  scenes_.reset();
  stage_->removeAll();
  audio_.reset();
  if (current == this) current = nullptr;
}

void Runtime::setWindowSize(int pw, int ph) {
  content_ = ContentArea::forWindow(pw, ph);
  dirty_ = true;
}

void Runtime::setAudio(std::unique_ptr<Audio> audio) { audio_ = std::move(audio); }

ListenerId Runtime::addEventListener(std::string name, Listener fn, Lifetime owner) {
  // The wrapper needs its own id, which add returns only after taking the wrapper, so both share
  // this cell. Once the owner is dead, the next event removes the listener instead of calling it.
  auto id = std::make_shared<ListenerId>(0);
  *id = appListeners_.add(std::move(name), [this, fn = std::move(fn), owner, id](Event& e) {
    if (owner.alive()) return fn(e);
    appListeners_.remove(*id);
    return false;
  });
  return *id;
}

bool Runtime::dispatchEvent(Event& event) {
  dirty_ = true;
  return appListeners_.dispatch(event);
}

void Runtime::frame(double ms) {
  clock_.set(ms, clock_.frame() + 1);
  timers_->setNow(ms);
  transitions_->setNow(ms);
  // A pending timer alone changes nothing on screen; one that fires may.
  const bool tweening = transitions_->count() > 0 || scenes_->inTransition();
  timers_->update(ms);
  transitions_->update(ms);
  scenes_->update(ms);
  if (audio_) audio_->update(ms);
  // The tweening flag was read before the updates, so the last step of a tween that ends in this
  // frame is still drawn.
  if (tweening || timers_->firedLastUpdate() > 0) dirty_ = true;
  if (appListeners_.has("enterFrame")) {
    // One event reused every frame: the per-frame path allocates nothing.
    frameEvent_.name = "enterFrame";
    frameEvent_.fields.set("time", ms).set("frame", static_cast<double>(clock_.frame()));
    dispatchEvent(frameEvent_);
  }
  if (onFrameEnd) onFrameEnd();
}

void Runtime::advance(double ms) {
  const double end = clock_.now() + ms;
  // Frames fall on multiples of the frame interval.
  for (;;) {
    // Derived from the frame count, not by adding to the last time, so rounding errors do not
    // build up.
    const double next = (static_cast<double>(clock_.frame()) + 1) * kFrameMs;
    if (next > end + 1e-6) break;
    frame(next);
  }
}

void Runtime::draw(Canvas& canvas) {
  // Cleared before drawing, so a change made while drawing still marks the next frame.
  dirty_ = false;
  const Matrix root = Matrix::translate(content_.offsetX, content_.offsetY) *
                      Matrix::scale(content_.scale, content_.scale);
  stage_->draw(canvas, root * stage_->localMatrix(), stage_->alpha);
}

Runtime& rt() {
  if (!current) {
    log("[Runtime] - Error: no runtime");
    std::abort();
  }
  return *current;
}

bool hasRuntime() { return current != nullptr; }

}  // namespace engine
