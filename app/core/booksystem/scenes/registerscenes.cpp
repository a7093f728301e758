#include "scenes/sceneregistry.h"

namespace app {

void registerBookSystemScenes(engine::SceneManager&) {}

}  // namespace app
