/*
 * Deals random cards of each group onto one pile and tracks which card lies in which slot.
 * nextIteration rebuilds the groups from the current puzzle, the drag callbacks pass each released
 * card to dropCard, and checkResult compares the group numbers of cards and slots. A placed card
 * and its slot point at each other, so both ends must change together. The slot lists must not
 * grow once cards can be dragged, or the cards' pointers would dangle.
 */
#include "core/booksystem/sceneitems/games/sortandclassify/quiz.h"

#include <cmath>

#include "core/booksystem/sceneitems/games/gamepieces.h"
#include "core/libs/tablehelper.h"
#include "core/libs/xmlparser.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace quiz {

// Filled slots are considered too, so the caller must test pCard. Without any slot the distance is
// written as 0, which looks like a perfect hit: test the returned pointer first.
Slot* nearestSlot(std::vector<Group>& groups, engine::Point p, float* distance) {
  Slot* best = nullptr;
  float bestDistance = 0;
  for (Group& group : groups)
    for (Slot& slot : group.positions) {
      const float d = std::hypot(slot.x - p.x, slot.y - p.y);
      if (!best || d < bestDistance) {
        best = &slot;
        bestDistance = d;
      }
    }
  if (distance) *distance = bestDistance;
  return best;
}

}  // namespace quiz

namespace {
constexpr const char* kTag = "[Quiz]";
}

using quiz::Card;
using quiz::Slot;

Quiz::Quiz() { pGameModule = kModule; }

Quiz::~Quiz() = default;

std::shared_ptr<engine::Group> Quiz::build(const std::string& id, const XmlElement& element,
                                           const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                           SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  if (const XmlElement* pile = element.child("originalposition")) {
    pOriginalX = static_cast<float>(pile->numberOr("x", 0));
    pOriginalY = static_cast<float>(pile->numberOr("y", 0));
  } else {
    engine::log(std::string(kTag) + " - Error: no originalposition (item " + id + "); the pile is at the centre");
    pOriginalX = pFrameWidth / 2;
    pOriginalY = pFrameHeight / 2;
  }
  if (!pCheckButton) engine::log(std::string(kTag) + " - Error: no checkbutton (item " + id + "); nothing judges");
  return group;
}

// Drags and images go first, then the groups with their slots and cards, so no pointer between a
// card and a slot outlives its target.
void Quiz::clearIteration() {
  for (quiz::Group& group : pGroups) {
    if (auto* example = group.example.get()) example->removeSelf();
    for (auto& card : group.cards) {
      card->drag.reset();
      if (auto* image = card->image.get()) image->removeSelf();
    }
  }
  pGroups.clear();
}

void Quiz::nextIteration() {
  beforeNextIteration();
  if (isDestroyed()) return;
  clearIteration();
  if (!pCurrentPuzzle) {
    engine::log(std::string(kTag) + " - Error: no puzzle for level " + std::to_string(pLevel.value_or(1)));
    return;
  }
  const std::vector<const XmlElement*> groups = pCurrentPuzzle->children("group");
  pGroups.reserve(groups.size());
  std::vector<Card*> made;
  for (size_t i = 0; i < groups.size(); ++i) buildGroup(*groups[i], static_cast<int>(i + 1), made);
  // The pile's stacking order is random.
  if (made.size() >= 2) made = unsortTable(made);
  // The last card raised ends on top. Raised in the order they were made, the last group's cards
  // would cover all the others and give the sorting away.
  for (Card* card : made)
    if (auto* image = card->image.get()) image->toFront();
  // Opened last: the cards' accepts test refuses drags while this is set.
  pGameFinished = false;
}

// Makes one card per slot, not per item, and draws the items at random: 5 items for 3 positions
// give 3 cards, and another iteration may show other ones. The positions are complete before the
// first card exists, so slot addresses stay fixed.
void Quiz::buildGroup(const XmlElement& element, int number, std::vector<Card*>& made) {
  engine::Group* frame = pGameGroup.get();
  quiz::Group& group = pGroups.emplace_back();
  const std::vector<const XmlElement*> items = element.children("item");
  const XmlElement* positions = element.child("positions");
  std::vector<const XmlElement*> slots = positions ? positions->children("position") : std::vector<const XmlElement*>{};
  // A slot no card can fill would fail every check.
  if (items.size() < slots.size()) {
    engine::log(std::string(kTag) + " - Error: group " + std::to_string(number) + " has " +
                std::to_string(items.size()) + " items for " + std::to_string(slots.size()) +
                " positions; keeping " + std::to_string(items.size()) + " positions");
    slots.resize(items.size());
  }
  for (const XmlElement* p : slots)
    group.positions.push_back(
        Slot{static_cast<float>(p->numberOr("x", 0)), static_cast<float>(p->numberOr("y", 0)), number, nullptr});
  if (const XmlElement* example = element.child("example")) {
    group.example = newGameImage(*this, frame, *example, pResourcePath);
    if (auto* image = group.example.get()) {
      image->x = static_cast<float>(example->numberOr("left", 0));
      image->y = static_cast<float>(example->numberOr("top", 0));
    }
  }
  if (items.empty()) return;
  const std::vector<int> order = unsortedTable(static_cast<int>(items.size()));
  const engine::Lifetime life = gameLifetime();
  for (size_t k = 0; k < group.positions.size(); ++k) {
    auto card = std::make_unique<Card>();
    Card* c = card.get();
    // The shuffled numbers start at 1, hence the -1.
    c->image = newGameImage(*this, frame, *items[static_cast<size_t>(order[k] - 1)], pResourcePath);
    c->originalX = pOriginalX;
    c->originalY = pOriginalY;
    c->pGroupId = number;
    if (auto* image = c->image.get()) {
      image->x = pOriginalX;
      image->y = pOriginalY;
      DragCallbacks callbacks;
      callbacks.accepts = [this, life] { return life.alive() && !pGameFinished; };
      callbacks.onPress = [c](engine::DisplayObject& o) {
        engine::rt().transitions().cancel(&o);
        // Lifting a card frees its slot at once, so the card can be dropped back there.
        if (c->pPosition) c->pPosition->pCard = nullptr;
        c->pPosition = nullptr;
      };
      callbacks.onRelease = [this, life, c](engine::DisplayObject&, const DragEnd& end) {
        if (life.alive()) dropCard(*c, end.centre);
      };
      c->drag = makeDraggable(*image, *frame, std::move(callbacks));
    }
    made.push_back(c);
    group.cards.push_back(std::move(card));
  }
}

void Quiz::dropCard(Card& card, engine::Point centre) {
  // Cleared here as well as on the press, so that a direct call cannot leave a card in two slots.
  if (card.pPosition) card.pPosition->pCard = nullptr;
  card.pPosition = nullptr;
  float distance = 0;
  Slot* slot = quiz::nearestSlot(pGroups, centre, &distance);
  // Only the nearest slot is tried. When it is taken the card goes back to the pile, even if a
  // free slot lies within kSnapDistance; a distance of exactly 300 is also too far.
  if (slot && distance < kSnapDistance && !slot->pCard) {
    slot->pCard = &card;
    card.pPosition = slot;
    glideTo(card.image, slot->x, slot->y, kSnapMs);
    playSound("snap");
  } else {
    glideTo(card.image, card.originalX, card.originalY, kBackMs);
  }
}

void Quiz::sendBack(Card& card) {
  if (card.pPosition) card.pPosition->pCard = nullptr;
  card.pPosition = nullptr;
  glideTo(card.image, card.originalX, card.originalY, kBackMs);
}

void Quiz::checkResult() {
  if (pGameFinished || isDestroyed()) return;
  bool failed = false;
  for (quiz::Group& group : pGroups)
    for (Slot& slot : group.positions) {
      // An empty slot fails the check but moves nothing. Wrong cards go back to the pile and
      // rightly placed ones stay, so the child only has to mend the rest.
      if (!slot.pCard) {
        failed = true;
      } else if (slot.pCard->pGroupId != slot.pGroupId) {
        failed = true;
        // sendBack gets the card itself, so it may clear the slot's pCard while it works.
        sendBack(*slot.pCard);
      }
    }
  if (!failed) {
    goodAnswer();
    return;
  }
  // The callback lets cards be dragged and the check button judge again.
  badAnswer([this] { pGameFinished = false; }, kReopenMs);
}

void Quiz::destroy() {
  clearIteration();
  afterDestroy();
}

SceneItemPtr newQuizGame() { return std::make_unique<Quiz>(); }

}  // namespace app
