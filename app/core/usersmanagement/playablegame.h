#pragma once
// What the progress store and the game-completed overlay need of a finished
// game. In-book game items and standalone game screens both derive from it.
#include <memory>
#include <optional>
#include <string>

namespace app {

// The completion record a game hands over: nothing for a win (pass
// std::nullopt), `defeat` for a defeat, `level` from games with levels.
struct CompletionData {
  bool defeat = false;
  std::optional<int> level;
};

class PlayableGame;

// A safe handle on a game: empty once the game is destroyed, so nothing can
// reach a removed game through it.
class GameRef {
 public:
  GameRef() = default;
  PlayableGame* get() const { return alive_.expired() ? nullptr : game_; }
  explicit operator bool() const { return get() != nullptr; }
  PlayableGame* operator->() const { return get(); }
  const std::weak_ptr<const void>& token() const { return alive_; }

 private:
  friend class PlayableGame;
  GameRef(PlayableGame* game, std::weak_ptr<const void> alive) : game_(game), alive_(std::move(alive)) {}
  PlayableGame* game_ = nullptr;
  std::weak_ptr<const void> alive_;
};

class PlayableGame {
 public:
  PlayableGame() : alive_(std::make_shared<char>()) {}
  virtual ~PlayableGame() = default;
  PlayableGame(const PlayableGame&) = delete;
  PlayableGame& operator=(const PlayableGame&) = delete;

  // The game id of a standalone game; empty for in-book games, whose id is
  // the book scene's.
  std::string pName;
  // Starts (again) at the level; the overlay's replay passes 1.
  virtual void startGame(int level) = 0;

  GameRef gameRef() { return GameRef(this, alive_); }

 private:
  std::shared_ptr<const void> alive_;
};

}  // namespace app
