#include "scenes/sceneregistry.h"

namespace app {

void registerMenuScenes(engine::SceneManager&) {}

}  // namespace app
