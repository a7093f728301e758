#include "scenes/sceneregistry.h"

namespace app {

void registerAlbumScene(engine::SceneManager&) {}

}  // namespace app
