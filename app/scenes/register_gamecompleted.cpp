#include "scenes/sceneregistry.h"

namespace app {

void registerGameCompletedScene(engine::SceneManager&) {}

}  // namespace app
