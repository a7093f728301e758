#pragma once
// The app's start-up on the current runtime: the core set-up, the
// application set-up, an empty book manager, then the first screen with a
// 300 ms fade. stopApp releases the services while the runtime still exists.
#include <cstdint>
#include <optional>
#include <string>

#include "config.h"

namespace app {

struct StartOptions {
  bool debug = false;      // keep logging on (gConfig's pDebugMode)
  std::string language;    // empty: the options file's
  std::string firstScene;  // empty: the splash screen this device opens on
  std::optional<std::uint32_t> seed;  // empty: the clock seeds the random generator
  bool registerScenes = true;  // false: the caller registered the screens it wants
  // Development: with both set, start-up loads the book of this character
  // and goes to this scene of it instead of the first screen; the
  // character's menu counts as the one opened last.
  std::string book;
  std::string bookScene;
  // Development: a file of settings that override the build's (platform,
  // switches, the remote host); empty: none.
  std::string settingsFile;
  BuildSettings build = buildSettings();
};

void startApp(const StartOptions& options = {});
void stopApp();

}  // namespace app
