#pragma once
// The brick-breaker "specialgames.arkanoid.arkanoid", fidrel's game
// "arkanoid": the child drags a platform under a wall of blocks and keeps
// the ball in play until every block is broken; the third lost ball ends
// the game in defeat. Twenty levels, read from
// "specialgames/arkanoid/levels/level<n>.json". Positions of play are in
// the play area's units, from its centre.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/progressbar.h"
#include "core/libs/displayfactories.h"
#include "core/libs/instructions/drag.h"
#include "core/libs/instructions/ingamecharacter.h"
#include "engine/display.h"
#include "engine/timers.h"
#include "specialgames/standalonegame.h"

namespace app {

class Arkanoid : public StandaloneGame {
 public:
  static constexpr const char* kSceneName = "specialgames.arkanoid.arkanoid";
  static constexpr const char* kFolder = "specialgames/arkanoid/resource/";
  static constexpr const char* kLevelsFolder = "specialgames/arkanoid/levels/";
  static constexpr const char* kBackground = "resource/common/gamebgfidrel.jpg";
  static constexpr float kBackgroundWidth = 1332, kBackgroundHeight = 960;
  static constexpr float kPlayAreaDx = -70, kPlayAreaDy = 20;
  static constexpr float kPlayAreaWidth = 1088, kPlayAreaHeight = 671;
  static constexpr float kBarFromRight = 70, kBarDy = 40;
  static constexpr float kBallSize = 59, kSpeed = 10;
  static constexpr float kBallLeft = -497.5f, kBallRight = 497.5f, kBallTop = -289, kBallBottom = 289;
  static constexpr float kPlatformWidth = 158, kPlatformHeight = 27, kPlatformY = 280, kPlatformLimit = 448;
  static constexpr float kBallRestY = 237;
  static constexpr float kHalfPlatform = 79, kMaxBounceAngle = 50;
  static constexpr int kLives = 3;
  static constexpr float kLivesPlateDy = -365, kLivesPlateWidth = 150, kLivesPlateHeight = 42;
  static constexpr float kLiveDx = 43, kLiveWidth = 34, kLiveHeight = 28, kNoLiveWidth = 39, kNoLiveHeight = 27;
  static constexpr const char* kCharacter = "submenufidrel";
  static constexpr float kCharacterScale = 0.7f, kCharacterX = 300;
  static constexpr const char* kCountdownFont = "Montserrat-Bold";
  static constexpr float kCountdownSize = 300;
  static constexpr const char* kCountdownColor = "#52bfe7";
  static constexpr double kCountdownFirstMs = 100, kCountdownStepMs = 1000, kCountdownGrowMs = 500;
  static constexpr double kCountdownFadeAtMs = 800, kCountdownFadeMs = 100;
  static constexpr int kBlinkSwitches = 15;
  static constexpr double kBlinkMs = 51;
  static constexpr double kWinEndMs = 1000, kLossEndMs = 2000, kResetMs = 1500, kThrowMs = 1500;
  static constexpr const char* kMusic = "ingame1";
  static constexpr const char* kLoseSound = "resource/common/sound/losegame.mp3";

  enum class State { Init, Playing, LooseLive, Win };
  static const char* stateName(State s);

  Arkanoid();
  ~Arkanoid() override;

  // Level n: its wall, then the countdown that throws the ball. Once per
  // visit; a level without blocks stays still (logged), and the child
  // leaves by back.
  void startLevel(int level) override;
  void throwBall();
  // One frame of play.
  void step();
  void looseLive();
  // Platform to the middle, ball on it with a new direction; with a throw
  // 1500 ms later.
  void resetBall(bool thenThrow);

  State pState = State::Init;
  int pLevel = 0;
  float pVx = 0, pVy = 0;
  engine::Ref<engine::Image> pBackground;
  std::unique_ptr<ProgressBar> pProgressBar;
  engine::Ref<engine::Group> pPlayArea;
  engine::Ref<engine::Image> pBall;
  engine::Ref<engine::Group> pPlatform;
  std::vector<engine::Ref<engine::Image>> pBlocks;  // reading order
  std::vector<engine::Ref<engine::Image>> pLives;   // remaining
  std::vector<engine::Ref<AdvancedText>> pCountdown;
  std::unique_ptr<InGameCharacter> pCharacter;
  std::unique_ptr<instructions::Drag> pDragHint;
  engine::TimerHandle pTimer;  // the pending reset, throw or end

 protected:
  void buildScreen(engine::SceneEvent& e) override;
  void releaseFocus() override;
  void onHide() override;
  void onDestroy() override;

 private:
  bool loadLevel(int level);
  void startCountdown();
  void startDragHint();
  bool onBackgroundTouch(engine::Event& e);
  void blinkLastLife();
  void schedule(double ms, std::function<void()> fn);
  void playSound(const std::string& file);

  int touchId_ = 0;
  bool dragging_ = false;
  float lastTouchX_ = 0;
};

}  // namespace app
