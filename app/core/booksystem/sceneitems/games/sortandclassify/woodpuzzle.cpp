/*
 * Runs a drag-and-drop puzzle board from positions and item kinds read out of the XML. build reads
 * the lists and shuffles the kinds once; nextIteration then clears the old board and lays out a
 * place and a piece per final position, plus decoys on the spare starts. The drag callbacks hand
 * each release to releasePiece, which either sends the piece back or locks it in and calls
 * checkResult. When the last numbered piece is in, a timer reports the right answer. The kind
 * cursor is kept from board to board, so each board goes on where the last one stopped.
 */
#include "core/booksystem/sceneitems/games/sortandclassify/woodpuzzle.h"

#include <cmath>

#include "core/booksystem/sceneitems/games/gamepieces.h"
#include "core/libs/tablehelper.h"
#include "core/libs/xmlparser.h"
#include "core/soundmanager.h"
#include "engine/easing.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace {

constexpr const char* kTag = "[WoodPuzzle]";

// A missing list gives an empty vector and a missing coordinate counts as 0, so the callers need
// only look at the sizes.
std::vector<engine::Point> positionsOf(const XmlElement* list) {
  std::vector<engine::Point> out;
  if (list)
    for (const XmlElement* p : list->children("position"))
      out.push_back({static_cast<float>(p->numberOr("x", 0)), static_cast<float>(p->numberOr("y", 0))});
  return out;
}

}  // namespace

using woodpuzzle::Piece;

WoodPuzzle::WoodPuzzle() { pGameModule = kModule; }

WoodPuzzle::~WoodPuzzle() = default;

std::shared_ptr<engine::Group> WoodPuzzle::build(const std::string& id, const XmlElement& element,
                                                 const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                                 SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  pFinalPositions = positionsOf(element.child("finalpositions"));
  const XmlElement* starts = element.child("initpositions");
  pInitPositions = positionsOf(starts);
  // Only the exact text 1 turns shuffling on; a missing attribute or any other value keeps the
  // starts in document order.
  pRandomStarts = starts && starts->attr("random") == std::optional<std::string_view>("1");
  // A place without a start position would hold a piece that is never there.
  if (pInitPositions.size() < pFinalPositions.size()) {
    engine::log(std::string(kTag) + " - Error: " + std::to_string(pInitPositions.size()) + " init positions for " +
                std::to_string(pFinalPositions.size()) + " final positions (item " + id + "); using " +
                std::to_string(pInitPositions.size()) + " places");
    // From here on there are at least as many starts as places. nextIteration relies on it when it
    // indexes both lists with one counter and when it subtracts the unsigned sizes. With 3 starts
    // and 5 places, the first 3 places are kept.
    pFinalPositions.resize(pInitPositions.size());
  }
  if (const XmlElement* items = element.child("items")) {
    // These are pointers into the XML tree, so the tree has to outlive the game.
    pItemsXML = items->children("item");
    pItemsFolder = items->attrOr("path", pResourcePath);
  }
  if (pFinalPositions.empty() || pItemsXML.empty())
    engine::log(std::string(kTag) + " - Error: no places or no items (item " + id + "); nothing to play");
  if (pItemsXML.size() >= 2) pItemsXML = unsortTable(pItemsXML);
  if (pCheckButton) engine::log(std::string(kTag) + " - Error: a checkbutton (item " + id + "); the board checks itself");
  return group;
}

void WoodPuzzle::clearBoard() {
  for (auto& piece : pPuzzlePieces) {
    // The drag is dropped while its group still exists, and before the piece that its callbacks
    // point to is freed.
    piece->drag.reset();
    if (auto* g = piece->group.get()) g->removeSelf();
  }
  pPuzzlePieces.clear();
  for (auto& place : pFinalPieces)
    if (auto* p = place.get()) p->removeSelf();
  pFinalPieces.clear();
}

const XmlElement* WoodPuzzle::nextKind() {
  if (pItemsXML.empty()) return nullptr;
  // The cursor starts at -1, so the first call gives index 0, and it wraps at the end. With 5
  // kinds and 3 pieces a board, the first board takes 0, 1, 2 and the second 3, 4, 0.
  pItemCursor = (pItemCursor + 1) % static_cast<int>(pItemsXML.size());
  return pItemsXML[static_cast<size_t>(pItemCursor)];
}

void WoodPuzzle::nextIteration() {
  beforeNextIteration();
  if (isDestroyed() || !pGameGroup) return;
  clearBoard();
  // Starts are shuffled only on request, places on every board. Since pieces take the first starts
  // and decoys the rest, shuffling the starts also changes where the decoys lie.
  if (pRandomStarts && pInitPositions.size() >= 2) pInitPositions = unsortTable(pInitPositions);
  if (pFinalPositions.size() >= 2) pFinalPositions = unsortTable(pFinalPositions);
  for (size_t i = 0; i < pFinalPositions.size(); ++i) {
    const XmlElement* kind = nextKind();
    if (!kind) break;
    makePlace(*kind, pFinalPositions[i]);
    makePiece(*kind, pInitPositions[i], static_cast<int>(i + 1), pFinalPositions[i]);
  }
  // A decoy on every surplus start position, drawn from the same cycle.
  const size_t decoys = pItemsXML.empty() ? 0 : pInitPositions.size() - pFinalPositions.size();
  // With 5 starts and 3 places, the pieces 1 to 3 use the first three starts and two decoys go on
  // the last two. Their number -1 keeps them out of checkResult, and their target lies far outside
  // the snap distance.
  for (size_t j = pFinalPositions.size(); j < pInitPositions.size() && decoys > 0; ++j)
    if (const XmlElement* kind = nextKind()) makePiece(*kind, pInitPositions[j], -1, {kDecoyTarget, kDecoyTarget});
  // When the starts use up the whole cycle, the next board would begin with the same kind and
  // repeat the same decoys. One extra step prevents that: with 5 kinds and 5 starts, board one
  // begins at index 0 and board two at index 1.
  if (decoys > 0 && pInitPositions.size() == pItemsXML.size()) nextKind();
  pGameFinished = false;
}

void WoodPuzzle::makePlace(const XmlElement& kind, engine::Point at) {
  // Without a place child the kind's own picture is used and filled black, which makes the
  // silhouette.
  const XmlElement* place = kind.child("place");
  auto image = newGameImage(*this, pGameGroup.get(), place ? *place : kind, pItemsFolder);
  if (auto* i = image.get()) {
    i->x = at.x;
    i->y = at.y;
    if (!place) i->setFillColor(0, 0, 0);
  }
  pFinalPieces.push_back(image);
}

Piece* WoodPuzzle::makePiece(const XmlElement& kind, engine::Point start, int number, engine::Point target) {
  engine::Group* frame = pGameGroup.get();
  const XmlElement* imageXML = kind.child("image") ? kind.child("image") : &kind;
  auto piece = std::make_unique<Piece>();
  Piece* p = piece.get();
  p->group = engine::newGroup(frame);
  engine::Group* g = p->group.get();
  g->x = p->originalX = start.x;
  g->y = p->originalY = start.y;
  p->solutionX = target.x;
  p->solutionY = target.y;
  p->pId = number;
  p->audioFile = std::string(kind.attrOr("audiofile", ""));
  // The shadow goes into the group before the image, so that it is drawn behind it. The image sits
  // at the group's origin, so the shadow's offset is the difference of the two XML positions: a
  // shadow at left 112 and an image at left 100 give x = 12.
  if (const XmlElement* shadow = kind.child("shadow")) {
    p->pShadow = newGameImage(*this, g, *shadow, pResourcePath);
    if (auto* s = p->pShadow.get()) {
      s->x = static_cast<float>(shadow->numberOr("left", 0) - imageXML->numberOr("left", 0));
      s->y = static_cast<float>(shadow->numberOr("top", 0) - imageXML->numberOr("top", 0));
    }
  }
  newGameImage(*this, g, *imageXML, pItemsFolder);

  const engine::Lifetime life = gameLifetime();
  DragCallbacks callbacks;
  // The callbacks keep the raw pointer p, which stays valid when the vector grows because each
  // piece has its own allocation. The lifetime is tested before any member is read.
  callbacks.accepts = [this, life, p] { return life.alive() && !pGameFinished && !p->pPlaced; };
  callbacks.onPress = [](engine::DisplayObject& o) {
    engine::Transitions& transitions = engine::rt().transitions();
    // Stops a move back that is still running, so that it does not pull against the finger.
    transitions.cancel(&o);
    engine::Tween grow;
    grow.set("xScale", kGrowScale).set("yScale", kGrowScale);
    grow.time = kGrowMs;
    grow.easing = engine::easing::outElastic;
    transitions.to(o.ref(), grow);
  };
  callbacks.onRelease = [this, life, p](engine::DisplayObject&, const DragEnd& end) {
    if (life.alive()) releasePiece(*p, end.origin, end.finger);
  };
  DragOptions options;
  options.anchor = DragAnchor::Origin;
  p->drag = makeDraggable(*g, *frame, std::move(callbacks), options);
  pPuzzlePieces.push_back(std::move(piece));
  return p;
}

void WoodPuzzle::releasePiece(Piece& piece, engine::Point origin, engine::Point finger) {
  engine::Group* g = piece.group.get();
  if (!g || isDestroyed()) return;
  engine::Transitions& transitions = engine::rt().transitions();
  // Has to come before both new tweens, as it would cancel them too. Shrinking and moving then run
  // side by side on different properties.
  transitions.cancel(g);
  engine::Tween shrink;
  shrink.set("xScale", 1).set("yScale", 1);
  shrink.time = kGrowMs;
  shrink.easing = engine::easing::outElastic;
  transitions.to(piece.group, shrink);

  engine::Tween move;
  move.set("alpha", 1);
  move.easing = engine::easing::outQuad;
  // Only the piece's own target counts, and a distance of exactly 100 is a miss. For a target at
  // (400, 300), a drop at (460, 380) is 100 away and goes back; one at (450, 360) is about 78 away
  // and snaps in.
  if (std::hypot(origin.x - piece.solutionX, origin.y - piece.solutionY) >= kSnapDistance) {
    playSound("snap");
    engine::Event ko;
    ko.name = "gameKO";
    dispatchGameEvent(ko);
    // A handler of the event may destroy the game, and clearBoard then frees this piece, so the
    // test comes before the piece is read again.
    if (isDestroyed()) return;
    move.set("x", piece.originalX).set("y", piece.originalY);
    move.time = kBackMs;
    transitions.to(piece.group, move);
    return;
  }
  move.set("x", piece.solutionX).set("y", piece.solutionY);
  move.time = kIntoPlaceMs;
  // The callback holds its own reference to the shadow instead of the piece, which may be gone
  // when the tween ends. The shadow stays visible until the piece has arrived.
  engine::Ref<engine::Image> shadow = piece.pShadow;
  move.onComplete = [shadow](engine::DisplayObject*) {
    if (auto* s = shadow.get()) s->isVisible = false;
  };
  transitions.to(piece.group, move);
  // Must be set before checkResult, or the last piece would still count as missing and the board
  // would never finish.
  piece.pPlaced = true;
  piece.drag.reset();
  starBurst(pGameGroup.get(), finger.x, finger.y);
  playSound("iterationok");
  if (!piece.audioFile.empty() && gSoundManager) gSoundManager->directPlayVoiceOff(piece.audioFile, kVoiceFolder);
  checkResult();
}

void WoodPuzzle::checkResult() {
  if (isDestroyed()) return;
  for (const auto& piece : pPuzzlePieces)
    if (!piece->isDecoy() && !piece->pPlaced) return;
  // Blocks further drags, decoys included, during the pause before the answer is reported.
  pGameFinished = true;
  pBoardTimer = engine::rt().timers().performWithDelay(
      kFullBoardDelayMs, [this](const engine::TimerEvent&) { goodAnswer(); }, 1, gameLifetime());
}

void WoodPuzzle::destroy() {
  // The pending answer is dropped first, so that it cannot arrive for a board that has been
  // cleared.
  if (engine::hasRuntime()) engine::rt().timers().cancel(pBoardTimer);
  pBoardTimer = {};
  clearBoard();
  afterDestroy();
}

SceneItemPtr newWoodPuzzleGame() { return std::make_unique<WoodPuzzle>(); }

}  // namespace app
