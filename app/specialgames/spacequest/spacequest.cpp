/*
 * Runs one flight through a level, from loading its pieces to reporting a win or a loss. The
 * scenery is built first; starting a level then adds pieces, rocket and map and sets the frame
 * handler going. Each frame scrolls the layer, moves the rocket within it to hold its place on the
 * screen, and lastly steps the physics world, which may report a crash. The state decides what
 * touches, contacts and frames may do. A restart or the end of the game waits on one shared timer,
 * which is cancelled when the screen is hidden.
 */
#include "specialgames/spacequest/spacequest.h"

#include <algorithm>
#include <utility>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/soundmanager.h"
#include "engine/audio.h"
#include "engine/files.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/outline.h"
#include "engine/runtime.h"

namespace app {
namespace {

constexpr const char* kTag = "[SpaceQuest]";

std::string inFolder(const std::string& file) { return std::string(spacequest::kFolder) + file; }

}  // namespace

const char* SpaceQuest::stateName(State s) {
  switch (s) {
    case State::Init: return "INIT";
    case State::Restarting: return "RESTARTING";
    case State::Flying: return "FLYING";
    case State::Crash: return "CRASH";
    case State::Finish: return "FINISH";
  }
  return "";
}

SpaceQuest::SpaceQuest() : StandaloneGame(*standaloneGame("spacequest")) {}
SpaceQuest::~SpaceQuest() {
  // step() uses the world, so the frames stop before the world is freed.
  stopFrameHandler();
  pWorld.reset();
}

// Static, so that a screen which is not a game can use it too. The caller passes the lifetime that
// the endless twinkle is tied to.
SpaceQuest::Sky SpaceQuest::addSky(engine::Group* root, engine::Lifetime owner) {
  const engine::ContentArea& area = engine::rt().content();
  Sky sky;
  sky.background = engine::newImage(root, inFolder("background.png"), kBackgroundWidth, kBackgroundHeight);
  sky.stars = engine::newImage(root, inFolder("stars.png"), kBackgroundWidth, kBackgroundHeight);
  sky.background->name = "background";
  sky.stars->name = "stars";
  for (engine::Image* picture : {sky.background.get(), sky.stars.get()}) {
    picture->x = area.width / 2;
    picture->y = area.height / 2;
  }
  engine::Tween twinkle;
  twinkle.set("alpha", kStarsAlpha);
  twinkle.time = kStarsMs;
  twinkle.transitionBack = true;
  // Repeats without end, fading from full alpha to 0.7 and back, so the owner is what ends it.
  twinkle.iterations = -1;
  twinkle.owner = std::move(owner);
  engine::rt().transitions().to(sky.stars, std::move(twinkle));
  sky.layer = engine::newGroup(root);
  sky.layer->name = "layer";
  sky.layer->x = gWideScreenCorrection;
  // Level y 0 is therefore the middle of the screen, with negative values above it; the rocket
  // starts there.
  sky.layer->y = area.height / 2;
  return sky;
}

void SpaceQuest::buildScreen(engine::SceneEvent&) {
  const engine::ContentArea& area = engine::rt().content();
  engine::Group* root = view();
  // Handlers hold this weak token and do nothing once the screen it stands for has gone.
  std::weak_ptr<const void> token = screenToken();

  const Sky sky = addSky(root, screenLifetime());
  pBackground = sky.background;
  pStars = sky.stars;
  pLayer = sky.layer;
  pBackground->addEventListener("touch", [this, token](engine::Event& e) {
    return !token.expired() && onBackgroundTouch(e);
  });

  InGameCharacterParams character;
  character.characterName = kCharacter;
  character.scale = kCharacterScale;
  character.x = kCharacterX;
  character.y = area.height;
  character.appearFrom = "left";
  character.parent = root;
  pCharacter = newInGameCharacter(character);

  // No gravity: climbing and sinking are worked out in step(), and the world is there for the
  // contacts.
  pWorld = std::make_unique<engine::PhysicsWorld>(*pLayer, engine::PhysicsOptions{.gravity = {0, 0}});
}

// The order matters: load() sets the level number and width, the rocket goes on top of the pieces,
// the map picture depends on the number, and restartRocket() needs the rocket. Frames run from
// before the restart, but nothing scrolls until the state is Flying.
void SpaceQuest::startLevel(int level) {
  if (isLeaving() || started_) return;
  // Set before loading, so a level that failed to load is not tried again on this visit.
  started_ = true;
  if (!load(level)) return;
  makeRocket();
  makeMap();
  startFrameHandler([this] { step(); });
  if (level == 1) {
    const engine::ContentArea& area = engine::rt().content();
    instructions::TapParams hint;
    hint.x = area.width / 2 + kTapHintDx;
    hint.y = area.height / 2;
    hint.parent = view();
    pTapHint = instructions::newTap(hint);
    // Stays hidden while the rocket blinks; restartRocket() starts its animation when the flight
    // begins.
    if (pTapHint) pTapHint->hide();
  }
  restartRocket();
}

// Returns false when there is nothing to fly through, and startLevel() then adds neither rocket
// nor frames. Single bad records are logged and the usable ones still make a level.
bool SpaceQuest::load(int level) {
  pLevel = level;
  const std::string file = pLevelFolder + "level" + std::to_string(level) + ".json";
  if (!fileExists(file)) {
    engine::log(std::string(kTag) + " - Error: Level File Not Found: " + file + "; the level does not start");
    return false;
  }
  std::optional<nlohmann::json> json = engine::rt().files().loadJson(file);
  const spacequest::LevelRead read = json ? spacequest::readLevel(*json) : spacequest::LevelRead{};
  if (!read.isList) {
    // Without pieces the end test would hold at once and count as a win.
    engine::log(std::string(kTag) + " - Error: " + file + " is not a list of pieces; the level does not start");
    return false;
  }
  for (const std::string& problem : read.problems) engine::log(std::string(kTag) + " - Error: " + file + ": " + problem);
  if (read.pieces.empty()) {
    engine::log(std::string(kTag) + " - Error: " + file + " has no usable piece; the level does not start");
    return false;
  }
  for (const spacequest::PieceRecord& record : read.pieces) addPiece(record);
  // The outlines serve just while the pieces are being added, so their memory is released here.
  outlines_.clear();

  engine::Group* layer = pLayer.get();
  // Measured before the fills and the rocket join the layer, so the pieces alone decide where the
  // level ends.
  pLevelWidth = layer->width();
  // Whole columns that fit the width: 1950 gives 9, ending at 1800. Each has a tile from 350 to
  // 550 and one from -550 to -350. They are pictures without bodies and cannot cause a crash.
  for (int i = 1; i <= static_cast<int>(pLevelWidth / kFillSize); ++i)
    for (float y : {kFillBottomY, kFillTopY}) {
      auto fill = engine::newImage(layer, std::string(spacequest::kPiecesFolder) + "fills2.png", kFillSize, kFillSize);
      fill->anchorX = fill->anchorY = 0;
      fill->x = kFillSize * static_cast<float>(i - 1);
      fill->y = y;
      fill->name = "fill";
    }
  return true;
}

// Shows the picture and gives it a static body that follows its opaque pixels.
void SpaceQuest::addPiece(const spacequest::PieceRecord& record) {
  const std::string path = std::string(spacequest::kPiecesFolder) + record.file;
  auto piece = engine::newImage(pLayer.get(), path, record.width, record.height);
  piece->anchorX = 0;
  piece->anchorY = spacequest::hangsFromBottom(record.file) ? 1.f : 0.f;
  piece->x = record.x;
  piece->y = record.y;
  piece->name = record.file;  // its pId
  pPieces.push_back(piece);

  // Tracing reads a whole picture, so pieces that share a file share one result.
  auto traced = outlines_.find(record.file);
  if (traced == outlines_.end()) {
    // From the file itself: the image cache may have let its pixels go.
    const engine::ImageSource pixels = engine::loadImagePixels(engine::rt().resources().resolve(path));
    traced = outlines_.emplace(record.file, Traced{engine::traceOpaqueOutline(pixels, kOutlineCell), pixels.width,
                                                   pixels.height}).first;
  }
  // The picture stays in the level, but the rocket can fly through it.
  if (traced->second.loops.empty()) {
    engine::log(std::string(kTag) + " - Error: " + path + " is missing or has no opaque pixels: a piece without a body");
    return;
  }
  std::vector<engine::PhysicsShape> shapes;
  // One shape for each loop, all on the same body, so a picture with separate parts is still one
  // piece.
  for (auto& loop : spacequest::pieceOutline(traced->second.loops, traced->second.width, traced->second.height, record))
    shapes.push_back(engine::PhysicsShape::outline(std::move(loop)));
  pWorld->addBody(*piece, {.type = engine::BodyType::Static}, shapes);
}

void SpaceQuest::makeRocket() {
  engine::Group* layer = pLayer.get();
  pFlames = engine::newGroup(layer);
  pFlames->name = "flames";
  auto body = engine::newRect(pFlames.get(), 0, 0, kRocketWidth, kRocketHeight);
  body->isVisible = false;
  // Offsets from the rocket's centre, towards its tail. They stay right in a climb or dive because
  // step() gives the group the rocket's position and rotation.
  for (engine::Point at : {engine::Point{-40, -20}, engine::Point{-55, -14}, engine::Point{-48, 16}}) {
    particledesigner::ParticleEffect flame = particledesigner::newEmitter(
        pFlames.get(), inFolder("rocketpropulsion.json"), nullptr, true, std::string(spacequest::kFolder));
    if (flame) {
      flame->x = at.x;
      flame->y = at.y;
    }
    pEmitters.push_back(flame);
  }

  pRocket = engine::newImage(layer, inFolder("rocket.png"), kRocketWidth, kRocketHeight);
  pRocket->name = "rocket";
  pRocket->x = kRocketX;
  engine::PhysicsShape shape = engine::PhysicsShape::outline(spacequest::rocketShape(), {.bounce = 0});
  // Driven by display: step() and the transitions move the picture, and the body goes along with
  // it.
  pWorld->addBody(*pRocket, {.fixedRotation = true, .drivenByDisplay = true}, {shape});
  std::weak_ptr<const void> token = screenToken();
  // Contacts arrive during the world's step; onRocketCollision() decides by the state whether one
  // counts.
  pWorld->onContact(*pRocket, [this, token](const engine::Contact&) {
    if (!token.expired()) onRocketCollision();
  });
  pFlames->x = pRocket->x;
  turnEngine(false, false);
  pRocket->toFront();
}

void SpaceQuest::makeMap() {
  const engine::ContentArea& area = engine::rt().content();
  pMap = engine::newGroup(view());
  pMap->name = "map";
  pMap->x = area.width / 2 + kMapDx;
  pMap->y = area.height - kMapFromBottom;
  engine::newImage(pMap.get(), spacequest::mapFile(pLevel), kMapWidth, kMapHeight);
  pMark = engine::newImage(pMap.get(), inFolder("mapmark.png"), kMarkWidth, kMarkHeight);
  pMark->name = "mapmark";
  pMark->x = kMarkStart;
  for (int i = 1; i <= kSpares; ++i) {
    auto spare = engine::newImage(pMap.get(), inFolder("rocket.png"), kSpareWidth, kSpareHeight);
    spare->rotation = kSpareRotation;
    // The spares stand to the right of the track's end, at 391.5, 451.5 and 511.5.
    spare->x = kMarkEnd + kSpareDx * static_cast<float>(i);
    spare->name = "spare" + std::to_string(i);
    pSpares.push_back(spare);
  }
}

// Puts the rocket back to mid-height but leaves the layer where it is, so the flight goes on from
// the place of the crash. At the start of a level no spare is passed and just the rocket blinks.
void SpaceQuest::restartRocket(engine::Ref<engine::Image> spare) {
  engine::Image* rocket = pRocket.get();
  if (!rocket || isLeaving()) return;
  rocket->y = 0;
  rocket->rotation = 0;
  rocket->alpha = 1;
  rocket->isVisible = true;
  pSpeed = 0;
  turnEngine(false, false);
  // In this state contacts are ignored and the layer stands still, so the blinking rocket cannot
  // crash.
  pState = State::Restarting;
  blink(*rocket, [this] {
    if (pTapHint) pTapHint->startAnimation();
    // Must come before turnEngine(), which lights the flames just while Flying.
    pState = State::Flying;
    // A finger put down during the blinking has set pPropulsion without flames or sound; both
    // start now.
    if (pPropulsion) {
      turnEngine(true, false);
      startEngineSound();
    }
  });
  if (engine::Image* s = spare.get()) blink(*s, [spare] {
      if (engine::Image* gone = spare.get()) gone->isVisible = false;
    });
  playSound(inFolder("restart.mp3"));
}

void SpaceQuest::blink(engine::DisplayObject& object, std::function<void()> done) {
  // Ends a tween still running on the object, so the blinking starts from full alpha and, as each
  // fade goes back, also finishes there.
  engine::rt().transitions().cancel(&object);
  object.alpha = 1;
  engine::Tween tween;
  tween.set("alpha", 0);
  tween.time = kBlinkMs;
  tween.transitionBack = true;
  tween.iterations = kBlinks;
  tween.owner = screenLifetime();
  tween.onComplete = [done = std::move(done)](engine::DisplayObject*) { done(); };
  engine::rt().transitions().to(object.ref(), std::move(tween));
}

// Order matters: the rocket is placed after the scroll, the flames copy the rocket, and the world
// steps last so that contacts are judged on this frame's positions.
void SpaceQuest::step() {
  engine::Group* layer = pLayer.get();
  engine::Image* rocket = pRocket.get();
  if (!layer || !rocket) return;
  const engine::ContentArea& area = engine::rt().content();
  if (pState == State::Flying) {
    layer->x -= kScrollPerFrame;
    // Climbing from rest goes -2, -4, -6 and then stays at -7; sinking gains 0.5 a frame and needs
    // 14 frames from rest to 7.
    pSpeed = pPropulsion ? std::max(pSpeed - kClimb, -kMaxSpeed) : std::min(pSpeed + kSink, kMaxSpeed);
    rocket->y += pSpeed;
    // The tilt follows the speed: -3.5 gives -10 degrees, full speed 20 either way.
    rocket->rotation = pSpeed / kMaxSpeed * kMaxTilt;
  }
  if (pState != State::Finish) {
    // True once the level's right end has come into view. With a width of 3000, a screen of 1280
    // and no correction, the limit is 1720.
    if (-layer->x > pLevelWidth - area.width + gWideScreenCorrection) finish();
    // Asked again because finish() may just have changed the state; from then on a transition owns
    // the rocket's x. Otherwise this cancels the scroll and keeps the rocket at one place on the
    // screen.
    if (pState != State::Finish) rocket->x = -layer->x + kRocketX + gWideScreenCorrection;
  }
  if (pState != State::Finish && pLevelWidth > 0)
    if (engine::Image* mark = pMark.get())
      mark->x = kMarkStart + kMapWidth * ((gWideScreenCorrection - layer->x) / pLevelWidth);
  // Runs in every state, so the flames also follow the rocket while transitions fly it out.
  if (engine::Group* flames = pFlames.get()) {
    flames->x = rocket->x;
    flames->y = rocket->y;
    flames->rotation = rocket->rotation;
  }
  if (pCharacter && pCharacter->pDisplayGroup) pCharacter->pDisplayGroup->toFront();
  if (pWorld) pWorld->step();
}

void SpaceQuest::finish() {
  engine::Group* layer = pLayer.get();
  engine::Image* rocket = pRocket.get();
  const engine::ContentArea& area = engine::rt().content();
  // Takes back any overshoot of the last scroll: at 5 a frame, 1725 returns to 1720.
  layer->x = -(pLevelWidth - area.width + gWideScreenCorrection);
  pState = State::Finish;
  rocket->x = -layer->x + kRocketX + gWideScreenCorrection;
  auto& transitions = engine::rt().transitions();
  engine::Tween level;
  // Two tweens run on the rocket together, which works because they change different properties:
  // this one levels it out in 500 ms, the next carries it off in 3000.
  level.set("y", 0).set("rotation", 0);
  level.time = kLevelOffMs;
  level.owner = screenLifetime();
  transitions.to(pRocket, std::move(level));
  engine::Tween out;
  out.set("x", rocket->x + area.width);
  out.time = kFlyOutMs;
  out.owner = screenLifetime();
  transitions.to(pRocket, std::move(out));
  startEngineSound();
  // Forced, because the state is Finish by now and turnEngine() would otherwise keep the flames
  // out.
  turnEngine(true, true);
  if (pMark) {
    engine::Tween mark;
    mark.set("x", kMarkEnd);
    mark.time = kFlyOutMs;
    mark.owner = screenLifetime();
    transitions.to(pMark, std::move(mark));
  }
  const int won = pLevel;
  // Fires after 2000 ms, while the rocket is still on its 3000 ms way out.
  schedule(kWinEndMs, [this, won] { endGame(CompletionData{false, won}); });
}

void SpaceQuest::onRocketCollision() {
  // One crash can bring several contacts; the first changes the state, so the others cost no
  // further spare.
  if (pState != State::Flying) return;
  pState = State::Crash;
  turnEngine(false, false);
  releaseFocus();
  // A finger still down from before the crash no longer counts; a new press is needed to climb
  // after the restart.
  pPropulsion = false;
  stopEngineSound();
  engine::Image* rocket = pRocket.get();
  particledesigner::ParticleEffect boom = particledesigner::newEmitter(
      pLayer.get(), inFolder("rocketexplosion.json"), nullptr, true, std::string(spacequest::kFolder));
  if (boom && rocket) {
    boom->x = rocket->x;
    boom->y = rocket->y;
    boom->name = "explosion";
  }
  // Hidden, not removed: restartRocket() shows the same picture again.
  if (rocket) rocket->isVisible = false;
  engine::rt().timers().cancel(pTimer);
  playSound(inFolder("looselive.mp3"));
  playSound(inFolder("explosion.mp3"));
  if (pCharacter) pCharacter->startAnimation("wrong");
  playSound(kLoseSound);
  // Three crashes each use up a spare; the fourth finds the list empty and ends the game without a
  // level number.
  if (pSpares.empty()) {
    schedule(kLossEndMs, [this] { endGame(CompletionData{true, std::nullopt}); });
    return;
  }
  engine::Ref<engine::Image> spare = pSpares.back();
  // Off the list at once, while the timer's function keeps the picture so that it can blink before
  // it goes.
  pSpares.pop_back();
  schedule(kRestartMs, [this, spare] { restartRocket(spare); });
}

void SpaceQuest::turnEngine(bool on, bool forced) {
  // Asking for flames outside Flying puts them out unless forced, so a press during a restart
  // shows none.
  const bool burn = on && (pState == State::Flying || forced);
  for (const auto& flame : pEmitters) {
    if (burn)
      flame.start();
    else
      flame.stop();
  }
}

bool SpaceQuest::onBackgroundTouch(engine::Event& e) {
  // Touches are still consumed during the fly-out, but they can no longer stop its flames and
  // sound.
  if (pState == State::Finish || !pRocket) return true;
  if (e.phase == "began") {
    engine::rt().input().setFocus(pBackground.get(), e.id);
    touchId_ = e.id;
    // Noted in every state that gets here, so a press during a crash or restart takes effect when
    // the flight resumes. The sound waits for Flying.
    pPropulsion = true;
    turnEngine(true, false);
    if (pState == State::Flying) startEngineSound();
    // The first press removes the hint for good, even before it has been shown.
    if (pTapHint) {
      pTapHint->destroy();
      pTapHint.reset();
    }
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    releaseFocus();
    pPropulsion = false;
    turnEngine(false, false);
    stopEngineSound();
  }
  return true;
}

void SpaceQuest::releaseFocus() {
  // A negative id means that no finger is held. The runtime is checked because this also runs
  // while the screen is being left.
  if (touchId_ < 0 || !engine::hasRuntime()) return;
  auto& input = engine::rt().input();
  if (input.focus(touchId_) == pBackground.get()) input.setFocus(nullptr, touchId_);
  touchId_ = -1;
}

void SpaceQuest::startEngineSound() {
  // Stopping first keeps a second loop from starting over the first, and leaves the channel at 0
  // when there is no sound manager.
  stopEngineSound();
  if (gSoundManager) pEngineChannel = gSoundManager->playFX(inFolder("engines.mp3"), SoundManager::kLoopForever);
}

void SpaceQuest::stopEngineSound() {
  // Cleared on the way in, so a second call finds 0 and does nothing.
  const int channel = std::exchange(pEngineChannel, 0);
  // Channel 0 would stop every channel; a channel that has moved on plays
  // somebody else's sound.
  if (channel <= 0 || !engine::hasRuntime()) return;
  engine::Audio* audio = engine::rt().audio();
  if (!audio || !audio->isChannelActive(channel)) return;
  const engine::SoundHandle sound = audio->soundOn(channel);
  const std::string engines = "engines.mp3";
  // Compares the end of the path, since a folder stands before the name. The length is tested
  // first because the subtraction would wrap around for a shorter path.
  if (sound && sound->path().size() >= engines.size() &&
      sound->path().compare(sound->path().size() - engines.size(), engines.size(), engines) == 0)
    audio->stop(channel);
}

// Restart, win and loss share pTimer, so cancelling that one handle calls off whichever is
// pending.
void SpaceQuest::schedule(double ms, std::function<void()> fn) { scheduleOnce(pTimer, ms, std::move(fn)); }

void SpaceQuest::playSound(const std::string& file) {
  if (gSoundManager) gSoundManager->playFX(file);
}

void SpaceQuest::onHide() {
  // Nothing of the flight goes on over the next screen: a finish restarts
  // the engine sound, and the frame handler could still crash or finish.
  stopEngineSound();
  turnEngine(false, false);
  stopFrameHandler();
  releaseFocus();
  // The world is halted here but kept; onDestroy() frees it.
  if (pWorld) pWorld->setRunning(false);
  if (engine::hasRuntime()) engine::rt().timers().cancel(pTimer);
}

void SpaceQuest::onDestroy() {
  if (pTapHint) pTapHint->destroy();
  pTapHint.reset();
  // Repeated from onHide() so that no delayed restart or end is left pending, whichever way the
  // screen goes.
  if (engine::hasRuntime()) engine::rt().timers().cancel(pTimer);
  if (pCharacter) pCharacter->destroy();
  pCharacter.reset();
  stopFrameHandler();
  pWorld.reset();
}

}  // namespace app
