#pragma once
// The main menu "scenes.mainmenu": six character buttons, each leading to
// that character's menu, the album button and the options menu. The back
// button is hidden for the whole life of the screen.
#include <memory>
#include <string>

#include "engine/display.h"
#include "engine/scenes.h"
#include "engine/timers.h"

namespace app {

class SceneLayer;
class OptionsMenu;
class ParentalGate;
class MoreAppsButton;

inline constexpr const char* kMainMenuScene = "scenes.mainmenu";
inline constexpr const char* kAlbumScene = "scenes.album";

class MainMenu : public engine::Scene {
 public:
  static constexpr const char* kLayoutFile = "resource/mainmenu/mainmenu.xml";
  static constexpr const char* kResourcePath = "resource/mainmenu/";
  static constexpr const char* kAlbumButton = "buttonstickers";
  static constexpr const char* kIntroKey = "mainmenu";
  static constexpr double kNavigationDelayMs = 1000;
  static constexpr double kSpringBackMs = 1000;
  static constexpr double kFadeMs = 300;

  // "button" + character id.
  static std::string buttonId(const std::string& characterId) { return "button" + characterId; }

  MainMenu();
  ~MainMenu() override;

  void create(engine::SceneEvent& e) override;
  void show(engine::SceneEvent& e) override;
  void destroy(engine::SceneEvent& e) override;

  // A character button's touch: squash on press; the first release (or
  // cancel) springs it back, says the character's name and opens its menu.
  bool onTouchButton(engine::Event& e, const std::string& characterId);
  void openAlbum();

  std::unique_ptr<SceneLayer> pSceneLayer;
  bool pButtonsEnabled = true;
  engine::TimerHandle pTimer;
  std::unique_ptr<OptionsMenu> pOptionsMenu;
  std::unique_ptr<ParentalGate> pParentalGate;
  // Only when the platform is not "OEM" and cross-promotion is on.
  std::unique_ptr<MoreAppsButton> pMoreAppsButton;

 private:
  void cancelTimer();
};

}  // namespace app
