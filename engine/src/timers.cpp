#include "engine/timers.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace engine {
namespace {
// Frame times are sums of 1000/30; a timer due "at" a frame must not miss it
// by a rounding error.
constexpr double kEpsilon = 1e-3;

double sanitize(double ms) { return std::isfinite(ms) && ms > 0 ? ms : 0; }
}  // namespace

struct Timers::Entry {
  std::uint64_t id = 0;
  double delay = 0;
  double due = 0;
  double created = 0;
  double remaining = 0;  // while paused
  Callback fn;
  int iterations = 1;  // <= 0: endless
  int fired = 0;
  Lifetime owner;
  bool paused = false;
  bool done = false;

  bool live() const { return !done && owner.alive(); }
};

TimerHandle Timers::performWithDelay(double delayMs, Callback fn, int iterations, Lifetime owner) {
  if (!fn) {
    log("[Timers] - Error: performWithDelay without a function");
    return {};
  }
  auto e = std::make_shared<Entry>();
  e->id = nextId_++;
  e->delay = sanitize(delayMs);
  e->created = now_;
  e->due = now_ + e->delay;
  e->fn = std::move(fn);
  e->iterations = iterations > 0 ? iterations : 0;
  e->owner = std::move(owner);
  entries_.push_back(std::move(e));
  return TimerHandle{entries_.back()->id};
}

Timers::Entry* Timers::find(TimerHandle h) const {
  if (!h) return nullptr;
  for (const auto& e : entries_)
    if (e->id == h.id) return e->done ? nullptr : e.get();
  return nullptr;
}

void Timers::compact() {
  if (!updating_) std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return e->done; });
}

bool Timers::cancel(TimerHandle h) {
  Entry* e = find(h);
  if (!e) return false;
  const bool wasLive = e->owner.alive();
  e->done = true;
  compact();
  return wasLive;
}

bool Timers::pause(TimerHandle h) {
  Entry* e = find(h);
  if (!e || e->paused || !e->owner.alive()) return false;
  e->paused = true;
  e->remaining = std::max(0.0, e->due - now_);
  return true;
}

bool Timers::resume(TimerHandle h) {
  Entry* e = find(h);
  if (!e || !e->paused || !e->owner.alive()) return false;
  e->paused = false;
  e->due = now_ + e->remaining;
  return true;
}

void Timers::cancelAll() {
  for (auto& e : entries_) e->done = true;
  compact();
}

bool Timers::isActive(TimerHandle h) const {
  const Entry* e = find(h);
  return e && e->owner.alive();
}

int Timers::count() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->live(); }));
}

void Timers::update(double nowMs) {
  if (updating_) return;  // a callback that drives the clock itself
  now_ = nowMs;
  updating_ = true;
  firedLastUpdate_ = 0;
  // Only the timers due now: those made during this update wait for the
  // next frame, as do those made at this very time.
  due_.clear();
  for (const auto& e : entries_) {
    if (e->done) continue;
    if (!e->owner.alive()) {
      e->done = true;
      continue;
    }
    if (!e->paused && nowMs > e->created && nowMs + kEpsilon >= e->due) due_.push_back(e.get());
  }
  std::sort(due_.begin(), due_.end(),
            [](const Entry* a, const Entry* b) { return a->due != b->due ? a->due < b->due : a->id < b->id; });
  for (Entry* e : due_) {
    // An earlier callback may have cancelled or paused it, or ended its owner.
    if (e->done || e->paused) continue;
    if (!e->owner.alive()) {
      e->done = true;
      continue;
    }
    ++e->fired;
    if (e->iterations > 0 && e->fired >= e->iterations) {
      e->done = true;
    } else {
      // Keeps the cadence; a timer that fell behind (a delay below a frame,
      // a long frame) fires once now rather than in a burst.
      e->due += e->delay;
      if (e->due <= nowMs + kEpsilon) e->due = nowMs + e->delay;
    }
    const TimerEvent event{TimerHandle{e->id}, e->fired};
    ++firedLastUpdate_;
    e->fn(event);  // the entry outlives the call: removal waits for the end of the update
  }
  due_.clear();
  updating_ = false;
  compact();
}

}  // namespace engine
