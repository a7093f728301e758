/*
 * Waits briefly on the base's step timer, then puts the chooser scene over the book with a
 * reference to this game; until a pick arrives, nextIteration only logs.
 */
#include "core/booksystem/sceneitems/games/chooserstartedgame.h"

#include <utility>

#include "engine/log.h"

namespace app {

ChooserStartedGame::ChooserStartedGame(std::string module, std::string chooserScene, std::string logTag)
    : chooserScene_(std::move(chooserScene)), tag_(std::move(logTag)) {
  pGameModule = std::move(module);
}

bool ChooserStartedGame::customStartGame() {
  scheduleStep(kOpenChooserMs, [this] {
    if (!isDestroyed()) showInBookLevelPopup(chooserScene_, gameRef());
  });
  return true;
}

void ChooserStartedGame::nextIteration() { logError("an iteration without a pick of the chooser; nothing is set up"); }

void ChooserStartedGame::keepOnePerStart(const std::string& id, const std::string& what) {
  // A count of 0 is made 1 just as 3 is. The log comes before the assignment so that it shows the
  // value as it was set.
  if (pIterations != 1) {
    logError("iterations=\"" + std::to_string(pIterations) + "\" (item " + id + "); one " + what +
             " per start is played");
    pIterations = 1;
  }
  if (hasPlayButton()) logError("a playbutton (item " + id + "); the chooser starts the game, the button changes nothing");
}

void ChooserStartedGame::logError(const std::string& text) const { engine::log(tag_ + " - Error: " + text); }

}  // namespace app
