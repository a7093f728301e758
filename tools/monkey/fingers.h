#pragma once
// The monkey's hands: each frame, random input aimed mostly at what can be
// touched on screen, written as lines of the input-script format so that a
// run can be replayed through the binary.
#include <random>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {
class Runtime;
}

namespace monkey {

struct Rates {
  double newFinger = 0.2;   // a finger goes down (per frame)
  double quickTap = 0.12;   // a finger taps (down, up on the next frame)
  double fingerUp = 0.08;   // a moving finger lifts
  double back = 0.004;      // the back key
  double tilt = 0.01;
  double sceneJump = 0.0008;  // go to a random registered scene
  double onTarget = 0.85;   // a point on a touchable object rather than anywhere
};

class Fingers {
 public:
  Fingers(unsigned seed, std::vector<std::string> scenes, Rates rates = {})
      : random_(seed), scenes_(std::move(scenes)), rates_(rates) {}
  // Script lines (without waits) for this frame.
  std::vector<std::string> frame(engine::Runtime& rt);

 private:
  struct Finger {
    int id = 0;
    engine::Point at, to;  // design units
    int steps = 0;         // moves left before it lifts
    bool quick = false;    // lifts on the next frame where it went down
  };
  engine::Point target(engine::Runtime& rt);
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  int number(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

  std::mt19937 random_;
  std::vector<std::string> scenes_;
  Rates rates_;
  std::vector<Finger> down_;
  int nextId_ = 1;
  std::vector<engine::Bounds> boxes_;  // this frame's touchables, found on first need
  bool boxesFresh_ = false;
};

// Content points of objects that listen to touches or taps and show (or
// take touches while hidden), clipped to the visible area.
std::vector<engine::Bounds> touchables(engine::Runtime& rt);

}  // namespace monkey
