#pragma once
// The item classes by name: the item types by their `type`, the games by
// their `gamemodule` ("arcade.pong"). One list, filled on first use, so no
// class depends on static initialisation in a library.
#include <functional>
#include <string>
#include <string_view>

#include "core/booksystem/sceneitems/sceneitem.h"

namespace app {

using SceneItemFactory = std::function<SceneItemPtr()>;

// A new item of the class, or nullptr when no class has that name.
SceneItemPtr newSceneItem(std::string_view className);
bool hasSceneItemClass(std::string_view className);
// Adds or replaces a class (tests and later game modules).
void registerSceneItemClass(const std::string& className, SceneItemFactory factory);

}  // namespace app
