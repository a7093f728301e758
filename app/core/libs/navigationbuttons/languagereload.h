#pragma once
// The step between a change of language and the screen rebuilt in it: it
// discards every hidden screen, forgets the spoken introductions and goes on
// to its target (the main menu unless told otherwise). It shows nothing.
#include <string>

#include "engine/scenes.h"

namespace app {

inline constexpr const char* kLanguageReloadScene = "core.libs.navigationbuttons.languagereload";

class LanguageReload : public engine::Scene {
 public:
  static constexpr double kFadeMs = 200;

  void create(engine::SceneEvent& e) override;
  void show(engine::SceneEvent& e) override;

  // Given once by the parameter `scene`, remembered for later reloads.
  static std::string& target();
};

}  // namespace app
