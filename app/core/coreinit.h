#pragma once
// The core set-up, the first thing start-up runs: device settings (screen
// awake, status bar hidden, tilt at 30 Hz) and the random generator. The
// helpers, factories and the change of screen are plain functions here, so
// nothing else needs installing.
#include <cstdint>
#include <optional>

namespace app {

// `seed` replaces the clock as the random generator's seed (replayable runs).
void coreInit(std::optional<std::uint32_t> seed = std::nullopt);

}  // namespace app
