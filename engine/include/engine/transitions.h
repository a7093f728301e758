#pragma once
// Value transitions of display-object properties on the runtime clock.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/display.h"
#include "engine/easing.h"
#include "engine/lifetime.h"

namespace engine {

struct TransitionHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const TransitionHandle&) const = default;
};

struct Tween {
  // Property name -> end value (start value for `from`). Names are those of
  // DisplayObject::getProperty/setProperty.
  std::vector<std::pair<std::string, float>> values;
  double time = 500;  // ms
  double delay = 0;   // ms
  EasingFn easing = nullptr;  // nullptr: linear
  int iterations = 1;         // -1 or 0: endless
  bool transitionBack = false;  // there and back in each iteration's time
  std::string tag;
  std::function<void(DisplayObject*)> onStart;
  std::function<void(DisplayObject*)> onComplete;
  std::function<void(DisplayObject*)> onCancel;
  std::function<void(DisplayObject*)> onRepeat;
  // Once the owner is gone the tween ends silently, as for a removed object:
  // no callback runs (a leaving scene's tweens: its lifetime()).
  Lifetime owner;

  Tween& set(std::string prop, float v) {
    values.emplace_back(std::move(prop), v);
    return *this;
  }
};

// Start values of `to` are read when the tween starts (after its delay);
// repeated iterations start again from them. At the end of a tween each
// property holds exactly its end value. Callbacks may start, cancel, pause or
// remove anything, including their own tween and its target.
class Transitions {
 public:
  // A transition whose object is removed ends silently: no callback runs.
  TransitionHandle to(Ref<DisplayObject> target, Tween tween);
  // Puts the object at the tween's values at once and animates it back to
  // where it was.
  TransitionHandle from(Ref<DisplayObject> target, Tween tween);
  // Cancelling runs onCancel; the counts are of the tweens cancelled,
  // paused or resumed.
  bool cancel(TransitionHandle h);
  int cancel(const DisplayObject* target);
  int cancelTag(const std::string& tag);
  int cancelAll();
  bool pause(TransitionHandle h);
  int pause(const DisplayObject* target);
  int pauseTag(const std::string& tag);
  int pauseAll();
  bool resume(TransitionHandle h);
  int resume(const DisplayObject* target);
  int resumeTag(const std::string& tag);
  int resumeAll();
  bool isActive(TransitionHandle h) const;
  int count() const;
  void update(double nowMs);
  void setNow(double nowMs) { now_ = nowMs; }

 private:
  struct Entry;
  TransitionHandle add(Ref<DisplayObject> target, Tween tween, bool fromValues);
  Entry* find(TransitionHandle h) const;
  void step(Entry& e, double nowMs);
  bool cancelEntry(Entry& e);
  template <class Pred>
  int cancelWhere(Pred pred);
  template <class Pred>
  int pauseWhere(Pred pred, bool pause);
  void compact();

  std::vector<std::shared_ptr<Entry>> entries_;
  double now_ = 0;
  std::uint64_t nextId_ = 1;
  int depth_ = 0;  // inside update or callbacks: entries are only marked done
};

}  // namespace engine
