#pragma once
// The space quest "specialgames.spacequest.spacequest", gorvin's game
// "spacequest": a level of picture pieces scrolls past a rocket near the
// left edge; a finger held anywhere makes it climb, a lifted one lets it
// sink. Touching a piece destroys it; three spare rockets, the fourth
// crash loses; the end of the level wins. Ten levels.
//
// The pieces and the rocket are bodies of one physics world whose frame is
// the scrolling layer: the pieces are static, the rocket is moved by the
// game (display-driven) and the world only reports its contacts.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/libs/instructions/ingamecharacter.h"
#include "core/libs/instructions/tap.h"
#include "core/libs/particledesigner.h"
#include "engine/display.h"
#include "engine/physics.h"
#include "engine/timers.h"
#include "engine/transitions.h"
#include "specialgames/spacequest/spacequestlevel.h"
#include "specialgames/standalonegame.h"

namespace app {

class SpaceQuest : public StandaloneGame {
 public:
  static constexpr const char* kSceneName = "specialgames.spacequest.spacequest";
  static constexpr float kBackgroundWidth = 1332, kBackgroundHeight = 960;
  static constexpr float kStarsAlpha = 0.7f;
  static constexpr double kStarsMs = 2000;
  static constexpr const char* kCharacter = "submenugorvin";
  static constexpr float kCharacterScale = 0.7f, kCharacterX = 300;
  static constexpr float kRocketX = 180, kRocketWidth = 122, kRocketHeight = 57;
  static constexpr float kScrollPerFrame = 5, kClimb = 2, kSink = 0.5f, kMaxSpeed = 7, kMaxTilt = 20;
  static constexpr float kMapDx = -120, kMapFromBottom = 40, kMapWidth = 663, kMapHeight = 56;
  static constexpr float kMarkStart = -321.5f, kMarkEnd = 331.5f, kMarkWidth = 12, kMarkHeight = 67;
  static constexpr float kSpareWidth = 61, kSpareHeight = 28.5f, kSpareRotation = -60, kSpareDx = 60;
  static constexpr int kSpares = 3;
  static constexpr float kFillSize = 200, kFillBottomY = 350, kFillTopY = -550;
  static constexpr float kTapHintDx = 400;
  static constexpr float kOutlineCell = 8;
  static constexpr double kBlinkMs = 250;
  static constexpr int kBlinks = 12;
  static constexpr double kLevelOffMs = 500, kFlyOutMs = 3000, kWinEndMs = 2000, kLossEndMs = 1500, kRestartMs = 2000;
  static constexpr const char* kLoseSound = "resource/common/sound/losegame.mp3";

  enum class State { Init, Restarting, Flying, Crash, Finish };
  static const char* stateName(State s);

  SpaceQuest();
  ~SpaceQuest() override;

  // The background (for the screen's touches), the stars twinkling over it
  // and the level layer above them, as the game and its editor lay them out.
  struct Sky {
    engine::Ref<engine::Image> background, stars;
    engine::Ref<engine::Group> layer;
  };
  static Sky addSky(engine::Group* root, engine::Lifetime owner);

  // Builds and starts level n; once per visit. A level that cannot be read
  // does not start (logged): the child leaves by back.
  void startLevel(int level) override;
  // One frame: the game's step, then the world's, which delivers contacts.
  void step();
  // The rocket back at the start height, blinking; a spare blinks too and
  // goes.
  void restartRocket(engine::Ref<engine::Image> spare = {});
  void onRocketCollision();
  void turnEngine(bool on, bool forced);

  State pState = State::Init;
  int pLevel = 1;
  // Where the level files are read from (tests point it at their own).
  std::string pLevelFolder = std::string(spacequest::kFolder) + "levels/";
  float pSpeed = 0;  // units a frame, negative upwards
  bool pPropulsion = false;
  float pLevelWidth = 0;
  engine::Ref<engine::Image> pBackground, pStars;
  engine::Ref<engine::Group> pLayer;
  std::vector<engine::Ref<engine::Image>> pPieces;
  engine::Ref<engine::Image> pRocket;
  engine::Ref<engine::Group> pFlames;
  std::vector<particledesigner::ParticleEffect> pEmitters;
  engine::Ref<engine::Group> pMap;
  engine::Ref<engine::Image> pMark;
  std::vector<engine::Ref<engine::Image>> pSpares;  // left to right; the last goes first
  std::unique_ptr<engine::PhysicsWorld> pWorld;
  engine::TimerHandle pTimer;  // the pending restart or end
  int pEngineChannel = 0;
  std::unique_ptr<instructions::Tap> pTapHint;
  std::unique_ptr<InGameCharacter> pCharacter;

 protected:
  void buildScreen(engine::SceneEvent& e) override;
  void releaseFocus() override;
  void stopLoopingSounds() override { stopEngineSound(); }
  void onHide() override;
  void onDestroy() override;

 private:
  bool load(int level);
  void addPiece(const spacequest::PieceRecord& record);
  void makeRocket();
  void makeMap();
  void finish();
  bool onBackgroundTouch(engine::Event& e);
  void blink(engine::DisplayObject& object, std::function<void()> done);
  void startEngineSound();
  void stopEngineSound();
  void schedule(double ms, std::function<void()> fn);
  void playSound(const std::string& file);

  // Outline loops (pixels) and picture size, traced once a picture.
  struct Traced {
    std::vector<std::vector<engine::Point>> loops;
    int width = 0, height = 0;
  };
  std::map<std::string, Traced> outlines_;
  int touchId_ = -1;
  bool started_ = false;
};

}  // namespace app
