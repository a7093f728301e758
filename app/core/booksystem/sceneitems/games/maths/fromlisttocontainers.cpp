/*
 * Plays a shopping game: a list asks for amounts of some objects, and the child drags them from
 * boxes into a basket with one compartment per line. A line's number is the shared index into
 * pSolution, pContainerList, pCreationPositions and pBoxes. Dragging runs through pressObject(),
 * moveObject() and releaseObject(), which link objects to slots; updateNumbers() then counts the
 * filled slots, and checkResult() compares the counts with the list. pObjects owns the objects
 * while places and slots hold plain pointers to them, so clearIteration() drops them together.
 */
#include "core/booksystem/sceneitems/games/maths/fromlisttocontainers.h"

#include <algorithm>
#include <cmath>

#include "core/booksystem/sceneitems/games/gamepieces.h"
#include "core/libs/instructions/drag.h"
#include "core/libs/instructions/tap.h"
#include "core/libs/random.h"
#include "core/libs/tablehelper.h"
#include "core/libs/xmlparser.h"
#include "core/soundmanager.h"
#include "engine/easing.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace shopping {

bool droppedInBasket(engine::Point centre) {
  using G = FromListToContainers;
  // Two areas count: the circle round the drop point, its edge excluded, and everything with y
  // past kDropLine, whatever its x.
  return std::hypot(centre.x - G::kDropX, centre.y - G::kDropY) < G::kDropRadius || centre.y > G::kDropLine;
}

}  // namespace shopping

namespace {

constexpr const char* kTag = "[FromListToContainers]";
constexpr std::array<WatchingCharacters::Place, 3> kCharacterPlaces{{{-0.23f, 75, 615}, {-0.18f, 260, 650}, {-0.17f, 410, 623}}};

// Takes a null element as well as a missing attribute, so layout parts absent from the XML fall
// back to defaults without a test at the call.
float numberOf(const XmlElement* element, std::string_view name, float fallback) {
  return element ? static_cast<float>(element->numberOr(name, fallback)) : fallback;
}

// Keeps the object where it shows while it changes group.
void moveInto(engine::Group& to, engine::DisplayObject& object) {
  if (object.parent() == &to) return;
  // The position must be read through the old parent before the insert. An object at (10, 20) in
  // an unscaled group at (100, 50) shows at (110, 70), which is then turned into the new group's
  // frame.
  const engine::Point content = object.parent() ? object.parent()->localToContent(object.x, object.y)
                                                : engine::Point{object.x, object.y};
  const engine::Point local = to.contentToLocal(content.x, content.y);
  to.insert(object.shared_from_this());
  object.x = local.x;
  object.y = local.y;
}

}  // namespace

using shopping::Compartment;
using shopping::Object;
using shopping::Slot;

FromListToContainers::FromListToContainers() { pGameModule = kModule; }

FromListToContainers::~FromListToContainers() = default;

std::shared_ptr<engine::Group> FromListToContainers::build(const std::string& id, const XmlElement& element,
                                                           const std::string& resourcePath,
                                                           std::optional<engine::Dir> baseDir, SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  if (const XmlElement* places = element.child("creationpositions"))
    for (const XmlElement* p : places->children("position"))
      pCreationPositions.push_back({numberOf(p, "left", 0), numberOf(p, "top", 0), true, nullptr});
  // These are pointers into the item's XML, as are pStatementXML and pContainerXML below, so the
  // element has to outlive the game's rounds.
  if (const XmlElement* objects = element.child("objects")) pXMLObjects = objects->children("object");
  if (pXMLObjects.empty()) engine::log(std::string(kTag) + " - Error: no objects (item " + id + ")");
  if (pCreationPositions.size() < pXMLObjects.size())
    engine::log(std::string(kTag) + " - Error: " + std::to_string(pCreationPositions.size()) + " creation positions for " +
                std::to_string(pXMLObjects.size()) + " objects (item " + id + "); the objects without one get no box");
  if (pCreationPositions.size() >= 2) pCreationPositions = unsortTable(pCreationPositions);
  pStatementXML = element.child("statementcell");
  pContainerXML = element.child("container");
  if (!pCheckButton) engine::log(std::string(kTag) + " - Error: no checkbutton (item " + id + "); nothing judges");

  engine::Group* frame = pGameGroup.get();
  if (!frame) return group;
  pCharacters = std::make_unique<WatchingCharacters>(*frame, kCharacterPlaces);
  pBasket = engine::newImage(frame, engine::rt().files().pathFor(pResourcePath + "fromlisttocontainers/basket.png", pBasePath),
                             kBasketWidth, kBasketHeight);
  if (auto* basket = pBasket.get()) {
    basket->anchorY = 0.8f;
    basket->x = kBasketX;
    basket->y = kBasketY;
  }
  return group;
}

// Needs a line within pCreationPositions. After the shuffle of a round, place i simply belongs to
// line i.
engine::Point FromListToContainers::boxPlaceOf(int line) const {
  const auto& place = pCreationPositions[static_cast<size_t>(line)];
  return {place.x, place.y};
}

// Takes down one round and leaves the places empty for the next. It works on a game that has not
// played yet too, since the containers are then empty.
void FromListToContainers::clearIteration() {
  for (auto& object : pObjects) {
    // The drag goes before the image it works on, and before pObjects is cleared, because its
    // callbacks hold a plain pointer to the object.
    object->drag.reset();
    if (auto* image = object->image.get()) image->removeSelf();
  }
  pObjects.clear();
  for (auto& text : pStatementTexts) text->destroy();
  pStatementTexts.clear();
  for (auto& compartment : pContainerList)
    if (compartment.pText) compartment.pText->destroy();
  pContainerList.clear();
  if (auto* statement = pStatement.get()) statement->removeSelf();
  if (auto* containers = pContainers.get()) containers->removeSelf();
  for (auto& box : pBoxes)
    if (auto* image = box.get()) image->removeSelf();
  // One empty entry per place, whether or not a box follows, so createObject() and
  // createFakeBoxes() can index by place.
  pBoxes.assign(pCreationPositions.size(), {});
  for (auto& place : pCreationPositions) {
    place.pEmpty = true;
    place.pObject = nullptr;
  }
  pSolution.clear();
}

void FromListToContainers::nextIteration() {
  beforeNextIteration();
  engine::Group* frame = pGameGroup.get();
  if (isDestroyed() || !frame) return;
  clearIteration();
  // Shuffled after the clearing, while no place points to an object and no box depends on the
  // order.
  if (pCreationPositions.size() >= 2) pCreationPositions = unsortTable(pCreationPositions);
  if (!pCurrentPuzzle || pXMLObjects.empty() || pCreationPositions.empty()) {
    engine::log(std::string(kTag) + " - Error: nothing to play: no puzzle for level " +
                std::to_string(pLevel.value_or(1)) + ", no objects or no creation positions");
    return;
  }
  const int objects = static_cast<int>(pXMLObjects.size());
  // A line beyond the objects or the box places, or a count beyond the
  // compartment's slots, could never be checked right.
  const int lineLimit = std::min(objects, static_cast<int>(pCreationPositions.size()));
  // Every line needs its own object and its own place: with 5 objects and 4 places the limit is 4,
  // and a puzzle asking for 6 gets 4.
  int lines = static_cast<int>(pCurrentPuzzle->numberOr("numcontainers", 1));
  if (lines < 1 || lines > lineLimit) {
    engine::log(std::string(kTag) + " - Error: numcontainers " + std::to_string(lines) + " outside 1 to " +
                std::to_string(lineLimit) + "; clamped");
    lines = std::clamp(lines, 1, lineLimit);
  }
  const XmlElement* slotsXML = pContainerXML ? pContainerXML->child("objectpositions") : nullptr;
  const int slots = slotsXML ? static_cast<int>(slotsXML->children("position").size()) : 0;
  int maxObjects = static_cast<int>(pCurrentPuzzle->numberOr("maxobjects", 1));
  if (maxObjects < 1 || maxObjects > std::max(slots, 1)) {
    engine::log(std::string(kTag) + " - Error: maxobjects " + std::to_string(maxObjects) + " outside 1 to " +
                std::to_string(slots) + " slots; clamped");
    // With no slots the upper bound becomes 1 instead of 0, since clamp needs a lower bound no
    // greater than the upper one.
    maxObjects = std::clamp(maxObjects, 1, std::max(slots, 1));
  }

  pStatement = engine::newGroup(frame);
  pContainers = engine::newGroup(frame);
  // Holds the numbers from 1 to the object count in random order. The first ones become the lines,
  // so no object appears on two lines, and the rest are left for decoys.
  const std::vector<int> permutation = unsortedTable(objects);
  for (int i = 0; i < lines; ++i) {
    const int objectId = permutation[static_cast<size_t>(i)] - 1;
    // Must come before the three builders: buildLine() reads the last entry, and createObject()
    // looks the line up by index.
    pSolution.push_back({objectId, randomInt(1, maxObjects), pXMLObjects[static_cast<size_t>(objectId)]});
    buildLine(i, pSolution.back().pNumObjects);
    buildCompartment(i);
    createObject(i);
  }
  createFakeBoxes(permutation, lines);
  // Boxes, objects and groups were added in front of the button and the hint.
  raiseControls();
  if (auto* statement = pStatement.get()) {
    const engine::Bounds b = statement->localBounds();
    if (!b.empty()) {
      // Centres the finished list on its configured point, which needs all lines in place. Without
      // any content there are no bounds to centre.
      statement->x = numberOf(pStatementXML, "left", 100) - (b.xMin + b.xMax) / 2;
      statement->y = numberOf(pStatementXML, "top", 100) - (b.yMin + b.yMax) / 2;
    }
  }
  if (auto* containers = pContainers.get()) {
    // The containers group is placed by its origin and not by its extent; the first compartment
    // sits at that origin.
    containers->x = numberOf(pContainerXML, "left", 100);
    containers->y = numberOf(pContainerXML, "top", 100);
  }
  // Touches count from here on, when the round is complete.
  pGameFinished = false;
  if (pIteration == 1) {
    instructions::DragParams hint;
    const engine::Point from = boxPlaceOf(0);
    hint.from = instructions::HintPoint(from.x, from.y);
    hint.to = engine::Point{kBasketX, kBasketY};
    hint.duration = 500;
    hint.parent = frame;
    destroyInstructions();
    pInstructions = instructions::newDrag(hint);
    if (pInstructions) pInstructions->startAnimation();
  }
}

void FromListToContainers::buildLine(int line, int number) {
  auto row = engine::newGroup(pStatement.get());
  row->x = numberOf(pStatementXML, "xoffset", 50) * static_cast<float>(line);
  row->y = numberOf(pStatementXML, "yoffset", 50) * static_cast<float>(line);
  const XmlElement* picturePlace = pStatementXML ? pStatementXML->child("objectposition") : nullptr;
  if (auto picture = newGameImage(*this, row.get(), *pSolution.back().pObjectXML, pResourcePath)) {
    picture->x = numberOf(picturePlace, "left", 0);
    picture->y = numberOf(picturePlace, "top", 0);
  }
  const XmlElement* textXML = pStatementXML ? pStatementXML->child("text") : nullptr;
  if (!textXML) return;
  auto text = std::make_unique<SimpleText>();
  if (auto g = text->build("statement" + std::to_string(line + 1), *textXML, pResourcePath, pBasePath, this)) {
    g->x = numberOf(textXML, "left", 0);
    g->y = numberOf(textXML, "top", 0);
    row->insert(g);
    text->changeText(std::to_string(number));
  }
  // Kept even if its build gave no group, so that clearIteration() destroys it with the others.
  pStatementTexts.push_back(std::move(text));
}

void FromListToContainers::buildCompartment(int line) {
  // The reference holds until the next compartment is added, so it must not be kept beyond this
  // method.
  Compartment& c = pContainerList.emplace_back();
  c.pSolutionId = line;
  c.group = engine::newGroup(pContainers.get());
  engine::Group* g = c.group.get();
  g->x = numberOf(pContainerXML, "xoffset", 0) * static_cast<float>(line);
  g->y = numberOf(pContainerXML, "yoffset", 0) * static_cast<float>(line);
  engine::Bounds content;
  if (const XmlElement* textXML = pContainerXML ? pContainerXML->child("text") : nullptr) {
    c.pText = std::make_unique<SimpleText>();
    if (auto t = c.pText->build("container" + std::to_string(line + 1), *textXML, pResourcePath, pBasePath, this)) {
      t->x = numberOf(textXML, "left", 0);
      t->y = numberOf(textXML, "top", 0);
      g->insert(t);
      c.pText->changeText("0");
    }
    // The text counts with its full bounds, while a slot counts as a single point, whatever the
    // size of the object it will hold.
    content.add(g->localBounds());
  }
  if (const XmlElement* slots = pContainerXML ? pContainerXML->child("objectpositions") : nullptr)
    for (const XmlElement* p : slots->children("position")) {
      // Objects in the basket point at these slots, so none may be added or removed once play has
      // started.
      c.pPositions.push_back({numberOf(p, "left", 0), numberOf(p, "top", 0), nullptr});
      content.add(c.pPositions.back().x, c.pPositions.back().y);
    }
  // The compartment's content is centred on its point.
  if (content.empty()) return;
  // Content from x = 0 to 120 gives dx = -60, and a child at 30 moves to -30.
  const float dx = -(content.xMin + content.xMax) / 2, dy = -(content.yMin + content.yMax) / 2;
  for (const auto& child : g->children()) {
    child->x += dx;
    child->y += dy;
  }
  // Slots are plain coordinates and not children of the group, so they need the same shift or
  // objects would land beside their places.
  for (Slot& slot : c.pPositions) {
    slot.x += dx;
    slot.y += dy;
  }
}

void FromListToContainers::createObject(int line) {
  engine::Group* frame = pGameGroup.get();
  if (!frame || line < 0 || line >= static_cast<int>(pSolution.size()) ||
      line >= static_cast<int>(pCreationPositions.size()))
    return;
  shopping::BoxPlace& place = pCreationPositions[static_cast<size_t>(line)];
  // A place has at most one waiting object, which makes a repeated call harmless.
  if (place.pObject) return;
  auto object = std::make_unique<Object>();
  // The callbacks keep this pointer. It stays valid when pObjects grows, because the vector moves
  // the unique_ptr and not the object.
  Object* o = object.get();
  o->pSolutionId = line;
  o->image = newGameImage(*this, frame, *pSolution[static_cast<size_t>(line)].pObjectXML, pResourcePath);
  if (auto* image = o->image.get()) {
    image->x = place.x;
    image->y = place.y;
    // The waiting object is invisible but still takes touches, so pressing the box seems to pull
    // an object out of it.
    image->alpha = 0;
    image->isHitTestable = true;
    const engine::Lifetime life = gameLifetime();
    DragCallbacks callbacks;
    // No drag starts while an answer is being handled.
    callbacks.accepts = [this, life] { return life.alive() && !pGameFinished; };
    callbacks.onPress = [this, life, o](engine::DisplayObject&) {
      if (life.alive()) pressObject(*o);
    };
    callbacks.onMove = [this, life, o](engine::DisplayObject&) {
      if (life.alive()) moveObject(*o);
    };
    callbacks.onRelease = [this, life, o](engine::DisplayObject&, const DragEnd& end) {
      if (life.alive()) releaseObject(*o, end.centre);
    };
    o->drag = makeDraggable(*image, *frame, std::move(callbacks));
  }
  place.pEmpty = false;
  place.pObject = o;
  pObjects.push_back(std::move(object));

  engine::Ref<engine::Image>& box = pBoxes[static_cast<size_t>(line)];
  // The box is made once per line. Later objects of the line find it there and just bring it in
  // front of themselves.
  if (auto* b = box.get()) {
    b->toFront();
  } else {
    const std::string id(pSolution[static_cast<size_t>(line)].pObjectXML->attrOr("id", ""));
    box = engine::newImage(frame,
                           engine::rt().files().pathFor(pResourcePath + "fromlisttocontainers/" + id + "box.png", pBasePath),
                           kBoxWidth, kBoxHeight);
    if (auto* b2 = box.get()) {
      b2->x = place.x;
      b2->y = place.y;
    }
  }
  raiseControls();
}

void FromListToContainers::createFakeBoxes(const std::vector<int>& permutation, int lines) {
  engine::Group* frame = pGameGroup.get();
  if (!frame) return;
  const engine::Lifetime life = gameLifetime();
  // Goes on where the lines stopped, with j as index of both the object and the place. With 6
  // objects, 5 places and 2 lines, j runs over 2, 3 and 4: three decoys, and the sixth object gets
  // no box.
  for (int j = lines; j < static_cast<int>(permutation.size()) && j < static_cast<int>(pCreationPositions.size()); ++j) {
    const XmlElement& object = *pXMLObjects[static_cast<size_t>(permutation[static_cast<size_t>(j)] - 1)];
    const std::string id(object.attrOr("id", ""));
    auto box = engine::newImage(
        frame, engine::rt().files().pathFor(pResourcePath + "fromlisttocontainers/" + id + "box.png", pBasePath),
        kBoxWidth, kBoxHeight);
    engine::Image* b = box.get();
    if (!b) continue;
    b->x = pCreationPositions[static_cast<size_t>(j)].x;
    b->y = pCreationPositions[static_cast<size_t>(j)].y;
    b->addEventListener("touch", [this, life, j](engine::Event& e) {
      if (life.alive() && e.phase == "began" && !pGameFinished) pressDecoy(j);
      return false;
    });
    pBoxes[static_cast<size_t>(j)] = box;
  }
}

void FromListToContainers::pressDecoy(int place) {
  if (pGameFinished || isDestroyed()) return;
  if (place >= 0 && place < static_cast<int>(pBoxes.size()))
    if (auto* box = pBoxes[static_cast<size_t>(place)].get()) {
      // A spring left from an earlier press would work against the new one.
      engine::rt().transitions().cancel(box);
      box->xScale = box->yScale = 0.8f;
      engine::Tween spring;
      spring.set("xScale", 1).set("yScale", 1);
      spring.time = kDecoySpringMs;
      spring.easing = engine::easing::outElastic;
      engine::rt().transitions().to(pBoxes[static_cast<size_t>(place)], spring);
    }
  // A decoy counts as a wrong answer; the callback opens the game again.
  badAnswer([this] { pGameFinished = false; }, kDecoyReopenMs);
}

// Called after things are added or raised in the frame. The hint comes second and so ends up over
// the button.
void FromListToContainers::raiseControls() {
  if (pCheckButton)
    if (auto* button = pCheckButton->pDisplayGroup.get()) button->toFront();
  if (pInstructions)
    if (auto* hint = pInstructions->pDisplayGroup.get()) hint->toFront();
}

void FromListToContainers::pulseBasket(bool on) {
  engine::Image* basket = pBasket.get();
  if (!basket) return;
  engine::Transitions& transitions = engine::rt().transitions();
  // Cancelling first ends the endless pulse, or a return still under way, before the new
  // transition sets the same scales.
  transitions.cancel(basket);
  engine::Tween t;
  if (on) {
    t.set("xScale", 1.1f).set("yScale", 1.1f);
    t.time = kPulseMs;
    t.transitionBack = true;
    // Repeats without end, so a press must be followed by pulseBasket(false), which
    // releaseObject() does first.
    t.iterations = -1;
  } else {
    t.set("xScale", 1).set("yScale", 1);
    t.time = kUnpulseMs;
  }
  transitions.to(pBasket, t);
}

void FromListToContainers::pressObject(Object& object) {
  engine::Image* image = object.image.get();
  engine::Group* frame = pGameGroup.get();
  if (!image || !frame) return;
  image->alpha = 1;
  if (gSoundManager) gSoundManager->stopVoiceOff();
  // The object may be caught while still gliding into its slot.
  engine::rt().transitions().cancel(image);
  shopping::BoxPlace& place = pCreationPositions[static_cast<size_t>(object.pSolutionId)];
  // True for an object taken from its box. One taken out of the basket leaves the place alone,
  // where another object may be waiting.
  if (place.pObject == &object) {
    place.pEmpty = true;
    place.pObject = nullptr;
  }
  if (object.pPosition) {
    // Both ends of the link are cleared together. The displayed count stays as it is until the
    // release updates it.
    object.pPosition->pItem = nullptr;
    object.pPosition = nullptr;
    // Compartments are only moved, never scaled: the finger's offset holds.
    moveInto(*frame, *image);
  }
  image->toFront();
  raiseControls();
  pulseBasket(true);
}

void FromListToContainers::moveObject(Object& object) {
  const engine::Image* image = object.image.get();
  // Only the first drag of an object can refill its box; releaseObject() clears the flag.
  if (!image || !object.pFirstTouch) return;
  const shopping::BoxPlace& place = pCreationPositions[static_cast<size_t>(object.pSolutionId)];
  // The next object appears once this one is clear of the box. It fills the place, so further
  // moves of the same drag create nothing.
  if (place.pEmpty && !place.pObject && std::hypot(image->x - place.x, image->y - place.y) > kNewObjectDistance)
    createObject(object.pSolutionId);
}

// Slots fill in their XML order, and a gap left by a removed object is used first. A full
// compartment gives nullptr, and the object goes back.
Slot* FromListToContainers::findFirstFreePosition(Compartment& compartment) {
  for (Slot& slot : compartment.pPositions)
    if (!slot.pItem) return &slot;
  return nullptr;
}

void FromListToContainers::releaseObject(Object& object, engine::Point centre) {
  pulseBasket(false);
  object.pFirstTouch = false;
  const int line = object.pSolutionId;
  if (line < 0 || line >= static_cast<int>(pContainerList.size())) return;
  Compartment& compartment = pContainerList[static_cast<size_t>(line)];
  // The object's own line picks the compartment, so the child need not aim at the right one within
  // the basket.
  Slot* slot = shopping::droppedInBasket(centre) ? findFirstFreePosition(compartment) : nullptr;
  engine::Image* image = object.image.get();
  if (slot && image && compartment.group) {
    // Slot coordinates are in the compartment's frame, so the image has to change group before it
    // glides to them.
    moveInto(*compartment.group, *image);
    image->toBack();
    slot->pItem = &object;
    object.pPosition = slot;
    engine::Tween in;
    in.set("x", slot->x).set("y", slot->y).set("xScale", kInBasketScale).set("yScale", kInBasketScale);
    in.time = kIntoBasketMs;
    in.easing = engine::easing::outQuad;
    engine::rt().transitions().to(object.image, in);
    playSound("snap");
    destroyInstructions();
  } else {
    sendBack(object);
  }
  // A box is never left without an object to take, whichever way its last
  // one went.
  if (!pCreationPositions[static_cast<size_t>(line)].pObject) createObject(line);
  // Has to run before isBasketRight() and speakCount() below, which both use the stored counts.
  updateNumbers();
  updateZIndexs();
  // In the first round a correct basket replaces the drag hint with a tap on the check button. The
  // cast keeps a tap hint already showing from being built again.
  if (pIteration == 1 && isBasketRight() && !dynamic_cast<instructions::Tap*>(pInstructions.get())) {
    destroyInstructions();
    instructions::TapParams tap;
    if (pCheckButton)
      if (auto* button = pCheckButton->pDisplayGroup.get()) {
        tap.x = button->x;
        tap.y = button->y;
      }
    tap.parent = pGameGroup.get();
    pInstructions = instructions::newTap(tap);
    if (pInstructions) pInstructions->startAnimation();
  }
  // Spoken after a failed drop too; the number is then what remains in the compartment.
  speakCount(compartment.pNumber);
}

void FromListToContainers::sendBack(Object& object) {
  // Without its drag, the fading object cannot be caught again on the way.
  object.drag.reset();
  engine::Image* image = object.image.get();
  engine::Group* frame = pGameGroup.get();
  if (!image || !frame) return;
  moveInto(*frame, *image);
  const engine::Point place = boxPlaceOf(object.pSolutionId);
  engine::Tween back;
  back.set("x", place.x).set("y", place.y).set("alpha", 0);
  back.time = kBackMs;
  back.easing = engine::easing::outQuad;
  // Removes the image through its own argument and touches neither the game nor the object, which
  // stays in pObjects until the round is cleared.
  back.onComplete = [](engine::DisplayObject* o) {
    if (o) o->removeSelf();
  };
  engine::rt().transitions().cancel(image);
  engine::rt().transitions().to(object.image, back);
}

// Counts the filled slots afresh, so the numbers cannot drift from the links whichever way an
// object came or went.
void FromListToContainers::updateNumbers() {
  for (Compartment& c : pContainerList) {
    c.pNumber = static_cast<int>(std::count_if(c.pPositions.begin(), c.pPositions.end(),
                                               [](const Slot& s) { return s.pItem != nullptr; }));
    if (c.pText) c.pText->changeText(std::to_string(c.pNumber));
  }
}

void FromListToContainers::updateZIndexs() {
  // Each sent to the back in slot order: earlier slots end over later ones.
  for (Compartment& c : pContainerList)
    for (Slot& slot : c.pPositions)
      if (slot.pItem)
        if (auto* image = slot.pItem->image.get()) image->toBack();
}

void FromListToContainers::speakCount(int count) {
  // An emptied compartment is spoken as well, with "number0.mp3".
  if (gSoundManager) gSoundManager->directPlayVoiceOff("number" + std::to_string(count) + ".mp3");
}

bool FromListToContainers::isBasketRight() const {
  if (pContainerList.empty()) return false;
  for (const Compartment& c : pContainerList)
    if (c.pNumber != pSolution[static_cast<size_t>(c.pSolutionId)].pNumObjects) return false;
  return true;
}

void FromListToContainers::checkResult() {
  if (pGameFinished || isDestroyed()) return;
  if (gSoundManager) gSoundManager->stopVoiceOff();
  destroyInstructions();
  if (isBasketRight()) {
    // buildCompartment() centred the content on the group's origin, so the burst at (0, 0) appears
    // in its middle.
    for (Compartment& c : pContainerList) starBurst(c.group.get(), 0, 0);
    if (pCharacters) pCharacters->react("ok");
    goodAnswer();
  } else {
    if (pCharacters) pCharacters->react("wrong");
    // The objects stay in the basket, so the child can correct the amounts once the callback has
    // reopened the game.
    badAnswer([this] { pGameFinished = false; }, kWrongReopenMs);
  }
}

void FromListToContainers::destroy() {
  if (pCharacters) pCharacters->destroy();
  pCharacters.reset();
  // What this class built, including drags that call back into it, goes before the shared
  // teardown.
  clearIteration();
  afterDestroy();
}

SceneItemPtr newFromListToContainersGame() { return std::make_unique<FromListToContainers>(); }

}  // namespace app
