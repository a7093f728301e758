/*
 * Runs the areas' registration functions one after another on the same SceneManager; a new area
 * needs its call here.
 */
#include "scenes/sceneregistry.h"

namespace app {

void registerAppScenes(engine::SceneManager& scenes) {
  registerBookSystemScenes(scenes);
  registerStartScenes(scenes);
  registerMenuScenes(scenes);
  registerAlbumScene(scenes);
  registerGameCompletedScene(scenes);
  registerSpecialGameScenes(scenes);
  registerGameOverPopupScene(scenes);
}

}  // namespace app
