#pragma once
// The item classes by name, in two lists: the item types by their `type`
// ("image", "group", ...) and the games by their `gamemodule`
// ("direction.pipes"). A name of one list means nothing in the other. Both
// are filled on first use, so no class depends on static initialisation in
// a library.
#include <functional>
#include <string>
#include <string_view>

#include "core/booksystem/sceneitems/sceneitem.h"

namespace app {

class XmlElement;

using SceneItemFactory = std::function<SceneItemPtr()>;

// A new item of the type, or nullptr when no item type has that name.
SceneItemPtr newItemOfType(std::string_view type);
// A new game of the module, or nullptr when no game has that name.
SceneItemPtr newGameOfModule(std::string_view module);
// Whether a game has that name (tools that check the content against the tree).
bool hasGameModule(std::string_view module);
// Add or replace a class (tests and later games).
void registerItemType(const std::string& type, SceneItemFactory factory);
void registerGameModule(const std::string& module, SceneItemFactory factory);

// The item an element names: its `type` among the item types, or for type
// "game" its `gamemodule` among the games. nullptr, logged under `logTag`,
// when the element names no class of its list.
SceneItemPtr newItemForElement(const XmlElement& element, std::string_view logTag);

}  // namespace app
