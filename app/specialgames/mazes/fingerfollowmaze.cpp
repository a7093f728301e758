/*
 * Lets a finger pull a ball through a maze of physics walls to a goal. buildScreen creates the
 * world and steps it every frame; startLevel loads a level's walls and startLevelWithWalls
 * replaces the old level with picture, walls, ball and goal. dragBall ties the ball to the finger
 * by a touch joint, so the walls can hold it back. The goal's contact calls onEndGame, which
 * reports the level after a delay.
 */
#include "specialgames/mazes/fingerfollowmaze.h"

#include <array>

#include "core/globals.h"
#include "core/libs/displayfactories.h"
#include "core/libs/particledesigner.h"
#include "core/soundmanager.h"
#include "engine/files.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "specialgames/mazes/mazewalls.h"

namespace app {
namespace {

constexpr const char* kTag = "[Maze]";

// Start and goal of each level, in units from the centre of the maze group. Level 1 is the first
// entry, and the size of this table decides which levels places accepts.
constexpr std::array<FingerFollowMaze::LevelPlaces, 18> kPlaces = {{
    {{-404, -207}, {100, -111}}, {{-451, -194}, {-80, 165}}, {{-451, -194}, {-479, 196}},
    {{-451, -194}, {521, -144}}, {{-451, -194}, {183, 97}},  {{-451, -194}, {517, -146}},
    {{-451, -194}, {519, -143}}, {{-451, -194}, {496, 93}},  {{-451, -194}, {496, 93}},
    {{-451, -194}, {465, 206}},  {{-451, -194}, {381, -211}}, {{-459, 1}, {469, 74}},
    {{-459, 5}, {469, 76}},      {{-476, 133}, {469, 76}},   {{-479, 134}, {345, -230}},
    {{-468, 238}, {432, -102}},  {{-479, 254}, {476, 214}},  {{-412, 132}, {480, -14}},
}};

}  // namespace

// Levels count from 1: level 18 reads index 17, while 0 and 19 give nullopt.
std::optional<FingerFollowMaze::LevelPlaces> FingerFollowMaze::places(int level) {
  if (level < 1 || level > static_cast<int>(kPlaces.size())) return std::nullopt;
  return kPlaces[static_cast<size_t>(level - 1)];
}

std::string FingerFollowMaze::wallFile(int level) {
  return std::string(kFolder) + "level" + std::to_string(level) + ".json";
}

// The id must match a row of kStandaloneGames, because the result is dereferenced at once.
FingerFollowMaze::FingerFollowMaze() : StandaloneGame(*standaloneGame("maze")) {}
FingerFollowMaze::~FingerFollowMaze() {
  // The handler steps pWorld, so it is stopped before the world is released.
  stopFrameHandler();
  pWorld.reset();
}

void FingerFollowMaze::buildScreen(engine::SceneEvent&) {
  const engine::ContentArea& area = engine::rt().content();
  pMaze = engine::newGroup(view());
  pMaze->name = "maze";
  pMaze->x = area.width / 2;
  pMaze->y = area.height / 2;
  engine::PhysicsOptions options;
  options.positionIterations = kPositionIterations;
  pWorld = std::make_unique<engine::PhysicsWorld>(*pMaze, options);
  // The world steps at the end of each frame, after the touches of it.
  startFrameHandler([this] {
    if (pWorld) pWorld->step();
  });
}

// Takes the level down but keeps the maze group and the world for the next one. The joint goes
// before the ball's body it is attached to, and each body goes before its display object.
void FingerFollowMaze::clearLevel() {
  destroyHint();
  releaseFocus();
  if (pJoint && pWorld) pWorld->removeJoint(pJoint);
  // dragBall takes 0 to mean no joint, so the next level's first touch makes a new one for the new
  // ball.
  pJoint = 0;
  for (engine::DisplayObject* o : {static_cast<engine::DisplayObject*>(pBall.get()),
                                   static_cast<engine::DisplayObject*>(pPicture.get()),
                                   static_cast<engine::DisplayObject*>(pGoal.get()),
                                   static_cast<engine::DisplayObject*>(pTouchArea.get())}) {
    if (!o) continue;
    if (pWorld) pWorld->removeBody(*o);
    o->removeSelf();
  }
  pGoalReached = false;
}

// An unknown level returns before any file is read and leaves the current level as it is.
void FingerFollowMaze::startLevel(int level) {
  if (!places(level)) return;
  startLevelWithWalls(level, engine::rt().files().loadJson(wallFile(level)));
}

// Takes the walls as parsed JSON, so a level can be built without reading a file. All checks come
// before clearLevel, so a refused call changes nothing.
void FingerFollowMaze::startLevelWithWalls(int level, const std::optional<nlohmann::json>& json) {
  const std::optional<LevelPlaces> at = places(level);
  engine::Group* maze = pMaze.get();
  if (isLeaving() || !at || !maze || !pWorld) return;
  clearLevel();
  pLevel = level;

  const engine::ContentArea& area = engine::rt().content();
  pTouchArea = engine::newRect(maze, 0, 0, area.width, area.height);
  pTouchArea->name = "toucharea";
  pTouchArea->isVisible = false;
  // The area is invisible, so it has to be made hit-testable to receive touches. It covers the
  // whole content, which lets a drag start anywhere and not just on the ball.
  pTouchArea->isHitTestable = true;
  std::weak_ptr<const void> token = screenToken();
  // Once the screen's lifetime has ended the touch is still consumed, but dragBall is not called.
  pTouchArea->addEventListener("touch", [this, token](engine::Event& e) { return token.expired() || dragBall(e); });

  const std::string picture = std::string(kFolder) + "level" + std::to_string(level) + ".jpg";
  pPicture = engine::newImage(maze, picture, kPictureWidth, kPictureHeight);
  pPicture->name = "picture";

  const std::string file = wallFile(level);
  const mazes::WallsRead read = json ? mazes::readWalls(*json) : mazes::WallsRead{};
  for (const std::string& problem : read.problems) engine::log(std::string(kTag) + " - Error: " + file + ": " + problem);
  if (!read.decoded) {
    // Nothing to play: the child leaves by back.
    engine::log(std::string(kTag) + " - Error: " + file + " gives no walls; the level shows its picture only");
    return;
  }

  engine::FixtureOptions wallFixture{.density = 1, .friction = 1, .bounce = 0};
  std::vector<engine::PhysicsShape> walls;
  // Every wall becomes one polygon of a single static body, the picture's, so clearLevel removes
  // all of them with one removeBody.
  for (const mazes::WallRecord& wall : read.walls) {
    const auto corners = mazes::rectWorldCoordinates(wall);
    walls.push_back(engine::PhysicsShape::polygon({corners.begin(), corners.end()}, wallFixture));
  }
  // No wall gives an open maze, never a solid picture.
  pWorld->addBody(*pPicture, {.type = engine::BodyType::Static}, walls);

  pBall = engine::newImage(maze, std::string(kFolder) + "ball1.png", 2 * kBallRadius, 2 * kBallRadius);
  pBall->name = "ball";
  pBall->x = at->start.x;
  pBall->y = at->start.y;
  // Sleeping is turned off so the ball stays simulated even after resting against a wall.
  pWorld->addBody(*pBall, {.type = engine::BodyType::Dynamic, .sleepingAllowed = false, .linearDamping = kBallDamping},
                  {engine::PhysicsShape::circle(kBallRadius, {}, {.density = kBallDensity, .friction = 1, .bounce = 0})});

  pGoal = engine::newRect(maze, at->goal.x, at->goal.y, kGoalSize, kGoalSize);
  pGoal->name = "goal";
  pGoal->isVisible = false;
  const float g = kGoalSize / 2;
  // As a sensor the goal reports contact without blocking the ball. The corners are relative to
  // its centre, half of kGoalSize each way.
  pWorld->addBody(*pGoal, {.type = engine::BodyType::Static},
                  {engine::PhysicsShape::polygon({{-g, -g}, {g, -g}, {g, g}, {-g, g}}, {.sensor = true})});
  // Only the start of a contact with the ball counts; the end of one is ignored.
  pWorld->onContact(*pGoal, [this, token](const engine::Contact& c) {
    if (!token.expired() && c.phase == engine::Contact::Phase::Began && c.other.get() == pBall.get()) onEndGame();
  });

  instructions::TapParams hint;
  hint.x = at->start.x + kHintDx;
  hint.y = at->start.y;
  hint.parent = maze;
  pTapHint = instructions::newTap(hint);
  if (pTapHint) pTapHint->startAnimation();
}

// Touches set only the joint's target, and the ball itself is moved by the world's step. Setting
// its x and y here would carry it through walls.
bool FingerFollowMaze::dragBall(engine::Event& e) {
  engine::Group* maze = pMaze.get();
  engine::Image* ball = pBall.get();
  if (!maze || isLeaving()) return true;
  auto& input = engine::rt().input();
  const engine::Point at = maze->contentToLocal(e.x, e.y);
  if (e.phase == "began") {
    input.setFocus(pTouchArea.get(), e.id);
    touchId_ = e.id;
    touching_ = true;
    // The touch keeps its focus even with no ball to pull, as on a level whose walls could not be
    // read.
    if (!ball || pGoalReached) return true;
    // The joint holds the ball at its centre wherever the finger lands. It is made once per level;
    // later touches only give it a new target.
    if (!pJoint) pJoint = pWorld->addTouchJoint(*ball, {ball->x, ball->y}, kTouchForce);
    pWorld->setTouchJointTarget(pJoint, at);
    destroyHint();
  } else if (e.phase == "moved") {
    if (!pJoint) return true;
    pWorld->setTouchJointTarget(pJoint, at);
    // From the first move on the joint works without damping, and it keeps that setting until
    // clearLevel removes it.
    pWorld->setTouchJointDampingRatio(pJoint, 0);
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    // The joint keeps its last target: the ball goes on there.
    if (e.id == touchId_) releaseFocus();
  }
  return true;
}

// The flag lets only the first contact count, so the stars, sound and timer are not started again
// if the hidden ball touches the goal once more during the delay.
void FingerFollowMaze::onEndGame() {
  if (pGoalReached) return;
  pGoalReached = true;
  engine::Group* maze = pMaze.get();
  if (engine::Image* ball = pBall.get()) ball->isVisible = false;
  if (maze && pGoal) {
    particledesigner::ParticleEffect stars = particledesigner::newEmitter(maze, kStarsFile);
    if (stars) {
      stars->x = pGoal->x;
      stars->y = pGoal->y;
    }
  }
  if (gSoundManager) gSoundManager->playFX(kGoalSound);
  // Copied so that the delayed result names the level that was finished, whatever pLevel holds by
  // then.
  const int level = pLevel;
  auto& timers = engine::rt().timers();
  timers.cancel(pEndTimer);
  pEndTimer = timers.performWithDelay(
      kEndMs, [this, level](const engine::TimerEvent&) { endGame(CompletionData{false, level}); }, 1,
      screenLifetime());
}

void FingerFollowMaze::destroyHint() {
  if (pTapHint) pTapHint->destroy();
  pTapHint.reset();
}

// Focus is cleared only while the touch area still holds it, so another object's focus is left
// alone. clearLevel calls this before removing the area.
void FingerFollowMaze::releaseFocus() {
  if (!touching_) return;
  touching_ = false;
  if (!engine::hasRuntime()) return;
  auto& input = engine::rt().input();
  if (input.focus(touchId_) == pTouchArea.get()) input.setFocus(nullptr, touchId_);
}

// Stopped as the screen goes: the ball reaches no goal during the fade out.
void FingerFollowMaze::onHide() {
  if (pWorld) pWorld->setRunning(false);
  stopFrameHandler();
}

// The end timer is cancelled so that no result is reported after the screen is gone, and the
// handler stops before the world it steps is released.
void FingerFollowMaze::onDestroy() {
  destroyHint();
  if (engine::hasRuntime()) engine::rt().timers().cancel(pEndTimer);
  stopFrameHandler();
  pWorld.reset();
}

}  // namespace app
