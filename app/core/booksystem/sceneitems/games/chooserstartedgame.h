#pragma once
// The in-book games that start through a chooser: every start opens the
// chooser over the scene 100 ms later, and only its pick sets up a drawing
// or a puzzle, one per start.
#include <string>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "core/booksystem/sceneitems/games/inbooklevelpopup.h"

namespace app {

class ChooserStartedGame : public GameAbstract, public ChooserGame {
 public:
  static constexpr double kOpenChooserMs = 100;

  ChooserStartedGame(std::string module, std::string chooserScene, std::string logTag);

  // Opens the chooser 100 ms later, on the base's timer.
  bool customStartGame() override;
  using GameAbstract::nextIteration;
  // Only the chooser's pick sets something up: without it nothing happens.
  void nextIteration() override;
  engine::Lifetime chooserLifetime() const override { return gameLifetime(); }

 protected:
  // After beforeBuild: more than one iteration is made one, a play button
  // is logged (its release changes nothing: there is nothing to set up).
  void keepOnePerStart(const std::string& id, const std::string& what);
  void logError(const std::string& text) const;

 private:
  std::string chooserScene_, tag_;
};

}  // namespace app
