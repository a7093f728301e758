#pragma once
// The one clock. Frames, transitions and timers all read it. In tests and
// headless runs it is virtual: time moves only when the runtime advances it.
#include <cstdint>

namespace engine {

constexpr int kFramesPerSecond = 30;
constexpr double kFrameMs = 1000.0 / kFramesPerSecond;

class Clock {
 public:
  // Milliseconds since the runtime started.
  double now() const { return now_; }
  std::uint64_t frame() const { return frame_; }
  void set(double ms, std::uint64_t frame) {
    now_ = ms;
    frame_ = frame;
  }

 private:
  double now_ = 0;
  std::uint64_t frame_ = 0;
};

}  // namespace engine
