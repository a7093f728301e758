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
#include "core/booksystem/sceneitems/games/sortandclassify/woodpuzzle.h"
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

namespace app {

namespace {

std::map<std::string, SceneItemFactory, std::less<>>& registry() {
  static std::map<std::string, SceneItemFactory, std::less<>> classes{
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
  };
  return classes;
}

}  // namespace

SceneItemPtr newSceneItem(std::string_view className) {
  auto& classes = registry();
  auto it = classes.find(className);
  return it == classes.end() ? nullptr : it->second();
}

bool hasSceneItemClass(std::string_view className) { return registry().count(className) != 0; }

void registerSceneItemClass(const std::string& className, SceneItemFactory factory) {
  registry()[className] = std::move(factory);
}

}  // namespace app
