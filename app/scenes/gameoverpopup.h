#pragma once
// The game-over overlay "scenes.gameoverpopup" of the games without a win:
// the message and the coins collected, a replay of the same game (through
// the ads hook) and a way back to the character menu. Opened with the
// parameters "score" (int), "message" (std::string), "animalId" (unused)
// and "item" (GameRef). It records nothing; the frozen game stays beneath.
#include <memory>

#include "core/libs/displayfactories.h"
#include "core/usersmanagement/playablegame.h"
#include "engine/display.h"
#include "engine/scenes.h"

namespace app {

inline constexpr const char* kGameOverPopupSceneName = "scenes.gameoverpopup";

class GameOverPopup : public engine::Scene {
 public:
  static constexpr float kVeilAlpha = 0.8f;
  static constexpr const char* kCoinImage = "resource/popups/gameovercoin.png";
  static constexpr float kCoinSize = 110;
  static constexpr const char* kBackImage = "resource/common/backbutton.png";
  static constexpr const char* kReplayImage = "resource/common/resetbutton.png";
  static constexpr float kControlWidth = 101, kControlHeight = 96, kControlDx = 90, kControlDy = 170;
  static constexpr const char* kFont = "CrayonCrumble";
  static constexpr float kMessageSize = 110, kMessageDy = -170, kScoreSize = 90;
  static constexpr double kFadeMs = 300, kPopMs = 500;
  static constexpr const char* kSubMenuScene = "scenes.submenu";

  void create(engine::SceneEvent& e) override;
  void hide(engine::SceneEvent& e) override;
  void destroy(engine::SceneEvent& e) override;

  // Play again: through the ads hook, the overlay hidden, then startGame(1)
  // on the game while it lives. One press only, of either control.
  void replay();
  // To the character menu with a fade.
  void back();

  int pScore = 0;
  GameRef pItem;
  engine::Ref<engine::Rect> pVeil;
  engine::Ref<engine::Group> pPanel;
  engine::Ref<ElasticButton> pBackControl, pReplayControl;
  bool pLeaving = false;

 private:
  // Held by everything of this showing; dropped as it starts to hide.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace app
