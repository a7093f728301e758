/*
 * Runs a timed splash whose way to the main menu goes through leave(). create() builds the layer,
 * finds the clouds and the logo, and shrinks the logo almost to nothing; show() starts the sounds,
 * the logo's delayed pop and the ten-second wait. A tap or the end of that wait calls leave(),
 * which changes the scene after one more second. pending_ holds whichever of these two timers is
 * running, so starting one cancels the other. hide() and destroy() stop the timers and the cloud
 * drift.
 */
#include "scenes/licensesplash.h"

#include "config.h"
#include "core/booksystem/sceneitems/elasticbuttonitem.h"
#include "core/booksystem/scenelayer.h"
#include "core/config.h"
#include "core/globals.h"
#include "core/libs/localize.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "core/libs/navigationbuttons/optionsmenu.h"
#include "core/libs/random.h"
#include "core/scenechange.h"
#include "core/soundmanager.h"
#include "engine/easing.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"
#include "scenes/parentalgate.h"

namespace app {

LicenseSplash::LicenseSplash() = default;
// The header only declares the layer, menu and gate types; their unique_ptr members need the full
// types here to delete them.
LicenseSplash::~LicenseSplash() = default;

void LicenseSplash::create(engine::SceneEvent&) {
  if (gLocalize && gConfig) gLocalize->setLanguage(gConfig->getLanguage());
  engine::Group* view = this->view();
  const engine::ContentArea& area = engine::rt().content();

  // Behind the layer: the pictures above let taps through to it.
  tapSurface_ = engine::newRect(view, area.width / 2, area.height / 2, area.width, area.height);
  tapSurface_->name = "tapsurface";
  tapSurface_->isVisible = false;
  // Needed because the rectangle is invisible: without it, it would get no touches.
  tapSurface_->isHitTestable = true;
  tapSurface_->addEventListener("touch", [](engine::Event&) { return true; });
  tapSurface_->addEventListener("tap", [this](engine::Event&) {
    leave();
    return true;
  });

  auto layer = std::make_unique<SceneLayer>(this);
  engine::Group* group = layer->buildFromFile(kLayoutFile, kResourcePath, "mainmenu");
  if (!group) {
    engine::log("[License Splash] - Error: Login XML file doesn't exist");
    return;
  }
  // Kept only after a successful build. While layer_ is null, show() skips its "did" work, so no
  // sound and no timer starts, and a tap on the surface is what leads on.
  layer_ = std::move(layer);

  for (const char* id : {"cloud1", "cloud2"}) {
    auto found = layer_->getItemById(id);
    if (found && found->item->pDisplayGroup) clouds_.push_back({found->item->pDisplayGroup, -1});
  }
  if (auto found = layer_->getItemById("logo"); found && found->item->pDisplayGroup) {
    logo_ = found->item->pDisplayGroup;
    logo_->xScale = logo_->yScale = 0.0001f;
  }

  gate_ = ParentalGate::create(group);

  auto* privacy = layer_->getItem<ElasticButtonItem>("privacypolicy");
  // A missing configuration counts as OEM, so the link is hidden when the platform is unknown.
  const bool oem = !gConfig || gConfig->pPlatform == "OEM";
  if (privacy && oem) {
    if (privacy->pDisplayGroup) privacy->pDisplayGroup->isVisible = false;
  } else if (privacy) {
    privacy->setCallback([this] { onPrivacyPolicy(); });
  }

  view->insert(group->shared_from_this());
  optionsMenu_ =
      std::make_unique<OptionsMenu>(view, OptionsMenu::standardEntries(), OptionsMenu::FoldCallback{}, "down");
  if (gBackButton && gBackButton->pDisplayGroup) gBackButton->pDisplayGroup->isVisible = false;
  if (gate_ && gate_->pDisplayGroup) gate_->pDisplayGroup->toFront();
  startDrift();
}

void LicenseSplash::show(engine::SceneEvent& e) {
  if (e.phase == "will") {
    engine::rt().scenes().removeHidden();
    // Shown again without being rebuilt: the splash starts over.
    leaving_ = false;
    startDrift();
    return;
  }
  if (e.phase != "did" || !layer_) return;
  if (gSoundManager) {
    gSoundManager->directPlayVoiceOff("app_intro.mp3");
    gSoundManager->playMusic("splash", 1);
  }
  // The delay is a timer rather than the tween's: the screen left behind
  // is destroyed right after this phase and cancels every running tween.
  if (logoTimer_) engine::rt().timers().cancel(logoTimer_);
  logoTimer_ = engine::rt().timers().performWithDelay(
      kLogoDelayMs,
      [this](const engine::TimerEvent&) {
        // The timer has fired, so its handle is cleared first; a later cancelLogo() then has
        // nothing to cancel.
        logoTimer_ = {};
        if (!logo_) return;
        engine::Tween t;
        t.set("xScale", 1).set("yScale", 1);
        t.time = 1000;
        t.easing = engine::easing::outElastic;
        engine::rt().transitions().to(logo_, std::move(t));
      },
      1, lifetime());
  cancelPending();
  pending_ = engine::rt().timers().performWithDelay(
      kLeaveTimerMs,
      [this](const engine::TimerEvent&) {
        pending_ = {};
        leave();
      },
      1, lifetime());
}

// Only the first call counts, until show() or onPrivacyPolicy() clears leaving_. A tap 3 s after
// the show replaces the ten-second timer and the menu follows at 4 s; without a tap it follows at
// 10 + 1 = 11 s.
void LicenseSplash::leave() {
  if (leaving_) return;
  leaving_ = true;
  cancelPending();
  pending_ = engine::rt().timers().performWithDelay(
      kLeaveDelayMs,
      [this](const engine::TimerEvent&) {
        pending_ = {};
        engine::SceneOptions o;
        o.effect = "fade";
        o.time = 300;
        changeScene("scenes.mainmenu", std::move(o));
      },
      1, lifetime());
}

void LicenseSplash::onPrivacyPolicy() {
  // The splash waits while the gate is open, until the child taps it; a
  // leave already under way is called off and may start again.
  cancelPending();
  leaving_ = false;
  if (gate_) gate_->openOutsidePage(buildSettings().makerWebsite + kPrivacyPolicyPage);
}

void LicenseSplash::hide(engine::SceneEvent& e) {
  if (e.phase != "will") return;
  // Not limited to the splash: tweens that other code has running end too.
  engine::rt().transitions().cancelAll();
  cancelPending();
  cancelLogo();
  stopDrift();
}

// Repeats the stops of hide() for a scene destroyed without being hidden. The gate was created on
// the layer's group, so it is taken down before the layer.
void LicenseSplash::destroy(engine::SceneEvent&) {
  cancelPending();
  cancelLogo();
  stopDrift();
  optionsMenu_.reset();
  if (gate_) gate_->destroy();
  gate_.reset();
  if (layer_) layer_->destroy();
  layer_.reset();
}

void LicenseSplash::cancelPending() {
  // Teardown may come after the runtime has gone, and then there is no timer service to ask.
  if (!engine::hasRuntime()) return;
  if (pending_) engine::rt().timers().cancel(pending_);
  pending_ = {};
}

void LicenseSplash::cancelLogo() {
  if (logoTimer_ && engine::hasRuntime()) engine::rt().timers().cancel(logoTimer_);
  logoTimer_ = {};
}

void LicenseSplash::startDrift() {
  // Both create() and show() call this; a second listener would move the clouds twice a frame.
  if (frameListener_ || clouds_.empty()) return;
  // The listener holds a bare this, so stopDrift() has to run before the scene goes.
  frameListener_ = engine::rt().addEventListener("enterFrame", [this](engine::Event&) {
    drift();
    return false;
  });
}

void LicenseSplash::stopDrift() {
  if (frameListener_ && engine::hasRuntime()) engine::rt().removeEventListener(frameListener_);
  frameListener_ = 0;
}

void LicenseSplash::drift() {
  for (Cloud& c : clouds_) {
    engine::Group* g = c.group.get();
    if (!g) continue;
    // A negative speed means not drawn yet, and a drawn one is 0 or more, so it is kept. A draw of
    // 75 gives 75 / 750 = 0.1 unit a frame, or about 14200 frames from -50 to 1370; a draw of 0
    // leaves the cloud still.
    if (c.speed < 0) c.speed = float(randomInt(0, 100)) / 750.f;
    g->x += c.speed;
    if (g->x > kCloudWrapX) g->x = kCloudRestartX;
  }
}

}  // namespace app
