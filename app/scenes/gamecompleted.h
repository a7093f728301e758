#pragma once
// The game-completed overlay "scenes.gamecompleted": what every game ends
// in. The progress store opens it, without a transition, with the
// parameters "gameitem" (GameRef), "data" (CompletionData, absent for a
// plain win) and "sticker" (the id of the sticker the store awarded, absent
// when none). A win cheers, rains confetti and shows that sticker, which
// opens the album when tapped; a defeat shows the character disappointed.
// Both then offer back (to the character menu) and play again (through the
// ads hook, then startGame(1) on the same game). The game's screen stays
// beneath until one of them, the sticker or the device back key leads on.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/libs/displayfactories.h"
#include "core/libs/spineobject.h"
#include "core/usersmanagement/playablegame.h"
#include "engine/display.h"
#include "engine/scenes.h"
#include "scenes/gamecompleted_confetti.h"

namespace app {

inline constexpr const char* kGameCompletedSceneName = "scenes.gamecompleted";

class GameCompleted : public engine::Scene {
 public:
  static constexpr float kVeilAlpha = 0.8f;
  static constexpr const char* kPanelImage = "resource/gamecompleted/cloud.png";
  static constexpr float kPanelWidth = 455, kPanelHeight = 298;
  static constexpr float kPanelDx = 400, kPanelShownDy = 190;  // from the centre
  static constexpr const char* kBackImage = "resource/common/backbutton.png";
  static constexpr const char* kReplayImage = "resource/common/resetbutton.png";
  static constexpr float kControlWidth = 101, kControlHeight = 96, kControlDx = 80;
  static constexpr const char* kBigCloudImage = "resource/gamecompleted/bigcloud.png";
  static constexpr float kBigCloudWidth = 789, kBigCloudHeight = 507, kBigCloudAbove = 60;
  static constexpr const char* kCharacterFolder = "resource/common/characters/";
  static constexpr const char* kDefaultCharacter = "quibb";
  static constexpr float kCharacterScale = 0.8f, kCharacterWinX = 180, kCharacterY = 140;
  static constexpr const char* kTextFont = "CrayonCrumble";
  static constexpr float kTextSize = 130, kTextX = -110, kTextRotation = -7, kTextLineDy = 60;
  // Each line's box, between the cloud's left edge and the character: a
  // longer word is set smaller.
  static constexpr float kTextBoxWidth = 440, kTextBoxHeight = 160;
  static constexpr const char* kTrayImage = "resource/gamecompleted/bookbg.png";
  static constexpr float kTrayWidth = 551, kTrayHeight = 134;
  static constexpr const char* kAlbumImage = "resource/gamecompleted/album.png";
  static constexpr float kAlbumWidth = 381, kAlbumHeight = 166, kAlbumX = -40, kAlbumY = -90;
  static constexpr float kTrayDx = -340, kTrayShownAboveBottom = 20;
  static constexpr const char* kStickerFolder = "resource/album/";
  static constexpr float kStickerX = -40, kStickerLift = 50;  // its lower edge above the tray's centre
  static constexpr float kStickerMaxHeight = 270, kStickerFitHeight = 250;
  static constexpr int kFirstConfetti = 25;
  static constexpr double kPanelDelayMs = 2500, kRiseMs = 300;
  static constexpr double kCloudDelayMs = 200, kCloudGrowMs = 1000;
  static constexpr double kTrayAtMs = 2500, kStickerAfterTrayMs = 700, kStickerGrowMs = 750, kPulseMs = 1000;
  static constexpr double kFadeMs = 300;
  static constexpr const char* kAlbumScene = "scenes.album";
  static constexpr const char* kSubMenuScene = "scenes.submenu";
  static constexpr const char* kCrowdSound = "resource/common/sound/crowd.mp3";
  static constexpr const char* kStickerSound = "resource/common/sound/gameok.mp3";
  static constexpr const char* kLoseSound = "resource/common/sound/losefanfare.mp3";
  static constexpr const char* kStarsFile = "resource/particles/stars.json";

  // The sticker's scale once grown: 1, or 250 / height above 270.
  static float stickerFinalScale(float height);

  GameCompleted();
  ~GameCompleted() override;

  void create(engine::SceneEvent& e) override;
  void show(engine::SceneEvent& e) override;
  void hide(engine::SceneEvent& e) override;
  void destroy(engine::SceneEvent& e) override;

  // Play again: through the ads hook, the overlay hidden first and then
  // startGame(level) on the game. One per showing; nothing without an ads
  // hook or once the game is gone.
  void restartGame(int level = 1);
  // The tray's tap: to the album, once the sticker has begun to grow.
  void onStickerTap();

  // State of this showing.
  bool pDefeat = false;
  GameRef pGameItem;
  std::optional<std::string> pStickerId;  // the awarded sticker shown in the tray
  ConfettiRain pConfetti;
  engine::Ref<engine::Rect> pVeil;
  engine::Ref<engine::Group> pConfettiLayer;
  engine::Ref<engine::Group> pPlayAgainPanel;
  engine::Ref<ElasticButton> pBackControl, pReplayControl;
  engine::Ref<engine::Group> pBigCloud;
  engine::Ref<SpineObject> pCharacter;
  engine::Ref<engine::Group> pTextGroup;
  engine::Ref<engine::Group> pStickerTray;  // empty without a sticker
  engine::Ref<engine::Image> pSticker;
  float pStickerScale = 1;
  bool pStickerTappable = false;
  // Set once play again, the sticker or the back control leads on: the
  // others then do nothing.
  bool pLeaving = false;

 private:
  void buildPanel(float cx, float cy, float bottom);
  void buildBigCloud(float cx, float cy);
  void buildTray(float cx, float bottom);
  void startVictory();
  void startDefeat();
  void growSticker();
  void raisePanel(double delayMs);
  void stopFrameStep();
  void endShowing();

  float pPanelShownY = 0, pTrayShownY = 0;
  engine::ListenerId frameListener_ = 0;
  // Held by the timers, tweens and callbacks of this showing; dropped as it
  // hides, so nothing of it fires afterwards.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace app
