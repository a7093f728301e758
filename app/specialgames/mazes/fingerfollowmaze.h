#pragma once
// The finger maze "specialgames.mazes.fingerfollowmaze", quibb's game
// "maze": the child pulls a ball through the picture of a maze with a
// finger until it reaches the goal. The walls are static bodies built from
// the level's wall file; the ball follows a touch joint. Positions of play
// are offsets from the content centre (the maze group's origin).
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/libs/instructions/tap.h"
#include "engine/display.h"
#include "engine/physics.h"
#include "engine/timers.h"
#include "specialgames/standalonegame.h"

namespace app {

class FingerFollowMaze : public StandaloneGame {
 public:
  static constexpr const char* kSceneName = "specialgames.mazes.fingerfollowmaze";
  static constexpr const char* kFolder = "specialgames/mazes/resource/";
  static constexpr float kPictureWidth = 1332, kPictureHeight = 960;
  static constexpr float kBallRadius = 17, kBallDensity = 0.2f, kBallDamping = 1000;
  static constexpr float kGoalSize = 60;
  static constexpr float kHintDx = 200;
  // The pull of the finger: the ball crosses about 500 units a second.
  static constexpr float kTouchForce = 3000;
  static constexpr double kEndMs = 1000;
  static constexpr int kPositionIterations = 10;
  static constexpr const char* kStarsFile = "resource/particles/stars.json";
  static constexpr const char* kGoalSound = "gameok";

  struct LevelPlaces {
    engine::Point start, goal;
  };
  // Level n's ball start and goal; levels 1 to 18.
  static std::optional<LevelPlaces> places(int level);
  static std::string wallFile(int level);

  FingerFollowMaze();
  ~FingerFollowMaze() override;

  // Level n: the picture and, when its wall file reads, the maze, the ball
  // and the goal.
  void startLevel(int level) override;
  // The same with the wall file's content given (nullopt: missing).
  void startLevelWithWalls(int level, const std::optional<nlohmann::json>& walls);
  // A touch on the touch area (content coordinates).
  bool dragBall(engine::Event& e);
  void onEndGame();

  int pLevel = 0;
  bool pGoalReached = false;
  engine::Ref<engine::Group> pMaze;  // the physics frame, at the content centre
  engine::Ref<engine::Rect> pTouchArea;
  engine::Ref<engine::Image> pPicture;
  engine::Ref<engine::Image> pBall;
  engine::Ref<engine::Rect> pGoal;
  engine::JointId pJoint = 0;
  std::unique_ptr<instructions::Tap> pTapHint;
  engine::TimerHandle pEndTimer;
  std::unique_ptr<engine::PhysicsWorld> pWorld;

 protected:
  void buildScreen(engine::SceneEvent& e) override;
  void releaseFocus() override;
  void onHide() override;
  void onDestroy() override;

 private:
  void clearLevel();
  void destroyHint();

  int touchId_ = 0;
  bool touching_ = false;
};

}  // namespace app
