#pragma once
// The re-entry scene "specialgames.reloadscene": play again of a standalone
// game passes through it so that the game's screen is discarded and built
// anew. It keeps the parameters it was given, discards the hidden screens
// as it begins to appear and, once it has appeared, fades on to the
// parameter `scene` with the same parameters.
#include "engine/record.h"
#include "engine/scenes.h"

namespace app {

class ReloadScene : public engine::Scene {
 public:
  static constexpr double kFadeMs = 200;
  // Where a record without a usable `scene` leads.
  static constexpr const char* kFallbackScene = "scenes.submenu";

  void create(engine::SceneEvent& e) override { pParams = e.params; }
  void show(engine::SceneEvent& e) override;

  engine::Record pParams;
};

}  // namespace app
