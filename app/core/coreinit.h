#pragma once
// The core set-up, the first thing start-up runs: device settings (screen
// awake, status bar hidden, tilt at 30 Hz) and the random generator. The
// helpers, factories and the change of screen are plain functions here, so
// nothing else needs installing.
namespace app {

void coreInit();

}  // namespace app
