#include "scenes/sceneregistry.h"

namespace app {

void registerStartScenes(engine::SceneManager&) {}

}  // namespace app
