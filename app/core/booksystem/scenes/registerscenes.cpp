/*
 * Registers the book system's scenes under their names; the loading and book scenes are given as
 * factories, so registering them builds neither.
 */
#include "core/booksystem/bookmanager.h"
#include "core/booksystem/scenes/bookscene.h"
#include "core/booksystem/scenes/loading.h"
#include "core/booksystem/sceneitems/games/paintandcolor/colourasreferencelevelpopup.h"
#include "core/booksystem/sceneitems/games/sortandclassify/fillthegapslevelpopup.h"
#include "scenes/sceneregistry.h"

namespace app {

// Must run before a book scene is entered, because LoadingScene refuses a target that is not
// registered.
void registerBookSystemScenes(engine::SceneManager& scenes) {
  scenes.registerScene(kLoadingScene, [] { return std::make_unique<LoadingScene>(); });
  scenes.registerScene(kBookScene, [] { return std::make_unique<BookScene>(); });
  registerLevelPopup(scenes, colourAsReferenceLevelPopup());
  registerLevelPopup(scenes, fillTheGapsLevelPopup());
}

}  // namespace app
