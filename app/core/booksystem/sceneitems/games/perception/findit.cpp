/*
 * Runs a search game: build reads object specs, standing points and menu places from the XML, and
 * nextIteration turns them into a new scene. The specs are shuffled and tried one by one on free
 * points, and the first ones placed are paired with menu pictures through pMenuObject. A tap on a
 * paired object marks its menu entry found, and checkResult then tells a finished round from a
 * partial success. pObjects and pMenuObjects own the two sides of each pair, so they are cleared
 * together.
 */
#include "core/booksystem/sceneitems/games/perception/findit.h"

#include <algorithm>

#include "core/booksystem/sceneitems/games/gamepieces.h"
#include "core/helpers.h"
#include "core/libs/instructions/tap.h"
#include "core/libs/random.h"
#include "core/libs/tablehelper.h"
#include "core/libs/xmlparser.h"
#include "engine/easing.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace {
constexpr const char* kTag = "[FIND IT]";
}

using findit::MenuObject;
using findit::Object;
using findit::ObjectSpec;

FindIt::FindIt() { pGameModule = kModule; }

FindIt::~FindIt() = default;

// Linear between the two limits: y = 699 is halfway, giving 0.4 * 109 / 218 = 0.2 and a scale of
// 0.8. The min caps only the upper end, so y = 500 gives 0.4 rather than 0.57, while a y below
// pLimitInf turns negative and draws slightly larger than full size.
float FindIt::shrink(float y) const {
  return std::min(pScaleDiference, pScaleDiference * (pLimitInf - y) / (pLimitInf - pLimitSup));
}

std::shared_ptr<engine::Group> FindIt::build(const std::string& id, const XmlElement& element,
                                             const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                             SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  engine::Group* frame = pGameGroup.get();
  instructions::TapParams tap;
  tap.x = kDefaultWidth / 2;
  tap.y = kDefaultHeight / 2;
  tap.parent = frame;
  pInstructions = instructions::newTap(tap);

  // Drawn at the authored size where the layout put it: the size is
  // corrected from the element as written, at every build.
  if (const XmlElement* objects = element.child("objects"))
    for (const XmlElement* item : objects->children("item")) {
      ObjectSpec spec;
      spec.file = elementText(*item);
      const float width = static_cast<float>(item->numberOr("width", 0));
      const float height = static_cast<float>(item->numberOr("height", 0));
      // Dividing by the scale at the authored depth undoes the reduction already in the layout: a
      // width of 80 centred at y = 699 is stored as 100, and tryToPlace scales it down again for
      // the point it gets.
      const float scale = 1 - shrink(static_cast<float>(item->numberOr("top", 0)) + height / 2);
      spec.width = width / scale;
      spec.height = height / scale;
      // An item left without groups is still stored, but tryToPlace has no point to try for it, so
      // it never appears.
      for (std::string& g : explode(item->attrOr("groups", ""), ",").value_or(std::vector<std::string>{}))
        if (!g.empty()) spec.groups.push_back(std::move(g));
      pObjectsXML.push_back(std::move(spec));
    }
  if (pObjectsXML.size() >= 2) pObjectsXML = unsortTable(pObjectsXML);

  if (const XmlElement* points = element.child("points"))
    for (const XmlElement* pointsGroup : points->children("pointsgroup")) {
      std::vector<engine::Point> list;
      for (const XmlElement* p : pointsGroup->children("item"))
        list.push_back({static_cast<float>(p->numberOr("left", 0)), static_cast<float>(p->numberOr("top", 0))});
      // Points are shuffled only here. Later iterations walk each group in this same order and
      // vary through the reshuffled specs and groups.
      if (list.size() >= 2) list = unsortTable(list);
      pCreationPoints[pointsGroup->attrOr("id", "")] = std::move(list);
    }
  if (const XmlElement* positions = element.child("initialpositions"))
    for (const XmlElement* p : positions->children("position"))
      pMenuPositions.push_back({static_cast<float>(p->numberOr("x", 0)), static_cast<float>(p->numberOr("y", 0))});
  if (pMenuPositions.empty()) engine::log(std::string(kTag) + " - Error: no initialpositions (item " + id + "); nothing to find");

  if (frame) {
    pBackground = engine::newImage(frame, resourceFile(kBackground), kBackgroundWidth, kBackgroundHeight);
    if (auto* bg = pBackground.get()) {
      bg->x = kBackgroundX;
      bg->y = kBackgroundY;
    }
    pFrontLayer = engine::newImage(frame, resourceFile(kFrontLayer), kDefaultWidth, kDefaultHeight);
    if (auto* front = pFrontLayer.get()) {
      front->x = kDefaultWidth / 2;
      front->y = kDefaultHeight / 2;
    }
  }
  return group;
}

// The tap listeners hold raw Object pointers, so each group is removed from the display before its
// record is freed.
void FindIt::clearIteration() {
  for (auto& object : pObjects)
    if (auto* g = object->group.get()) g->removeSelf();
  pObjects.clear();
  for (auto& menu : pMenuObjects)
    if (auto* image = menu->image.get()) image->removeSelf();
  pMenuObjects.clear();
}

// Moves the group itself from point to point and tests it there at its final scale. The object
// must not be in pObjects yet, or it would overlap itself. On false the group is left wherever it
// was last tried, and the caller removes it.
bool FindIt::tryToPlace(Object& object, const std::vector<std::string>& groups) {
  engine::Group* g = object.group.get();
  if (!g) return false;
  const std::vector<std::string> order = groups.size() >= 2 ? unsortTable(groups) : groups;
  for (const std::string& id : order) {
    auto points = pCreationPoints.find(id);
    if (points == pCreationPoints.end()) {
      engine::log(std::string(kTag) + " - Error: no pointsgroup \"" + id + "\" for " + object.spec.file);
      continue;
    }
    // Floor points get a random offset, drawn anew for each point tried, and the scale follows the
    // shifted y: a point at 680 moved by 19 stands at 699 and is drawn at 0.8.
    const bool jitters = id == "floor" || id == "floorborder";
    for (const engine::Point& p : points->second) {
      const float y = p.y + (jitters ? static_cast<float>(randomInt(kJitterMin, kJitterMax)) : 0.f);
      object.pScale = 1 - shrink(y);
      g->x = p.x;
      g->y = y;
      g->xScale = g->yScale = object.pScale;
      const bool free = std::none_of(pObjects.begin(), pObjects.end(), [g](const std::unique_ptr<Object>& other) {
        return other->group.get() && objectsOverlap(g, other->group.get()).overlaps;
      });
      if (free) return true;
    }
  }
  return false;
}

void FindIt::nextIteration() {
  beforeNextIteration();
  if (isDestroyed()) return;
  if (pObjectsXML.size() >= 2) pObjectsXML = unsortTable(pObjectsXML);
  // Must come before the placing, since tryToPlace tests against pObjects and leftovers would keep
  // their points occupied.
  clearIteration();
  pGameFinished = false;
  engine::Group* frame = pGameGroup.get();
  if (!frame) return;
  const engine::Lifetime life = gameLifetime();
  for (const ObjectSpec& spec : pObjectsXML) {
    auto object = std::make_unique<Object>();
    object->spec = spec;
    object->group = engine::newGroup(frame);
    engine::Group* g = object->group.get();
    // The unseen square still takes taps, so small pictures get a larger target; it shrinks with
    // the group.
    if (auto square = engine::newRect(g, 0, 0, kTapSquare, kTapSquare); auto* s = square.get()) {
      s->isVisible = false;
      s->isHitTestable = true;
    }
    // Anchored at its bottom edge, the picture stands on the group's origin. That makes g->y the
    // foot, and the picture's middle lies half the scaled height above it.
    if (auto picture = engine::newImage(g, resourceFile(spec.file),
                                        spec.width, spec.height);
        auto* p = picture.get())
      p->anchorY = 1;
    if (!tryToPlace(*object, spec.groups)) {
      engine::log(std::string(kTag) + " - OBJECT CANNOT BE PLACED. THERE'S NO SPACE.");
      g->removeSelf();
      continue;
    }
    // Moving the unique_ptr into pObjects does not move the Object, so the listener can keep this
    // address.
    Object* o = object.get();
    g->addEventListener("tap", [this, life, o](engine::Event&) {
      if (life.alive()) onTapObject(*o);
      return true;
    });
    pObjects.push_back(std::move(object));
  }
  // The new objects were added above the front layer, so it is raised again. The menu pictures are
  // created afterwards and stay on top of it.
  if (auto* front = pFrontLayer.get()) front->toFront();

  // With five menu positions and three objects placed, three are to be found. Placed objects
  // beyond this count keep a null pMenuObject, which is what makes a tap on them wrong.
  const size_t targets = std::min(pMenuPositions.size(), pObjects.size());
  if (pObjects.empty())
    engine::log(std::string(kTag) + " - Error: no object could be placed; the iteration cannot end");
  else if (targets < pMenuPositions.size())
    engine::log(std::string(kTag) + " - Error: " + std::to_string(pObjects.size()) + " objects placed for " +
                std::to_string(pMenuPositions.size()) + " menu positions; finding the placed ones");
  for (size_t i = 0; i < targets; ++i) {
    Object& object = *pObjects[i];
    auto menu = std::make_unique<MenuObject>();
    menu->image = engine::newImage(frame, resourceFile(object.spec.file),
                                   object.spec.width, object.spec.height);
    if (auto* image = menu->image.get()) {
      image->x = pMenuPositions[i].x;
      image->y = pMenuPositions[i].y;
      const float w = object.spec.width, h = object.spec.height;
      // Fits the width unless the picture is at least 5 taller than wide: 100 x 104 gets 120 / 100
      // = 1.2, while 100 x 200 gets 150 / 200 = 0.75. A zero size falls back to 1 instead of
      // dividing by zero.
      menu->pOriginalScale = (w + 5 > h) ? (w > 0 ? kMenuWidth / w : 1) : (h > 0 ? kMenuHeight / h : 1);
      image->xScale = image->yScale = menu->pOriginalScale;
    }
    object.pMenuObject = menu.get();
    pMenuObjects.push_back(std::move(menu));
  }

  // The first placed object is also the first menu picture, so the hint points at a right answer,
  // at the middle of its picture.
  if (pInstructions && !pObjects.empty() && targets > 0)
    if (auto* hint = pInstructions->pDisplayGroup.get()) {
      const Object& first = *pObjects.front();
      hint->x = first.group->x;
      hint->y = first.group->y - first.spec.height * first.pScale / 2;
      pInstructions->startAnimation();
      hint->toFront();
    }
}

// Both tweens drive the same scales and must not overlap: the spring back to full size ends at 700
// ms, and the shrinking starts at 1000 ms.
void FindIt::popMenu(MenuObject& menu) {
  engine::DisplayObject* image = menu.image.get();
  if (!image) return;
  engine::Transitions& transitions = engine::rt().transitions();
  transitions.cancel(image);
  image->xScale = image->yScale = 0.3f * menu.pOriginalScale;
  engine::Tween pop;
  pop.set("xScale", menu.pOriginalScale).set("yScale", menu.pOriginalScale);
  pop.time = kMenuPopMs;
  pop.easing = engine::easing::outElastic;
  transitions.to(menu.image, pop);
  engine::Tween gone;
  gone.set("xScale", kPlayButtonHiddenScale).set("yScale", kPlayButtonHiddenScale);
  gone.delay = kMenuShrinkDelayMs;
  gone.time = kMenuShrinkMs;
  transitions.to(menu.image, gone);
}

void FindIt::onTapObject(Object& object) {
  if (pGameFinished || object.pTouched || isDestroyed()) return;
  // Set before the answer is judged, so each object counts once per iteration, whether right or
  // wrong.
  object.pTouched = true;
  if (!object.pMenuObject) {
    badAnswer([this] { pGameFinished = false; }, kWrongBlockMs, false);
    return;
  }
  // Has to be set before checkResult, which reads these flags to see whether anything is left to
  // find.
  object.pMenuObject->pFound = true;
  popMenu(*object.pMenuObject);
  if (engine::Group* g = object.group.get())
    starBurst(pGameGroup.get(), g->x, g->y - object.spec.height * object.pScale / 2);
  destroyInstructions();
  checkResult();
}

void FindIt::checkResult() {
  if (pGameFinished || isDestroyed()) return;
  // all_of is true for an empty list, but onTapObject comes here only with a paired object, so at
  // least one entry exists then.
  const bool all = std::all_of(pMenuObjects.begin(), pMenuObjects.end(),
                               [](const std::unique_ptr<MenuObject>& m) { return m->pFound; });
  if (all) {
    goodAnswer();
    return;
  }
  playSound(kSoundOk);
  engine::Event ok;
  ok.name = "gameOK";
  dispatchGameEvent(ok);
}

void FindIt::destroy() {
  if (isDestroyed()) return;
  clearIteration();
  afterDestroy();
}

SceneItemPtr newFindItGame() { return std::make_unique<FindIt>(); }

}  // namespace app
