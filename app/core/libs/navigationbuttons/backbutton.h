#pragma once
// The on-screen back button `gBackButton`: an image in the top right corner
// above every screen. A press squashes it; on release it plays "tap",
// springs back and then goes back by the names of the current scene and of
// the overlay shown over it. Screens show and hide it through
// pDisplayGroup's visibility; a hidden button takes no touches.
#include <memory>

#include "engine/display.h"

namespace app {

class BackButton {
 public:
  static constexpr float kWidth = 101, kHeight = 96;
  static constexpr double kSpringBackMs = 500;

  // Centred at (x, y) in content-area coordinates, in the stage.
  BackButton(float x, float y);
  ~BackButton();
  BackButton(const BackButton&) = delete;
  BackButton& operator=(const BackButton&) = delete;

  engine::Ref<engine::Group> pDisplayGroup;

  // Closes an open overlay other than the game-completed and level-choice
  // ones with a 300 ms fade; otherwise goes from a character menu or the
  // album to the main menu and from a book scene or a standalone game to
  // the character menu; elsewhere nothing.
  void doAction();
  // Cancels the button's tweens and removes its image.
  void destroy();

 private:
  bool onTouch(engine::Event& e);
};

extern std::unique_ptr<BackButton> gBackButton;

}  // namespace app
