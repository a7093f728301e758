#include "specialgames/reloadscene.h"

#include <string>

#include "core/scenechange.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace app {

void ReloadScene::show(engine::SceneEvent& e) {
  auto& scenes = engine::rt().scenes();
  if (e.phase == "will") {
    scenes.removeHidden();
    return;
  }
  if (e.phase != "did") return;
  const std::string scene = pParams.str("scene");
  engine::SceneOptions options;
  options.effect = "fade";
  options.time = kFadeMs;
  if (scene.empty() || !scenes.isRegistered(scene)) {
    // An empty screen would be a dead end for the child: back to the menu.
    engine::log("[Reload Scene] - Error: " + (scene.empty() ? std::string("no scene to rebuild") : "unknown scene: " + scene) +
                "; going to " + kFallbackScene);
    changeScene(kFallbackScene, std::move(options));
    return;
  }
  options.params = pParams;
  changeScene(scene, std::move(options));
}

}  // namespace app
