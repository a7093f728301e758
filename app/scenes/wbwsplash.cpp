/*
 * Plays a short timed splash and then changes scene. create builds the layer, and the "did" phase
 * of show starts three one-shot timers: the jingle after one frame, the picture swap at 1500 ms
 * and the change at 3500 ms, which leaves the second picture about 2000 ms. All three are tied to
 * lifetime(), and destroy frees the layer and the jingle.
 */
#include "scenes/wbwsplash.h"

#include "config.h"
#include "core/booksystem/scenelayer.h"
#include "core/config.h"
#include "core/globals.h"
#include "core/libs/localize.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "core/scenechange.h"
#include "core/soundmanager.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/timers.h"

namespace app {

WbwSplash::WbwSplash() = default;
WbwSplash::~WbwSplash() = default;

void WbwSplash::create(engine::SceneEvent&) {
  if (gLocalize && gConfig) gLocalize->setLanguage(gConfig->getLanguage());
  // Held locally until the build succeeds, so a null layer_ tells show that there is nothing to
  // play.
  auto layer = std::make_unique<SceneLayer>(this);
  engine::Group* group = layer->buildFromFile(kLayoutFile, kResourcePath, "mainmenu");
  if (!group) {
    engine::log("[WBW Splash] - Error: Login XML file doesn't exist");
    return;
  }
  layer_ = std::move(layer);
  if (gBackButton && gBackButton->pDisplayGroup) gBackButton->pDisplayGroup->isVisible = false;
  view()->insert(group->shared_from_this());
}

void WbwSplash::show(engine::SceneEvent& e) {
  if (e.phase == "will") {
    engine::rt().scenes().removeHidden();
    return;
  }
  if (e.phase != "did" || !layer_) return;
  engine::Timers& timers = engine::rt().timers();
  // Decoded a frame later: on the first screen this phase may come in the
  // first frame, before it is drawn.
  timers.performWithDelay(
      engine::kFrameMs,
      [this](const engine::TimerEvent&) {
        engine::Audio* audio = engine::rt().audio();
        if (!audio) return;
        // Loaded once and kept in jingle_, because destroy needs the handle to dispose of it.
        if (!jingle_) jingle_ = audio->loadSound(kJingle);
        if (jingle_) audio->play(jingle_);
      },
      1, lifetime());
  timers.performWithDelay(kSwapMs, [this](const engine::TimerEvent&) { swapPictures(); }, 1, lifetime());
  timers.performWithDelay(
      kLeaveMs,
      [](const engine::TimerEvent&) {
        engine::SceneOptions o;
        o.effect = "fade";
        o.time = 300;
        changeScene(kSeriesSplashScene, std::move(o));
      },
      1, lifetime());
}

// Hides "dragon1" and shows "dragon2". A picture absent from the layout is skipped, and the crowd
// sound plays all the same.
void WbwSplash::swapPictures() {
  for (const char* id : {"dragon1", "dragon2"}) {
    auto found = layer_ ? layer_->getItemById(id) : std::nullopt;
    if (found && found->item->pDisplayGroup) found->item->pDisplayGroup->isVisible = std::string(id) == "dragon2";
  }
  if (gSoundManager) gSoundManager->playFX(kCrowd);
}

void WbwSplash::destroy(engine::SceneEvent&) {
  if (layer_) layer_->destroy();
  layer_.reset();
  if (jingle_) {
    // The runtime or its audio may already be gone at shutdown; then only the handle is dropped.
    if (engine::hasRuntime() && engine::rt().audio()) engine::rt().audio()->dispose(jingle_);
    jingle_.reset();
  }
}

}  // namespace app
