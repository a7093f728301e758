#pragma once
// The application set-up: makes the service objects in turn (back-key
// handler, gConfig, ads hook, translations, sound manager, progress store),
// silences logging unless in debug mode, then places the back button and
// the side bars of wide screens.
#include <string>

namespace app {

struct AppInitOptions {
  bool debug = false;    // sets gConfig's pDebugMode for the run
  std::string language;  // empty: the options file's; else forced (and saved)
  // Development: a settings file that overrides build settings (see
  // core/settingsfile.h); empty: none.
  std::string settingsFile;
};

// The sounds preloaded at start-up, kept for the whole run.
struct PreloadedSound {
  const char* id;
  const char* file;
};
inline constexpr PreloadedSound kPreloadedSounds[] = {
    {"ingame1", "resource/common/music/ingame2.mp3"},
    {"maintheme", "resource/common/music/maintheme.mp3"},
    {"endgame", "resource/common/music/endgame.mp3"},
    {"splash", "resource/common/music/splash.mp3"},
    {"gamecompleted", "resource/common/sound/gameok.mp3"},
    {"gameok", "resource/common/sound/gameok.mp3"},
    {"gamewrong", "resource/common/sound/gamewrong.mp3"},
    {"tap", "resource/common/sound/tap.mp3"},
};

// Units between the back button's centre and the top edge, and the inner
// edge of the right side bar (the screen edge without one).
inline constexpr float kBackButtonInset = 60;

void appInit(const AppInitOptions& options = {});

}  // namespace app
