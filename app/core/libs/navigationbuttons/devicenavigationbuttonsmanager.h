#pragma once
// The handler of the device's back key. Made once at start-up and held by
// nothing but its listeners: on the platform "Android" the release of the
// back key goes back by the names of the current scene and overlay; on
// other platforms the key is left to the platform.
#include <memory>

#include "engine/display.h"

namespace app {

class DeviceNavigationButtonsManager : public std::enable_shared_from_this<DeviceNavigationButtonsManager> {
 public:
  // Registers the key listener (Android only) and the resize log on the
  // runtime, which keeps the handler alive from then on.
  static std::weak_ptr<DeviceNavigationButtonsManager> create();

  // The back-key rule: quits when the back key exits at once; otherwise the
  // game-completed overlay leads to the character menu, any other overlay
  // closes at once, the series' splash quits, the main menu goes to the
  // series' splash, a character menu to the main menu, and everything else
  // does what the back button does.
  void navigationActions();
  // True (handled) for the release of "back" on Android, after acting.
  bool onKeyEvent(const engine::Event& e);
  void removeKeyListener();

 private:
  DeviceNavigationButtonsManager() = default;
  engine::ListenerId keyListener_ = 0, resizeListener_ = 0;
};

}  // namespace app
