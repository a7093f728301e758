/*
 * Registers the main menu, the character menu and two popups by name. The factories capture
 * nothing and give ownership of a new screen to the caller, so they carry no state from visit to
 * visit.
 */
#include <memory>

#include "core/libs/crossselling/moreappsbutton.h"
#include "core/libs/crossselling/moreappspopup.h"
#include "scenes/genericpopup.h"
#include "scenes/mainmenu.h"
#include "scenes/sceneregistry.h"
#include "scenes/submenu.h"

namespace app {

void registerMenuScenes(engine::SceneManager& scenes) {
  scenes.registerScene(kMainMenuScene, [] { return std::make_unique<MainMenu>(); });
  scenes.registerScene(kSubMenuScene, [] { return std::make_unique<SubMenu>(); });
  scenes.registerScene(kGenericPopupScene, [] { return std::make_unique<GenericPopup>(); });
  scenes.registerScene(kMoreAppsPopupScene, [] { return std::make_unique<MoreAppsPopup>(); });
}

}  // namespace app
