#include <memory>

#include "scenes/sceneregistry.h"
#include "specialgames/levelpopups.h"
#include "specialgames/reloadscene.h"

namespace app {

void registerSpecialGameScenes(engine::SceneManager& scenes) {
  scenes.registerScene(kReloadScene, [] { return std::make_unique<ReloadScene>(); });
  for (const LevelPopupMember& member : standaloneLevelPopups()) registerLevelPopup(scenes, member);
}

}  // namespace app
