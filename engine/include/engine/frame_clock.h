#pragma once
// Time steps for objects that advance once a frame and can be paused: the
// first frame after creation or after a resume advances nothing, so a pause
// never turns into a jump.
#include <optional>

namespace engine {

class FrameClock {
 public:
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool paused() const { return paused_; }

  // Seconds since the previous step; nothing while paused.
  std::optional<double> step(double seconds) {
    if (paused_) {
      hasLast_ = false;
      return std::nullopt;
    }
    const double delta = hasLast_ ? seconds - last_ : 0;
    last_ = seconds;
    hasLast_ = true;
    return delta;
  }

 private:
  bool paused_ = false;
  bool hasLast_ = false;
  double last_ = 0;
};

}  // namespace engine
