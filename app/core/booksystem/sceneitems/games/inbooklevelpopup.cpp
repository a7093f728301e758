/*
 * Connects the level-choice popup to the game beneath it. The game travels as the `item`
 * parameter, and the callbacks look it up anew each time they run. A pick passes from afterPick
 * through a one-shot timer to chooserPicked.
 */
#include "core/booksystem/sceneitems/games/inbooklevelpopup.h"

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scenes.h"
#include "engine/timers.h"

namespace app {
namespace {

// The game behind the `item` parameter; null (logged) when it is gone.
ChooserGame* chooserGame(const engine::Record& params, const std::string& sceneName, bool logGone) {
  const GameRef* item = params.find<GameRef>("item");
  // Null covers an absent parameter, a dead reference and an item that is no ChooserGame.
  auto* game = item ? dynamic_cast<ChooserGame*>(item->get()) : nullptr;
  if (!game && logGone) engine::log("[" + sceneName + "] - Error: the game of the chooser is gone; nothing starts");
  return game;
}

}  // namespace

LevelPopupMember inBookLevelPopupMember(const std::string& sceneName) {
  LevelPopupMember m;
  m.sceneName = sceneName;
  m.music = LevelPopupMember::Music::None;
  // The entries' own images show a closed one; no extra dimming.
  m.closedAlpha = 1;
  m.available = [sceneName](const engine::Record& params, const LevelPopupEntry& entry) {
    const ChooserGame* game = chooserGame(params, sceneName, false);
    return game && game->chooserCanPick(entry);
  };
  m.afterPick = [sceneName](const LevelPopupPick& pick) {
    // Hidden before the lookup, so the overlay closes even when the game is gone.
    engine::rt().scenes().hideOverlay();
    ChooserGame* game = chooserGame(pick.params, sceneName, true);
    if (!game) return;
    // Item and entry are copied because the timer runs after `pick` has gone out of reach.
    const GameRef item = *pick.params.find<GameRef>("item");
    const LevelPopupEntry entry = pick.entry;
    engine::rt().timers().performWithDelay(
        kInBookPickDelayMs,
        [item, entry](const engine::TimerEvent&) {
          // Resolved again, as the game may have gone during the delay.
          if (auto* g = dynamic_cast<ChooserGame*>(item.get())) g->chooserPicked(entry);
        },
        1, game->chooserLifetime());
  };
  return m;
}

void showInBookLevelPopup(const std::string& sceneName, GameRef item) {
  engine::SceneOptions options;
  options.params.set("item", item);
  engine::rt().scenes().showOverlay(sceneName, std::move(options));
}

}  // namespace app
