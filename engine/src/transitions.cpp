#include "engine/transitions.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace engine {
namespace {
// Frame times are sums of 1000/30: a tween that ends "at" a frame ends there.
constexpr double kEpsilon = 1e-3;

double sanitize(double ms) { return std::isfinite(ms) && ms > 0 ? ms : 0; }

struct Prop {
  std::string name;
  float from = 0, to = 0;
};
}  // namespace

struct Transitions::Entry {
  std::uint64_t id = 0;
  Ref<DisplayObject> target;
  Tween tween;  // timing, curve, tag and callbacks; values moved into props
  std::vector<Prop> props;
  double start = 0;     // of the delay, then of the current iteration
  double pausedAt = 0;
  int finished = 0;     // iterations done
  bool fromValues = false;  // start values given (from), not read at start
  bool started = false, paused = false, done = false;

  bool live() const { return !done && target.alive() && tween.owner.alive(); }

  // The eased factor at progress p of an iteration.
  float factor(float p) const {
    if (tween.transitionBack) p = p < 0.5f ? 2 * p : 2 - 2 * p;
    return tween.easing ? tween.easing(p) : p;
  }

  void apply(DisplayObject& o, float f) const {
    for (const Prop& p : props) o.setProperty(p.name, p.from + (p.to - p.from) * f);
  }

  // The end of an iteration lands exactly on one of the two values.
  void applyEnd(DisplayObject& o) const {
    const float f = factor(1);
    for (const Prop& p : props) {
      float v = p.from + (p.to - p.from) * f;
      if (std::fabs(f - 1) < 1e-4f) v = p.to;
      else if (std::fabs(f) < 1e-4f) v = p.from;
      o.setProperty(p.name, v);
    }
  }
};

TransitionHandle Transitions::to(Ref<DisplayObject> target, Tween tween) {
  return add(std::move(target), std::move(tween), false);
}

TransitionHandle Transitions::from(Ref<DisplayObject> target, Tween tween) {
  return add(std::move(target), std::move(tween), true);
}

TransitionHandle Transitions::add(Ref<DisplayObject> target, Tween tween, bool fromValues) {
  DisplayObject* obj = target.get();
  if (!obj) return {};
  auto e = std::make_shared<Entry>();
  e->id = nextId_++;
  e->fromValues = fromValues;
  e->props.reserve(tween.values.size());
  for (auto& [name, value] : tween.values) {
    float current = 0;
    if (!obj->getProperty(name, current)) {
      log("[Transitions] - Error: no property " + name + " on " + (obj->name.empty() ? "object" : obj->name));
      continue;
    }
    Prop p{std::move(name), current, value};
    if (fromValues) {
      std::swap(p.from, p.to);
      obj->setProperty(p.name, p.from);
    }
    e->props.push_back(std::move(p));
  }
  tween.values.clear();
  tween.time = sanitize(tween.time);
  tween.delay = sanitize(tween.delay);
  if (tween.iterations < 0) tween.iterations = 0;
  e->start = now_ + tween.delay;
  e->tween = std::move(tween);
  e->target = std::move(target);
  entries_.push_back(std::move(e));
  return TransitionHandle{entries_.back()->id};
}

Transitions::Entry* Transitions::find(TransitionHandle h) const {
  if (!h) return nullptr;
  for (const auto& e : entries_)
    if (e->id == h.id) return e->done ? nullptr : e.get();
  return nullptr;
}

void Transitions::compact() {
  if (depth_ == 0) std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return e->done; });
}

bool Transitions::cancelEntry(Entry& e) {
  if (e.done) return false;
  e.done = true;
  auto obj = e.target.lock();
  if (!obj || !e.tween.owner.alive()) return false;  // its object or owner went: silently
  if (e.tween.onCancel) {
    ++depth_;
    e.tween.onCancel(obj.get());
    --depth_;
  }
  return true;
}

template <class Pred>
int Transitions::cancelWhere(Pred pred) {
  int n = 0;
  ++depth_;
  // Tweens started by an onCancel are not in the sweep.
  const size_t size = entries_.size();
  for (size_t i = 0; i < size; ++i) {
    auto keep = entries_[i];
    if (!keep->done && pred(*keep) && cancelEntry(*keep)) ++n;
  }
  --depth_;
  compact();
  return n;
}

template <class Pred>
int Transitions::pauseWhere(Pred pred, bool pause) {
  int n = 0;
  for (const auto& e : entries_) {
    if (!e->live() || e->paused == pause || !pred(*e)) continue;
    if (pause) {
      e->pausedAt = now_;
    } else {
      e->start += now_ - e->pausedAt;  // picks up where it stood
    }
    e->paused = pause;
    ++n;
  }
  return n;
}

bool Transitions::cancel(TransitionHandle h) {
  Entry* e = find(h);
  if (!e) return false;
  ++depth_;
  const bool ok = cancelEntry(*e);
  --depth_;
  compact();
  return ok;
}

int Transitions::cancel(const DisplayObject* target) {
  if (!target) return 0;
  return cancelWhere([target](const Entry& e) { return e.target.get() == target; });
}

int Transitions::cancelTag(const std::string& tag) {
  if (tag.empty()) return 0;
  return cancelWhere([&tag](const Entry& e) { return e.tween.tag == tag; });
}

int Transitions::cancelAll() {
  return cancelWhere([](const Entry&) { return true; });
}

bool Transitions::pause(TransitionHandle h) {
  return h && pauseWhere([&h](const Entry& e) { return e.id == h.id; }, true) > 0;
}

int Transitions::pause(const DisplayObject* target) {
  if (!target) return 0;
  return pauseWhere([target](const Entry& e) { return e.target.get() == target; }, true);
}

int Transitions::pauseTag(const std::string& tag) {
  if (tag.empty()) return 0;
  return pauseWhere([&tag](const Entry& e) { return e.tween.tag == tag; }, true);
}

int Transitions::pauseAll() {
  return pauseWhere([](const Entry&) { return true; }, true);
}

bool Transitions::resume(TransitionHandle h) {
  return h && pauseWhere([&h](const Entry& e) { return e.id == h.id; }, false) > 0;
}

int Transitions::resume(const DisplayObject* target) {
  if (!target) return 0;
  return pauseWhere([target](const Entry& e) { return e.target.get() == target; }, false);
}

int Transitions::resumeTag(const std::string& tag) {
  if (tag.empty()) return 0;
  return pauseWhere([&tag](const Entry& e) { return e.tween.tag == tag; }, false);
}

int Transitions::resumeAll() {
  return pauseWhere([](const Entry&) { return true; }, false);
}

bool Transitions::isActive(TransitionHandle h) const {
  const Entry* e = find(h);
  return e && e->live();
}

int Transitions::count() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->live(); }));
}

void Transitions::step(Entry& e, double nowMs) {
  if (e.done || e.paused) return;
  // Held for the callbacks, which may remove the object.
  std::shared_ptr<DisplayObject> obj = e.target.lock();
  if (!obj || !e.tween.owner.alive()) {
    e.done = true;
    return;
  }
  if (!e.started) {
    if (nowMs + kEpsilon < e.start) return;
    e.started = true;
    if (!e.fromValues)
      for (Prop& p : e.props) obj->getProperty(p.name, p.from);
    if (e.tween.onStart) {
      e.tween.onStart(obj.get());
      // The callback may have ended, paused or removed it.
      if (e.done || e.paused) return;
      if (!e.target.alive() || !e.tween.owner.alive()) {
        e.done = true;
        return;
      }
    }
  }
  const double time = e.tween.time;
  const double elapsed = nowMs - e.start;
  if (elapsed + kEpsilon < time) {
    e.apply(*obj, e.factor(static_cast<float>(std::max(0.0, elapsed) / time)));
    return;
  }
  e.applyEnd(*obj);
  ++e.finished;
  if (e.tween.iterations > 0 && e.finished >= e.tween.iterations) {
    e.done = true;
    if (e.tween.onComplete) e.tween.onComplete(obj.get());
    return;
  }
  // One iteration boundary per frame: a long frame does not burst onRepeat.
  e.start = time > 0 ? e.start + time : nowMs;
  if (e.start + time < nowMs) e.start = nowMs;
  if (e.tween.onRepeat) e.tween.onRepeat(obj.get());
}

void Transitions::update(double nowMs) {
  now_ = nowMs;
  ++depth_;
  // Tweens started by callbacks during this update begin with the next one.
  const size_t size = entries_.size();
  for (size_t i = 0; i < size; ++i) {
    auto keep = entries_[i];
    step(*keep, nowMs);
  }
  --depth_;
  compact();
}

}  // namespace engine
