#pragma once
// The one way the app changes screen (overlays use the scene manager's own
// calls). Start-up extends it: skeletons built for the old screen go first,
// and the back button and side bars are brought to the front after.
#include <string>

#include "engine/scenes.h"

namespace app {

void changeScene(const std::string& name, engine::SceneOptions options = {});

}  // namespace app
