#pragma once
// One-shot and repeating timers on the runtime clock.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/lifetime.h"

namespace engine {

struct TimerHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const TimerHandle&) const = default;
};

struct TimerEvent {
  TimerHandle source;
  int count = 0;  // 1 for the first firing
};

class Timers {
 public:
  using Callback = std::function<void(const TimerEvent&)>;
  // iterations: 1 once, n times, 0 or -1 endless. A delay below one frame
  // fires on the next frame, and a repeating timer fires at most once per
  // frame. With an owner, the timer is dropped (never fires) once the owner
  // is gone. Cancelling or creating timers from a callback is safe.
  TimerHandle performWithDelay(double delayMs, Callback fn, int iterations = 1, Lifetime owner = {});
  bool cancel(TimerHandle h);
  bool pause(TimerHandle h);
  bool resume(TimerHandle h);
  void cancelAll();
  bool isActive(TimerHandle h) const;
  // Pending timers, paused ones included.
  int count() const;
  // Fires the timers due at `nowMs`, in order of due time.
  void update(double nowMs);
  // How many callbacks the last update ran (the screen may have changed).
  int firedLastUpdate() const { return firedLastUpdate_; }
  // The clock reading used for new timers.
  void setNow(double nowMs) { now_ = nowMs; }

 private:
  struct Entry;
  Entry* find(TimerHandle h) const;
  void compact();

  std::vector<Entry*> due_;  // reused per update
  std::vector<std::shared_ptr<Entry>> entries_;
  double now_ = 0;
  std::uint64_t nextId_ = 1;
  int firedLastUpdate_ = 0;
  bool updating_ = false;  // entries are only marked done, and dropped after the update
};

}  // namespace engine
