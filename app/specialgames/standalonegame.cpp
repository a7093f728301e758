/*
 * Drives a game screen from its table row: create builds it and starts the music, show picks
 * between the level chooser, the start veil and immediate play, and endGame hands the result over
 * once. The frame handler, the chooser callback and the play button test the screen's weak token
 * before they act, while one-shot timers are tied to its lifetime. Replay goes through another
 * scene instead of resetting this object, so the ended flag is never cleared.
 */
#include "specialgames/standalonegame.h"

#include <functional>
#include <string>

#include "core/globals.h"
#include "core/scenechange.h"
#include "core/soundmanager.h"
#include "core/usersmanagement/progressmanager.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/timers.h"

namespace app {

StandaloneGame::StandaloneGame(const StandaloneGameRow& row) : row_(row) {}
StandaloneGame::~StandaloneGame() { stopFrameHandler(); }

// Replaces a handler that is already running, so at most one is registered. Once the token expires
// the listener stays registered but skips the step, until it is removed here or by the destructor.
void StandaloneGame::startFrameHandler(std::function<void()> step) {
  stopFrameHandler();
  std::weak_ptr<const void> token = screenToken();
  frameListener_ = engine::rt().addEventListener("enterFrame", [token, step = std::move(step)](engine::Event&) {
    if (!token.expired()) step();
    return false;
  });
}

void StandaloneGame::stopFrameHandler() {
  // The destructor also comes through here and may find the runtime gone; then the id is just
  // dropped. Zero means no listener, so a repeated call does nothing.
  if (frameListener_ && engine::hasRuntime()) engine::rt().removeEventListener(frameListener_);
  frameListener_ = 0;
}

// Calling again with the same handle restarts the wait instead of adding a second timer.
void StandaloneGame::scheduleOnce(engine::TimerHandle& pending, double ms, std::function<void()> fn) {
  auto& timers = engine::rt().timers();
  timers.cancel(pending);
  pending = timers.performWithDelay(ms, [fn = std::move(fn)](const engine::TimerEvent&) { fn(); }, 1, screenLifetime());
}

void StandaloneGame::create(engine::SceneEvent& e) {
  buildScreen(e);
  if (!row_.music.empty() && gSoundManager)
    gSoundManager->playMusic(std::string(row_.music), SoundManager::kLoopForever);
}

void StandaloneGame::show(engine::SceneEvent& e) {
  if (e.phase == "will") {
    // Every entry and replay builds the game from nothing.
    engine::rt().scenes().removeHidden();
    enter();
    return;
  }
  if (e.phase != "did" || isLeaving()) return;
  if (row_.intro == StandaloneGameRow::Intro::OnceAppeared) {
    playIntroVoice();
  } else if (row_.intro == StandaloneGameRow::Intro::OncePerRun && !row_.introVoice.empty()) {
    std::string key(row_.introVoice);
    if (const auto dot = key.rfind(".mp3"); dot != std::string::npos) key.erase(dot);
    // The insert succeeds only for a name not yet in the shared set, so a voice already noted
    // there stays silent. "intro.mp3" is noted as "intro".
    if (gSoundInstructions.insert(key).second) playIntroVoice();
  }
}

// A stored level above 0 overrides the row's entry mode: the chooser opens, with no veil and no
// intro voice from here. Without a progress manager the stored level counts as 0.
void StandaloneGame::enter() {
  if (row_.levels > 0) {
    const int stored =
        gProgressManager ? gProgressManager->getGameLevel(std::string(row_.character), std::string(row_.gameId)) : 0;
    if (stored > 0) {
      showChooser();
      return;
    }
  }
  const bool introNow = row_.intro == StandaloneGameRow::Intro::WithoutStoredLevel;
  switch (row_.entry) {
    case StandaloneGameRow::Entry::VeilThenLevelOne:
    case StandaloneGameRow::Entry::VeilAlways:
      showStartVeil();
      if (introNow) playIntroVoice();
      break;
    case StandaloneGameRow::Entry::LevelOneAtOnce:
      if (introNow) playIntroVoice();
      startLevel(1);
      break;
    case StandaloneGameRow::Entry::AtOnce:
      if (introNow) playIntroVoice();
      startPlay();
      break;
  }
}

void StandaloneGame::showChooser() {
  std::weak_ptr<const void> token = screenToken();
  std::function<void(int)> callback = [this, token](int level) {
    if (!token.expired()) startLevel(level);
  };
  engine::SceneOptions options;
  options.params.set("callback", std::move(callback));
  engine::rt().scenes().showOverlay(std::string(row_.chooser), std::move(options));
}

void StandaloneGame::showStartVeil() {
  if (pStartVeil) return;
  const engine::ContentArea& area = engine::rt().content();
  pStartVeil = engine::newGroup(view());
  engine::Group* veil = pStartVeil.get();
  veil->name = "startveil";
  auto rect = engine::newRect(veil, area.width / 2, area.height / 2, area.width, area.height);
  rect->setFillColor(1, 1, 1);
  rect->alpha = kVeilAlpha;
  std::weak_ptr<const void> token = screenToken();
  pPlayButton = newElasticButton(veil, kPlayButtonImage, kPlayButtonSize, kPlayButtonSize, [this, token] {
    if (!token.expired()) onPlayButton();
  });
  pPlayButton->name = "playbutton";
  pPlayButton->x = area.width / 2;
  pPlayButton->y = area.height / 2;
}

void StandaloneGame::onPlayButton() {
  // The play button is a child of the veil and leaves the screen with it; the two references are
  // then cleared so that showStartVeil can build a new veil.
  if (engine::Group* veil = pStartVeil.get()) veil->removeSelf();
  pStartVeil.reset();
  pPlayButton.reset();
  if (gSoundManager) gSoundManager->stopVoiceOff();
  if (row_.levels > 0)
    startLevel(1);
  else
    startPlay();
}

void StandaloneGame::playIntroVoice() {
  if (row_.introVoice.empty() || !gSoundManager) return;
  gSoundManager->directPlayVoiceOff(std::string(row_.introVoice));
}

void StandaloneGame::startGame(int) {
  engine::SceneOptions options;
  options.effect = "fade";
  options.time = kReplayFadeMs;
  options.params.set("scene", std::string(row_.replayScene));
  changeScene(kReloadScene, std::move(options));
}

bool StandaloneGame::endGame(std::optional<CompletionData> data) {
  // The refusals come before the flag is set, so a call made while another scene is current does
  // not use up the one ending.
  if (ended_ || isLeaving() || engine::rt().scenes().current() != this) return false;
  ended_ = true;
  // Focus and loops are let go, and pName is set, before the progress manager receives this
  // object.
  releaseFocus();
  stopLoopingSounds();
  pName = std::string(row_.gameId);
  if (gProgressManager) gProgressManager->gameCompleted(this, data);
  return true;
}

void StandaloneGame::hide(engine::SceneEvent& e) {
  if (e.phase != "will") return;
  onHide();
}

void StandaloneGame::destroy(engine::SceneEvent&) {
  onDestroy();
}

}  // namespace app
