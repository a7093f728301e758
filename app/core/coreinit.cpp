#include "core/coreinit.h"

#include <ctime>

#include "core/libs/random.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "engine/system.h"

namespace app {

void coreInit(std::optional<std::uint32_t> seed) {
  engine::Runtime& runtime = engine::rt();
  runtime.system().setIdleTimer(false);
  runtime.system().setStatusBarHidden(true);
  runtime.input().setTiltInterval(1000.0 / 30);
  seedRandom(seed ? *seed : static_cast<std::uint32_t>(std::time(nullptr)));
  // The first draws after seeding from nearby clocks are alike: drop two.
  rng()();
  rng()();
}

}  // namespace app
