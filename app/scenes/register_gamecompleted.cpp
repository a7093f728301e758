/*
 * Binds kGameCompletedSceneName to a factory that makes a new GameCompleted on each call.
 */
#include <memory>

#include "scenes/gamecompleted.h"
#include "scenes/sceneregistry.h"

namespace app {

void registerGameCompletedScene(engine::SceneManager& scenes) {
  scenes.registerScene(kGameCompletedSceneName, [] { return std::make_unique<GameCompleted>(); });
}

}  // namespace app
