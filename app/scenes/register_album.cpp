/*
 * Binds kAlbumScene to a factory that makes a new Album on each call.
 */
#include <memory>

#include "scenes/album.h"
#include "scenes/mainmenu.h"
#include "scenes/sceneregistry.h"

namespace app {

void registerAlbumScene(engine::SceneManager& scenes) {
  scenes.registerScene(kAlbumScene, [] { return std::make_unique<Album>(); });
}

}  // namespace app
