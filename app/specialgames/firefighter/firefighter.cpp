/*
 * Fires appear on a chain of one-shot timers, and a frame listener runs play between them.
 * generateNewFire picks a growth rate, createFire finds a free point, and createFireAt builds the
 * fire and pops it up to half size. On each frame, step moves the clouds, carries nozzle, water
 * and reach along with the hose, then shrinks or grows each fire and checks for the end. Touches
 * on the hose reach play through pHose's position and pWater's alpha, both of which step reads.
 * pGameOver stops step, dragging and new fires, while a last timer clears the street and calls
 * endGame.
 */
#include "specialgames/firefighter/firefighter.h"

#include <algorithm>
#include <string>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/libs/tablehelper.h"
#include "core/soundmanager.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {
namespace {

std::string file(const char* name) { return std::string(Firefighter::kFolder) + name; }

// Accepts null, so callers can pass a skeleton that was not created. A scale of 0.5 gives xScale
// 0.5 and yScale -0.5.
void setScale(engine::DisplayObject* o, double scale) {
  if (!o) return;
  // Skeletons stand upright with the vertical scale negated.
  o->xScale = static_cast<float>(scale);
  o->yScale = -static_cast<float>(scale);
}

}  // namespace

// The id must match a row of kStandaloneGames, because the result is dereferenced at once.
Firefighter::Firefighter() : StandaloneGame(*standaloneGame("firefighter")) {}
Firefighter::~Firefighter() {
  removeFrameHandler();
  for (Fire& fire : pFires) fire.sound.stop();
}

// The street's origin is the content centre, so the bottom edge lies half the height below it: 384
// for a height of 768.
float Firefighter::bottomEdge() const { return engine::rt().content().height / 2; }

// Creation order is drawing order here: the clouds come before the buildings and so pass behind
// them, and the hose comes after both.
void Firefighter::buildScreen(engine::SceneEvent&) {
  const engine::ContentArea& area = engine::rt().content();
  engine::Group* root = view();
  pStreet = engine::newGroup(root);
  engine::Group* street = pStreet.get();
  street->name = "street";
  street->x = area.width / 2;
  street->y = area.height / 2;

  engine::newImage(street, file("background.jpg"), kPictureWidth, kPictureHeight)->name = "background";
  pCloud1 = engine::newImage(street, file("cloud1.png"), 300, 86);
  pCloud1->name = "cloud1";
  pCloud1->x = -470;
  pCloud1->y = -220;
  pCloud2 = engine::newImage(street, file("cloud2.png"), 279, 59);
  pCloud2->name = "cloud2";
  pCloud2->x = 370;
  pCloud2->y = -290;
  engine::newImage(street, file("buildings.png"), kPictureWidth, kPictureHeight)->name = "buildings";

  pHose = engine::newImage(street, file("hose.png"), kHoseWidth, kHoseHeight);
  pHose->name = "hose";
  // With the anchor at the bottom, y is the hose's lower end and a larger yScale stretches it
  // upwards only.
  pHose->anchorY = 1;
  pHose->y = kHoseBottomDy;

  SpineOptions water;
  water.skeletonFile = file("hosewater.json");
  water.imagesPath = kFolder;
  water.parent = street;
  pWater = newSpineObject(water);
  if (SpineObject* w = pWater.get()) {
    w->name = "water";
    // Alpha 0 does more than hide the water: step takes any alpha above 0 as spraying.
    w->alpha = 0;
    setScale(w, kHiddenScale);
  }

  pNozzle = engine::newImage(street, file("hosepin.png"), kNozzleWidth, kNozzleHeight);
  pNozzle->name = "nozzle";
  // Never drawn; it is the area step tests against each fire's skeleton. step also places it, so
  // its position here does not matter.
  pReach = engine::newRect(street, 0, 0, kReachWidth, kReachHeight);
  pReach->name = "reach";
  pReach->isVisible = false;

  // The weak token lets the listener do nothing once the screen's lifetime has ended, even if it
  // is still called.
  std::weak_ptr<const void> token = screenToken();
  frameListener_ = engine::rt().addEventListener("enterFrame", [this, token](engine::Event&) {
    if (!token.expired()) step();
    return false;
  });
  step();  // the nozzle and the water at the hose's top from the first frame
}

// The hose can be dragged only from here on, although it exists since buildScreen. The
// hoseListener_ test keeps a second show from adding a second listener, which would handle each
// touch twice.
void Firefighter::show(engine::SceneEvent& e) {
  StandaloneGame::show(e);
  if (e.phase != "will" || isLeaving() || hoseListener_ || !pHose) return;
  std::weak_ptr<const void> token = screenToken();
  hoseListener_ = pHose->addEventListener("touch", [this, token](engine::Event& ev) {
    return !token.expired() && onDragHose(ev);
  });
}

void Firefighter::startPlay() {
  if (isLeaving() || pGameOver) return;
  auto& timers = engine::rt().timers();
  // Cancelling first keeps a single chain of fires; two chains would double the rate at which they
  // break out.
  timers.cancel(pFireTimer);
  pFireTimer = timers.performWithDelay(
      kFirstFireMs, [this](const engine::TimerEvent&) { generateNewFire(); }, 1, screenLifetime());

  destroyHint();
  const float x = pHose ? pHose->x : 0, bottom = pHose ? pHose->y : kHoseBottomDy;
  instructions::DragParams hint;
  // The hint moves from 150 to 50 units left of the hose's x, level with the top of the
  // unstretched hose.
  hint.from = instructions::HintPoint(x - 150, bottom - kHoseHeight);
  hint.to = engine::Point{x - 50, bottom - kHoseHeight};
  hint.duration = 500;
  hint.backvisible = true;
  hint.parent = pStreet.get();
  pDragHint = instructions::newDrag(hint);
  if (pDragHint) pDragHint->startAnimation();
}

// Each run schedules the next one, so the chain ends by itself when a run finds the game over or
// the screen leaving. With all points busy createFire adds nothing, but the chain goes on.
void Firefighter::generateNewFire() {
  if (pGameOver || isLeaving()) return;
  const int k = pDraw(1, 30);
  // A draw of 1 gives 0.0051 a frame and a draw of 30 gives 0.008. At 0.008 a fire of full scale 1
  // needs 63 frames to grow from its half size of 0.5.
  createFire(static_cast<float>(k + 50) / 10000.f);
  const int j = pDraw(1, 2000);
  pFireTimer = engine::rt().timers().performWithDelay(
      1000 + j, [this](const engine::TimerEvent&) { generateNewFire(); }, 1, screenLifetime());
}

bool Firefighter::createFire(float growth) {
  for (int point : unsortedTable(static_cast<int>(kFirePoints.size()), false, pDraw))
    if (!pBusy[static_cast<size_t>(point - 1)]) return createFireAt(point, growth);
  return false;
}

// Points count from 1 while pBusy and kFirePoints count from 0, hence the point - 1. The checks
// come before anything is created, so a refused call leaves no trace.
bool Firefighter::createFireAt(int point, float growth) {
  engine::Group* street = pStreet.get();
  if (!street || point < 1 || point > static_cast<int>(kFirePoints.size())) return false;
  if (pBusy[static_cast<size_t>(point - 1)]) return false;
  const FirePoint& at = kFirePoints[static_cast<size_t>(point - 1)];

  Fire fire;
  fire.point = point;
  fire.fullScale = at.scale;
  fire.group = engine::newGroup(street);
  engine::Group* group = fire.group.get();
  group->name = "fire" + std::to_string(point);
  group->x = at.x;
  group->y = at.y;
  particledesigner::ParticleEffect smoke = particledesigner::newEmitter(group, file("smoke.json"), nullptr, true, kFolder);
  if (smoke) smoke->y = kSmokeDy * at.scale;
  SpineOptions skeleton;
  skeleton.skeletonFile = file("fire.json");
  skeleton.imagesPath = kFolder;
  skeleton.parent = group;
  fire.skeleton = newSpineObject(skeleton);
  setScale(fire.skeleton.get(), fire.scale);
  // Marked busy until destroyFire clears it, which keeps at most one fire at a point. The tween's
  // completion below relies on that.
  pBusy[static_cast<size_t>(point - 1)] = true;
  fire.sound.play(file("fire.mp3"), SoundManager::kLoopForever);
  pFires.push_back(std::move(fire));

  if (pFires.back().skeleton) {
    // Pops up to half the full scale, so a point of scale 0.9 reaches 0.45. The negated yScale
    // matches setScale.
    engine::Tween pop;
    pop.set("xScale", at.scale / 2).set("yScale", -at.scale / 2);
    pop.time = kPopMs;
    pop.owner = screenLifetime();
    // Looks the fire up by its point because elements of pFires move when others are added or
    // erased, so a reference kept from here could go stale. Setting growth only now keeps step
    // from growing the fire while the tween is running.
    pop.onComplete = [this, point, growth](engine::DisplayObject*) {
      for (Fire& f : pFires)
        if (f.point == point) {
          f.scale = f.fullScale / 2;
          f.growth = growth;
        }
    };
    engine::rt().transitions().to(pFires.back().skeleton, std::move(pop));
  }

  // The new group was added in front of everything on the street, so hose, water and nozzle are
  // raised again, in that order, which leaves the nozzle on top.
  for (engine::DisplayObject* o : {static_cast<engine::DisplayObject*>(pHose.get()),
                                   static_cast<engine::DisplayObject*>(pWater.get()),
                                   static_cast<engine::DisplayObject*>(pNozzle.get())})
    if (o) o->toFront();
  if (pDragHint && pDragHint->pDisplayGroup) pDragHint->pDisplayGroup->toFront();
  return true;
}

// The fire is moved out of the list before its parts are taken down, so pFires no longer holds it
// while that happens. Later fires shift down by one index, which callers looping over pFires must
// allow for.
void Firefighter::destroyFire(size_t index) {
  if (index >= pFires.size()) return;
  Fire fire = std::move(pFires[index]);
  pFires.erase(pFires.begin() + static_cast<std::ptrdiff_t>(index));
  // The pop-up tween may still be running, and it must not go on scaling a skeleton that is about
  // to be removed.
  if (engine::hasRuntime() && fire.skeleton) engine::rt().transitions().cancel(fire.skeleton.get());
  pBusy[static_cast<size_t>(fire.point - 1)] = false;
  fire.sound.stop();
  if (SpineObject* s = fire.skeleton.get()) s->removeSelf();
  if (engine::Group* g = fire.group.get()) g->removeSelf();
}

// Goes from the back so that no remaining element has to shift.
void Firefighter::removeAllFires() {
  while (!pFires.empty()) destroyFire(pFires.size() - 1);
}

void Firefighter::step() {
  if (pGameOver) return;
  const engine::ContentArea& area = engine::rt().content();
  for (engine::Image* cloud : {pCloud1.get(), pCloud2.get()}) {
    if (!cloud) continue;
    // In street units: the visible area runs from -width/2 + C to width/2 - C.
    cloud->x += kCloudSpeed;
    const float half = cloud->width() / 2;
    // A cloud wraps only when wholly out of sight on the right, and starts again just as far out
    // on the left. For a width of 1024, a correction of 0 and a cloud 300 wide, it passes 662 and
    // returns to -662.
    if (cloud->x > area.width / 2 - gWideScreenCorrection + half) cloud->x = -area.width / 2 + gWideScreenCorrection - half;
  }

  engine::Image* hose = pHose.get();
  if (hose) {
    // y is the hose's bottom, so the top follows the stretch: at y 500 and yScale 1 it is 110, and
    // the reach is then placed at y -40.
    const float top = hose->y - kHoseHeight * hose->yScale;
    if (engine::Image* nozzle = pNozzle.get()) {
      nozzle->x = hose->x + kNozzleDx;
      nozzle->y = top;
    }
    if (SpineObject* water = pWater.get()) {
      water->x = hose->x + kNozzleDx;
      water->y = top;
    }
    if (engine::Rect* reach = pReach.get()) {
      reach->x = hose->x + kNozzleDx + kReachDx;
      reach->y = top + kReachDy;
    }
  }

  // Positions as the list held them at the start of the frame: a fire that
  // goes out closes its gap, and the one moved into it waits a frame.
  const SpineObject* water = pWater.get();
  // Follows the alpha and not the finger, so water still fading out after release goes on
  // shrinking fires until it is gone.
  const bool spraying = water && water->alpha > 0;
  const size_t held = pFires.size();
  int counted = 0;
  for (size_t position = 0; position < held && position < pFires.size(); ++position) {
    Fire& fire = pFires[position];
    ++counted;
    SpineObject* skeleton = fire.skeleton.get();
    if (spraying && skeleton && pReach && objectsOverlap(skeleton, pReach.get()).overlaps) {
      // While it pops up its tween holds the scale.
      if (fire.growth <= 0) fire.scale = skeleton->xScale;
      // A sprayed fire does not grow in the same frame. One at 0.45 loses 0.03 a frame and goes
      // out on the 12th, at 0.09.
      fire.scale -= kShrink;
      setScale(skeleton, fire.scale);
      if (fire.scale < kOutScale) {
        if (engine::Group* street = pStreet.get()) {
          particledesigner::ParticleEffect stars = particledesigner::newEmitter(street, kStarsFile);
          if (stars && fire.group) {
            stars->x = fire.group->x;
            stars->y = fire.group->y;
          }
        }
        if (gSoundManager) gSoundManager->playFX(kOutSound);
        // This erases the element that fire refers to, so the reference must not be used after
        // this call.
        destroyFire(position);
        ++pFiresOut;
      }
    } else if (fire.growth > 0 && fire.scale < fire.fullScale) {
      // The last step may pass fullScale by less than one growth step; after that the fire stays
      // at its size until sprayed.
      fire.scale += fire.growth;
      setScale(skeleton, fire.scale);
    }
  }

  // counted includes a fire that went out during this very frame, so when the 11th goes out as the
  // last one, the win comes on the next frame, with an empty list.
  if (pFiresOut > kWinCount && counted == 0)
    winGame();
  else if (counted > kLossCount)
    loseGame();
}

// The fires vanish at once here, whereas after a loss they stay on view until the timer in finish
// removes them.
void Firefighter::winGame() {
  engine::rt().timers().cancel(pFireTimer);
  removeAllFires();
  releaseFocus();
  showWater(false);
  pGameOver = true;
  if (gSoundManager) gSoundManager->directPlayVoiceOff("firefighter_end.mp3");
  finish(false);
}

// The fire timer is left pending: generateNewFire sees pGameOver, adds nothing and does not
// schedule another run.
void Firefighter::loseGame() {
  pGameOver = true;
  if (gSoundManager) gSoundManager->directPlayVoiceOff("firefighter_firetoobig.mp3");
  releaseFocus();
  showWater(false);
  finish(true);
}

// Delays endGame by 3000 ms after a win or 5000 ms after a loss. The result carries no level, as
// this game has none.
void Firefighter::finish(bool defeat) {
  pDefeat = defeat;
  auto& timers = engine::rt().timers();
  timers.cancel(pEndTimer);
  pEndTimer = timers.performWithDelay(
      defeat ? kLossEndMs : kWinEndMs,
      [this, defeat](const engine::TimerEvent&) {
        removeAllFires();
        endGame(CompletionData{defeat, std::nullopt});
      },
      1, screenLifetime());
}

bool Firefighter::onDragHose(engine::Event& e) {
  engine::Image* hose = pHose.get();
  engine::Group* street = pStreet.get();
  if (!hose || !street || pGameOver) return true;
  const engine::Point at = street->contentToLocal(e.x, e.y);
  if (e.phase == "began") {
    engine::rt().input().setFocus(hose, e.id);
    touchId_ = e.id;
    dragging_ = true;
    // Remembers how far the hose is from the finger so it does not jump when grabbed. Grabbed at x
    // 40 with the hose at 0, it keeps -40, and a finger at 100 puts the hose at 60.
    grab_ = {hose->x - at.x, hose->y - at.y};
    showWater(true);
    return true;
  }
  // Moves and releases of other fingers are swallowed without effect.
  if (!dragging_ || e.id != touchId_) return true;
  if (e.phase == "moved") {
    destroyHint();
    moveHose(at.x, at.y);
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    releaseFocus();
    showWater(false);
  }
  return true;
}

void Firefighter::moveHose(float fingerX, float fingerY) {
  engine::Image* hose = pHose.get();
  if (!hose) return;
  hose->x = fingerX + grab_.x;
  const float bottom = fingerY + grab_.y, edge = bottomEdge();
  if (bottom < edge) {
    // Held at the edge, the hose stretches up instead.
    hose->y = edge;
    // With the edge at 384, a bottom dragged to 306 gives 1 + 78 / 390 = 1.2; the stretch stops at
    // 1.5.
    hose->yScale = std::min(kMaxStretch, 1 + (edge - bottom) / kHoseHeight);
  } else {
    hose->y = bottom;
  }
}

void Firefighter::showWater(bool shown) {
  SpineObject* water = pWater.get();
  if (!water) return;
  auto& transitions = engine::rt().transitions();
  // A quick press and release would otherwise leave two tweens pulling alpha and scale in opposite
  // directions.
  transitions.cancel(water);
  const float scale = shown ? kWaterScale : kHiddenScale;
  engine::Tween tween;
  tween.set("alpha", shown ? kWaterAlpha : 0).set("xScale", scale).set("yScale", -scale);
  tween.time = kWaterMs;
  transitions.to(pWater, std::move(tween));
}

// Does nothing without a drag, so the end paths can call it freely. Focus is cleared only while
// the hose still holds it, so another object's focus is left alone.
void Firefighter::releaseFocus() {
  if (!dragging_) return;
  dragging_ = false;
  if (!engine::hasRuntime()) return;
  auto& input = engine::rt().input();
  if (input.focus(touchId_) == pHose.get()) input.setFocus(nullptr, touchId_);
}

void Firefighter::destroyHint() {
  if (pDragHint) pDragHint->destroy();
  pDragHint.reset();
}

// Zeroing the id makes repeated calls harmless; onHide, onDestroy and the destructor each call it.
void Firefighter::removeFrameHandler() {
  if (frameListener_ && engine::hasRuntime()) engine::rt().removeEventListener(frameListener_);
  frameListener_ = 0;
}

// Everything of play stops as the screen goes, the fires' sounds with them.
void Firefighter::onHide() {
  // The frame handler goes first, so step cannot run on a street that is being taken down.
  removeFrameHandler();
  if (engine::hasRuntime()) {
    engine::rt().timers().cancel(pFireTimer);
    engine::rt().timers().cancel(pEndTimer);
  }
  removeAllFires();
  releaseFocus();
  if (SpineObject* water = pWater.get()) water->removeSelf();
  destroyHint();
}

// Covers the same timers, fires and hint as onHide, finding the list empty and the hint null if
// that has already run.
void Firefighter::onDestroy() {
  destroyHint();
  removeFrameHandler();
  if (engine::hasRuntime()) {
    engine::rt().timers().cancel(pFireTimer);
    engine::rt().timers().cancel(pEndTimer);
  }
  removeAllFires();
}

}  // namespace app
