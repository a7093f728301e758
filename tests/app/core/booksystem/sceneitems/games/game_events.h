#pragma once
// Records the names of the game events a game's group sends.
#include <string>
#include <vector>

#include "engine/display.h"

namespace app::testing {

inline void recordGameEvents(engine::Group& group, std::vector<std::string>& events) {
  for (const char* name : {"gameIterationOK", "gameCompleted", "gameKO", "gameOK"})
    group.addEventListener(name, [&events](engine::Event& e) {
      events.push_back(e.name);
      return false;
    });
}

}  // namespace app::testing
