/*
 * Registers the two splash screens, the language chooser and the language reload screen by name.
 * Nothing is built here: a screen is constructed only when its factory is called, and the caller
 * then owns it.
 */
#include "config.h"
#include "core/libs/navigationbuttons/chooselanguage.h"
#include "core/libs/navigationbuttons/languagereload.h"
#include "scenes/licensesplash.h"
#include "scenes/sceneregistry.h"
#include "scenes/wbwsplash.h"

namespace app {

void registerStartScenes(engine::SceneManager& scenes) {
  scenes.registerScene(kMakerSplashScene, [] { return std::make_unique<WbwSplash>(); });
  scenes.registerScene(kSeriesSplashScene, [] { return std::make_unique<LicenseSplash>(); });
  scenes.registerScene(kChooseLanguageScene, [] { return std::make_unique<ChooseLanguage>(); });
  scenes.registerScene(kLanguageReloadScene, [] { return std::make_unique<LanguageReload>(); });
}

}  // namespace app
