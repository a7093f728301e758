#pragma once
// The choosers shown over an in-book game: members of the level-choice
// family whose `item` parameter is the game (a GameRef). A pick hides the
// overlay at once and hands the entry to the game 10 ms later, in a step
// the game owns, so that the overlay's teardown cannot drop it.
#include <string>

#include "core/libs/levelpopup.h"
#include "core/usersmanagement/playablegame.h"
#include "engine/lifetime.h"

namespace app {

// What a game picked in such a chooser offers it.
class ChooserGame {
 public:
  virtual ~ChooserGame() = default;
  // Sets up the picked drawing or puzzle.
  virtual void chooserPicked(const LevelPopupEntry& entry) = 0;
  // Whether the entry has something to play behind it.
  virtual bool chooserCanPick(const LevelPopupEntry&) const { return true; }
  // Owns the step after a pick.
  virtual engine::Lifetime chooserLifetime() const = 0;
};

inline constexpr double kInBookPickDelayMs = 10;

// The member's shape shared by the in-book choosers: all fields but the
// scene, panel, entries and look, which each chooser sets.
LevelPopupMember inBookLevelPopupMember(const std::string& sceneName);

// Shows the chooser over the current scene with the game as its `item`.
void showInBookLevelPopup(const std::string& sceneName, GameRef item);

}  // namespace app
