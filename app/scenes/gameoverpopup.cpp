/*
 * Builds the panel shown over a finished game and offers two ways out of it, replay() and back().
 * create() copies the score and the game out of the event parameters, then hangs message, coin,
 * count and buttons on a panel that pops open. Both ways out share pLeaving, so the first press
 * wins. The callbacks hold a weak copy of alive_, which hide() drops, so late ones end without
 * touching the popup.
 */
#include "scenes/gameoverpopup.h"

#include <string>

#include "core/ads/adshook.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "core/scenechange.h"
#include "engine/easing.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace {

constexpr const char* kTag = "[GameOverPopup]";

void showBackButton(bool shown) {
  if (gBackButton && gBackButton->pDisplayGroup) gBackButton->pDisplayGroup->isVisible = shown;
}

}  // namespace

void GameOverPopup::create(engine::SceneEvent& e) {
  showBackButton(false);
  if (const int* score = e.params.find<int>("score")) pScore = *score;
  if (const GameRef* item = e.params.find<GameRef>("item")) pItem = *item;
  const std::string* message = e.params.find<std::string>("message");

  const engine::ContentArea& area = engine::rt().content();
  const float cx = area.width / 2, cy = area.height / 2;
  engine::Group* root = view();
  pVeil = newVeil(root, cx, cy, area.width, area.height, kVeilAlpha);
  pVeil->name = "veil";

  pPanel = engine::newGroup(root);
  engine::Group* panel = pPanel.get();
  panel->name = "panel";
  panel->x = cx;
  panel->y = cy;
  auto text = newAdvancedText(panel, message ? *message : std::string(), kFont, kMessageSize, 0, kMessageDy);
  text->name = "message";
  const engine::Color orange = hex2rgb("#ff8a00");
  text->setFillColor(orange.r, orange.g, orange.b);

  auto coin = engine::newImage(panel, kCoinImage, kCoinSize, kCoinSize);
  // Offsets count from the panel's own origin: the coin lands at -110 / 2 - 20 = -75, and a count
  // 60 wide at 20 + 30 = 50, so a longer score grows to the right, away from the coin.
  coin->x = -kCoinSize / 2 - 20;
  auto count = newAdvancedText(panel, std::to_string(pScore), kFont, kScoreSize);
  count->name = "score";
  count->setFillColor(orange.r, orange.g, orange.b);
  count->x = 20 + count->width() / 2;

  std::weak_ptr<int> alive = alive_;
  pBackControl = newElasticButton(panel, kBackImage, kControlWidth, kControlHeight, [this, alive] {
    if (!alive.expired()) back();
  });
  pBackControl->name = "back";
  pBackControl->x = -kControlDx;
  pBackControl->y = kControlDy;
  pReplayControl = newElasticButton(panel, kReplayImage, kControlWidth, kControlHeight, [this, alive] {
    if (!alive.expired()) replay();
  });
  pReplayControl->name = "replay";
  pReplayControl->x = kControlDx;
  pReplayControl->y = kControlDy;

  panel->xScale = panel->yScale = 0.0001f;
  engine::Tween pop;
  pop.set("xScale", 1).set("yScale", 1);
  pop.time = kPopMs;
  pop.easing = engine::easing::outBack;
  engine::rt().transitions().to(pPanel, pop);
}

void GameOverPopup::replay() {
  // Without an ads manager this returns before pLeaving is set, so the back control still works.
  if (pLeaving || !gAdsManager) return;
  pLeaving = true;
  std::weak_ptr<int> alive = alive_;
  const GameRef game = pItem;
  // The callback may run well after the press, so it carries its own copy of the game reference
  // and does not use this. Hiding the overlay drops alive_, but the check has been passed by then
  // and the game still starts.
  gAdsManager->show("interstitial", "startgame", [alive, game] {
    if (alive.expired()) return;
    // Hidden first: the game's own start must keep the tweens it begins.
    engine::rt().scenes().hideOverlay();
    // Asked here and not at the press, because the game can go in the meantime.
    if (PlayableGame* g = game.get())
      g->startGame(1);
    else
      engine::log(std::string(kTag) + " - Error: the game is gone; nothing to play again");
  });
}

void GameOverPopup::back() {
  if (pLeaving) return;
  pLeaving = true;
  engine::SceneOptions o;
  o.effect = "fade";
  o.time = kFadeMs;
  changeScene(kSubMenuScene, o);
}

void GameOverPopup::hide(engine::SceneEvent& e) {
  if (e.phase == "will") {
    alive_.reset();
    // The pop-in tween may still be running if the popup is left within its 500 ms.
    if (engine::Group* panel = pPanel.get()) engine::rt().transitions().cancel(panel);
    return;
  }
  if (e.phase == "did") showBackButton(true);
}

// Covers a scene destroyed without having been hidden; a second reset does nothing.
void GameOverPopup::destroy(engine::SceneEvent&) { alive_.reset(); }

}  // namespace app
