#include "core/scenechange.h"

#include "engine/runtime.h"

namespace app {

void changeScene(const std::string& name, engine::SceneOptions options) {
  engine::rt().scenes().gotoScene(name, std::move(options));
}

}  // namespace app
