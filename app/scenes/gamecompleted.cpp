/*
 * Runs the overlay from the end of a game to the next screen. create picks win or defeat from the
 * parameters and lays out the moving parts at their starting places; show then starts the tweens
 * and timers that bring in the cloud, the sticker tray if there is one, and the panel with the
 * back and replay controls. The handlers that lead on share pLeaving, so the first to act shuts
 * out the others. Callbacks that use this object first check a weak pointer to alive_, which
 * endShowing drops.
 */
#include "scenes/gamecompleted.h"

#include <map>

#include "core/ads/adshook.h"
#include "core/config.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/libs/contentbounds.h"
#include "core/libs/localize.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "core/libs/particledesigner.h"
#include "core/libs/random.h"
#include "core/libs/xmlparser.h"
#include "core/scenechange.h"
#include "core/soundmanager.h"
#include "core/usersmanagement/progressmanager.h"
#include "engine/easing.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/timers.h"
#include "engine/transitions.h"

namespace app {
namespace {

const char* kTag = "[GameCompleted]";

struct CatalogueSticker {
  std::string file;
  float width = 0, height = 0;
};

// The catalogue's stickers by id (a lone one included); the page
// backgrounds are not stickers.
std::map<std::string, CatalogueSticker> readStickerCatalogue() {
  std::map<std::string, CatalogueSticker> out;
  auto root = newParser().loadFile(kStickerCatalogue);
  const XmlElement* catalogue = root ? root->child("stickers") : nullptr;
  if (!catalogue) {
    engine::log(std::string(kTag) + " - Error: no sticker catalogue in " + kStickerCatalogue);
    return out;
  }
  for (const XmlElement* item : catalogue->children("item")) {
    auto id = item->attr("id");
    if (!id) continue;
    // Assignment overwrites, so of two entries with the same id the later one counts.
    out[std::string(*id)] = {std::string(item->text()), contentSizeOr(*item, "width", 0, kTag),
                             contentSizeOr(*item, "height", 0, kTag)};
  }
  return out;
}

engine::SceneOptions fade(double ms) {
  engine::SceneOptions o;
  o.effect = "fade";
  o.time = ms;
  return o;
}

// One line of the cheer, fitted to its box, in a warm orange that reads
// on the white cloud.
void addCheerLine(engine::Group* parent, const std::string& text, float y) {
  AdvancedTextOptions o;
  o.text = text;
  o.font = GameCompleted::kTextFont;
  o.fontSize = GameCompleted::kTextSize;
  o.width = GameCompleted::kTextBoxWidth;
  o.height = GameCompleted::kTextBoxHeight;
  o.align = engine::TextAlign::Center;
  o.parent = parent;
  o.y = y;
  const engine::Color c = hex2rgb("#ff8a00");
  newAdvancedText(std::move(o))->setFillColor(c.r, c.g, c.b);
}

}  // namespace

// A height of 270 keeps scale 1, and 500 gives 0.5. Just above the limit the drawn height steps
// down from 270 to 250. The division is reached only above 270, so a height of 0 gives 1.
float GameCompleted::stickerFinalScale(float height) {
  return height > kStickerMaxHeight ? kStickerFitHeight / height : 1.f;
}

GameCompleted::GameCompleted() = default;
GameCompleted::~GameCompleted() = default;

void GameCompleted::create(engine::SceneEvent& e) {
  // The panel has its own back control; the shared button stays hidden until the "did" phase of
  // hide.
  if (gBackButton && gBackButton->pDisplayGroup) gBackButton->pDisplayGroup->isVisible = false;
  if (gLocalize && gConfig) gLocalize->setLanguage(gConfig->getLanguage());

  if (const GameRef* game = e.params.find<GameRef>("gameitem")) pGameItem = *game;
  const CompletionData* data = e.params.find<CompletionData>("data");
  pDefeat = data && data->defeat;

  const engine::ContentArea& area = engine::rt().content();
  const float cx = area.width / 2, cy = area.height / 2, bottom = area.height;
  engine::Group* root = view();

  // The order of creation sets the layers: veil, confetti, panel, cloud and, for an awarded
  // sticker, the tray on top.
  pVeil = newVeil(root, cx, cy, area.width, area.height, kVeilAlpha);
  pVeil->name = "veil";

  pConfettiLayer = engine::newGroup(root);
  pConfettiLayer->name = "confetti";
  pConfetti.attach(pConfettiLayer, area.width);

  buildPanel(cx, cy, bottom);
  buildBigCloud(cx, cy);

  // A defeat gets no tray, no sticker and no opening confetti.
  if (pDefeat) return;
  // The progress store decided the award before it recorded the completion.
  const std::map<std::string, CatalogueSticker> catalogue = readStickerCatalogue();
  const std::string* awarded = e.params.find<std::string>("sticker");
  if (awarded) {
    auto it = catalogue.find(*awarded);
    if (it != catalogue.end()) {
      pStickerId = *awarded;
      buildTray(cx, bottom);
      engine::Group* tray = pStickerTray.get();
      const CatalogueSticker& s = it->second;
      pStickerScale = stickerFinalScale(s.height);
      pSticker = engine::newImage(tray, kStickerFolder + s.file, s.width, s.height);
      pSticker->name = "sticker";
      pSticker->x = kStickerX;
      // Puts the lower edge 50 above the tray's centre at the final scale, not the present one. A
      // height of 200 gives y -150; 400 is scaled by 0.625 to 250 and gives -175.
      pSticker->y = -kStickerLift - s.height * pStickerScale / 2;
      pSticker->xScale = pSticker->yScale = 0.0001f;
      pSticker->isVisible = false;
    } else {
      // A game may have no sticker of its own; the overlay then shows none.
      engine::log(std::string(kTag) + " - No sticker in the catalogue for: " + *awarded);
    }
  }
  for (int i = 0; i < kFirstConfetti; ++i) pConfetti.addPiece();
}

void GameCompleted::buildPanel(float cx, float cy, float bottom) {
  pPlayAgainPanel = engine::newGroup(view());
  engine::Group* panel = pPlayAgainPanel.get();
  panel->name = "playagain";
  panel->x = cx + kPanelDx;
  // The centre starts half the panel's height, 149, below the bottom edge, so the panel is just
  // out of sight until raisePanel moves it to pPanelShownY.
  panel->y = bottom + kPanelHeight / 2;
  pPanelShownY = cy + kPanelShownDy;
  engine::newImage(panel, kPanelImage, kPanelWidth, kPanelHeight);

  std::weak_ptr<int> alive = alive_;
  // Without a shared back button the tap returns before pLeaving is set, so replay still works.
  pBackControl = newElasticButton(panel, kBackImage, kControlWidth, kControlHeight, [this, alive] {
    if (alive.expired() || pLeaving || !gBackButton) return;
    pLeaving = true;
    gBackButton->doAction();
  });
  pBackControl->name = "back";
  pBackControl->x = -kControlDx;
  pReplayControl = newElasticButton(panel, kReplayImage, kControlWidth, kControlHeight, [this, alive] {
    if (!alive.expired()) restartGame(1);
  });
  pReplayControl->name = "replay";
  pReplayControl->x = kControlDx;
}

void GameCompleted::buildBigCloud(float cx, float cy) {
  pBigCloud = engine::newGroup(view());
  engine::Group* cloud = pBigCloud.get();
  cloud->name = "bigcloud";
  cloud->x = cx;
  cloud->y = cy - kBigCloudAbove;
  cloud->xScale = cloud->yScale = 0.0001f;
  engine::newImage(cloud, kBigCloudImage, kBigCloudWidth, kBigCloudHeight);

  SpineOptions o;
  // The character follows the last submenu opened; with none remembered the file is
  // "submenuquibb.json".
  o.skeletonFile = std::string(kCharacterFolder) + "submenu" + gLastSubmenu.value_or(kDefaultCharacter) + ".json";
  o.imagesPath = kCharacterFolder;
  o.parent = cloud;
  o.x = pDefeat ? 0 : kCharacterWinX;
  o.y = kCharacterY;
  pCharacter = newSpineObject(o);  // a missing skeleton is logged; the cloud stays empty
  if (SpineObject* character = pCharacter.get()) {
    character->name = "character";
    // Upright (its y axis points up) and mirrored.
    character->xScale = -kCharacterScale;
    character->yScale = -kCharacterScale;
    character->setAnimation(0, pDefeat ? "wrong" : "ok", true);
  }
  if (pDefeat) return;

  pTextGroup = engine::newGroup(cloud);
  engine::Group* texts = pTextGroup.get();
  texts->name = "welldone";
  texts->x = kTextX;
  // The tilt is on the group, so both lines turn about one centre and stay parallel.
  texts->rotation = kTextRotation;
  addCheerLine(texts, tr("WELL"), -kTextLineDy);
  addCheerLine(texts, tr("DONE!"), kTextLineDy);
}

void GameCompleted::buildTray(float cx, float bottom) {
  pStickerTray = engine::newGroup(view());
  engine::Group* tray = pStickerTray.get();
  tray->name = "stickertray";
  tray->x = cx + kTrayDx;
  tray->y = bottom + kTrayHeight;
  pTrayShownY = bottom - kTrayShownAboveBottom;
  engine::newImage(tray, kTrayImage, kTrayWidth, kTrayHeight);
  auto album = engine::newImage(tray, kAlbumImage, kAlbumWidth, kAlbumHeight);
  album->x = kAlbumX;
  album->y = kAlbumY;
  std::weak_ptr<int> alive = alive_;
  // The tap is consumed even while onStickerTap still ignores it, so it doesn't reach what lies
  // beneath.
  tray->addEventListener("tap", [this, alive](engine::Event&) {
    if (!alive.expired()) onStickerTap();
    return true;
  });
}

void GameCompleted::show(engine::SceneEvent& e) {
  if (e.phase == "will") {
    std::weak_ptr<int> alive = alive_;
    // A non-zero id means the listener is already on; a second one would step the confetti twice a
    // frame. The listener returns false so that others still get the event.
    if (!frameListener_)
      frameListener_ = engine::rt().addEventListener("enterFrame", [this, alive](engine::Event&) {
        if (!alive.expired()) pConfetti.step(!pDefeat);
        return false;
      });
    return;
  }
  if (e.phase != "did") return;
  if (pDefeat) {
    if (gSoundManager) gSoundManager->stopMusic();
    startDefeat();
  } else {
    if (gSoundManager) gSoundManager->playMusic("endgame", SoundManager::kLoopForever);
    startVictory();
  }
}

// The cloud grows from 200 to 1200 ms. Without a tray the panel starts to rise at 2500. With one,
// the tray rises at 2500 and the sticker grows from 3200 to 3950; the panel has no time of its own
// then but follows the end of that growth.
void GameCompleted::startVictory() {
  engine::Tween grow;
  grow.set("xScale", 1).set("yScale", 1);
  grow.delay = kCloudDelayMs;
  grow.time = kCloudGrowMs;
  grow.easing = engine::easing::outElastic;
  // Played from onStart rather than at once, so the crowd is heard when the delay is over and the
  // cloud begins to grow.
  grow.onStart = [](engine::DisplayObject*) {
    if (gSoundManager) gSoundManager->playFX(kCrowdSound);
  };
  engine::rt().transitions().to(pBigCloud, std::move(grow));

  if (!pStickerTray) {
    if (gSoundManager) gSoundManager->directPlayVoiceOff("game_ok" + std::to_string(randomInt(1, 4)) + ".mp3");
    raisePanel(kPanelDelayMs);
    return;
  }
  std::weak_ptr<int> alive = alive_;
  engine::Timers& timers = engine::rt().timers();
  timers.performWithDelay(
      kTrayAtMs,
      [this, alive](const engine::TimerEvent&) {
        if (alive.expired()) return;
        engine::Tween rise;
        rise.set("y", pTrayShownY);
        rise.time = kRiseMs;
        rise.easing = engine::easing::outQuad;
        engine::rt().transitions().to(pStickerTray, std::move(rise));
        if (gSoundManager)
          gSoundManager->directPlayVoiceOff("givesticker" + std::to_string(randomInt(1, 4)) + ".mp3");
      },
      1, engine::Lifetime(alive_));
  // The tray rises for 300 ms of these 700, so it has stood still for about 400 when the sticker
  // appears.
  timers.performWithDelay(
      kTrayAtMs + kStickerAfterTrayMs,
      [this, alive](const engine::TimerEvent&) {
        if (!alive.expired()) growSticker();
      },
      1, engine::Lifetime(alive_));
}

void GameCompleted::growSticker() {
  engine::Image* sticker = pSticker.get();
  engine::Group* tray = pStickerTray.get();
  if (!sticker || !tray) return;
  sticker->isVisible = true;
  particledesigner::ParticleEffect stars = particledesigner::newEmitter(tray, kStarsFile);
  if (stars) stars->y = sticker->y;
  if (gSoundManager) gSoundManager->playFX(kStickerSound);
  // Set as the growth starts, not when it ends: a tap during the 750 ms already opens the album.
  pStickerTappable = true;

  std::weak_ptr<int> alive = alive_;
  engine::Tween grow;
  grow.set("xScale", pStickerScale).set("yScale", pStickerScale);
  grow.time = kStickerGrowMs;
  grow.easing = engine::easing::outElastic;
  grow.onComplete = [this, alive](engine::DisplayObject*) {
    if (alive.expired()) return;
    // Started only when the growth is over, because both tweens drive the same scales. A sticker
    // of final scale 0.5 swings between 0.5 and 0.45 until hide cancels the tweens.
    engine::Tween pulse;
    pulse.set("xScale", pStickerScale * 0.9f).set("yScale", pStickerScale * 0.9f);
    pulse.time = kPulseMs;
    pulse.transitionBack = true;
    pulse.iterations = -1;
    engine::rt().transitions().to(pSticker, std::move(pulse));
    raisePanel(0);
  };
  engine::rt().transitions().to(pSticker, std::move(grow));
}

// The voice waits for the cloud to finish, about 1200 ms in, so it follows the losing sound
// instead of starting with it. The panel runs on its own delay and does not depend on either.
void GameCompleted::startDefeat() {
  if (gSoundManager) gSoundManager->playFX(kLoseSound);
  std::weak_ptr<int> alive = alive_;
  engine::Tween grow;
  grow.set("xScale", 1).set("yScale", 1);
  grow.delay = kCloudDelayMs;
  grow.time = kCloudGrowMs;
  grow.easing = engine::easing::outElastic;
  grow.onComplete = [alive](engine::DisplayObject*) {
    if (!alive.expired() && gSoundManager) gSoundManager->directPlayVoiceOff("gamebetter.mp3");
  };
  engine::rt().transitions().to(pBigCloud, std::move(grow));
  raisePanel(kPanelDelayMs);
}

// The delay counts from this call: 2500 ms from the start of a defeat or of a win without a tray,
// 0 once a sticker has grown.
void GameCompleted::raisePanel(double delayMs) {
  engine::Tween rise;
  rise.set("y", pPanelShownY);
  rise.delay = delayMs;
  rise.time = kRiseMs;
  rise.easing = engine::easing::outQuad;
  engine::rt().transitions().to(pPlayAgainPanel, std::move(rise));
}

// pLeaving is set before the advertisement is asked for, so a second tap while it is open does
// nothing. Without an ads hook the method returns with pLeaving still false, and the other
// controls keep working.
void GameCompleted::restartGame(int level) {
  if (pLeaving || !gAdsManager) return;
  pLeaving = true;
  std::weak_ptr<int> alive = alive_;
  // Copied because the overlay is gone by the time startGame runs: the callback captures no this
  // and uses its own game and level after hideOverlay.
  const GameRef game = pGameItem;
  gAdsManager->show("interstitial", "startgame", [alive, game, level] {
    // An advertisement may have stayed open while the overlay went.
    if (alive.expired()) return;
    // Hidden first: hiding cancels every running tween, and the game's own
    // start must keep its tweens. The overlay is gone after this line.
    engine::rt().scenes().hideOverlay();
    if (PlayableGame* g = game.get())
      g->startGame(level);
    else
      engine::log(std::string(kTag) + " - Error: the game is gone; nothing to play again");
  });
}

void GameCompleted::onStickerTap() {
  if (!pStickerTappable || pLeaving) return;
  // Set before the scene change, so a second tap during the 300 ms fade can't ask for another.
  pLeaving = true;
  if (gSoundManager) gSoundManager->playFX("tap");
  changeScene(kAlbumScene, fade(kFadeMs));
}

// The id is cleared even when there is no runtime to remove the listener from, so a repeated call
// does nothing.
void GameCompleted::stopFrameStep() {
  if (frameListener_ && engine::hasRuntime()) engine::rt().removeEventListener(frameListener_);
  frameListener_ = 0;
}

// Called from both hide and destroy, so each step must bear repeating. alive_ is not made again
// afterwards: callbacks set up by a later show would find it expired, so one object serves one
// showing.
void GameCompleted::endShowing() {
  stopFrameStep();
  alive_.reset();
  if (SpineObject* character = pCharacter.get()) character->removeSelf();
  pCharacter.reset();
}

void GameCompleted::hide(engine::SceneEvent& e) {
  if (e.phase == "will") {
    // Comes before cancelAll, so that alive_ is already dropped while the tweens are being
    // stopped.
    endShowing();
    engine::rt().transitions().cancelAll();
    return;
  }
  if (e.phase == "did" && gBackButton && gBackButton->pDisplayGroup) gBackButton->pDisplayGroup->isVisible = true;
}

void GameCompleted::destroy(engine::SceneEvent&) {
  // Does its work only if destroy comes without a hide before it; otherwise there is nothing left
  // to end. The confetti is cleared here and not in hide, so the pieces stay in place while the
  // overlay goes.
  endShowing();
  pConfetti.clear();
}

}  // namespace app
