/*
 * Plays a shell game in which a thing is shown moving to one of several places, the places are
 * shuffled, and the child taps the one it hides under. A round runs as a chain of tweens, each
 * step starting from the completion of the last: nextIteration, nextIteration2, startExposition,
 * gather, spread, expositionComplete. pShowing stays true along that chain and makes onTapPlace
 * ignore taps until the places have come to rest. The place made first in a round is the solution,
 * and the thing's destination follows that place through the shuffle.
 */
#include "core/booksystem/sceneitems/games/memory/hideandseek.h"

#include <algorithm>

#include "core/booksystem/sceneitems/games/gamepieces.h"
#include "core/libs/random.h"
#include "core/libs/tablehelper.h"
#include "core/libs/xmlparser.h"
#include "engine/easing.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

using hideandseek::Item;
using hideandseek::Place;

namespace {

constexpr const char* kTag = "[Hide and seek]";

// A missing list and an empty one both come back as an empty vector, so callers need a single
// check.
std::vector<const XmlElement*> itemsOf(const XmlElement& element, const char* name) {
  const XmlElement* list = element.child(name);
  return list ? list->children("item") : std::vector<const XmlElement*>{};
}

// Without an image no tween starts and its onComplete does not run, so a step that hangs on it is
// not reached.
void tween(const engine::Ref<engine::Image>& o, engine::Tween t) {
  if (o.get()) engine::rt().transitions().to(o, std::move(t));
}

engine::Tween moveTo(float x, float y, double ms, double delay = 0) {
  engine::Tween t;
  t.set("x", x).set("y", y);
  t.time = ms;
  t.delay = delay;
  t.easing = engine::easing::outQuad;
  return t;
}

engine::Tween fade(float alpha, double ms, double delay = 0) {
  engine::Tween t;
  t.set("alpha", alpha);
  t.time = ms;
  t.delay = delay;
  return t;
}

}  // namespace

HideAndSeek::HideAndSeek() { pGameModule = kModule; }

HideAndSeek::~HideAndSeek() = default;

std::shared_ptr<engine::Group> HideAndSeek::build(const std::string& id, const XmlElement& element,
                                                  const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                                  SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  pXMLItems = itemsOf(element, "items");
  pXMLHidingPlaces = itemsOf(element, "hidingplaces");
  if (const XmlElement* positions = element.child("positions"))
    for (const XmlElement* p : positions->children("position"))
      pPositions.push_back({static_cast<float>(p->numberOr("left", 0)), static_cast<float>(p->numberOr("top", 0))});
  // A coordinate left out falls back to the gathering point, 666 across or 480 down.
  if (const XmlElement* origin = element.child("itemorigin"))
    pItemOrigin = {static_cast<float>(origin->numberOr("left", kGatherX)),
                   static_cast<float>(origin->numberOr("top", kGatherY))};
  if (pXMLItems.empty() || pXMLHidingPlaces.empty() || pPositions.empty())
    engine::log(std::string(kTag) + " - Error: items, hidingplaces and positions are all needed (item " + id +
                "); nothing can hide");
  return group;
}

// The tap listeners hold bare pointers to the places, so the images carrying them are removed
// before the places are freed.
void HideAndSeek::clearIteration() {
  for (auto& place : pHidingPlaces)
    if (auto* image = place->image.get()) image->removeSelf();
  pHidingPlaces.clear();
  if (pItem)
    if (auto* image = pItem->image.get()) image->removeSelf();
  pItem.reset();
}

void HideAndSeek::nextIteration() {
  if (isDestroyed()) return;
  pShowing = true;
  // The first round has no thing to fade out, so there is no completion to wait for and the set-up
  // follows at once.
  if (!pItem || !pItem->image.get()) {
    nextIteration2();
    return;
  }
  engine::Transitions& transitions = engine::rt().transitions();
  for (auto& place : pHidingPlaces)
    if (place->image.get()) {
      // A tween still running on the image would work against the fade.
      transitions.cancel(place->image.get());
      tween(place->image, fade(0, kFadeOutMs));
    }
  // Only the thing's fade leads on, so the set-up runs once.
  const engine::Lifetime life = gameLifetime();
  transitions.cancel(pItem->image.get());
  engine::Tween out = fade(0, kFadeOutMs);
  out.onComplete = [this, life](engine::DisplayObject*) {
    if (life.alive()) nextIteration2();
  };
  tween(pItem->image, out);
}

void HideAndSeek::nextIteration2() {
  // Belongs in this second half, which runs once per round, after the old pictures have faded.
  beforeNextIteration();
  if (isDestroyed()) return;
  clearIteration();
  pGameFinished = false;
  pShowing = true;
  engine::Group* frame = pGameGroup.get();
  // Leaving here keeps pShowing true, so taps stay ignored when there is nothing to play.
  if (!frame || pXMLItems.empty() || pXMLHidingPlaces.empty() || pPositions.empty()) return;
  if (!pCurrentPuzzle) {
    engine::log(std::string(kTag) + " - Error: no puzzle for level " + std::to_string(pLevel.value_or(1)));
    return;
  }
  pExpositionTime = pCurrentPuzzle->numberOr("expositiontime", 0);
  int numPlaces = static_cast<int>(pCurrentPuzzle->numberOr("numplaces", 1));
  // More places than pictures or points would put missing pictures on
  // missing points.
  const int most = static_cast<int>(std::min(pXMLHidingPlaces.size(), pPositions.size()));
  if (numPlaces > most || numPlaces < 1) {
    engine::log(std::string(kTag) + " - Error: numplaces " + std::to_string(numPlaces) + " with " +
                std::to_string(pXMLHidingPlaces.size()) + " hiding places and " + std::to_string(pPositions.size()) +
                " positions; using " + std::to_string(std::clamp(numPlaces, 1, most)));
    // The lists were found non-empty above, so most is at least 1 and the clamp has a proper
    // range. With numplaces 5, four pictures and three points, three places are made.
    numPlaces = std::clamp(numPlaces, 1, most);
  }
  // Pictures and points are shuffled separately, so a round gets a random choice of pictures on a
  // random choice of points, with no entry of either list used twice. A list of one is taken as it
  // stands.
  const std::vector<const XmlElement*> pictures =
      pXMLHidingPlaces.size() >= 2 ? unsortTable(pXMLHidingPlaces) : pXMLHidingPlaces;
  const std::vector<engine::Point> points = pPositions.size() >= 2 ? unsortTable(pPositions) : pPositions;
  const engine::Lifetime life = gameLifetime();
  for (int i = 0; i < numPlaces; ++i) {
    auto place = std::make_unique<Place>();
    // Since the lists are already shuffled, taking the first place as the solution is still a
    // random choice; its point is points.front(), which the thing gets as its destination below.
    place->pIsSolution = i == 0;
    const XmlElement& picture = *pictures[static_cast<size_t>(i)];
    place->image = newGameImage(*this, frame, picture, imageFolderOf(*this, picture));
    if (auto* image = place->image.get()) {
      image->x = points[static_cast<size_t>(i)].x;
      image->y = points[static_cast<size_t>(i)].y;
      image->alpha = 0;
      // Stays valid after the move into pHidingPlaces, because the move hands over ownership and
      // leaves the Place where it is.
      Place* p = place.get();
      image->addEventListener("tap", [this, life, p](engine::Event&) {
        if (life.alive()) onTapPlace(*p);
        return true;
      });
      tween(place->image, fade(1, kFadeInMs));
    }
    pHidingPlaces.push_back(std::move(place));
  }
  pItem = std::make_unique<Item>();
  // The draw runs from 1 to the size, so one is taken off to get an index from 0.
  const XmlElement& thing = *pXMLItems[static_cast<size_t>(randomInt(1, static_cast<int>(pXMLItems.size())) - 1)];
  pItem->image = newGameImage(*this, frame, thing, imageFolderOf(*this, thing));
  pItem->pDestinationX = points.front().x;
  pItem->pDestinationY = points.front().y;
  if (auto* image = pItem->image.get()) {
    image->x = pItemOrigin.x;
    image->y = pItemOrigin.y;
    image->alpha = 0;
    engine::Tween in = fade(1, kFadeInMs);
    in.onComplete = [this, life](engine::DisplayObject*) {
      if (life.alive()) startExposition();
    };
    tween(pItem->image, in);
  }
}

void HideAndSeek::startExposition() {
  if (!pItem || !pItem->image.get()) return;
  const engine::Lifetime life = gameLifetime();
  engine::Tween go = moveTo(pItem->pDestinationX, pItem->pDestinationY, kMoveMs, kMoveDelayMs);
  go.onComplete = [this, life](engine::DisplayObject*) {
    if (!life.alive() || !pItem) return;
    // This fade and gather count their delays from the same moment. With an exposition time of
    // 2000 ms the thing is gone at 2300, the places set off at 2700 and meet at 3200, and they
    // have spread again by 3700.
    tween(pItem->image, fade(0, kHideMs, pExpositionTime));
    gather();
  };
  tween(pItem->image, go);
}

void HideAndSeek::gather() {
  const engine::Lifetime life = gameLifetime();
  for (size_t i = 0; i < pHidingPlaces.size(); ++i) {
    engine::Tween t = moveTo(kGatherX, kGatherY, kGatherMs, pExpositionTime + kGatherDelayMs);
    // The last place's arrival spreads them all, once.
    if (i + 1 == pHidingPlaces.size())
      t.onComplete = [this, life](engine::DisplayObject*) {
        if (life.alive()) spread();
      };
    tween(pHidingPlaces[i]->image, t);
  }
}

void HideAndSeek::spread() {
  // Shuffles the full list of positions, so places may also move to points unused before.
  // numPlaces was held to the number of positions, so points[i] exists for each place.
  const std::vector<engine::Point> points = pPositions.size() >= 2 ? unsortTable(pPositions) : pPositions;
  const engine::Lifetime life = gameLifetime();
  for (size_t i = 0; i < pHidingPlaces.size(); ++i) {
    Place& place = *pHidingPlaces[i];
    engine::Tween t = moveTo(points[i].x, points[i].y, kSpreadMs);
    // Only the destination changes here; the picture is invisible by now and is moved in
    // expositionComplete.
    if (place.pIsSolution && pItem) {
      pItem->pDestinationX = points[i].x;
      pItem->pDestinationY = points[i].y;
    }
    // The moves all last equally long, so the last place's arrival stands for the others.
    if (i + 1 == pHidingPlaces.size())
      t.onComplete = [this, life](engine::DisplayObject*) {
        if (life.alive()) expositionComplete();
      };
    tween(place.image, t);
  }
}

// Opens the game to taps and puts the invisible thing at its place's new point, ready to be
// revealed there by a right or a wrong tap.
void HideAndSeek::expositionComplete() {
  pShowing = false;
  if (pItem)
    if (auto* image = pItem->image.get()) {
      image->x = pItem->pDestinationX;
      image->y = pItem->pDestinationY;
    }
}

void HideAndSeek::onTapPlace(Place& place) {
  if (pShowing || pGameFinished || isDestroyed()) return;
  // Closes the round to further taps at once, so one tap gets one answer.
  pShowing = true;
  engine::DisplayObject* thing = pItem ? pItem->image.get() : nullptr;
  if (thing) thing->toFront();
  if (place.pIsSolution) {
    if (thing) {
      thing->alpha = 1;
      thing->xScale = thing->yScale = kPlayButtonHiddenScale;
      engine::Tween grow;
      grow.set("xScale", 1).set("yScale", 1);
      grow.time = kGrowMs;
      grow.easing = engine::easing::outElastic;
      tween(pItem->image, grow);
    }
    goodAnswer();
    return;
  }
  // After a wrong tap the thing appears where it really is, from 500 to 800 ms, which leaves the
  // child time to see it before the next round at 3000 ms.
  if (thing) tween(pItem->image, fade(1, kShowMs, kShowDelayMs));
  badAnswer(
      [this] {
        --pIteration;  // the next one does not count
        nextIteration();
      },
      kWrongNextMs);
}

void HideAndSeek::destroy() {
  if (isDestroyed()) return;
  clearIteration();
  afterDestroy();
}

SceneItemPtr newHideAndSeekGame() { return std::make_unique<HideAndSeek>(); }

}  // namespace app
