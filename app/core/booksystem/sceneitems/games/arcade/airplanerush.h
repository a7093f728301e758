#pragma once
// `airplanerush`: an endless side-scroller. Layered scenery and a shoal of
// fish scroll left ever faster while the child steers the craft up and down
// with two buttons; coins are collected, obstacles cost one of 15 lives. At
// none left the game stops and opens the game-over overlay; nothing is
// recorded. Everything is placed about the item's origin, the screen centre.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "core/libs/objectfromxml.h"
#include "core/libs/particledesigner.h"
#include "core/libs/random.h"
#include "core/libs/spineobject.h"
#include "engine/display.h"
#include "engine/timers.h"

namespace app {

namespace airplanerush {

// A coin group's positions as its draws make them: from 1 to 5 coins in a
// row, a diagonal or a column from (800, y0), stopping after the first coin
// outside -300 to 300.
std::vector<engine::Point> coinPositions(const RandomDraw& draw);

}  // namespace airplanerush

class AirplaneRush : public GameAbstract {
 public:
  static constexpr const char* kModule = "arcade.airplanerush";
  static constexpr int kTotalLives = 15;
  static constexpr float kStartSpeed = 10, kStartDesiredSpeed = 20, kSpeedStep = 0.5f;
  static constexpr double kLevelMs = 20000, kGameOverDelayMs = 1000;
  static constexpr int kStartGap = 5000, kBuildGap = 4000;
  static constexpr const char* kHitSound = "resource/common/sound/hit.mp3";
  static constexpr const char* kAnimalId = "tortuga";

  struct Scenery {
    engine::Ref<engine::Group> group;
    float pWidth = 0, pDepth = 0;
  };
  struct Fish {
    engine::Ref<engine::Image> image;
    float pDepth = 0;
  };
  struct Bobbing {
    engine::Ref<engine::Image> image;
    float pAngle = 0, pAmplitude = 0, pWaveSpeed = 0, pOriginalY = 0;
  };
  struct Obstacle : Bobbing {
    float pSpeed = 1, pRotationSpeed = 0;
    std::string pType;
    bool pActive = true, pMustDie = false;
  };
  struct Plane {
    std::optional<ObjectFromXML> object;
    engine::Ref<SpineObject> spine;
    float pSpeed = 20;
    int pDirection = 0;
    float pRealY = 0, pOriginalY = 0;
    float pAngle = 0, pAmplitude = 7, pWaveSpeed = 7;
    std::vector<particledesigner::ParticleEffect> pEmitters;  // propulsion, trail
    engine::DisplayObject* display() const { return object ? object->group.get() : nullptr; }
  };
  struct Button {
    engine::Ref<engine::Image> image;
    int direction = 0;
    std::optional<int> touch;
  };

  AirplaneRush();
  ~AirplaneRush() override;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  bool customStartGame() override;
  void nextIteration() override;
  void nextLevel();
  void createGems();
  void createObject();
  bool onTouchButton(engine::Event& e, Button& button);
  void onEnterFrame();
  void collision(Obstacle& obstacle);
  void pause();
  void destroy() override;

  // The draws of coins and obstacles; randomInt unless a test replaces it.
  RandomDraw pDraw;

  float pSpeed = kStartSpeed, pDesiredSpeed = kStartDesiredSpeed;
  int pLives = kTotalLives, pTotalLives = kTotalLives;
  int pScore = 0;
  int pMaxObjectCreationTime = kBuildGap;
  std::vector<Scenery> pScenario;
  std::vector<Fish> pFishes;
  Plane pPlane;
  std::vector<Bobbing> pGems;
  std::vector<Obstacle> pObjects;
  Button pUp, pDown;
  engine::TimerHandle pGemsCreationTimer, pObjectsCreationTimer, pLevelTimer;
  engine::ListenerId pEnterFrameCallback = 0;

 private:
  void buildScenery(const XmlElement& scenario);
  void buildPlane(const XmlElement& plane);
  void buildButton(const XmlElement* element, Button& button, int direction);
  void installFrameStep();
  void removeFrameStep();
  void cancelTimers();
  void clearObjects();
  void steer(int direction);
  void releaseButtons();
  void moveCraft();
  void moveGems(const engine::DisplayObject* craft);
  void moveObjects(const engine::DisplayObject* craft);
  void flash();
  void gameOver();
  float visibleWidth() const;
  float visibleHeight() const;

  std::vector<const XmlElement*> objectKinds_;
};

SceneItemPtr newAirplaneRushGame();

}  // namespace app
