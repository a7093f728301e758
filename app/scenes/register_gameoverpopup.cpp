/*
 * Binds kGameOverPopupSceneName to a factory that makes a new GameOverPopup on each call.
 */
#include <memory>

#include "scenes/gameoverpopup.h"
#include "scenes/sceneregistry.h"

namespace app {

void registerGameOverPopupScene(engine::SceneManager& scenes) {
  scenes.registerScene(kGameOverPopupSceneName, [] { return std::make_unique<GameOverPopup>(); });
}

}  // namespace app
