/*
 * Plays one visit to the brick-breaker. buildScreen lays out the field and starts the frame
 * handler, but step does nothing until throwBall sets pState to Playing. startLevel reads the wall
 * and runs a countdown whose last digit calls throwBall; after a lost ball a timer calls
 * resetBall, which schedules the next throw. step moves and reflects the ball, breaks blocks, and
 * leaves play through looseLive or a win. The reset, the later throws and the end of the game
 * share pTimer, so onDestroy has one handle to cancel.
 */
#include "specialgames/arkanoid/arkanoid.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/libs/random.h"
#include "core/libs/xmlparser.h"
#include "core/soundmanager.h"
#include "engine/easing.h"
#include "engine/files.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"
#include "specialgames/arkanoid/arkanoidlevel.h"

namespace app {
namespace {

constexpr const char* kTag = "[Arkanoid]";

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.f; }

}  // namespace

const char* Arkanoid::stateName(State s) {
  switch (s) {
    case State::Init: return "INIT";
    case State::Playing: return "PLAYING";
    case State::LooseLive: return "LOOSELIVE";
    case State::Win: return "WIN";
  }
  return "";
}

Arkanoid::Arkanoid() : StandaloneGame(*standaloneGame("arkanoid")) {}
Arkanoid::~Arkanoid() = default;

void Arkanoid::buildScreen(engine::SceneEvent&) {
  const engine::ContentArea& area = engine::rt().content();
  const float cx = area.width / 2, cy = area.height / 2;
  engine::Group* root = view();

  pBackground = engine::newImage(root, kBackground, kBackgroundWidth, kBackgroundHeight);
  pBackground->name = "background";
  pBackground->x = cx;
  pBackground->y = cy;
  // The listener keeps a weak token of the screen, so a touch that comes after the token has
  // expired returns false before the object is used.
  std::weak_ptr<const void> token = screenToken();
  pBackground->addEventListener("touch", [this, token](engine::Event& e) {
    return !token.expired() && onBackgroundTouch(e);
  });

  pProgressBar = std::make_unique<ProgressBar>();
  auto bare = newNode("item");
  if (std::shared_ptr<engine::Group> bar = pProgressBar->build("arkanoidBar", *bare, "", std::nullopt, nullptr)) {
    root->insert(bar);
    fromDeviceRight(*bar, kBarFromRight);
    bar->y = cy + kBarDy;
    pProgressBar->reset();
  }

  pPlayArea = engine::newGroup(root);
  engine::Group* play = pPlayArea.get();
  play->name = "playarea";
  play->x = cx + kPlayAreaDx;
  play->y = cy + kPlayAreaDy;
  engine::newImage(play, std::string(kFolder) + "gamebg.png", kPlayAreaWidth, kPlayAreaHeight);

  auto plate = engine::newImage(play, std::string(kFolder) + "livesbg.png", kLivesPlateWidth, kLivesPlateHeight);
  plate->y = kLivesPlateDy;
  // The icons sit 43 units left of the plate's centre, on it and 43 right. They are stored left to
  // right and blinkLastLife takes from the back, so the rightmost goes first.
  for (int i = 0; i < kLives; ++i) {
    auto live = engine::newImage(play, std::string(kFolder) + "live.png", kLiveWidth, kLiveHeight);
    live->x = plate->x + kLiveDx * static_cast<float>(i - 1);
    live->y = plate->y;
    live->name = "live" + std::to_string(i + 1);
    pLives.push_back(live);
  }

  pPlatform = engine::newGroup(play);
  pPlatform->name = "platform";
  engine::newImage(pPlatform.get(), std::string(kFolder) + "platform.png", kPlatformWidth, kPlatformHeight);
  pBall = engine::newImage(play, std::string(kFolder) + "ball.png", kBallSize, kBallSize);
  pBall->name = "ball";
  // Places the ball without scheduling a throw, since the countdown makes the first one. It also
  // sets the platform's x, which startDragHint reads further down.
  resetBall(false);

  InGameCharacterParams character;
  character.characterName = kCharacter;
  character.scale = kCharacterScale;
  character.x = kCharacterX;
  character.y = area.height;
  character.appearFrom = "left";
  character.parent = root;
  pCharacter = newInGameCharacter(character);
  // Shown from the entry on, under the veil or the chooser too.
  startDragHint();

  startFrameHandler([this] { step(); });
}

void Arkanoid::startLevel(int level) {
  // pLevel doubles as the "already started" flag. It is set before loading, so a level that fails
  // to load still uses up the visit's one start.
  if (isLeaving() || pLevel != 0) return;
  pLevel = level;
  if (!loadLevel(level)) return;
  startCountdown();
}

bool Arkanoid::loadLevel(int level) {
  for (auto& block : pBlocks)
    if (engine::Image* b = block.get()) b->removeSelf();
  pBlocks.clear();
  const std::string file = std::string(kLevelsFolder) + "level" + std::to_string(level) + ".json";
  std::optional<nlohmann::json> json = engine::rt().files().loadJson(file);
  // A file that cannot be loaded becomes an empty result with no problems listed, and is then
  // caught by the empty-wall test below.
  arkanoid::LevelRead read = json ? arkanoid::readLevel(*json) : arkanoid::LevelRead{};
  for (const std::string& problem : read.problems) engine::log(std::string(kTag) + " - Error: " + file + ": " + problem);
  engine::Group* play = pPlayArea.get();
  for (const arkanoid::PlacedBlock& placed : read.blocks) {
    auto block = engine::newImage(play, std::string(kFolder) + arkanoid::blockImage(placed.kind), arkanoid::kBlockWidth,
                                  arkanoid::kBlockHeight);
    const engine::Point at = arkanoid::blockCentre(placed.row, placed.column);
    block->x = at.x;
    block->y = at.y;
    block->name = "block";
    pBlocks.push_back(block);
  }
  // Above the wall, the platform and the ball stay in sight.
  if (engine::Group* platform = pPlatform.get()) platform->toFront();
  if (engine::Image* ball = pBall.get()) ball->toFront();
  if (pCharacter && pCharacter->pDisplayGroup) pCharacter->pDisplayGroup->toFront();
  if (pBlocks.empty()) {
    // Nothing could ever win it, and a lost game would be recorded.
    engine::log(std::string(kTag) + " - Error: " + file + " has no blocks; the level does not start");
    return false;
  }
  return true;
}

void Arkanoid::startCountdown() {
  engine::Group* play = pPlayArea.get();
  const engine::Color colour = hex2rgb(kCountdownColor);
  auto& transitions = engine::rt().transitions();
  std::weak_ptr<const void> token = screenToken();
  // The digits 3, 2 and 1 start growing at 100, 1100 and 2100 ms. Growing takes 500 ms and the
  // fade starts 700 ms after the growth does, so the two tweens never work on alpha together: the
  // 3 grows from 100 to 600 ms and fades from 800 to 900.
  for (int i = 1; i <= 3; ++i) {
    auto text = newAdvancedText(play, std::to_string(4 - i), kCountdownFont, kCountdownSize, 0, 0);
    text->setFillColor(colour.r, colour.g, colour.b);
    text->isVisible = false;
    text->alpha = 0;
    text->xScale = text->yScale = 0.0001f;
    text->name = "countdown" + std::to_string(4 - i);
    pCountdown.push_back(text);

    const double offset = kCountdownStepMs * (i - 1);
    const std::string sound = i == 3 ? "countdown2.mp3" : "countdown1.mp3";
    engine::Tween grow;
    grow.set("xScale", 1).set("yScale", 1).set("alpha", 1);
    grow.time = kCountdownGrowMs;
    grow.delay = kCountdownFirstMs + offset;
    grow.easing = engine::easing::outQuad;
    grow.onStart = [this, token, sound](engine::DisplayObject* o) {
      if (token.expired()) return;
      o->isVisible = true;
      playSound(std::string(kFolder) + sound);
    };
    transitions.to(text, std::move(grow));

    engine::Tween fade;
    fade.set("alpha", 0);
    fade.time = kCountdownFadeMs;
    fade.delay = kCountdownFadeAtMs + offset;
    // Only the last digit throws the ball, when its fade ends at 2900 ms.
    if (i == 3)
      fade.onComplete = [this, token](engine::DisplayObject*) {
        if (!token.expired()) throwBall();
      };
    transitions.to(text, std::move(fade));
  }
}

void Arkanoid::startDragHint() {
  if (pDragHint) return;
  const float x = pPlatform ? pPlatform->x : 0;
  instructions::DragParams params;
  // The hint sweeps leftwards 200 units above the platform: from (75, 80) to (-75, 80) while the
  // platform is in the middle.
  params.from = instructions::HintPoint(x + 75, kPlatformY - 200);
  params.to = engine::Point{x - 75, kPlatformY - 200};
  params.duration = 500;
  params.backvisible = true;
  params.parent = pPlayArea.get();
  pDragHint = instructions::newDrag(params);
  if (pDragHint) pDragHint->startAnimation();
}

// Leaves pState alone. After a loss it stays LooseLive until throwBall runs, so the ball waits on
// the platform and drags do not move it.
void Arkanoid::resetBall(bool thenThrow) {
  engine::Group* platform = pPlatform.get();
  engine::Image* ball = pBall.get();
  if (!platform || !ball) return;
  platform->x = 0;
  platform->y = kPlatformY;
  ball->x = platform->x;
  ball->y = kBallRestY;
  // y grows downwards, so angles from 225 to 315 degrees all point up: 270 is straight up, and 225
  // gives a velocity of about (-7.1, -7.1).
  const float angle = radians(static_cast<float>(randomInt(225, 315)));
  pVx = kSpeed * std::cos(angle);
  pVy = kSpeed * std::sin(angle);
  if (thenThrow) schedule(kThrowMs, [this] { throwBall(); });
}

// Starts play with the velocity resetBall has already drawn, so a reset must come first. A call
// during play or while leaving does nothing.
void Arkanoid::throwBall() {
  if (pState == State::Playing || isLeaving()) return;
  playSound(std::string(kFolder) + "throwball.mp3");
  pState = State::Playing;
  if (gSoundManager) gSoundManager->playMusic(kMusic, SoundManager::kLoopForever);
}

// Order matters here: walls first, then the platform, then the blocks, and the ball moves last.
// The overlap tests therefore see the ball where it was drawn in the previous frame.
void Arkanoid::step() {
  if (pState != State::Playing) return;
  engine::Image* ball = pBall.get();
  engine::Group* platform = pPlatform.get();
  if (!ball || !platform) return;
  const float x = ball->x, y = ball->y;
  float nextX = x + pVx, nextY = y + pVy;

  // Only the velocity turns; this frame's move may still end slightly past the wall. Setting the
  // sign instead of flipping it keeps a ball that is still outside heading inwards. From x = 495
  // with pVx = 7 the ball goes to 502 and then back to 495.
  if (nextX < kBallLeft)
    pVx = std::abs(pVx);
  else if (nextX > kBallRight)
    pVx = -std::abs(pVx);
  if (nextY < kBallTop) {
    pVy = std::abs(pVy);
  } else if (nextY > kBallBottom) {
    // The lost ball is drawn where it fell and the frame ends here, so it can no longer hit the
    // platform or a block.
    ball->x = nextX;
    ball->y = nextY;
    looseLive();
    return;
  }

  // A ball leaving the platform upwards may still touch it (a thrown ball
  // starts resting on it): that is no hit, or every throw would go
  // straight up.
  const engine::Bounds ballBox = ball->contentBounds(), platformBox = platform->contentBounds();
  // In play area units a resting ball's lower edge is 237 + 29.5 = 266.5 and the platform's upper
  // edge is 280 - 13.5 = 266.5. They are equal, which is why the comparison includes equality.
  const bool leaving = pVy < 0 && ballBox.yMax <= platformBox.yMin;
  if (!leaving && objectsOverlap(platformBox, ballBox).overlaps) {
    // A ball that overlaps the platform while already rising is steered again, but without
    // repeating the sound.
    if (pVy > 0) playSound(std::string(kFolder) + "platform.mp3");
    // The bounce depends on where the ball lands, not on how it came in. The middle sends it
    // straight up; 39.5 units to the right gives -65 degrees, a velocity of about (4.2, -9.1). The
    // ball's centre can lie beyond the platform's end, so the tilt can exceed 50 degrees.
    const float angle = radians(-90 + (x - platform->x) / kHalfPlatform * kMaxBounceAngle);
    pVx = kSpeed * std::cos(angle);
    pVy = -std::abs(kSpeed * std::sin(angle));
  }

  // A hit turns the velocity on the reported axis and works that coordinate out again, so the ball
  // backs away: at y = -100 with pVy = -8 it goes to -92, not -108. At most one block breaks per
  // frame, and the loop must stop after the erase because the later indexes have shifted.
  for (size_t i = 0; i < pBlocks.size(); ++i) {
    engine::Image* block = pBlocks[i].get();
    if (!block) continue;
    const Overlap hit = objectsOverlap(block, ball);
    if (!hit.overlaps) continue;
    if (hit.axis == "y") {
      pVy = -pVy;
      nextY = y + pVy;
    } else {
      pVx = -pVx;
      nextX = x + pVx;
    }
    playSound(std::string(kFolder) + "hammer.mp3");
    block->removeSelf();
    pBlocks.erase(pBlocks.begin() + static_cast<std::ptrdiff_t>(i));
    if (pBlocks.empty()) {
      // step goes idle from the next frame on, while the ball still makes this frame's move.
      pState = State::Win;
      const int level = pLevel;
      schedule(kWinEndMs, [this, level] { endGame(CompletionData{false, level}); });
    }
    break;
  }

  ball->x = nextX;
  ball->y = nextY;
}

void Arkanoid::looseLive() {
  pState = State::LooseLive;
  // Must run before pLives is tested below, because it removes the life at once and only the
  // blinking takes time. The first two losses leave 2 and 1 lives and lead to a reset; the third
  // leaves none and ends the game.
  blinkLastLife();
  playSound(std::string(kFolder) + "looselive.mp3");
  playSound(kLoseSound);
  if (pCharacter) pCharacter->startAnimation("wrong");
  if (gSoundManager) gSoundManager->stopMusic();
  if (pLives.empty()) {
    schedule(kLossEndMs, [this] { endGame(CompletionData{true, std::nullopt}); });
  } else {
    schedule(kResetMs, [this] { resetBall(true); });
  }
}

void Arkanoid::blinkLastLife() {
  if (pLives.empty()) return;
  // The blinking goes on after this call returns, so the callback holds its own references to the
  // icon and the play area.
  engine::Ref<engine::Image> live = pLives.back();
  pLives.pop_back();
  engine::Ref<engine::Group> play = pPlayArea;
  engine::rt().timers().performWithDelay(
      kBlinkMs,
      [live, play](const engine::TimerEvent& e) {
        engine::Image* icon = live.get();
        if (!icon) return;
        // Odd counts hide the icon, even ones show it. Fifteen switches at 51 ms take about 765 ms
        // and end on an odd count, so the icon stays hidden and the "nolive" image takes its
        // place.
        icon->alpha = e.count % 2 == 1 ? 0.f : 1.f;
        if (e.count < kBlinkSwitches) return;
        if (engine::Group* area = play.get()) {
          auto gone = engine::newImage(area, std::string(kFolder) + "nolive.png", kNoLiveWidth, kNoLiveHeight);
          gone->x = icon->x;
          gone->y = icon->y;
          gone->name = "nolive";
        }
      },
      kBlinkSwitches, screenLifetime());
}

void Arkanoid::schedule(double ms, std::function<void()> fn) { scheduleOnce(pTimer, ms, std::move(fn)); }

void Arkanoid::playSound(const std::string& file) {
  if (gSoundManager) gSoundManager->playFX(file);
}

bool Arkanoid::onBackgroundTouch(engine::Event& e) {
  auto& input = engine::rt().input();
  if (e.phase == "began") {
    // A drag can only begin during play. A finger put down earlier, in the countdown for instance,
    // has to be lifted and put down again.
    if (pState != State::Playing) return true;
    input.setFocus(pBackground.get(), e.id);
    touchId_ = e.id;
    dragging_ = true;
    lastTouchX_ = e.x;
    return true;
  }
  if (!dragging_ || e.id != touchId_) return true;
  if (e.phase == "moved") {
    const float dx = e.x - lastTouchX_;
    // Kept up to date even when the ball is not in play, so that a finger moving during the pause
    // does not make the platform jump after the next throw.
    lastTouchX_ = e.x;
    if (pState != State::Playing) return true;
    if (pDragHint) {
      pDragHint->destroy();
      pDragHint.reset();
    }
    // The platform follows the finger's travel, not its position. Near the edge the clamp cuts the
    // move short: from x = 430 a move of 30 stops at 448.
    if (engine::Group* platform = pPlatform.get())
      platform->x = std::clamp(platform->x + dx, -kPlatformLimit, kPlatformLimit);
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    releaseFocus();
  }
  return true;
}

void Arkanoid::releaseFocus() {
  if (!dragging_) return;
  // Cleared before the runtime check, so the drag ends even when there is no runtime left to ask
  // about focus.
  dragging_ = false;
  if (!engine::hasRuntime()) return;
  auto& input = engine::rt().input();
  // Focus is given up only if the background still holds it for this touch; another object's focus
  // is left alone.
  if (input.focus(touchId_) == pBackground.get()) input.setFocus(nullptr, touchId_);
}

void Arkanoid::onHide() { stopFrameHandler(); }

void Arkanoid::onDestroy() {
  if (pDragHint) pDragHint->destroy();
  pDragHint.reset();
  // The scheduled callbacks use this object, so a pending reset, throw or end must not outlive it.
  if (engine::hasRuntime()) engine::rt().timers().cancel(pTimer);
  if (pCharacter) pCharacter->destroy();
  pCharacter.reset();
  stopFrameHandler();
}

}  // namespace app
