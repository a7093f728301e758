#pragma once
// What every instruction hint offers: a small looping animation that shows
// the child what to do. A hint judges nothing and sends no events; its owner
// starts, moves, hides and destroys it. Made hidden (and, the tilt hint
// apart, transparent) inside the parent given to it, the stage when none;
// every position is in that parent's coordinates.
#include <functional>
#include <memory>
#include <optional>

#include "engine/display.h"
#include "engine/easing.h"
#include "engine/geometry.h"

namespace app::instructions {

// A point whose missing coordinates take the content centre's.
struct HintPoint {
  std::optional<float> x{}, y{};
  HintPoint() = default;
  HintPoint(float px, float py) : x(px), y(py) {}
  engine::Point resolved() const;
};

// The centre of the content area, in stage coordinates.
engine::Point contentCentre();

class InstructionHint {
 public:
  virtual ~InstructionHint() = default;
  InstructionHint(const InstructionHint&) = delete;
  InstructionHint& operator=(const InstructionHint&) = delete;

  // Starts the loop from its first leg (the tap hint: opaque, visible and
  // raised to the top of its parent).
  virtual void startAnimation() = 0;
  virtual void hide() = 0;
  // Ends everything the hint runs and removes its display object; nothing it
  // started fires afterwards. Safe to call twice; the destructor calls it.
  virtual void destroy() = 0;
  bool destroyed() const { return destroyed_; }

  // The hint's display object; games move, show, hide and raise it directly.
  engine::Ref<engine::DisplayObject> pDisplayGroup;

 protected:
  InstructionHint() = default;

  // One leg of a travelling hint: the icon is put at `from` (when given),
  // fades to `alpha` (when given) over fadeMs after `delay`, and travels to
  // `to` over travelMs, starting fadeMs after the delay. The callbacks run
  // only while the hint lives.
  struct Leg {
    engine::Point to;
    std::optional<engine::Point> from;
    std::optional<float> alpha;
    double fadeMs = 0, travelMs = 0, delay = 0;
    engine::EasingFn easing = nullptr;
    std::function<void()> onStart, onComplete;
  };
  void runLeg(const engine::Ref<engine::DisplayObject>& icon, Leg leg);

  // Callbacks of the hint's tweens hold this weakly and do nothing once the
  // hint is destroyed or gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  bool destroyed_ = false;
};

using InstructionHintPtr = std::unique_ptr<InstructionHint>;

}  // namespace app::instructions
