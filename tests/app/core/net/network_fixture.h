#pragma once
// Waiting on the real network from a virtual-time test: frames run until
// the condition holds, with a short real sleep between them.
#include <chrono>
#include <functional>
#include <thread>

#include "engine/runtime.h"

namespace app::testing {

// False when the condition still fails after `realMs` of real time.
inline bool runFramesUntil(engine::Runtime& runtime, const std::function<bool()>& done, int realMs = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    runtime.advance(1000.0 / 30);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace app::testing
