#pragma once
// Every screen of the app under its scene name ("scenes.mainmenu"). Each
// area registers its own screens; start-up calls registerAppScenes once.
#include "engine/scenes.h"

namespace app {

void registerAppScenes(engine::SceneManager& scenes);

// The areas' own lists.
void registerBookSystemScenes(engine::SceneManager& scenes);  // loading, bookscene
void registerStartScenes(engine::SceneManager& scenes);       // splash screens, main menu, language reload
void registerMenuScenes(engine::SceneManager& scenes);        // character menus, parental gate, popup
void registerAlbumScene(engine::SceneManager& scenes);        // sticker album
void registerGameCompletedScene(engine::SceneManager& scenes);  // game-completed overlay
void registerSpecialGameScenes(engine::SceneManager& scenes);   // standalone games, their choosers, re-entry
void registerGameOverPopupScene(engine::SceneManager& scenes);  // game-over overlay

}  // namespace app
