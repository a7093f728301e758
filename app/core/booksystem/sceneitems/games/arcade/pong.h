#pragma once
// `pong`: the child drags a pusher up and down on the right of the field
// against the computer's pusher on the left; the first side to 5 points wins.
// The game brings its own start button and reports only "gameCompleted",
// a defeat when the computer wins.
#include <memory>
#include <optional>
#include <string>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "core/libs/displayfactories.h"
#include "core/libs/instructions/drag.h"
#include "engine/display.h"

namespace app {

namespace pong {

// The puck's new direction, in degrees, after it meets the child's pusher:
// 180 at the pusher's centre, upward (above 180) for a puck above it.
double returnAngle(float pusherY, float puckY);

}  // namespace pong

class Pong : public GameAbstract {
 public:
  static constexpr const char* kModule = "arcade.pong";
  static constexpr int kScoreToWin = 5;
  static constexpr float kBallSpeed = 20;
  static constexpr float kTopLimit = 270, kBottomLimit = 790;
  static constexpr float kPusherTop = 345, kPusherBottom = 800;
  static constexpr float kUserRadius = 74.5f, kUserImageDx = 9;
  static constexpr float kComputerAreaDx = 60, kComputerAreaWidth = 20, kComputerAreaHeight = 120;
  static constexpr float kServeGap = 104;
  static constexpr float kDragAreaLeft = 700, kDragAreaWidth = 666;
  static constexpr double kServeDelayMs = 1000, kPointDelayMs = 2000;
  static constexpr double kSlideDelayMs = 1000, kSlideMs = 300, kScorePopMs = 700;
  static constexpr const char* kPlayButtonFile = "resource/common/playbutton_big.png";
  static constexpr float kPlayButtonSize = 300;

  struct Pusher {
    engine::Ref<engine::Group> group;
    engine::Ref<engine::Shape> pCollisionArea;
    float pOriginalX = 0, pOriginalY = 0;
    float pSpeed = 0;
  };
  struct Score {
    engine::Ref<engine::Text> text;
    int pNumber = 0;
  };

  Pong();
  ~Pong() override;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  bool customStartGame() override;
  void customStartGame2();
  void setState(const std::string& state);
  void processState();
  void onEnterFrame();
  bool onPusherTouch(engine::Event& e);
  void scoreGoal(const std::string& scorer);
  void nextPoint(const std::string& scorer);
  void resetScore();
  void destroy() override;

  // Whether the five required elements were there: without them nothing plays.
  bool isPlayable() const { return playable_; }

  std::string pState = "INIT";
  bool pActive = false;
  int pScoreToWin = kScoreToWin;
  float pBallSpeed = kBallSpeed;
  Pusher pComputerPusher, pUserPusher;
  engine::Ref<engine::Image> pPuck;
  float pSpeedX = 0, pSpeedY = 0;  // the puck's velocity
  Score pComputerScore, pUserScore;
  engine::Ref<engine::Rect> pDragArea;
  std::unique_ptr<instructions::Drag> pDragInstructions;
  engine::Ref<engine::Group> pPlayButtonGroup;
  engine::Ref<ElasticButton> pStartButton;
  engine::ListenerId pEnterFrameCallback = 0;

 private:
  bool buildPushers(const XmlElement& element);
  bool buildScores(const XmlElement& element);
  void serve(bool user);
  void releaseDrag();
  void removeFrameListener();

  bool playable_ = false;
  bool hintHidden_ = false;
  // The one finger that moves the child's pusher.
  std::optional<int> dragTouch_;
  float dragY_ = 0;
};

SceneItemPtr newPongGame();

}  // namespace app
