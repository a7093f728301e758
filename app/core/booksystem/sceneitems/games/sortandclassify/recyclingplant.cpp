/*
 * Runs a belt that carries objects from right to left past the frame while the child drags them
 * into bins of the same id. A timer chain in createNextObject brings the objects, onEnterFrame
 * moves them, and releaseObject judges each drop. Tweens and the belt's end only mark an object
 * with pMustDie; the frame handler removes it later, when it has come to the front of the list.
 * The set ends once kNumObjects have arrived in their bins.
 */
#include "core/booksystem/sceneitems/games/sortandclassify/recyclingplant.h"

#include "core/booksystem/sceneitems/games/gamepieces.h"
#include "core/helpers.h"
#include "core/libs/instructions/drag.h"
#include "core/libs/tablehelper.h"
#include "core/libs/xmlparser.h"
#include "engine/easing.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace {

constexpr const char* kTag = "[RecyclingPlant]";
// Spaces the burrs so that index 0 touches the left end of the 1332 wide belt and index 7 the
// right end: its centre is kBurrWidth / 2 + 7 * kBurrSpacing, which is 1332 - kBurrWidth / 2.
constexpr float kBurrSpacing = (1332.f - RecyclingPlant::kBurrWidth) / 7;
constexpr float kGoneScale = 0.0001f, kInBinScale = 0.00001f;

void error(const std::string& text) { engine::log(std::string(kTag) + " - Error: " + text); }

}  // namespace

using recyclingplant::Container;
using recyclingplant::Object;

RecyclingPlant::RecyclingPlant() { pGameModule = kModule; }

RecyclingPlant::~RecyclingPlant() = default;

std::shared_ptr<engine::Group> RecyclingPlant::build(const std::string& id, const XmlElement& element,
                                                     const std::string& resourcePath,
                                                     std::optional<engine::Dir> baseDir, SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  engine::Group* frame = pGameGroup.get();
  if (const XmlElement* containers = element.child("containers"))
    for (const XmlElement* c : containers->children("container")) {
      Container bin;
      bin.image = newImageFromXML(*c, pResourcePath, frame);
      bin.id = static_cast<int>(c->numberOr("id", 0));
      if (auto* image = bin.image.get()) {
        // Kept as the target for the hint and for the tween that draws an object into the bin.
        bin.pCenterX = image->x;
        bin.pCenterY = image->y;
      }
      pContainers.push_back(std::move(bin));
    }
  if (const XmlElement* objects = element.child("objects")) pObjectsXML = objects->children("item");
  if (pContainers.empty() || pObjectsXML.empty()) error("no bins or no objects (item " + id + ")");
  for (const XmlElement* item : pObjectsXML)
    if (!getContainerById(static_cast<int>(item->numberOr("id", 0))))
      error("an object of id " + std::string(item->attrOr("id", "")) + " has no bin (item " + id + ")");
  if (pCheckButton) error("a checkbutton (item " + id + "); every drop is judged at once");

  if (auto belt = engine::newImage(frame, resourceFile(kBeltFile), 1332, 311); auto* b = belt.get()) {
    b->x = 666;
    b->y = kBeltY;
  }
  for (int i = 0; i < kNumBurrs; ++i) {
    auto burr = engine::newImage(frame, resourceFile(kBurrFile), kBurrWidth, kBurrHeight);
    if (auto* b = burr.get()) {
      b->x = kBurrWidth / 2 + static_cast<float>(i) * kBurrSpacing;
      b->y = kBeltY;
    }
    pBeltBurrs.push_back(burr);
  }
  const engine::Lifetime life = gameLifetime();
  pEnterFrameCallback = engine::rt().addEventListener("enterFrame", [this, life](engine::Event&) {
    if (life.alive()) onEnterFrame();
    return false;
  });
  // The hint is made hidden and with dummy points; followWithHint sets the real ones before it
  // starts the animation.
  instructions::DragParams hint;
  hint.from = instructions::HintPoint(0, 0);
  hint.to = engine::Point{0, 0};
  hint.duration = kHintMs;
  hint.parent = frame;
  if (auto drag = instructions::newDrag(hint)) {
    drag->hide();
    pInstructions = std::move(drag);
  }
  // Holds belt and objects still until nextIteration opens the game.
  pGameFinished = true;
  return group;
}

// Gives the first bin with the id, or null when there is none, which callers must test.
Container* RecyclingPlant::getContainerById(int id) {
  for (Container& c : pContainers)
    if (c.id == id) return &c;
  return nullptr;
}

Container* RecyclingPlant::getItemContainer(const Object& object) { return getContainerById(object.id); }

void RecyclingPlant::nextIteration() {
  beforeNextIteration();
  if (isDestroyed() || !pGameGroup) return;
  if (pObjectsXML.size() >= 2) pObjectsXML = unsortTable(pObjectsXML);
  // One before the start, because createNextObject steps the cursor before it reads: the first
  // object is index 0.
  pObjectCursor = -1;
  pCollectedObjects = 0;
  clearObjects();
  pGameFinished = false;
  createNextObject();
  if (!pObjects.empty()) followWithHint(pObjects.front().get(), true);
}

void RecyclingPlant::createNextObject() {
  if (pGameFinished || isDestroyed() || pObjectsXML.empty()) return;
  // Goes round the shuffled kinds: with 3 of them the order is 0, 1, 2, 0. A kind that was missed
  // or dropped wrongly therefore comes again.
  pObjectCursor = (pObjectCursor + 1) % static_cast<int>(pObjectsXML.size());
  const XmlElement& kind = *pObjectsXML[static_cast<size_t>(pObjectCursor)];
  engine::Group* frame = pGameGroup.get();
  auto object = std::make_unique<Object>();
  Object* o = object.get();
  o->id = static_cast<int>(kind.numberOr("id", 0));
  o->image = newGameImage(*this, frame, kind, pResourcePath);
  if (auto* image = o->image.get()) {
    // Starts just outside the right edge: an object 100 wide gets centre 1382, so its left side is
    // at 1332.
    image->x = o->pOriginalX = 1332 + static_cast<float>(kind.numberOr("width", 0)) / 2;
    image->y = o->pOriginalY = kBeltY;
    const engine::Lifetime life = gameLifetime();
    DragCallbacks callbacks;
    callbacks.accepts = [this, life, o] { return life.alive() && !pGameFinished && !o->pIntoBin; };
    callbacks.onPress = [this, o](engine::DisplayObject& d) {
      engine::rt().transitions().cancel(&d);
      o->pDragging = true;
      if (pInstructions) pInstructions->hide();
    };
    callbacks.onRelease = [this, life, o](engine::DisplayObject&, const DragEnd&) {
      if (life.alive()) releaseObject(*o);
    };
    o->drag = makeDraggable(*image, *frame, std::move(callbacks));
  }
  pObjects.push_back(std::move(object));
  engine::Timers& timers = engine::rt().timers();
  // Each object arms a one-shot timer for the next, and the cancel keeps it to one pending timer
  // when nextIteration starts a new chain. The early return above ends the chain when the game is
  // finished.
  timers.cancel(pCreationTimer);
  pCreationTimer = timers.performWithDelay(
      kCreationMs, [this](const engine::TimerEvent&) { createNextObject(); }, 1, gameLifetime());
}

void RecyclingPlant::onEnterFrame() {
  if (pGameFinished || isDestroyed()) return;
  for (size_t i = 0; i < pBeltBurrs.size(); ++i) {
    engine::Image* burr = pBeltBurrs[i].get();
    if (!burr) continue;
    burr->x -= kBeltSpeed;
    if (burr->x < -kBurrWidth) {
      // A burr that has left on the left goes one spacing behind its neighbour in the ring. For
      // index 0 of 8 that is (0 + 8 - 1) % 8 = 7; adding the size first keeps the unsigned index
      // from wrapping below zero.
      const engine::Image* before = pBeltBurrs[(i + pBeltBurrs.size() - 1) % pBeltBurrs.size()].get();
      burr->x = (before ? before->x : 0) + kBurrSpacing;
    }
  }
  for (auto& o : pObjects) {
    engine::Image* image = o->image.get();
    // releaseObject leaves pDragging set, so an object once grabbed never rides the belt again and
    // only its tweens move it.
    if (!image || o->pDragging) continue;
    image->x -= kBeltSpeed;
    if (image->x < -image->width()) o->pMustDie = true;
  }
  // Removed after the loop, which must not have its list changed, and at most one per frame. A
  // marked object further back waits, shrunk, until those before it are gone.
  if (!pObjects.empty() && pObjects.front()->pMustDie) removeObject(0);
  if (pInstructions) {
    // When the hinted object has been removed, the hint moves on to the newest one, which has the
    // longest way still to go.
    if (!pHintObject && !pObjects.empty()) pHintObject = pObjects.back().get();
    if (pHintObject) followWithHint(pHintObject, false);
    if (auto* d = pInstructions->pDisplayGroup.get()) d->toFront();
  }
}

// Points the hint from the object to its bin. With start false it only shifts the points, so the
// frame handler can follow a moving object without restarting the animation.
void RecyclingPlant::followWithHint(Object* object, bool start) {
  auto* hint = dynamic_cast<instructions::Drag*>(pInstructions.get());
  if (!hint || !object) return;
  pHintObject = object;
  const engine::Image* image = object->image.get();
  const Container* bin = getItemContainer(*object);
  if (!image || !bin) return;
  hint->changePositions(engine::Point{image->x, image->y}, engine::Point{bin->pCenterX, bin->pCenterY});
  if (start) hint->startAnimation();
}

void RecyclingPlant::releaseObject(Object& object) {
  engine::Image* image = object.image.get();
  if (!image || isDestroyed()) return;
  Container* bin = nullptr;
  // The first bin in the list that the object touches decides. A miss beside all bins only shrinks
  // the object away; a wrong bin also counts as a bad answer.
  for (Container& c : pContainers)
    if (c.image && objectsOverlap(image, c.image.get()).overlaps) {
      bin = &c;
      break;
    }
  if (bin && bin->id == object.id) {
    ++pIteration;
    playSound(kSoundOk);
    starBurst(pGameGroup.get(), bin->pCenterX, bin->pCenterY);
    // Refuses a new drag while the object shrinks into the bin. It is counted only on arrival, in
    // objectInContainer.
    object.pIntoBin = true;
    engine::Tween in;
    in.set("x", bin->pCenterX).set("y", bin->pCenterY).set("xScale", kInBinScale).set("yScale", kInBinScale);
    in.time = kShrinkMs;
    in.easing = engine::easing::outQuad;
    const engine::Lifetime life = gameLifetime();
    Object* o = &object;
    in.onComplete = [this, life, o](engine::DisplayObject*) {
      if (life.alive()) objectInContainer(o);
    };
    engine::rt().transitions().to(object.image, in);
    // The first right drop has shown the child the way: the hint goes for good.
    destroyInstructions();
    pHintObject = nullptr;
  } else {
    shrinkBack(object);
    if (bin) {
      badAnswer(nullptr, std::nullopt, true);
      if (isDestroyed()) return;
    }
  }
  if (pInstructions && !pObjects.empty()) followWithHint(pObjects.back().get(), true);
}

// The object does not return to the belt: it shrinks towards its start and is then marked for
// removal.
void RecyclingPlant::shrinkBack(Object& object) {
  engine::Tween back;
  back.set("x", object.pOriginalX).set("y", object.pOriginalY).set("xScale", kGoneScale).set("yScale", kGoneScale);
  back.time = kShrinkMs;
  back.easing = engine::easing::outQuad;
  Object* o = &object;
  const engine::Lifetime life = gameLifetime();
  back.onComplete = [o, life](engine::DisplayObject*) {
    if (life.alive()) o->pMustDie = true;
  };
  engine::rt().transitions().to(object.image, back);
}

void RecyclingPlant::objectInContainer(Object* object) {
  if (pGameFinished || isDestroyed()) return;
  // Hidden and marked first: at the set's end every object goes, this one too.
  if (auto* image = object->image.get()) image->isVisible = false;
  object->pMustDie = true;
  ++pCollectedObjects;
  engine::Event ok;
  ok.name = "gameOK";
  ok.fields.set("iteration", pCollectedObjects);
  ok.fields.set("maxiterations", kNumObjects);
  dispatchGameEvent(ok);
  if (isDestroyed() || pCollectedObjects < kNumObjects) return;
  goodAnswer();
  if (isDestroyed()) return;
  // Without the cancel the waiting timer would still fire after the win. clearObjects also frees
  // the object passed in, so it must not be used afterwards.
  engine::rt().timers().cancel(pCreationTimer);
  clearObjects();
}

void RecyclingPlant::removeObject(size_t index) {
  Object* o = pObjects[index].get();
  // Forgotten before the object is freed, as the frame handler reads this pointer. The tweens are
  // cancelled for the same reason: their callbacks hold the object too.
  if (o == pHintObject) pHintObject = nullptr;
  o->drag.reset();
  if (auto* image = o->image.get()) {
    engine::rt().transitions().cancel(image);
    image->removeSelf();
  }
  pObjects.erase(pObjects.begin() + static_cast<std::ptrdiff_t>(index));
}

void RecyclingPlant::clearObjects() {
  while (!pObjects.empty()) removeObject(pObjects.size() - 1);
}

// The frame listener goes first so that no frame meets half-cleared objects. Without a runtime
// there are no tweens or images to take down, and the list is simply emptied.
void RecyclingPlant::destroy() {
  if (pEnterFrameCallback && engine::hasRuntime()) engine::rt().removeEventListener(pEnterFrameCallback);
  pEnterFrameCallback = 0;
  if (engine::hasRuntime()) engine::rt().timers().cancel(pCreationTimer);
  pCreationTimer = {};
  if (engine::hasRuntime()) clearObjects();
  pObjects.clear();
  afterDestroy();
}

SceneItemPtr newRecyclingPlantGame() { return std::make_unique<RecyclingPlant>(); }

}  // namespace app
