#include <memory>

#include "scenes/genericpopup.h"
#include "scenes/mainmenu.h"
#include "scenes/sceneregistry.h"
#include "scenes/submenu.h"

namespace app {

void registerMenuScenes(engine::SceneManager& scenes) {
  scenes.registerScene(kMainMenuScene, [] { return std::make_unique<MainMenu>(); });
  scenes.registerScene(kSubMenuScene, [] { return std::make_unique<SubMenu>(); });
  scenes.registerScene(kGenericPopupScene, [] { return std::make_unique<GenericPopup>(); });
}

}  // namespace app
