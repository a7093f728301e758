/*
 * Turns the type and module names of the XML into new scene items. Two tables map names to
 * factories, one for plain items and one for games, and both can be extended or overridden at run
 * time through the register functions. newItemForElement is the way in for an XML element: it
 * reads the type, goes on to the game module if the type is game, and logs every failure before it
 * returns null. The lookups by name return null without logging.
 */
#include "core/booksystem/sceneitems/itemregistry.h"

#include <map>

#include "core/booksystem/sceneitems/builtinitems.h"
#include "core/booksystem/sceneitems/games/arcade/airplanerush.h"
#include "core/booksystem/sceneitems/games/arcade/pong.h"
#include "core/booksystem/sceneitems/games/direction/penalties.h"
#include "core/booksystem/sceneitems/games/direction/pipes.h"
#include "core/booksystem/sceneitems/games/maths/fromlisttocontainers.h"
#include "core/booksystem/sceneitems/games/maths/series.h"
#include "core/booksystem/sceneitems/games/sortandclassify/quiz.h"
#include "core/booksystem/sceneitems/games/music/pianola.h"
#include "core/booksystem/sceneitems/games/sortandclassify/recyclingplant.h"
#include "core/booksystem/sceneitems/games/sortandclassify/tidyup.h"
#include "core/booksystem/sceneitems/games/sortandclassify/woodpuzzle.h"
#include "core/booksystem/sceneitems/games/sortandclassify/fillthegaps.h"
#include "core/booksystem/sceneitems/games/paintandcolor/colourasreference.h"
#include "core/booksystem/sceneitems/games/maths/additionanditemscount.h"
#include "core/booksystem/sceneitems/games/maths/tapflyingoperation.h"
#include "core/booksystem/sceneitems/games/nature/tapbodypart.h"
#include "core/booksystem/sceneitems/games/perception/findit.h"
#include "core/booksystem/sceneitems/games/memory/hideandseek.h"
#include "core/booksystem/sceneitems/games/perception/pixels.h"
#include "core/booksystem/sceneitems/games/sortandclassify/samepattern.h"
#include "core/booksystem/sceneitems/games/nature/photosafari.h"
#include "core/booksystem/sceneitems/games/time/clock.h"
#include "core/booksystem/sceneitems/games/boardgames/tictactoe.h"
#include "core/booksystem/sceneitems/games/direction/mazewitharrows.h"
#include "core/booksystem/sceneitems/games/language/chooseimage.h"
#include "core/booksystem/sceneitems/games/language/traceshapes.h"
#include "core/libs/xmlparser.h"
#include "engine/log.h"

namespace app {

namespace {

using Registry = std::map<std::string, SceneItemFactory, std::less<>>;

// The table is a local static, filled on the first call. Code that registers a type during static
// initialisation therefore finds it complete, whatever the order in which the source files are
// initialised. The reference gives lookups and registrations the same table.
Registry& itemTypes() {
  static Registry types{
      {"image", newImageItem},
      {"group", newGroupItem},
      {"button", newButtonItem},
      {"elasticbutton", newElasticButtonItem},
      {"emitter", newEmitterItem},
      {"speechbutton", newSpeechButtonItem},
      {"spineobject", newSpineObjectItem},
      {"simpletext", newSimpleTextItem},
      {"animation", newAnimationItem},
      {"progressbar", newProgressBarItem},
  };
  return types;
}

// Kept apart from the item types, so a module name is not found as a type. The keys are the full
// gamemodule values, folder part included, and must match them exactly, as the lookup does not
// change case or trim.
Registry& gameModules() {
  static Registry modules{
      {"arcade.airplanerush", newAirplaneRushGame},
      {"arcade.pong", newPongGame},
      {"direction.penalties", newPenaltiesGame},
      {"direction.pipes", newPipesGame},
      {"sortandclassify.quiz", newQuizGame},
      {"maths.fromlisttocontainers", newFromListToContainersGame},
      {"maths.series", newSeriesGame},
      {"sortandclassify.woodpuzzle", newWoodPuzzleGame},
      {"maths.additionanditemscount", newAdditionAndItemsCountGame},
      {"maths.tapflyingoperation", newTapFlyingOperationGame},
      {"nature.photosafari", newPhotoSafariGame},
      {"nature.tapbodypart", newTapBodyPartGame},
      {"perception.findit", newFindItGame},
      {"perception.pixels", newPixelsGame},
      {"memory.hideandseek", newHideAndSeekGame},
      {"sortandclassify.samepattern", newSamePatternGame},
      {"time.clock", newClockGame},
      {"boardgames.tictactoe", newTicTacToeGame},
      {"direction.mazewitharrows", newMazeWithArrowsGame},
      {"language.chooseimage", newChooseImageGame},
      {"language.traceshapes", newTraceShapesGame},
      {"music.pianola", newPianolaGame},
      {"sortandclassify.recyclingplant", newRecyclingPlantGame},
      {"sortandclassify.tidyup", newTidyUpGame},
      {"sortandclassify.fillthegaps", newFillTheGapsGame},
      {"paintandcolor.colourasreference", newColourAsReferenceGame},
  };
  return modules;
}

SceneItemPtr make(const Registry& registry, std::string_view name) {
  // The map's transparent comparison lets a string_view be looked up without building a string
  // first.
  auto it = registry.find(name);
  // Each call runs the factory, so two elements with the same name get separate items, owned by
  // the caller.
  return it == registry.end() ? nullptr : it->second();
}

}  // namespace

SceneItemPtr newItemOfType(std::string_view type) { return make(itemTypes(), type); }

SceneItemPtr newGameOfModule(std::string_view module) { return make(gameModules(), module); }

// Answers from the table alone, without creating a game, and includes modules registered later.
bool hasGameModule(std::string_view module) { return gameModules().find(module) != gameModules().end(); }

// A name that is already there gets the new factory, so a built-in type can be replaced; items
// made before keep their old class.
void registerItemType(const std::string& type, SceneItemFactory factory) { itemTypes()[type] = std::move(factory); }

void registerGameModule(const std::string& module, SceneItemFactory factory) {
  gameModules()[module] = std::move(factory);
}

SceneItemPtr newItemForElement(const XmlElement& element, std::string_view logTag) {
  // The id is used only in the log texts, and an element without one is still built.
  const std::string id = element.attrOr("id", "");
  auto type = element.attr("type");
  if (!type) {
    engine::log(std::string(logTag) + " - Error: Item without type: \"" + id + "\"");
    return nullptr;
  }
  // The type game is dealt with before the table is asked, so a factory registered under that name
  // in the item table has no effect here. Any other type, such as image, needs no gamemodule and
  // ignores one that is given.
  if (*type != "game") {
    SceneItemPtr item = newItemOfType(*type);
    if (!item)
      engine::log(std::string(logTag) + " - Error: Unknown item class: \"" + std::string(*type) + "\" (item \"" + id +
                  "\")");
    return item;
  }
  auto module = element.attr("gamemodule");
  // A missing module and an unknown one are logged differently, so the log tells a forgotten
  // attribute from a misspelt name. Both return null, which the caller has to expect.
  if (!module) {
    engine::log(std::string(logTag) + " - Error: Game item without gamemodule: \"" + id + "\"");
    return nullptr;
  }
  SceneItemPtr game = newGameOfModule(*module);
  if (!game)
    engine::log(std::string(logTag) + " - Error: Unknown game module: \"" + std::string(*module) + "\" (item \"" + id +
                "\")");
  return game;
}

}  // namespace app
