#pragma once
// The firefighter "specialgames.firefighter.firefighter", nuba's game
// "firefighter": fires break out at fixed points of a street; the child
// drags a hose whose water, while the finger holds it, shrinks the fires it
// reaches until they go out. More than ten put out with none left burning
// wins; six burning at once loses. Positions of play are offsets from the
// content centre (the street group's origin).
#include <array>
#include <memory>
#include <vector>

#include "core/libs/instructions/drag.h"
#include "core/libs/keptsound.h"
#include "core/libs/particledesigner.h"
#include "core/libs/random.h"
#include "core/libs/spineobject.h"
#include "engine/display.h"
#include "engine/timers.h"
#include "specialgames/standalonegame.h"

namespace app {

class Firefighter : public StandaloneGame {
 public:
  static constexpr const char* kSceneName = "specialgames.firefighter.firefighter";
  static constexpr const char* kFolder = "specialgames/firefighter/resource/";
  static constexpr float kPictureWidth = 1332, kPictureHeight = 960;
  static constexpr float kHoseWidth = 199, kHoseHeight = 390, kHoseBottomDy = 500, kMaxStretch = 1.5f;
  static constexpr float kNozzleWidth = 67, kNozzleHeight = 152, kNozzleDx = -80;
  static constexpr float kReachWidth = 120, kReachHeight = 150, kReachDx = 10, kReachDy = -150;
  static constexpr float kWaterAlpha = 0.7f, kWaterScale = 0.8f, kHiddenScale = 0.00001f;
  static constexpr double kWaterMs = 100;
  static constexpr float kCloudSpeed = 0.5f;
  static constexpr double kShrink = 0.03, kOutScale = 0.1;
  static constexpr float kSmokeDy = -30;
  static constexpr float kFireStartScale = 0.0001f;
  static constexpr double kPopMs = 300, kFirstFireMs = 1000, kWinEndMs = 3000, kLossEndMs = 5000;
  static constexpr int kWinCount = 10, kLossCount = 5;
  static constexpr const char* kStarsFile = "resource/particles/stars.json";
  static constexpr const char* kOutSound = "resource/common/sound/gameok.mp3";

  struct FirePoint {
    float x, y, scale;
  };
  static constexpr std::array<FirePoint, 17> kFirePoints = {{
      {-593, 90, 0.7f},  {-536, 90, 0.7f},  {-400, 45, 1},     {-348, 74, 0.5f},  {-460, 221, 0.8f}, {-177, 76, 0.9f},
      {-105, 76, 0.9f},  {99, 76, 1},       {-23, 222, 0.8f},  {-161, -126, 0.6f}, {-95, -127, 0.85f},
      {-9, -124, 0.8f},  {89, -124, 0.85f}, {312, 90, 0.8f},   {380, 92, 0.75f},  {545, 20, 1},     {479, 210, 0.8f},
  }};

  struct Fire {
    int point = 0;  // 1 to 17
    float fullScale = 1;
    float growth = 0;  // per frame; 0 while it pops up
    // The present scale once it has popped up; kept in double so that 0.03
    // a frame takes a fire of scale 1 out on the 30th frame.
    double scale = kFireStartScale;
    engine::Ref<engine::Group> group;
    engine::Ref<SpineObject> skeleton;
    KeptSound sound;
  };

  Firefighter();
  ~Firefighter() override;

  void show(engine::SceneEvent& e) override;

  // One run of the fire timer: a new fire, and the next run 1001 to 3000 ms
  // later, while the game is not over.
  void generateNewFire();
  // A fire at the first free point of a random order; false when none is
  // free. The growth is per frame, set once the fire has popped up.
  bool createFire(float growth);
  // A fire at that point (1 to 17); false when it is busy.
  bool createFireAt(int point, float growth);
  void destroyFire(size_t index);
  // One frame of play.
  void step();
  bool onDragHose(engine::Event& e);

  bool pGameOver = false;
  bool pDefeat = false;
  int pFiresOut = 0;
  std::vector<Fire> pFires;  // in order of creation
  std::array<bool, 17> pBusy{};
  engine::Ref<engine::Group> pStreet;  // at the content centre
  engine::Ref<engine::Image> pCloud1, pCloud2;
  engine::Ref<engine::Image> pHose, pNozzle;
  engine::Ref<SpineObject> pWater;
  engine::Ref<engine::Rect> pReach;
  std::unique_ptr<instructions::Drag> pDragHint;
  engine::TimerHandle pFireTimer, pEndTimer;
  // The draws of the fire growth, delays and points (the app's generator).
  RandomDraw pDraw = randomInt;

 protected:
  void buildScreen(engine::SceneEvent& e) override;
  void startPlay() override;
  void releaseFocus() override;
  void onHide() override;
  void onDestroy() override;

 private:
  void moveHose(float fingerX, float fingerY);
  void showWater(bool shown);
  void winGame();
  void loseGame();
  void finish(bool defeat);
  void removeAllFires();
  void destroyHint();
  void removeFrameHandler();
  float bottomEdge() const;  // the content area's bottom edge, in street units

  engine::ListenerId frameListener_ = 0;
  engine::ListenerId hoseListener_ = 0;
  int touchId_ = 0;
  bool dragging_ = false;
  engine::Point grab_{};
};

}  // namespace app
