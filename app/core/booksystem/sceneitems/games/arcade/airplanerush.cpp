/*
 * Runs a side-scrolling game: the craft stays at one x while scenery, fish, coins and obstacles
 * move left past it until the lives run out. `build` lays out the scene, `customStartGame` resets
 * the state and installs the frame step, and `nextIteration` starts three chains of one-shot
 * timers for coins, obstacles and levels. Each frame step moves everything and tests coins and
 * obstacles against the craft; a hit costs a life and most of the speed. `pGameFinished` halts the
 * frame step and ends the chains.
 */
#include "core/booksystem/sceneitems/games/arcade/airplanerush.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/helpers.h"
#include "core/libs/localize.h"
#include "core/libs/xmlparser.h"
#include "core/soundmanager.h"
#include "engine/easing.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scenes.h"
#include "engine/transitions.h"
#include "scenes/gameoverpopup.h"

namespace app {

namespace airplanerush {

// Lays one to five coins in a line that starts at x 800 and runs with growing y, with falling y,
// level, or straight up or down as a column.
std::vector<engine::Point> coinPositions(const RandomDraw& draw) {
  const int n = draw(1, 5);
  const int kind = draw(1, 3);
  const float dy = kind == 1 ? 80.f : kind == 2 ? -80.f : 0.f;
  float dx = 100;
  // The draw stands before `&&`, so it is made for level rows too and each call uses four draws.
  // Level rows keep their spacing of 100; with 0 their coins would all share one spot.
  if (draw(1, 3) == 1 && dy != 0) dx = 0;
  const float y0 = static_cast<float>(draw(1, 600) - 300);
  std::vector<engine::Point> out;
  for (int i = 0; i < n; ++i) {
    const engine::Point p{800 + i * dx, y0 + i * dy};
    out.push_back(p);
    // The test follows the push, so the first coin past the band is kept and ends the line. From y
    // 200 in steps of 80 come 200, 280 and 360, three coins even if five were drawn.
    if (p.y < -300 || p.y > 300) break;
  }
  return out;
}

}  // namespace airplanerush

namespace {

constexpr const char* kTag = "[AirplaneRush]";
constexpr float kLeftEdge = -666, kTopEdge = -480, kOffLeft = -700;
constexpr float kSpawnX = 800, kBandHalf = 300;
constexpr double kTurnMs = 200, kFlingMs = 300, kFlashInMs = 50, kFlashOutMs = 150;

float sinDegrees(float degrees) { return static_cast<float>(std::sin(degrees * std::numbers::pi / 180)); }

// One step of a bob: the phase moves on and wraps past a full turn.
void bob(AirplaneRush::Bobbing& b, engine::DisplayObject& image) {
  b.pAngle += b.pWaveSpeed;
  if (b.pAngle > 360) b.pAngle -= 360;
  // The offset is added to the fixed centre line, not to the current y, so the image can't drift.
  // At a wave speed of 6 a full turn takes 60 steps.
  image.y = b.pOriginalY + b.pAmplitude * sinDegrees(b.pAngle);
}

template <class T>
void setBob(T& b, engine::Ref<engine::Image> image, const RandomDraw& draw) {
  b.image = std::move(image);
  b.pAngle = static_cast<float>(draw(1, 360));
  b.pAmplitude = static_cast<float>(draw(2, 10));
  b.pWaveSpeed = static_cast<float>(draw(5, 7));
  // The centre line is the image's y at this moment, so callers must place the image before they
  // call this.
  b.pOriginalY = b.image->y;
}

}  // namespace

AirplaneRush::AirplaneRush() : pDraw(randomInt) { pGameModule = kModule; }

// The frame listener sits on the runtime, not on the item's group, and would otherwise outlive the
// item.
AirplaneRush::~AirplaneRush() { removeFrameStep(); }

float AirplaneRush::visibleWidth() const { return engine::rt().content().width; }
float AirplaneRush::visibleHeight() const { return engine::rt().content().height; }

std::shared_ptr<engine::Group> AirplaneRush::build(const std::string& id, const XmlElement& element,
                                                   const std::string& resourcePath,
                                                   std::optional<engine::Dir> baseDir, SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  engine::Group* frame = pGameGroup.get();
  if (!frame) return group;
  if (!element.child("playbutton"))
    engine::log(std::string(kTag) + " - Error: no playbutton; the first wave starts at once (item " + id + ")");
  pLives = pTotalLives;
  // Everything is placed about the item's origin.
  frame->x = frame->y = 0;

  if (const XmlElement* scenario = element.child("scenario")) buildScenery(*scenario);
  for (int i = 0; i < 70; ++i) {
    const float s = static_cast<float>(randomInt(60, 100)) / 100;
    auto fish = engine::newImage(frame, resourceFile("airplanerush/fish.png"), 72 * s, 38 * s);
    fish->x = static_cast<float>(randomInt(1, 1332) - 666);
    fish->y = static_cast<float>(randomInt(1, 800) - 350);
    fish->toBack();
    // The depth is a share of the game speed from 0.11 to 0.30, so at speed 10 a fish moves
    // between 1.1 and 3 units a step.
    pFishes.push_back({fish, 0.1f + static_cast<float>(randomInt(1, 20)) / 100});
  }
  // Each fish was sent behind all layers. The two copies of the first layer now go behind the
  // fish, which leaves the fish between that layer and the others.
  if (!pScenario.empty()) {
    pScenario[0].group->toBack();
    if (pScenario.size() > 1) pScenario[1].group->toBack();
  }
  if (const XmlElement* plane = element.child("plane"))
    buildPlane(*plane);
  else
    engine::log(std::string(kTag) + " - Error: no plane (item " + id + ")");
  // These point into the layout element and are read again for each new obstacle, so the element
  // has to outlive the running game.
  if (const XmlElement* objects = element.child("objects")) objectKinds_ = objects->children("object");
  if (objectKinds_.empty()) engine::log(std::string(kTag) + " - Error: no objects (item " + id + ")");
  const XmlElement* buttons = element.child("buttons");
  // The direction is a factor on y, which grows downwards: -1 steers up and 1 steers down.
  buildButton(buttons ? buttons->child("up") : nullptr, pUp, -1);
  buildButton(buttons ? buttons->child("down") : nullptr, pDown, 1);
  // Stays last, since anything added to the veil's group after this would lie over it.
  if (auto* veil = pBlackBg.get()) veil->toFront();
  return group;
}

void AirplaneRush::buildScenery(const XmlElement& scenario) {
  engine::Group* frame = pGameGroup.get();
  const std::string prefix = resourceFile("");
  for (const XmlElement* layer : scenario.children("layer")) {
    const float width = static_cast<float>(layer->numberOr("width", 0));
    const float depth = static_cast<float>(layer->numberOr("depth", 1));
    // Two copies stand side by side so that one fills the gap the other leaves. With a width of
    // 1332 they start at x -666 and 666. Copies of one layer are neighbours in `pScenario`, and
    // both `build` and the bubbles below count on that.
    for (int copy = 0; copy < 2; ++copy) {
      auto g = engine::newGroup(frame);
      g->x = kLeftEdge + copy * width;
      g->y = kTopEdge;
      for (const XmlElement* item : layer->children("item"))
        if (auto image = newImageFromXML(*item, prefix, g.get())) image->anchorX = 0;
      pScenario.push_back({g, width, depth});
    }
  }
  if (pScenario.size() < 2) return;
  // The last two entries are the copies of the last layer. Both get bubbles at the same places, so
  // the picture stays the same when a copy jumps to the other side.
  for (size_t copy = pScenario.size() - 2; copy < pScenario.size(); ++copy)
    for (float x : {200.f, 1000.f, 1300.f, 2000.f, 3000.f, 3500.f}) {
      auto bubbles = particledesigner::newEmitter(pScenario[copy].group.get(), "resource/particles/seabubbles.json");
      if (auto* b = bubbles.display.get()) {
        b->x = x - 666;
        b->y = 800;
      }
    }
}

void AirplaneRush::buildPlane(const XmlElement& plane) {
  engine::Group* frame = pGameGroup.get();
  pPlane.object = newObjectFromXML(plane, pResourcePath, frame);
  engine::DisplayObject* craft = pPlane.display();
  if (!craft) {
    engine::log(std::string(kTag) + " - Error: the plane could not be built (item " + pId + ")");
    pPlane.object.reset();
    return;
  }
  // The skeleton may be the plane itself or a direct child of it, and the first one found is
  // taken. For a plain image `pPlane.spine` stays empty and the animation calls are skipped.
  if (auto* g = dynamic_cast<engine::Group*>(craft)) {
    auto* spine = dynamic_cast<SpineObject*>(g);
    for (int i = 0; !spine && i < g->numChildren(); ++i) spine = dynamic_cast<SpineObject*>(g->child(i));
    if (spine) pPlane.spine = engine::Ref<SpineObject>(std::static_pointer_cast<SpineObject>(spine->shared_from_this()));
  }
  // `pRealY` is the steered height without the wave; `pOriginalY` keeps the starting height for a
  // new game.
  pPlane.pRealY = pPlane.pOriginalY = craft->y;
  if (auto* spine = pPlane.spine.get()) {
    spine->setAnimation(0, "slowswim", true);
    // A hit's animation plays once over the swimming and then leaves track 1.
    const engine::Lifetime life = gameLifetime();
    spine->addEventListener("spine", [this, life](engine::Event& e) {
      if (!life.alive() || e.phase != "complete") return false;
      const auto* name = e.fields.find<std::string>("animationName");
      // The looped swimming on track 0 reports completion as well. Without the prefix test it
      // would cut off a hit's animation on track 1.
      if (name && name->rfind("collision", 0) == 0)
        if (auto* s = pPlane.spine.get()) s->state().clearTrack(1);
      return false;
    });
  }
  // The order matters: entry 0 is switched by the steering, while entry 1 is left running. An
  // entry is added even if its emitter has no display, so index 0 exists.
  for (const char* file : {"resource/particles/turtlepropulsion.json", "resource/particles/turtlemovement.json"}) {
    auto emitter = particledesigner::newEmitter(frame, file);
    if (auto* d = emitter.display.get()) {
      d->x = craft->x - 50;
      d->y = craft->y - 90;
    }
    pPlane.pEmitters.push_back(emitter);
  }
  pPlane.pEmitters[0].stop();
  craft->toFront();
  // Nothing below changes this x again. With a visible width of 1332 it is -366; the emitters,
  // placed from the earlier x, catch up in the first frame step.
  craft->x = 300 - visibleWidth() / 2;
}

void AirplaneRush::buildButton(const XmlElement* element, Button& button, int direction) {
  button.direction = direction;
  if (!element) {
    engine::log(std::string(kTag) + " - Error: no " + (direction < 0 ? "up" : "down") + " button (item " + pId + ")");
    return;
  }
  button.image = newImageFromXML(*element, resourceFile(""), pDisplayGroup.get());
  if (auto* image = button.image.get()) {
    const engine::Lifetime life = gameLifetime();
    // The button is captured by reference, which holds because both buttons are members of the
    // item. The lifetime is tested first, before anything of the item is used.
    image->addEventListener("touch", [this, life, &button](engine::Event& e) {
      return life.alive() && onTouchButton(e, button);
    });
  }
}

// Start and waves

bool AirplaneRush::customStartGame() {
  // `nextIteration` calls `nextLevel` at once, so play begins at level 1, with the desired speed
  // already raised and the longest gap already shortened.
  pLevel = 0;
  pScore = 0;
  pSpeed = kStartSpeed;
  pDesiredSpeed = kStartDesiredSpeed;
  pLives = pTotalLives;
  pMaxObjectCreationTime = kStartGap;
  releaseButtons();
  if (engine::DisplayObject* craft = pPlane.display()) {
    // A turn still under way would go on changing the rotation after it is set to 0 here.
    engine::rt().transitions().cancel(craft);
    craft->y = pPlane.pRealY = pPlane.pOriginalY;
    craft->rotation = 0;
  }
  if (auto* spine = pPlane.spine.get()) spine->setAnimation(0, "slowswim", true);
  // Taking the old listener off first keeps a restart from installing a second one, which would
  // move everything twice per frame.
  removeFrameStep();
  cancelTimers();
  clearObjects();
  installFrameStep();
  // Without a play button the first wave starts at once.
  return false;
}

void AirplaneRush::nextIteration() {
  if (isDestroyed()) return;
  beforeNextIteration();
  // Must be cleared before the calls below: while it is set, `createGems` and `createObject` set
  // no further timer and `nextLevel` does nothing.
  pGameFinished = false;
  createGems();
  createObject();
  nextLevel();
}

void AirplaneRush::nextLevel() {
  if (pGameFinished || isDestroyed()) return;
  pLevel = pLevel.value_or(0) + 1;
  pDesiredSpeed += 2;
  pMaxObjectCreationTime -= 500;
  // Keeps the upper bound of the draw in `createObject` above its lower bound of 1000. A gap of
  // 1400 would drop to 900 and becomes 1001 instead.
  if (pMaxObjectCreationTime < 1000) pMaxObjectCreationTime = 1001;
  pLevelTimer = engine::rt().timers().performWithDelay(
      kLevelMs, [this](const engine::TimerEvent&) { nextLevel(); }, 1, gameLifetime());
}

void AirplaneRush::createGems() {
  engine::Group* frame = pGameGroup.get();
  if (!frame || isDestroyed()) return;
  for (const engine::Point& p : airplanerush::coinPositions(pDraw)) {
    auto coin = engine::newImage(frame, resourceFile("airplanerush/coinicon.png"), 72, 61);
    coin->x = p.x;
    coin->y = p.y;
    Bobbing gem;
    setBob(gem, coin, pDraw);
    pGems.push_back(gem);
  }
  // A timer that fires after the end of the game may still add one last group of coins, but the
  // chain stops here.
  if (pGameFinished) return;
  // Each link overwrites the handle with that of the next timer, so `cancelTimers` reaches the one
  // still pending.
  pGemsCreationTimer = engine::rt().timers().performWithDelay(
      pDraw(3000, 5000), [this](const engine::TimerEvent&) { createGems(); }, 1, gameLifetime());
}

void AirplaneRush::createObject() {
  engine::Group* frame = pGameGroup.get();
  if (!frame || isDestroyed() || objectKinds_.empty()) return;
  // Draws count from 1, so 1 is taken off to get an index. The check above rules out an empty
  // list.
  const XmlElement* kind = objectKinds_[static_cast<size_t>(pDraw(1, static_cast<int>(objectKinds_.size())) - 1)];
  // A kind whose image can't be made is passed over this time; the timer below is set all the
  // same.
  if (auto image = newImageFromXML(*kind, resourceFile(""), frame)) {
    image->x = kSpawnX;
    image->y = static_cast<float>(pDraw(1, 600) - 300);
    image->rotation = static_cast<float>(pDraw(1, 360));
    Obstacle o;
    // The factor runs from 0.51 to 1, so no obstacle overtakes the coins, which move at the full
    // speed.
    o.pSpeed = 0.5f + static_cast<float>(pDraw(1, 50)) / 100;
    o.pRotationSpeed = static_cast<float>(pDraw(1, 10)) / 10;
    setBob(o, image, pDraw);
    o.pType = kind->attrOr("type", "");
    pObjects.push_back(o);
  }
  if (pGameFinished) return;
  pObjectsCreationTimer = engine::rt().timers().performWithDelay(
      pDraw(1000, pMaxObjectCreationTime), [this](const engine::TimerEvent&) { createObject(); }, 1,
      gameLifetime());
}

// Steering

bool AirplaneRush::onTouchButton(engine::Event& e, Button& button) {
  engine::Image* image = button.image.get();
  if (pGameFinished || !image) return true;
  if (e.phase == "began") {
    // While one finger holds the button, others are ignored, and only the end of that finger's
    // touch lets it go.
    if (button.touch) return true;
    button.touch = e.id;
    engine::rt().input().setFocus(image, e.id);
    image->xScale = image->yScale = 0.9f;
    steer(button.direction);
  } else if ((e.phase == "ended" || e.phase == "cancelled") && button.touch && *button.touch == e.id) {
    releaseFocus(image, button.touch);
    image->xScale = image->yScale = 1;
    steer(0);
  }
  return true;
}

void AirplaneRush::steer(int direction) {
  pPlane.pDirection = direction;
  if (engine::DisplayObject* craft = pPlane.display()) {
    engine::Transitions& transitions = engine::rt().transitions();
    // An earlier turn is ended first, or two tweens would work on the same rotation.
    transitions.cancel(craft);
    engine::Tween turn;
    turn.set("rotation", 15.f * static_cast<float>(direction));
    turn.time = kTurnMs;
    turn.easing = engine::easing::outQuad;
    transitions.to(pPlane.object->group, turn);
  }
  if (!pPlane.pEmitters.empty()) {
    if (direction != 0)
      pPlane.pEmitters[0].start();
    else
      pPlane.pEmitters[0].stop();
  }
  // Swimming is on track 0, so steering does not interrupt a hit's animation on track 1.
  if (auto* spine = pPlane.spine.get()) spine->setAnimation(0, direction != 0 ? "fastswim" : "slowswim", true);
}

// Stops the steering without `steer`, so the craft keeps its present tilt and swimming animation;
// `customStartGame` puts both back.
void AirplaneRush::releaseButtons() {
  for (Button* b : {&pUp, &pDown}) {
    releaseFocus(b->image.get(), b->touch);
    if (auto* image = b->image.get()) image->xScale = image->yScale = 1;
  }
  pPlane.pDirection = 0;
  if (!pPlane.pEmitters.empty()) pPlane.pEmitters[0].stop();
}

// The frame step

void AirplaneRush::installFrameStep() {
  const engine::Lifetime life = gameLifetime();
  pEnterFrameCallback = engine::rt().addEventListener("enterFrame", [this, life](engine::Event&) {
    if (life.alive()) onEnterFrame();
    return false;
  });
}

void AirplaneRush::removeFrameStep() {
  if (pEnterFrameCallback && engine::hasRuntime()) engine::rt().removeEventListener(pEnterFrameCallback);
  pEnterFrameCallback = 0;
}

void AirplaneRush::cancelTimers() {
  if (!engine::hasRuntime()) return;
  engine::Timers& timers = engine::rt().timers();
  for (engine::TimerHandle* t : {&pGemsCreationTimer, &pObjectsCreationTimer, &pLevelTimer}) {
    timers.cancel(*t);
    *t = {};
  }
}

void AirplaneRush::clearObjects() {
  for (Bobbing& g : pGems)
    if (auto* image = g.image.get()) image->removeSelf();
  for (Obstacle& o : pObjects)
    if (auto* image = o.image.get()) image->removeSelf();
  pGems.clear();
  pObjects.clear();
}

void AirplaneRush::onEnterFrame() {
  if (pGameFinished || isDestroyed()) return;
  // The speed climbs in small steps, both after a level raises the target and after a hit has cut
  // it.
  if (pSpeed < pDesiredSpeed) pSpeed += kSpeedStep;
  for (Scenery& s : pScenario)
    if (engine::Group* g = s.group.get()) {
      g->x -= pSpeed * s.pDepth;
      // A copy jumps once it is wholly past the left edge. With a width of 1332, x -1999 becomes
      // 665; adding the distance instead of setting a position keeps the overshoot, so no gap
      // opens between the copies.
      if (g->x < kLeftEdge - g->width()) g->x += 2 * s.pWidth;
    }
  for (Fish& f : pFishes)
    if (engine::Image* fish = f.image.get()) {
      fish->x -= pSpeed * f.pDepth;
      if (fish->x < kOffLeft) fish->x = -kOffLeft;
    }
  // The craft moves first so that the overlap tests below use its place in this frame. Without a
  // craft, coins and obstacles still move but can't be hit.
  moveCraft();
  const engine::DisplayObject* craft = pPlane.display();
  moveGems(craft);
  moveObjects(craft);
}

void AirplaneRush::moveCraft() {
  engine::DisplayObject* craft = pPlane.display();
  if (!craft) return;
  const float h = visibleHeight();
  // At a height of 960 the range is -280 to 480. `std::clamp` needs its lower bound not above the
  // upper one, so the height must be at least 200.
  pPlane.pRealY = std::clamp(pPlane.pRealY + static_cast<float>(pPlane.pDirection) * pPlane.pSpeed, 200 - h / 2, h / 2);
  pPlane.pAngle += pPlane.pWaveSpeed;
  if (pPlane.pAngle > 360) pPlane.pAngle -= 360;
  // The wave is added after the limit, so the craft may pass it by up to its amplitude while
  // `pRealY` stays inside.
  craft->y = pPlane.pRealY + pPlane.pAmplitude * sinDegrees(pPlane.pAngle);
  for (auto& emitter : pPlane.pEmitters)
    if (auto* d = emitter.display.get()) {
      d->x = craft->x - 50;
      d->y = craft->y - 90;
      d->rotation = -craft->rotation;
    }
}

void AirplaneRush::moveGems(const engine::DisplayObject* craft) {
  // Running from the end lets an entry be erased without shifting those still to be visited. An
  // empty list ends the loop at once.
  for (size_t i = pGems.size(); i-- > 0 && !pGameFinished;) {
    Bobbing& gem = pGems[i];
    engine::Image* coin = gem.image.get();
    // An entry whose image has gone is dropped without a point; only an overlap scores.
    bool gone = !coin;
    if (coin) {
      coin->x -= pSpeed;
      if (coin->x < kOffLeft) {
        gone = true;
      } else if (craft && objectsOverlap(coin, craft).overlaps) {
        gone = true;
        ++pScore;
      } else {
        bob(gem, *coin);
      }
    }
    if (gone) {
      if (coin) coin->removeSelf();
      pGems.erase(pGems.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void AirplaneRush::moveObjects(const engine::DisplayObject* craft) {
  // A hit that ends the game stops the loop: no second hit in that frame.
  for (size_t i = pObjects.size(); i-- > 0 && !pGameFinished;) {
    Obstacle& o = pObjects[i];
    engine::Image* image = o.image.get();
    // After a hit the obstacle belongs to its fling tween, and this step leaves it alone until it
    // is marked to die.
    if (image && o.pActive) {
      image->x -= pSpeed * o.pSpeed;
      if (image->x < kOffLeft) {
        o.pMustDie = true;
      } else if (craft && objectsOverlap(image, craft).overlaps) {
        // Cleared before the call, so one obstacle can't cost a second life in later frames while
        // it still overlaps the craft.
        o.pActive = false;
        collision(o);
      }
      if (o.pActive) {
        image->rotation += o.pRotationSpeed;
        bob(o, *image);
      }
    }
    if (!image || o.pMustDie) {
      if (image) image->removeSelf();
      pObjects.erase(pObjects.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void AirplaneRush::collision(Obstacle& o) {
  engine::Image* image = o.image.get();
  const engine::DisplayObject* craft = pPlane.display();
  if (!image) return;
  const float craftY = craft ? craft->y : 0;
  // Obstacles more than 100 above the craft fly up, the rest down. With the craft at 0, one at
  // -150 heads for -450 and one at -50 for 250.
  const float fling = image->y < craftY - 100 ? image->y - 300 : image->y + 300;
  if (o.pType == "bag") {
    // Only marked here; the loop in `moveObjects` removes it in the same frame.
    o.pMustDie = true;
  } else {
    engine::Tween away;
    away.set("x", kOffLeft).set("y", fling).set("rotation", image->rotation + 360);
    away.time = kFlingMs;
    const engine::Lifetime life = gameLifetime();
    away.onComplete = [this, life](engine::DisplayObject* target) {
      if (!life.alive()) return;
      // The obstacle is looked up by its image, because the list may have changed during the
      // flight and `o` may no longer refer to it.
      for (Obstacle& other : pObjects)
        if (other.image.get() == target) other.pMustDie = true;
      // Removed now: the frame step, frozen after a game over, may not come.
      pObjects.erase(std::remove_if(pObjects.begin(), pObjects.end(), [](const Obstacle& other) {
        return other.pMustDie && !other.pActive;
      }), pObjects.end());
      target->removeSelf();
    };
    engine::rt().transitions().to(o.image, away);
  }
  flash();
  // A speed of 12 falls to 2 and then climbs back to the desired speed, which a hit leaves as it
  // was.
  pSpeed /= 6;
  if (auto* spine = pPlane.spine.get()) spine->setAnimation(1, "collision" + o.pType, false);
  if (gSoundManager) gSoundManager->playFX(kHitSound);
  if (pLives > 0) --pLives;
  // Lives stop at 0, and a game set up with none ends on the first hit.
  if (pLives == 0) gameOver();
}

void AirplaneRush::flash() {
  auto rect = engine::newRect(pGameGroup.get(), 0, 0, visibleWidth(), visibleHeight());
  rect->setFillColor(1, 0, 0);
  rect->blendMode = engine::BlendMode::Add;
  rect->alpha = 0;
  rect->name = "flash";
  engine::Transitions& transitions = engine::rt().transitions();
  engine::Tween in;
  in.set("alpha", 0.7f);
  in.time = kFlashInMs;
  transitions.to(rect, in);
  engine::Tween out;
  out.set("alpha", 0);
  out.time = kFlashOutMs;
  // Fading out waits for the fade in to finish: alpha reaches 0.7 after 50 ms and 0 after 200,
  // when the rectangle removes itself.
  out.delay = kFlashInMs;
  out.onComplete = [](engine::DisplayObject* target) { target->removeSelf(); };
  transitions.to(rect, out);
}

void AirplaneRush::gameOver() {
  if (pGameFinished) return;
  pGameFinished = true;
  // A button held now would never see its release: the steering stops here.
  releaseButtons();
  playSound("gameover");
  scheduleStep(kGameOverDelayMs, [this] {
    engine::SceneOptions o;
    // Read when the delay is over; the score no longer changes by then, as the frame step is
    // halted.
    o.params.set("score", pScore);
    o.params.set("message", tr("Game Over"));
    o.params.set("animalId", std::string(kAnimalId));
    o.params.set("item", gameRef());
    engine::rt().scenes().showOverlay(kGameOverPopupSceneName, o);
  });
}

void AirplaneRush::pause() {
  // Running tweens and held buttons are not touched here, so a flash or a fling plays to its end.
  removeFrameStep();
  cancelTimers();
}

void AirplaneRush::destroy() {
  removeFrameStep();
  cancelTimers();
  // Has to come before the plane and its emitters are dropped, as it still stops the first emitter
  // and resets the button images.
  releaseButtons();
  if (pPlane.object) pPlane.object->destroy();
  pPlane.object.reset();
  pPlane.pEmitters.clear();
  afterDestroy();
}

SceneItemPtr newAirplaneRushGame() { return std::make_unique<AirplaneRush>(); }

}  // namespace app
