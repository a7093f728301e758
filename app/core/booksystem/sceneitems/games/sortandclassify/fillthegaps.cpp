/*
 * Plays the puzzle picked in the chooser. The pick's number arrives in nextIteration, which clears
 * the previous puzzle, makes the pieces from the XML and lets placePieces hang drag callbacks on
 * the loose ones. From then on the drags drive the game: a press lifts a piece, and a release goes
 * to onPieceTouch or, when there is a check button, to onPieceTouchWithCheck. Pieces refer to each
 * other by plain pointers into pPuzzlePieces, so they are made and dropped together.
 */
#include "core/booksystem/sceneitems/games/sortandclassify/fillthegaps.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "core/booksystem/sceneitems/games/gamepieces.h"
#include "core/booksystem/sceneitems/games/sortandclassify/fillthegapslevelpopup.h"
#include "core/libs/instructions/drag.h"
#include "core/libs/tablehelper.h"
#include "core/libs/xmlparser.h"
#include "engine/easing.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace {

constexpr const char* kTag = "[FillTheGaps]";

void error(const std::string& text) { engine::log(std::string(kTag) + " - Error: " + text); }

float distance(engine::Point a, float x, float y) { return std::hypot(a.x - x, a.y - y); }

}  // namespace

using fillthegaps::Piece;

FillTheGaps::FillTheGaps() : ChooserStartedGame(kModule, kFillTheGapsLevelPopup, kTag) {}

FillTheGaps::~FillTheGaps() = default;

std::shared_ptr<engine::Group> FillTheGaps::build(const std::string& id, const XmlElement& element,
                                                  const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                                  SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  keepOnePerStart(id, "puzzle");
  // The positions are only collected here, and placePieces hands them out at each set-up. The flag
  // is kept apart from the list because an element without positions still counts as given: it
  // asks for as many pre-solved pieces as possible.
  if (const XmlElement* positions = element.child("originalpositions")) {
    pHasPositions = true;
    for (const XmlElement* p : positions->children("position"))
      pPositions.push_back({static_cast<float>(p->numberOr("x", 0)), static_cast<float>(p->numberOr("y", 0))});
  }
  return group;
}

// Puzzle numbers start at 1, so 0 is refused as well as a number past the end of the list.
// nextIteration tests the same range before it uses the number as an index.
bool FillTheGaps::chooserCanPick(const LevelPopupEntry& entry) const {
  return entry.number >= 1 && entry.number <= static_cast<int>(pXMLPuzzles.size());
}

// Runs before each set-up and again from destroy, where the runtime may already be gone, hence the
// test. The timer is cancelled first so that a win still waiting from checkResult cannot be
// reported for the next puzzle.
void FillTheGaps::clearPuzzle() {
  if (engine::hasRuntime()) engine::rt().timers().cancel(pCheckTimer);
  pCheckTimer = {};
  for (auto& piece : pPuzzlePieces) {
    piece->drag.reset();
    if (auto* i = piece->image.get()) i->removeSelf();
  }
  pPuzzlePieces.clear();
  pNumPieces = 0;
  if (auto* base = pPuzzleBase.get()) base->removeSelf();
  pPuzzleBase.reset();
  if (pEmitter)
    if (auto* e = pEmitter->effect.display.get()) e->removeSelf();
  pEmitter.reset();
  destroyInstructions();
}

void FillTheGaps::nextIteration(int puzzle) {
  if (isDestroyed() || !pGameGroup) return;
  // Tested before anything changes, so a bad number leaves the current puzzle and level as they
  // were.
  if (puzzle < 1 || puzzle > static_cast<int>(pXMLPuzzles.size())) {
    error("no puzzle " + std::to_string(puzzle) + " among " + std::to_string(pXMLPuzzles.size()) + "; nothing is set up");
    return;
  }
  pLevel = puzzle;
  beforeNextIteration();
  pIndex = puzzle;
  pCurrentPuzzle = pXMLPuzzles[static_cast<size_t>(puzzle - 1)];

  clearPuzzle();
  // Counts from 1, so it is the number of solved pieces plus one, and snap mode is won when it
  // passes pNumPieces. With 5 pieces and 2 pre-solved, it stands at 3 after placePieces and the
  // third snap makes it 6.
  pCurrentPiece = 1;
  pGameFinished = false;

  if (const XmlElement* base = pCurrentPuzzle->child("base")) {
    pPuzzleBase = newGameImage(*this, pGameGroup.get(), *base, imageFolderOf(*this, *base));
    if (auto* b = pPuzzleBase.get()) {
      b->x = static_cast<float>(base->numberOr("left", 0));
      b->y = static_cast<float>(base->numberOr("top", 0));
    }
  }
  const XmlElement* pieces = pCurrentPuzzle->child("pieces");
  if (pieces) createPuzzlePieces(*pieces, static_cast<float>(pCurrentPuzzle->numberOr("initscale", 1)));
  if (pPuzzlePieces.empty()) error("puzzle " + std::to_string(puzzle) + " has no pieces");
  placePieces();
  // The stacking is settled here: the base was made first and lies lowest, the pieces go above the
  // check button, and the hint is raised last because piecesToFront would otherwise cover it.
  if (pCheckButton && pCheckButton->pDisplayGroup) pCheckButton->pDisplayGroup->toFront();
  if (pIteration == 1) makeHint();
  piecesToFront();
  makeEmitter();
  if (pInstructions && pInstructions->pDisplayGroup) pInstructions->pDisplayGroup->toFront();
}

void FillTheGaps::createPuzzlePieces(const XmlElement& pieces, float initScale) {
  engine::Group* frame = pGameGroup.get();
  for (const XmlElement* item : pieces.children("item")) {
    auto piece = std::make_unique<Piece>();
    Piece* p = piece.get();
    p->image = newGameImage(*this, frame, *item, pResourcePath);
    engine::Image* image = p->image.get();
    // An item without an image makes no piece. pNumPieces is therefore taken from the finished
    // list and not from the XML; counting the skipped item would put the win out of reach.
    if (!image) continue;
    image->rotation = static_cast<float>(item->numberOr("rotation", 0));
    image->xScale = image->yScale = initScale;
    p->initScale = initScale;
    p->solutionX = static_cast<float>(item->numberOr("left", 0));
    p->solutionY = static_cast<float>(item->numberOr("top", 0));
    p->originalX = static_cast<float>(item->numberOr("originalleft", 0));
    p->originalY = static_cast<float>(item->numberOr("originaltop", 0));
    pPuzzlePieces.push_back(std::move(piece));
  }
  pNumPieces = static_cast<int>(pPuzzlePieces.size());
}

void FillTheGaps::placePieces() {
  const int n = pNumPieces;
  if (n == 0) return;
  // The positions say how many pieces stay loose, and the rest start solved: 8 pieces with 5
  // positions give 3 pre-solved ones. An item without the element has none. More positions than
  // pieces give a negative number, which the max below turns into 0.
  int presolved = pHasPositions ? n - static_cast<int>(pPositions.size()) : 0;
  // At least one piece stays loose, or the puzzle could never be finished.
  if (presolved >= n) {
    error(std::to_string(pPositions.size()) + " original positions for " + std::to_string(n) +
          " pieces; one piece stays loose");
    presolved = n - 1;
  }
  presolved = std::max(presolved, 0);
  // A shuffled list of the numbers 1 to n, hence the -1 at the index. The first ones in it become
  // the pre-solved pieces, so which gaps are already filled changes from one set-up to the next.
  const std::vector<int> order = unsortedTable(n);
  size_t nextPosition = 0;
  for (int k = 0; k < n; ++k) {
    Piece& p = *pPuzzlePieces[static_cast<size_t>(order[static_cast<size_t>(k)] - 1)];
    engine::Image* image = p.image.get();
    if (k < presolved) {
      image->x = p.solutionX;
      image->y = p.solutionY;
      image->xScale = image->yScale = 1;
      p.solved = true;
      // It fills its own gap, for the check as for the loose pieces.
      p.pEmpty = false;
      p.pPlacedInto = &p;
      ++pCurrentPiece;
      continue;
    }
    // The positions are dealt in their own order to the shuffled loose pieces. A piece left
    // without one keeps the start from its XML item.
    if (nextPosition < pPositions.size()) {
      p.originalX = pPositions[nextPosition].x;
      p.originalY = pPositions[nextPosition].y;
      ++nextPosition;
    }
    image->x = p.originalX;
    image->y = p.originalY;

    // The callbacks hold this and a plain piece pointer, so each tests the game's lifetime before
    // it touches either. The piece pointer holds while the list grows because the list owns pieces
    // through unique_ptr.
    const engine::Lifetime life = gameLifetime();
    DragCallbacks callbacks;
    callbacks.accepts = [this, life, piece = &p] { return life.alive() && !pGameFinished && !piece->solved; };
    callbacks.onPress = [this, life, piece = &p](engine::DisplayObject&) {
      if (life.alive()) pressPiece(*piece);
    };
    callbacks.onRelease = [this, life, piece = &p](engine::DisplayObject&, const DragEnd& end) {
      if (!life.alive()) return;
      if (checkMode())
        onPieceTouchWithCheck(*piece, end);
      else
        onPieceTouch(*piece, end);
    };
    p.drag = makeDraggable(*image, *pGameGroup, std::move(callbacks));
  }
}

// Shows the way from the first unsolved piece to its gap. It reads where the image lies now, so it
// must run after placePieces.
void FillTheGaps::makeHint() {
  const Piece* first = nullptr;
  for (const auto& p : pPuzzlePieces)
    if (!p->solved) {
      first = p.get();
      break;
    }
  if (!first || !first->image) return;
  instructions::DragParams hint;
  hint.from = instructions::HintPoint(first->image->x, first->image->y);
  hint.to = engine::Point{first->solutionX, first->solutionY};
  hint.duration = kHintMs;
  hint.parent = pGameGroup.get();
  if (auto drag = instructions::newDrag(hint)) {
    drag->startAnimation();
    pInstructions = std::move(drag);
  }
}

void FillTheGaps::makeEmitter() {
  const XmlElement* particle = pItemXML ? pItemXML->child("particle") : nullptr;
  const XmlElement* item = particle ? particle->child("item") : nullptr;
  if (!item) return;
  fillthegaps::Emitter e;
  e.effect = particledesigner::newEmitter(pGameGroup.get(), pResourcePath + elementText(*item));
  e.awake = item->attrOr("awake", "0") == "1";
  e.wrong = item->attrOr("wrong", "0") == "1";
  if (auto* d = e.effect.display.get()) {
    d->x = static_cast<float>(item->numberOr("left", 0));
    d->y = static_cast<float>(item->numberOr("top", 0));
  }
  // An awake emitter runs from the set-up. Another one is kept stopped until onPieceTouch starts
  // it, at the win or after a miss when it is marked wrong.
  if (e.awake)
    e.effect.start();
  else
    e.effect.stop();
  pEmitter = std::move(e);
}

void FillTheGaps::piecesToFront() {
  for (const auto& p : pPuzzlePieces)
    if (auto* i = p->image.get()) i->toFront();
}

void FillTheGaps::pressPiece(Piece& piece) {
  engine::Image* image = piece.image.get();
  if (!image) return;
  engine::Transitions& transitions = engine::rt().transitions();
  // A piece may be caught while it still glides home or into a gap; without the cancel that tween
  // would pull it away from the finger.
  transitions.cancel(image);
  engine::Tween grow;
  grow.set("xScale", kGrowScale).set("yScale", kGrowScale);
  grow.time = kGrowMs;
  grow.easing = engine::easing::outElastic;
  transitions.to(piece.image, grow);
  // Lifted out of a gap: that gap is free again.
  if (piece.pPlacedInto) {
    piece.pPlacedInto->pEmpty = true;
    piece.pPlacedInto = nullptr;
  }
}

// Returns a piece to its start and to the scale it had there, which also undoes the growth from
// pressPiece. The tween is tied to the game's lifetime because onArrival may use the game.
void FillTheGaps::sendBack(Piece& piece, std::function<void()> onArrival) {
  engine::Image* image = piece.image.get();
  if (!image) return;
  engine::Transitions& transitions = engine::rt().transitions();
  transitions.cancel(image);
  engine::Tween back;
  back.set("x", piece.originalX).set("y", piece.originalY);
  back.set("xScale", piece.initScale).set("yScale", piece.initScale).set("alpha", 1);
  back.time = kBackMs;
  back.easing = engine::easing::outQuad;
  back.owner = gameLifetime();
  if (onArrival) back.onComplete = [fn = std::move(onArrival)](engine::DisplayObject*) { fn(); };
  transitions.to(piece.image, back);
}

// Scales to 1 whatever the start scale was, since a piece fits its gap at full size. Snap mode
// passes the piece itself as the gap.
void FillTheGaps::intoGap(Piece& piece, const Piece& gap) {
  engine::Image* image = piece.image.get();
  if (!image) return;
  engine::Transitions& transitions = engine::rt().transitions();
  transitions.cancel(image);
  engine::Tween in;
  in.set("x", gap.solutionX).set("y", gap.solutionY).set("xScale", 1).set("yScale", 1).set("alpha", 1);
  in.time = kIntoGapMs;
  in.easing = engine::easing::outQuad;
  transitions.to(piece.image, in);
}

// The callback clears pGameFinished, the flag that the pieces' accepts test reads, so that they
// can be dragged again after a miss.
void FillTheGaps::endMiss() {
  badAnswer([this] { pGameFinished = false; }, kMissBlockMs);
}

void FillTheGaps::onPieceTouch(Piece& piece, const DragEnd& end) {
  if (isDestroyed() || !piece.image) return;
  engine::rt().transitions().cancel(piece.image.get());
  // Only the piece's own gap counts, and the limit itself is a miss: a centre let go at (460, 300)
  // for a gap at (400, 220) is exactly 100 away and goes back.
  if (distance(end.centre, piece.solutionX, piece.solutionY) < kSnapDistance) {
    intoGap(piece, piece);
    piece.solved = true;
    // Without its drag the snapped piece can no longer be lifted out.
    piece.drag.reset();
    starBurst(pGameGroup.get(), end.finger.x, end.finger.y);
    ++pCurrentPiece;
    if (pCurrentPiece > pNumPieces) {
      playSound("completed");
      goodAnswer(kSnapWinDelayMs, false, CompletionData{false, pLevel});
      // The answer or event just sent may end the game, so the rest goes on only when it has not.
      if (isDestroyed()) return;
      if (pEmitter && !pEmitter->awake) pEmitter->effect.start();
    } else {
      engine::Event ok;
      ok.name = "gameOK";
      dispatchGameEvent(ok);
      if (isDestroyed()) return;
      playSound("pieceplaced");
    }
    destroyInstructions();
  } else {
    playSound("snap");
    const bool reacts = pEmitter && !pEmitter->awake && pEmitter->wrong;
    if (reacts) pEmitter->effect.stop();
    endMiss();
    if (isDestroyed()) return;
    std::function<void()> arrived;
    if (reacts)
      arrived = [this] {
        // The glide takes time, and clearPuzzle may have dropped the emitter by then, so the
        // conditions are tested again on arrival.
        if (pEmitter && !pEmitter->awake && pEmitter->wrong) pEmitter->effect.start();
      };
    sendBack(piece, std::move(arrived));
  }
  piecesToFront();
}

// Looks at filled gaps too and leaves it to the caller to test pEmpty. The result is null only
// without pieces.
Piece* FillTheGaps::nearestGap(engine::Point p) {
  Piece* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const auto& gap : pPuzzlePieces) {
    const float d = distance(p, gap->solutionX, gap->solutionY);
    if (d < bestDistance) {
      best = gap.get();
      bestDistance = d;
    }
  }
  return best;
}

void FillTheGaps::onPieceTouchWithCheck(Piece& piece, const DragEnd& end) {
  if (isDestroyed() || !piece.image) return;
  engine::rt().transitions().cancel(piece.image.get());
  Piece* gap = nearestGap(end.centre);
  // The nearest gap alone decides. If it is filled and 50 away, the piece goes home even when a
  // free gap lies 120 away. pressPiece has already freed the gap this piece came from, so it can
  // be put back there.
  if (gap && gap->pEmpty && distance(end.centre, gap->solutionX, gap->solutionY) < kCheckDistance) {
    intoGap(piece, *gap);
    playSound("snap");
    gap->pEmpty = false;
    piece.pPlacedInto = gap;
  } else {
    sendBack(piece);
  }
}

void FillTheGaps::checkResult() {
  // Before a pick (or after a chooser closed without one) there is nothing
  // to judge, least of all a win.
  if (isDestroyed() || pGameFinished || pPuzzlePieces.empty()) return;
  bool allRight = true;
  for (const auto& p : pPuzzlePieces) {
    // A piece is right when it sits in its own gap, which pre-solved pieces do from the start. All
    // others go home and free the gap they held: if pieces 1 and 2 are swapped and 3 is right,
    // both swapped gaps open and 3 stays.
    if (p->pPlacedInto == p.get()) continue;
    allRight = false;
    if (p->pPlacedInto) {
      p->pPlacedInto->pEmpty = true;
      p->pPlacedInto = nullptr;
    }
    sendBack(*p);
  }
  if (!allRight) {
    endMiss();
    return;
  }
  // Set at once, since goodAnswer follows only after kCheckWinDelayMs. Until then it stops further
  // drags and a second press of the check button.
  pGameFinished = true;
  playSound("completed");
  for (const auto& p : pPuzzlePieces) starBurst(pGameGroup.get(), p->solutionX, p->solutionY);
  // Copied now, so the delayed win reports the puzzle that was judged.
  const std::optional<int> level = pLevel;
  pCheckTimer = engine::rt().timers().performWithDelay(
      kCheckWinDelayMs, [this, level](const engine::TimerEvent&) { goodAnswer(std::nullopt, false, CompletionData{false, level}); },
      1, gameLifetime());
}

void FillTheGaps::destroy() {
  clearPuzzle();
  afterDestroy();
}

SceneItemPtr newFillTheGapsGame() { return std::make_unique<FillTheGaps>(); }

}  // namespace app
