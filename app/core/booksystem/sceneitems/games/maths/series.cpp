/*
 * Runs a drag game in which a short random pattern of items is repeated along a row of cells and
 * the child continues it. Each iteration draws the pattern, fills the first cells and leaves the
 * rest to be filled strictly in order, with pSolution.pIndex marking the next one. A press on a
 * source makes a new piece, whose release is judged against that cell alone: it settles there, or
 * flies back and its image is removed. pGameFinished blocks new touches, and clearIteration must
 * empty the board before another series is laid out.
 */
#include "core/booksystem/sceneitems/games/maths/series.h"

#include <algorithm>
#include <cmath>

#include "core/booksystem/sceneitems/games/gamepieces.h"
#include "core/libs/instructions/drag.h"
#include "core/libs/random.h"
#include "core/libs/xmlparser.h"
#include "engine/easing.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace series {

// Redraws the whole pattern until its two ends differ, so that no item appears twice running where
// one repeat meets the next: {0, 1, 0} would give 0, 1, 0, 0, 1, 0. With one entry or one item the
// ends cannot differ, and canDiffer stops the loop from running for ever. An n below 1 still gives
// one entry.
std::vector<int> drawPattern(int n, int items) {
  std::vector<int> pattern(static_cast<size_t>(std::max(n, 1)));
  const bool canDiffer = n >= 2 && items >= 2;
  do {
    for (int& entry : pattern) entry = randomInt(0, std::max(items, 1) - 1);
  } while (canDiffer && pattern.front() == pattern.back());
  return pattern;
}

// Repeats the pattern by taking k modulo its size, cutting the last repeat short if need be: {0,
// 2, 1} over 5 cells gives 0, 2, 1, 0, 2. The empty check also prevents a modulo by zero.
std::vector<int> seriesOf(const std::vector<int>& pattern, int length) {
  std::vector<int> out;
  if (pattern.empty()) return out;
  for (int k = 0; k < length; ++k) out.push_back(pattern[static_cast<size_t>(k) % pattern.size()]);
  return out;
}

}  // namespace series

namespace {

constexpr const char* kTag = "[Series]";
constexpr std::array<WatchingCharacters::Place, 3> kCharacterPlaces{{{-0.2f, 135, 595}, {-0.16f, 280, 700}, {-0.17f, 448, 700}}};

}  // namespace

using series::Piece;
using series::SourceItem;

Series::Series() { pGameModule = kModule; }

Series::~Series() = default;

std::shared_ptr<engine::Group> Series::build(const std::string& id, const XmlElement& element,
                                             const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                             SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  if (const XmlElement* cells = element.child("seriespositions")) {
    const std::vector<const XmlElement*> positions = cells->children("position");
    // The positions are read backwards, so cell 0, the first to be filled, is the last position
    // listed in the XML.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
      pSeriesPositions.push_back(
          {static_cast<float>((*it)->numberOr("x", 0)), static_cast<float>((*it)->numberOr("y", 0))});
  }
  if (pSeriesPositions.size() < 2)
    engine::log(std::string(kTag) + " - Error: " + std::to_string(pSeriesPositions.size()) +
                " series positions (item " + id + "); two or more are needed");
  if (engine::Group* frame = pGameGroup.get()) pCharacters = std::make_unique<WatchingCharacters>(*frame, kCharacterPlaces);
  return group;
}

// Each drag is released before its image is removed. The image of a correctly placed piece is held
// by both pPieces and pSolutionItems, so the two lists have to be cleared together.
void Series::clearIteration() {
  for (auto& piece : pPieces) {
    piece->drag.reset();
    if (auto* image = piece->image.get()) image->removeSelf();
  }
  pPieces.clear();
  for (auto& image : pSolutionItems)
    if (auto* i = image.get()) i->removeSelf();
  pSolutionItems.clear();
  for (auto& square : pSeriesSquares)
    if (auto* s = square.get()) s->removeSelf();
  pSeriesSquares.clear();
  for (auto& source : pSourceItems)
    if (auto* g = source.group.get()) g->removeSelf();
  pSourceItems.clear();
  pSolution = {};
}

// With anchorY at 1 the y given is that of the image's foot. Callers placing an image in a cell
// therefore add kCellDrop to the cell's y, while a piece at its source uses the source's y as it
// is.
engine::Ref<engine::Image> Series::pieceImage(const XmlElement& item, float x, float y) {
  auto image = newGameImage(*this, pGameGroup.get(), item, imageFolderOf(*this, item));
  if (auto* i = image.get()) {
    i->anchorY = 1;
    i->x = x;
    i->y = y;
  }
  return image;
}

void Series::nextIteration() {
  beforeNextIteration();
  pGameFinished = false;
  engine::Group* frame = pGameGroup.get();
  if (isDestroyed() || !frame) return;
  clearIteration();
  // The old board is already cleared here, so without a puzzle the iteration stays empty.
  if (!pCurrentPuzzle) {
    engine::log(std::string(kTag) + " - Error: no puzzle for level " + std::to_string(pLevel.value_or(1)));
    return;
  }
  const XmlElement& puzzle = *pCurrentPuzzle;
  const int cells = static_cast<int>(pSeriesPositions.size());
  pSerieLength = static_cast<int>(puzzle.numberOr("serielength", cells));
  // A length outside 1 to the number of cells falls back to all of them: with 6 cells, both 0 and
  // 9 become 6. This keeps every later index into pSeriesPositions in range.
  if (pSerieLength > cells || pSerieLength < 1) pSerieLength = cells;

  if (const XmlElement* endSquare = puzzle.child("endsquare"))
    for (int k = 0; k < pSerieLength; ++k) {
      auto square = newGameImage(*this, frame, *endSquare, imageFolderOf(*this, *endSquare));
      if (auto* s = square.get()) {
        s->x = pSeriesPositions[static_cast<size_t>(k)].x;
        s->y = pSeriesPositions[static_cast<size_t>(k)].y;
      }
      pSeriesSquares.push_back(square);
    }

  const std::vector<const XmlElement*> items = puzzle.children("item");
  const XmlElement* square = puzzle.child("square");
  const engine::Lifetime life = gameLifetime();
  pSourceItems.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    SourceItem& source = pSourceItems.emplace_back();
    source.pItemXML = items[i];
    source.pId = static_cast<int>(i);
    source.x = static_cast<float>(items[i]->numberOr("left", 0));
    source.y = static_cast<float>(items[i]->numberOr("top", 0));
    source.group = engine::newGroup(frame);
    engine::Group* g = source.group.get();
    g->x = source.x;
    g->y = source.y;
    // The square goes into the group before the item so that the item is drawn over it.
    if (square) newGameImage(*this, g, *square, imageFolderOf(*this, *square));
    newGameImage(*this, g, *items[i], imageFolderOf(*this, *items[i]));
    // The listener keeps the id and looks the source up on each touch, because a pointer into
    // pSourceItems would dangle once clearIteration empties it.
    const int itemId = source.pId;
    g->addEventListener("touch", [this, life, itemId](engine::Event& e) {
      if (!life.alive() || e.phase != "began" || pGameFinished) return true;
      if (SourceItem* s = sourceOf(itemId)) takePiece(*s, e.id, {e.x, e.y});
      return true;
    });
  }

  const int minLength = static_cast<int>(puzzle.numberOr("min", 2)), maxLength = static_cast<int>(puzzle.numberOr("max", 2));
  // When min is not below max, min wins: min 4 and max 2 give a pattern of 4.
  const int n = minLength >= maxLength ? minLength : randomInt(minLength, maxLength);
  // A pattern whose ends can never differ is kept as first drawn.
  if (n < 2 || items.size() < 2)
    engine::log(std::string(kTag) + " - Error: a pattern of " + std::to_string(n) + " from " +
                std::to_string(items.size()) + " items cannot end on a new item; keeping the first draw");
  const std::vector<int> pattern = series::drawPattern(n, static_cast<int>(items.size()));
  pSolution.entries = series::seriesOf(pattern, pSerieLength);
  // Without items the entries drawn above are all 0 and match no item, so this must return before
  // items is indexed below.
  if (items.empty()) return;

  // At least one cell must stay for the child to fill.
  int prefilled = static_cast<int>(puzzle.numberOr("numpiecesatstart", n));
  if (prefilled > pSerieLength - 1) {
    if (puzzle.hasAttr("numpiecesatstart"))
      engine::log(std::string(kTag) + " - Error: numpiecesatstart " + std::to_string(prefilled) + " fills a series of " +
                  std::to_string(pSerieLength) + "; filling " + std::to_string(pSerieLength - 1));
    prefilled = pSerieLength - 1;
  }
  // Covers a negative attribute, and also a series of length 0, where the cap above gives -1.
  prefilled = std::max(prefilled, 0);
  for (int k = 0; k < prefilled; ++k) {
    const engine::Point cell = pSeriesPositions[static_cast<size_t>(k)];
    pSolutionItems.push_back(pieceImage(*items[static_cast<size_t>(pSolution.entries[static_cast<size_t>(k)])],
                                        cell.x, cell.y + kCellDrop));
  }
  pSolution.pIndex = prefilled;
  if (pIteration == 1) showHint();
}

// Shows the one move that is right at this moment, from the source of the next entry to the next
// cell. Any earlier hint is removed first, even if there turns out to be nothing to show.
void Series::showHint() {
  destroyInstructions();
  const int next = pSolution.pIndex;
  if (next >= static_cast<int>(pSolution.entries.size())) return;
  const SourceItem* source = sourceOf(pSolution.entries[static_cast<size_t>(next)]);
  if (!source) return;
  instructions::DragParams hint;
  hint.from = instructions::HintPoint(source->x, source->y);
  hint.to = pSeriesPositions[static_cast<size_t>(next)];
  hint.duration = 500;
  hint.parent = pGameGroup.get();
  pInstructions = instructions::newDrag(hint);
  if (pInstructions) pInstructions->startAnimation();
}

SourceItem* Series::sourceOf(int itemId) {
  for (SourceItem& source : pSourceItems)
    if (source.pId == itemId) return &source;
  return nullptr;
}

// Leaves the source in place and builds a fresh piece over it, so one source can supply any number
// of pieces. Returns null if the game is finished or the image cannot be made.
Piece* Series::takePiece(SourceItem& source, int touchId, engine::Point contentPoint) {
  engine::Group* frame = pGameGroup.get();
  if (!frame || !source.pItemXML || pGameFinished) return nullptr;
  // The callbacks below keep the raw pointer p. Allocating each piece on its own keeps that
  // address valid while pPieces grows.
  auto piece = std::make_unique<Piece>();
  Piece* p = piece.get();
  p->pId = source.pId;
  p->pOriginalX = source.x;
  p->pOriginalY = source.y;
  p->image = pieceImage(*source.pItemXML, source.x, source.y);
  engine::Image* image = p->image.get();
  if (!image) return nullptr;
  const engine::Lifetime life = gameLifetime();
  DragCallbacks callbacks;
  callbacks.accepts = [this, life, p] { return life.alive() && !pGameFinished && !p->pPlaced; };
  callbacks.onPress = [this, life](engine::DisplayObject& o) {
    if (!life.alive()) return;
    engine::Transitions& transitions = engine::rt().transitions();
    transitions.cancel(&o);
    engine::Tween grow;
    grow.set("xScale", kGrowScale).set("yScale", kGrowScale).set("alpha", kHeldAlpha);
    grow.time = kGrowMs;
    transitions.to(o.ref(), grow);
    if (pInstructions)
      if (auto* hint = pInstructions->pDisplayGroup.get()) hint->toFront();
  };
  callbacks.onRelease = [this, life, p](engine::DisplayObject&, const DragEnd& end) {
    if (life.alive()) releasePiece(*p, end.origin);
  };
  DragOptions options;
  options.anchor = DragAnchor::Origin;
  p->drag = makeDraggable(*image, *frame, std::move(callbacks), options);
  pPieces.push_back(std::move(piece));
  // The finger went down on the source, not on the piece, so the running touch is passed on once
  // the piece has its drag and is owned by pPieces.
  handOver(*image, touchId, contentPoint);
  return p;
}

// Only the next open cell counts, even if the piece is dropped on another empty one. A drop too
// far from it is a plain miss, with no wrong answer given. For a cell at (300, 400), a drop at
// (330, 440) is 50 away, and a distance equal to kJudgeDistance already misses.
void Series::releasePiece(Piece& piece, engine::Point point) {
  if (auto* hint = pInstructions ? pInstructions->pDisplayGroup.get() : nullptr) hint->toFront();
  const int next = pSolution.pIndex;
  if (isDestroyed() || next >= static_cast<int>(pSolution.entries.size())) return flyBack(piece);
  const engine::Point cell = pSeriesPositions[static_cast<size_t>(next)];
  if (std::hypot(point.x - cell.x, point.y - cell.y) >= kJudgeDistance) return flyBack(piece);

  if (piece.pId != pSolution.entries[static_cast<size_t>(next)]) {
    if (pCharacters) pCharacters->react("wrong");
    // Sources and pieces refuse touches while pGameFinished is set, and this callback clears it to
    // reopen the game. The destroyed check is repeated afterwards because clearIteration, which
    // destroy() calls, frees the piece that flyBack would use.
    badAnswer([this] { pGameFinished = false; }, kReopenMs);
    if (!isDestroyed()) flyBack(piece);
    return;
  }
  playSound(kSoundOk);
  pSolutionItems.push_back(piece.image);
  starBurst(pGameGroup.get(), point.x, point.y);
  // Marking the piece placed and dropping its drag keeps it from being picked up again.
  piece.pPlaced = true;
  piece.drag.reset();
  if (engine::Image* image = piece.image.get()) {
    engine::Transitions& transitions = engine::rt().transitions();
    // The growing tween from the press may still be running and would fight this one over scale
    // and alpha.
    transitions.cancel(image);
    engine::Tween in;
    in.set("x", cell.x).set("y", cell.y + kCellDrop).set("xScale", 1).set("yScale", 1).set("alpha", 1);
    in.time = kIntoCellMs;
    in.easing = engine::easing::outQuad;
    transitions.to(piece.image, in);
  }
  // The index moves on before the end test, so it equals the number of entries exactly when the
  // last cell has been filled.
  ++pSolution.pIndex;
  // A finished series leaves no move to show.
  destroyInstructions();
  if (pSolution.pIndex >= static_cast<int>(pSolution.entries.size())) {
    pGameFinished = true;
    if (pCharacters) pCharacters->react("ok");
    goodAnswer();
    return;
  }
  // A right piece that leaves cells open is reported by this event, while the last one goes
  // through goodAnswer instead.
  engine::Event ok;
  ok.name = "gameOK";
  dispatchGameEvent(ok);
}

// The drag goes first so that the piece cannot be caught in flight. On arrival only the image is
// destroyed: the Piece itself stays in pPieces until clearIteration.
void Series::flyBack(Piece& piece) {
  piece.drag.reset();
  engine::Image* image = piece.image.get();
  if (!image) return;
  engine::Transitions& transitions = engine::rt().transitions();
  transitions.cancel(image);
  engine::Tween back;
  back.set("x", piece.pOriginalX).set("y", piece.pOriginalY).set("xScale", 1).set("yScale", 1);
  back.time = kBackMs;
  back.easing = engine::easing::outQuad;
  const engine::Lifetime life = gameLifetime();
  Piece* p = &piece;
  back.onComplete = [this, life, p](engine::DisplayObject*) {
    if (life.alive()) destroyItem(*p);
  };
  transitions.to(piece.image, back);
}

void Series::destroyItem(Piece& piece) {
  piece.drag.reset();
  if (auto* image = piece.image.get()) image->removeSelf();
  // With the reference emptied, later passes over pPieces find no image here and skip it.
  piece.image.reset();
}

void Series::destroy() {
  if (pCharacters) pCharacters->destroy();
  pCharacters.reset();
  clearIteration();
  afterDestroy();
}

SceneItemPtr newSeriesGame() { return std::make_unique<Series>(); }

}  // namespace app
