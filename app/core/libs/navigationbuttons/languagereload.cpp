#include "core/libs/navigationbuttons/languagereload.h"

#include "core/config.h"
#include "core/globals.h"
#include "core/libs/localize.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "core/scenechange.h"
#include "engine/runtime.h"

namespace app {

std::string& LanguageReload::target() {
  static std::string name = "scenes.mainmenu";
  return name;
}

void LanguageReload::create(engine::SceneEvent& e) {
  if (const std::string* scene = e.params.find<std::string>("scene")) target() = *scene;
}

void LanguageReload::show(engine::SceneEvent& e) {
  if (e.phase == "will") {
    // Every screen is built anew, in the new language.
    engine::rt().scenes().removeHidden();
    if (gBackButton && gBackButton->pDisplayGroup) gBackButton->pDisplayGroup->isVisible = false;
    return;
  }
  if (e.phase != "did") return;
  gSoundInstructions.clear();
  // The target may not set the translations itself (the main menu does not).
  if (gLocalize && gConfig) gLocalize->setLanguage(gConfig->getLanguage());
  engine::SceneOptions o;
  o.effect = "fade";
  o.time = kFadeMs;
  changeScene(target(), std::move(o));
}

}  // namespace app
