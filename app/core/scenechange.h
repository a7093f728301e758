#pragma once
// The one way the app changes screen (overlays use the scene manager's own
// calls). Before the change the skeletons put on the list of
// removeAtNextSceneChange (core/libs/spineobject.h) are removed, newest
// first; after it the back button, then the left and the right side bar are
// brought to the front.
#include <string>

#include "engine/scenes.h"

namespace app {

void changeScene(const std::string& name, engine::SceneOptions options = {});

}  // namespace app
