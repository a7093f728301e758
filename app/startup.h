#pragma once
// The app's start-up on the current runtime: the core set-up, the
// application set-up, an empty book manager, then the first screen with a
// 300 ms fade. stopApp releases the services while the runtime still exists.
#include <string>

#include "config.h"

namespace app {

struct StartOptions {
  bool debug = false;      // keep logging on (gConfig's pDebugMode)
  std::string language;    // empty: the options file's
  std::string firstScene;  // empty: the splash screen this device opens on
  BuildSettings build = buildSettings();
};

void startApp(const StartOptions& options = {});
void stopApp();

}  // namespace app
