/*
 * Runs a game of dragging objects into the boxes that share their id. build reads boxes, objects
 * and start places from the XML, and nextIteration deals out a fresh choice that falls into place.
 * The drag callbacks all lead to onTouchObject, which opens the box under the object and judges
 * the drop: a miss or a wrong box sends the object back, a right one shrinks it into the box and
 * objectInContainer counts it. pGameFinished refuses new drags while an object flies into its box.
 */
#include "core/booksystem/sceneitems/games/sortandclassify/tidyup.h"

#include <algorithm>

#include "core/booksystem/sceneitems/games/gamepieces.h"
#include "core/helpers.h"
#include "core/libs/instructions/drag.h"
#include "core/libs/random.h"
#include "core/libs/tablehelper.h"
#include "core/libs/xmlparser.h"
#include "engine/easing.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace {

constexpr const char* kTag = "[TidyUp]";
// Practically nothing; objectInContainer then hides the image for good.
constexpr float kInBoxScale = 0.00001f;

void error(const std::string& text) { engine::log(std::string(kTag) + " - Error: " + text); }

}  // namespace

using tidyup::Container;
using tidyup::Object;

TidyUp::TidyUp() { pGameModule = kModule; }

TidyUp::~TidyUp() = default;

std::shared_ptr<engine::Group> TidyUp::build(const std::string& id, const XmlElement& element,
                                             const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                             SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  engine::Group* frame = pGameGroup.get();
  if (const XmlElement* containers = element.child("containers"))
    for (const XmlElement* c : containers->children("container")) {
      Container box;
      box.group = engine::newGroup(frame);
      box.id = static_cast<int>(c->numberOr("id", 0));
      box.pCenterX = static_cast<float>(c->numberOr("centerx", 0));
      // kYOffset goes onto the centres, the box images and the start places alike; leaving it off
      // one would shift that against the others.
      box.pCenterY = static_cast<float>(c->numberOr("centery", 0)) + kYOffset;
      // A missing image is only logged. The box can still be hit through the other one, as
      // boxUnder falls back to the open image.
      for (auto [name, image] : {std::pair{"open", &box.open}, std::pair{"closed", &box.close}})
        if (const XmlElement* e = c->child(name)) {
          *image = newImageFromXML(*e, pResourcePath, box.group.get());
          if (auto* i = image->get()) i->y += kYOffset;
        } else {
          error(std::string("a container without its ") + name + " image (item " + id + ")");
        }
      if (auto* open = box.open.get()) open->isVisible = false;
      // getContainerById and boxUnder hand out pointers into this vector, so adding boxes later
      // could leave such a pointer dangling.
      pContainers.push_back(std::move(box));
    }
  if (const XmlElement* objects = element.child("objects"))
    for (const XmlElement* item : objects->children("item")) {
      // An object no box takes could never be put away: its iteration would never end.
      if (!getContainerById(static_cast<int>(item->numberOr("id", 0)))) {
        error("an object of id " + std::string(item->attrOr("id", "")) + " has no box; left out (item " + id + ")");
        continue;
      }
      // Only the pointer is kept, so the XML tree must outlive the game.
      pObjectsXML.push_back(item);
    }
  if (const XmlElement* starts = element.child("initialpositions"))
    for (const XmlElement* p : starts->children("position"))
      pPositions.push_back({static_cast<float>(p->numberOr("x", 0)), static_cast<float>(p->numberOr("y", 0)) + kYOffset});
  if (pContainers.empty() || pObjectsXML.empty() || pPositions.empty())
    error("no boxes, objects or start places (item " + id + "); nothing to play");
  if (pCheckButton) error("a checkbutton (item " + id + "); every drop is judged at once");

  // The hint is made hidden with placeholder points; nextIteration sets the real ones.
  instructions::DragParams hint;
  hint.from = instructions::HintPoint(0, 0);
  hint.to = engine::Point{0, 0};
  hint.duration = kHintMs;
  hint.parent = frame;
  if (auto drag = instructions::newDrag(hint)) {
    drag->hide();
    pInstructions = std::move(drag);
  }
  return group;
}

// The first box with the id wins. If two share one, the hint points at the first, but a drop into
// either is right because onTouchObject compares ids.
Container* TidyUp::getContainerById(int id) {
  for (Container& c : pContainers)
    if (c.id == id) return &c;
  return nullptr;
}

void TidyUp::closeContainers() {
  for (Container& c : pContainers) {
    if (auto* open = c.open.get()) open->isVisible = false;
    if (auto* close = c.close.get()) close->isVisible = true;
  }
}

// Measures against the closed image even while the open one shows, so the target does not change
// as the box opens. If the object touches two boxes, the earlier in the list is taken.
Container* TidyUp::boxUnder(const Object& object) {
  const engine::Image* image = object.image.get();
  if (!image) return nullptr;
  for (Container& c : pContainers) {
    const engine::DisplayObject* shape = c.close ? static_cast<const engine::DisplayObject*>(c.close.get()) : c.open.get();
    if (shape && objectsOverlap(image, shape).overlaps) return &c;
  }
  return nullptr;
}

void TidyUp::clearObjects() {
  for (auto& o : pObjects) {
    // The drag callbacks and the flight into the box hold plain pointers to the object, so both
    // are ended before the list frees it.
    o->drag.reset();
    if (auto* image = o->image.get()) {
      engine::rt().transitions().cancel(image);
      image->removeSelf();
    }
  }
  pObjects.clear();
}

void TidyUp::nextIteration() {
  beforeNextIteration();
  if (isDestroyed() || !pGameGroup) return;
  pCollectedObjects = 0;
  clearObjects();
  closeContainers();
  const int wanted = pCurrentPuzzle ? static_cast<int>(pCurrentPuzzle->numberOr("numobjects", 0)) : 0;
  // The shortest supply decides: 6 wanted with 8 objects and 5 places gives 5. Without a current
  // puzzle the count is 0.
  pNumObjects = std::min({wanted, static_cast<int>(pObjectsXML.size()), static_cast<int>(pPositions.size())});
  if (wanted > static_cast<int>(pPositions.size()))
    error(std::to_string(wanted) + " objects for " + std::to_string(pPositions.size()) + " start places (item " + pId +
          "); using " + std::to_string(pNumObjects));
  // Both lists are reordered on their own and read from the front, so an entry or a place is used
  // at most once per iteration.
  if (pObjectsXML.size() >= 2) pObjectsXML = unsortTable(pObjectsXML);
  if (pPositions.size() >= 2) pPositions = unsortTable(pPositions);

  engine::Group* frame = pGameGroup.get();
  const engine::Lifetime life = gameLifetime();
  for (int i = 0; i < pNumObjects; ++i) {
    const XmlElement& kind = *pObjectsXML[static_cast<size_t>(i)];
    auto object = std::make_unique<Object>();
    Object* o = object.get();
    o->id = static_cast<int>(kind.numberOr("id", 0));
    o->pOriginalX = pPositions[static_cast<size_t>(i)].x;
    o->pOriginalY = pPositions[static_cast<size_t>(i)].y;
    o->image = newGameImage(*this, frame, kind, pResourcePath);
    if (auto* image = o->image.get()) {
      image->x = o->pOriginalX;
      // The fall starts at half the object's height, so one 120 high begins at y 60.
      image->y = static_cast<float>(kind.numberOr("height", 0)) / 2;
      engine::Tween fall;
      fall.set("y", o->pOriginalY);
      fall.time = kFallMs;
      fall.delay = randomInt(1, kMaxFallDelayMs);
      fall.easing = engine::easing::outBounce;
      engine::rt().transitions().to(o->image, fall);
      DragCallbacks callbacks;
      callbacks.accepts = [this, life] { return life.alive() && !pGameFinished; };
      callbacks.onPress = [this, life, o](engine::DisplayObject&) {
        if (life.alive()) onTouchObject(*o, "began");
      };
      callbacks.onMove = [this, life, o](engine::DisplayObject&) {
        if (life.alive()) onTouchObject(*o, "moved");
      };
      callbacks.onRelease = [this, life, o](engine::DisplayObject&, const DragEnd&) {
        if (life.alive()) onTouchObject(*o, "ended");
      };
      o->drag = makeDraggable(*image, *frame, std::move(callbacks));
    }
    pObjects.push_back(std::move(object));
  }
  // The cast gives null once the hint is destroyed, which the first right drop does, so later
  // iterations skip this.
  if (auto* hint = dynamic_cast<instructions::Drag*>(pInstructions.get()); hint && !pObjects.empty()) {
    const Object& first = *pObjects.front();
    if (const Container* box = getContainerById(first.id)) {
      hint->changePositions(engine::Point{first.pOriginalX, first.pOriginalY}, engine::Point{box->pCenterX, box->pCenterY});
      scheduleStep(kHintDelayMs, [this] {
        // The child may put an object away during the delay, and the hint is then already gone.
        if (!pInstructions || pInstructions->destroyed()) return;
        pInstructions->startAnimation();
        if (auto* d = pInstructions->pDisplayGroup.get()) d->toFront();
      });
    }
  }
  pGameFinished = false;
}

void TidyUp::onTouchObject(Object& object, const std::string& phase) {
  engine::Image* image = object.image.get();
  if (!image || isDestroyed()) return;
  // Caught while falling, it stays where it was caught.
  engine::rt().transitions().cancel(image);
  if (phase == "began") return;
  Container* box = boxUnder(object);
  if (phase == "moved") {
    // Closing all boxes before opening one keeps at most one open as the object passes over them.
    closeContainers();
    if (box) {
      if (auto* close = box->close.get()) close->isVisible = false;
      if (auto* open = box->open.get()) open->isVisible = true;
    }
    return;
  }
  if (!box) {
    goBack(object);
    return;
  }
  if (box->id != object.id) {
    closeContainers();
    goBack(object);
    badAnswer();
    // The game may be gone after badAnswer, so this is checked before play is opened again.
    if (isDestroyed()) return;
    pGameFinished = false;
    return;
  }
  playSound(kSoundOk);
  pGameFinished = true;
  starBurst(pGameGroup.get(), box->pCenterX, box->pCenterY);
  // Without its drag the object cannot be picked up again, so it is counted once.
  object.drag.reset();
  engine::Tween in;
  in.set("x", box->pCenterX).set("y", box->pCenterY).set("xScale", kInBoxScale).set("yScale", kInBoxScale);
  in.time = kMoveMs;
  in.easing = engine::easing::outQuad;
  const engine::Lifetime life = gameLifetime();
  Object* o = &object;
  in.onComplete = [this, life, o](engine::DisplayObject*) {
    if (life.alive()) objectInContainer(o);
  };
  engine::rt().transitions().to(object.image, in);
  destroyInstructions();
}

// Back to the start place it was dealt, not to where this drag began.
void TidyUp::goBack(Object& object) { glideTo(object.image, object.pOriginalX, object.pOriginalY, kMoveMs); }

void TidyUp::objectInContainer(Object* object) {
  closeContainers();
  // Play opens before goodAnswer is called, so this line cannot undo what goodAnswer does to the
  // flag. With three objects the third arrival calls it.
  pGameFinished = false;
  ++pCollectedObjects;
  if (auto* image = object->image.get()) image->isVisible = false;
  if (pCollectedObjects >= pNumObjects) goodAnswer();
}

void TidyUp::destroy() {
  // clearObjects needs the runtime to cancel transitions. Without one, the plain clear below still
  // frees the objects.
  if (engine::hasRuntime()) clearObjects();
  pObjects.clear();
  afterDestroy();
}

SceneItemPtr newTidyUpGame() { return std::make_unique<TidyUp>(); }

}  // namespace app
