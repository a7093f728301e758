/*
 * Runs one level of the word search on screen, from its boards to the end of the game. startPuzzle
 * clears the old board and calls buildBoard, which has the board generated from the puzzles file
 * and draws a touchable cell for each position. The cells' listeners grow pSelection as the finger
 * moves, and the end of the touch reaches judge, which turns the selection into picture numbers
 * and goes on to wordFound or wrongTry. Finding the last word starts the next board or, after the
 * third, the timer that calls endGame. pClosed gates all of this: cells and judge ignore touches
 * from the moment a board is finished or hidden until the next one is built.
 */
#include "specialgames/crosswords/crosswords.h"

#include <algorithm>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/libs/particledesigner.h"
#include "core/libs/xmlparser.h"
#include "core/praise.h"
#include "core/soundmanager.h"
#include "engine/easing.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {
namespace {

constexpr const char* kTag = "[Crosswords] - ";

}  // namespace

// One word also gets 60, where the spacing has no effect. Rows are centred on the list, so two
// words lie at -50 and 50, three at -65, 0 and 65, and four at -90, -30, 30 and 90.
float Crosswords::listSpacing(size_t words) {
  if (words == 2) return 100;
  if (words == 3) return 65;
  return 60;
}

Crosswords::Crosswords() : StandaloneGame(*standaloneGame("series")) {}
// onDestroy may have done both already; each helper resets its pointer, so a second call finds
// nothing to destroy.
Crosswords::~Crosswords() {
  destroyHint();
  destroyCharacter();
}

void Crosswords::buildScreen(engine::SceneEvent&) {
  const engine::ContentArea& area = engine::rt().content();
  const float cx = area.width / 2, cy = area.height / 2;
  engine::Group* root = view();

  auto background =
      engine::newImage(root, std::string(kFolder) + "background.png", kBackgroundWidth, kBackgroundHeight);
  background->x = cx;
  background->y = cy;

  // The panel reaches from the left edge to kPanelRight past the centre. With a content width of
  // 1000 it is 710 wide and centred at 355.
  const float panelWidth = cx + kPanelRight;
  auto panel = engine::newRect(root, panelWidth / 2, cy, panelWidth, area.height);
  panel->setFillColor(1, 1, 1);
  panel->alpha = kPanelAlpha;

  // Every end of a touch lands here: the cells let ends through.
  pTouchArea = engine::newRect(root, cx, cy, area.width, area.height);
  pTouchArea->name = "toucharea";
  // Hidden, but isHitTestable keeps it receiving touches. It is created before the board, so it
  // lies behind the cells and gets what they let through.
  pTouchArea->isVisible = false;
  pTouchArea->isHitTestable = true;
  std::weak_ptr<const void> token = screenToken();
  pTouchArea->addEventListener("touch", [this, token](engine::Event& e) {
    // The token is tested before anything of this object is used, because the listener may be
    // called after the screen has gone.
    if (token.expired()) return true;
    if (e.phase == "ended" || e.phase == "cancelled") judge();
    return true;
  });

  pBalloon = engine::newImage(root, std::string(kFolder) + "balloon.png", kBalloonWidth, kBalloonHeight);
  pBalloon->name = "balloon";
  pBalloon->anchorX = 0.4f;
  // The balloon's y is its bottom edge. The word list takes its x from the balloon, so moving the
  // balloon sideways moves the list too.
  pBalloon->anchorY = 1;
  fromDeviceRight(*pBalloon, kBalloonFromRight);
  pBalloon->y = cy + kBalloonDy;

  pProgressBar = std::make_unique<ProgressBar>();
  auto bare = newNode("item");
  if (std::shared_ptr<engine::Group> bar = pProgressBar->build("crosswordsBar", *bare, "", std::nullopt, nullptr)) {
    root->insert(bar);
    bar->xScale = bar->yScale = kBarScale;
    fromDeviceRight(*bar, kBarFromRight);
    bar->y = cy + kBarDy;
    pProgressBar->reset();
  }

  InGameCharacterParams character;
  character.characterName = kCharacter;
  character.scale = kCharacterScale;
  character.x = cx + kCharacterDx;
  character.y = cy + kCharacterDy;
  character.appearFrom = "static";
  character.parent = root;
  pCharacter = newInGameCharacter(character);
}

// The counter rises before the board is built, because buildBoard uses it as the board's number.
// Nothing here sets it back, so one object plays at most kBoardsPerLevel boards, whatever levels
// are passed in.
void Crosswords::startPuzzle(int level) {
  if (isLeaving() || hasEnded() || pBoardCounter >= kBoardsPerLevel) return;
  ++pBoardCounter;
  pLevel = level;
  // No cells also means that the previous board could not be built. There would then be no last
  // tween to call buildBoard, so it is called directly.
  if (pBoardCounter == 1 || pCells.empty()) {
    buildBoard();
    return;
  }
  for (auto& row : pWordRows)
    if (engine::Group* g = row.get()) g->removeSelf();
  pWordRows.clear();
  auto& transitions = engine::rt().transitions();
  std::weak_ptr<const void> token = screenToken();
  for (size_t i = 0; i < pCells.size(); ++i) {
    // A cell still popping in shrinks from where it is.
    transitions.cancel(pCells[i].group.get());
    engine::Tween shrink;
    shrink.set("xScale", 0.00001f).set("yScale", 0.00001f).set("alpha", 0);
    shrink.time = kShrinkMs;
    shrink.owner = screenLifetime();
    // All the shrink tweens start together and last equally long, so the last cell's end stands
    // for them all. Giving each cell the callback would rebuild the board once per cell.
    if (i + 1 == pCells.size())
      shrink.onComplete = [this, token](engine::DisplayObject*) {
        if (!token.expired()) buildBoard();
      };
    transitions.to(pCells[i].group, std::move(shrink));
  }
}

// The hint goes first because its parent is the board group removed below. The pWordList group
// stays for the next board; just its rows are removed.
void Crosswords::removeBoard() {
  destroyHint();
  for (auto& row : pWordRows)
    if (engine::Group* g = row.get()) g->removeSelf();
  pWordRows.clear();
  if (engine::Group* board = pBoardGroup.get()) board->removeSelf();
  pBoardGroup.reset();
  pHighlight.reset();
  pCells.clear();
  pSelection.clear();
  pBoard.reset();
  pFound.clear();
}

void Crosswords::buildBoard() {
  removeBoard();
  // Each early return below leaves this set, so a board that could not be made takes no touches.
  pClosed = true;
  const std::string where = "level " + std::to_string(pLevel) + " board " + std::to_string(pBoardCounter);
  std::unique_ptr<XmlElement> document = newParser().loadFile(pPuzzlesFile, pPuzzlesDir);
  if (!document) {
    // Nothing to play: the child leaves by back.
    engine::log(std::string(kTag) + "Error: no puzzles in " + pPuzzlesFile + "; no " + where);
    return;
  }
  const std::optional<crosswords::BoardSpec> spec = crosswords::readBoard(document.get(), pLevel, pBoardCounter);
  if (!spec) return;
  pColumnsAllowed = spec->verticalAllowed;
  pBoard = crosswords::generateBoard(*spec, pColumnsAllowed, pDraw);
  if (!pBoard) return;
  pItems = spec->items;
  // Sized by the words actually placed, which can be fewer than the file asks for. One index
  // serves pBoard->words, pFound and pWordRows, so the three must keep the same order.
  pFound.assign(pBoard->words.size(), false);
  buildWordList();

  const engine::ContentArea& area = engine::rt().content();
  pBoardGroup = engine::newGroup(view());
  engine::Group* board = pBoardGroup.get();
  board->name = "board";
  board->x = area.width / 2 + kBoardDx;
  board->y = area.height / 2;
  const float width = static_cast<float>(pBoard->columns - 1) * kCellStep + kCellSize + kBoardMargin;
  const float height = static_cast<float>(pBoard->rows - 1) * kCellStep + kCellSize + kBoardMargin;
  engine::newImage(board, std::string(kFolder) + "boardbg.png", width, height);

  auto& transitions = engine::rt().transitions();
  std::weak_ptr<const void> token = screenToken();
  for (int r = 1; r <= pBoard->rows; ++r) {
    for (int c = 1; c <= pBoard->columns; ++c) {
      const crosswords::CellPos pos{r, c};
      const engine::Point at = cellLocal(pos);
      auto cell = engine::newGroup(board);
      cell->name = "cell";
      cell->x = at.x;
      cell->y = at.y;
      engine::newImage(cell.get(), std::string(kFolder) + "cellbase.png", kCellSize, kCellSize);
      engine::newImage(cell.get(), std::string(kFolder) + itemFile(pBoard->picture(pos)), kCellPicture,
                       kCellPicture);
      // Each cell sees the finger that is over it; no focus is taken.
      cell->addEventListener("touch", [this, token, pos](engine::Event& e) {
        return !token.expired() && onCellTouch(pos, e);
      });
      cell->xScale = cell->yScale = 0.0001f;
      cell->alpha = 0;
      engine::Tween pop;
      pop.set("xScale", 1).set("yScale", 1).set("alpha", 1);
      pop.time = kPopMs;
      // pCells does not hold this cell yet, so its size is the cell's index in reading order. The
      // first cell starts at 0 ms and the twelfth at 550 ms; pushing the cell before this line
      // would delay each by one step more.
      pop.delay = kPopStepMs * static_cast<double>(pCells.size());
      pop.owner = screenLifetime();
      transitions.to(cell, std::move(pop));
      pCells.push_back({pos, cell});
    }
  }

  // Touches count from here on, even while the later cells are still popping in.
  pClosed = false;
  // Four columns give 3 * 134 + 120 + 100 = 622 and keep full size; five give 756 and a scale of
  // about 0.93. The height plays no part in this. Cells, highlight, hint and stars are children of
  // the board, so they scale along and go on using unscaled offsets.
  if (width > kBoardMaxWidth) board->xScale = board->yScale = kBoardMaxWidth / width;
  if (pBoardCounter == 1 && pLevel == 1 && !pBoard->words.empty()) {
    // On the word at the top of the list, the last one placed.
    const auto& cells = pBoard->words.front().cells;
    instructions::DragParams hint;
    // These are board offsets, which is why the hint's parent has to be the board.
    const engine::Point from = cellLocal(cells.front()), to = cellLocal(cells.back());
    hint.from = instructions::HintPoint(from.x, from.y);
    hint.to = to;
    hint.duration = kHintMs;
    hint.parent = board;
    pDragHint = instructions::newDrag(hint);
    if (pDragHint) {
      pDragHint->startAnimation();
      if (engine::Image* icon = pDragHint->pIcon.get()) icon->toFront();
    }
  }
  // The character was created before the board, so each new board would otherwise cover it.
  if (pCharacter && pCharacter->pDisplayGroup) pCharacter->pDisplayGroup->toFront();
}

void Crosswords::buildWordList() {
  if (!pBoard || !pBalloon) return;
  // The group is made for the first board and reused by later ones, which just add their rows to
  // it.
  if (!pWordList) {
    pWordList = engine::newGroup(view());
    pWordList->name = "wordlist";
    pWordList->x = pBalloon->x + kListDx;
    pWordList->y = engine::rt().content().height / 2 + kListDy;
  }
  engine::Group* list = pWordList.get();
  const float spacing = listSpacing(pBoard->words.size());
  const engine::Color stroke = hex2rgb(kListStrokeColor);
  for (size_t i = 0; i < pBoard->words.size(); ++i) {
    const crosswords::Word& word = pBoard->words[i].word;
    auto row = engine::newGroup(list);
    row->name = "word" + std::to_string(i + 1);
    // Centred on the list's origin; rows that shrink away move nothing.
    row->y = spacing * (static_cast<float>(i) - static_cast<float>(pBoard->words.size() - 1) / 2);
    // Three pictures extend over 2 * 72 + 43.2 = 187.2, so their centres fall at -72, 0 and 72
    // around the row's origin.
    const float extent = static_cast<float>(word.size() - 1) * kListPictureStep + kListPicture;
    auto frame = engine::newRect(row.get(), 0, 0, extent + kListMargin, kListPicture + kListMargin);
    frame->setFillColor(1, 1, 1);
    frame->setStrokeColor(stroke.r, stroke.g, stroke.b);
    frame->strokeWidth = kListStroke;
    for (size_t k = 0; k < word.size(); ++k) {
      auto picture = engine::newImage(row.get(), std::string(kFolder) + itemFile(word[k]), kListPicture, kListPicture);
      picture->x = -extent / 2 + kListPicture / 2 + kListPictureStep * static_cast<float>(k);
    }
    pWordRows.push_back(row);
  }
}

// Picture numbers count from 1. A number out of range gets the static empty string, so the
// returned reference stays valid; otherwise it points into pItems and holds until the next board
// replaces that list.
const std::string& Crosswords::itemFile(int picture) const {
  static const std::string none;
  if (picture < 1 || picture > static_cast<int>(pItems.size())) return none;
  return pItems[static_cast<size_t>(picture - 1)];
}

// Offsets are taken from the middle of the board: three columns lie at -134, 0 and 134, four at
// -201, -67, 67 and 201. Without a board it counts as one cell, at 0, 0.
engine::Point Crosswords::cellLocal(crosswords::CellPos p) const {
  const int rows = pBoard ? pBoard->rows : 1, columns = pBoard ? pBoard->columns : 1;
  return {(static_cast<float>(p.column - 1) - static_cast<float>(columns - 1) / 2) * kCellStep,
          (static_cast<float>(p.row - 1) - static_cast<float>(rows - 1) / 2) * kCellStep};
}

engine::Point Crosswords::cellCentre(crosswords::CellPos p) const {
  const engine::Group* board = pBoardGroup.get();
  if (!board) return {};
  const engine::Point at = cellLocal(p);
  return board->localToContent(at.x, at.y);
}

// Returning true keeps a press or move from the touch area. A move onto a cell while nothing is
// selected is refused by enter, so a drag has to begin on a cell to select anything.
bool Crosswords::onCellTouch(crosswords::CellPos p, engine::Event& e) {
  // Ends go on to the touch area, which judges them.
  if (e.phase == "ended" || e.phase == "cancelled") return false;
  if (pClosed || isLeaving() || !pBoard) return true;
  if (e.phase == "began") {
    pSelection.begin(p);
    drawHighlight();
    if (pDragHint) pDragHint->hide();
  } else if (e.phase == "moved") {
    if (pSelection.enter(p)) drawHighlight();
  }
  return true;
}

// Pictures are compared, not positions, so a run elsewhere on the board that shows the same
// pictures in the same order counts too. A word dragged backwards matches only if its pictures
// read the same that way. An end with nothing selected is a wrong try.
void Crosswords::judge() {
  if (pClosed || isLeaving() || !pBoard) return;
  crosswords::Word pictures;
  for (const crosswords::CellPos& p : pSelection.cells) pictures.push_back(pBoard->picture(p));
  const std::optional<size_t> index =
      pictures.empty() ? std::nullopt : crosswords::findWord(pBoard->words, pFound, pictures);
  if (index)
    wordFound(*index);
  else
    wrongTry();
}

void Crosswords::wordFound(size_t index) {
  // Set first, so that the check for words still open further down includes this one.
  pFound[index] = true;
  auto& transitions = engine::rt().transitions();
  if (index < pWordRows.size()) {
    engine::Ref<engine::Group> row = pWordRows[index];
    if (engine::Group* g = row.get()) {
      g->xScale = g->yScale = 0.2f;
      engine::Tween grow;
      grow.set("xScale", 1.1f).set("yScale", 1.1f);
      grow.time = kFoundGrowMs;
      grow.easing = engine::easing::outElastic;
      grow.owner = screenLifetime();
      transitions.to(row, std::move(grow));
      engine::Tween shrink;
      shrink.set("xScale", 0.0001f).set("yScale", 0.0001f).set("alpha", 0);
      shrink.time = kFoundShrinkMs;
      // The shrink waits out the growth and the hold: it starts at 1000 ms and ends at 1300 ms, so
      // the two tweens never drive the row's scale at the same time.
      shrink.delay = kFoundGrowMs + kFoundHoldMs;
      shrink.owner = screenLifetime();
      transitions.to(row, std::move(shrink));
    }
  }
  if (engine::Group* board = pBoardGroup.get(); board && !pSelection.empty()) {
    // The stars go halfway between the first and last cell touched. This needs the selection, so
    // it must come before clearSelection.
    const engine::Point a = cellLocal(pSelection.cells.front()), b = cellLocal(pSelection.cells.back());
    particledesigner::ParticleEffect stars = particledesigner::newEmitter(board, kStarsFile);
    if (stars) {
      stars->x = (a.x + b.x) / 2;
      stars->y = (a.y + b.y) / 2;
    }
  }
  characterPlays("ok");
  clearSelection();
  if (gSoundManager) gSoundManager->playFX(kFoundSound);
  // One found word ends the hint for good, whereas wrongTry starts it again.
  destroyHint();

  if (std::find(pFound.begin(), pFound.end(), false) != pFound.end()) return;
  // Closed before startPuzzle, so the old cells take no touches while they shrink; buildBoard
  // opens the next board.
  pClosed = true;
  if (pCharacter && pCharacter->pDisplayGroup) pCharacter->pDisplayGroup->toFront();
  yeeySound();
  if (pProgressBar) pProgressBar->update(pBoardCounter, kBoardsPerLevel);
  if (pBoardCounter < kBoardsPerLevel) {
    startPuzzle(pLevel);
    return;
  }
  const int level = pLevel;
  auto& timers = engine::rt().timers();
  // At most one end timer is pending. Its handle is kept so that onHide can cancel it if the
  // screen is left within the delay.
  timers.cancel(pEndTimer);
  pEndTimer = timers.performWithDelay(
      kEndMs, [this, level](const engine::TimerEvent&) { endGame(CompletionData{false, level}); }, 1,
      screenLifetime());
}

void Crosswords::wrongTry() {
  // The press that began this try hid the hint; it comes back as long as no word has been found.
  if (pDragHint) pDragHint->startAnimation();
  if (gSoundManager) gSoundManager->playFX(kWrongSound);
  characterPlays("wrong");
  clearSelection();
}

void Crosswords::characterPlays(const char* animation) {
  SpineObject* skeleton = pCharacter ? pCharacter->pCharacter.get() : nullptr;
  if (!skeleton) return;
  // The animation plays once on track 0, and the looping idle is queued behind it on the same
  // track. Without the queued idle the character would not return to its resting loop.
  skeleton->setAnimation(0, animation, false, kMix);
  skeleton->addAnimation(0, "idle", true, 0, kMix);
}

// The glow is rebuilt from the whole selection each time, because a new last cell changes the
// image of the one before it.
void Crosswords::drawHighlight() {
  if (engine::Group* old = pHighlight.get()) old->removeSelf();
  pHighlight.reset();
  engine::Group* board = pBoardGroup.get();
  if (!board || pSelection.empty()) return;
  pHighlight = engine::newGroup(board);
  pHighlight->name = "highlight";
  const auto& cells = pSelection.cells;
  float turn = 0;
  // A step to the right keeps 0, down gives 90, left 180 and up 270. The column is tested first,
  // so a step down and left turns by 180, while one down and right turns by 90.
  if (pSelection.step) {
    if (pSelection.step->column < 0)
      turn = 180;
    else if (pSelection.step->row < 0)
      turn = 270;
    else if (pSelection.step->row > 0)
      turn = 90;
  }
  for (size_t i = 0; i < cells.size(); ++i) {
    const bool end = i == 0 || i + 1 == cells.size();
    const std::string file = cells.size() == 1 ? "glowrect1.png" : end ? "glowrect2.png" : "glowrect3.png";
    auto glow = engine::newImage(pHighlight.get(), std::string(kFolder) + file, kGlowSize, kGlowSize);
    const engine::Point at = cellLocal(cells[i]);
    glow->x = at.x;
    glow->y = at.y;
    // Both ends share one image, so the last is turned half round to face the other way. In a
    // downward run of four the files are 2, 3, 3, 2, with the first at 90 degrees and the last at
    // 270.
    glow->rotation = (cells.size() > 1 && i + 1 == cells.size() ? 180.f : 0.f) + turn;
  }
  if (pDragHint)
    if (engine::Image* icon = pDragHint->pIcon.get()) icon->toFront();
}

void Crosswords::clearSelection() {
  pSelection.clear();
  if (engine::Group* old = pHighlight.get()) old->removeSelf();
  pHighlight.reset();
}

void Crosswords::destroyHint() {
  if (pDragHint) pDragHint->destroy();
  pDragHint.reset();
}

void Crosswords::destroyCharacter() {
  if (pCharacter) pCharacter->destroy();
  pCharacter.reset();
}

// Nothing of the screen plays on while it fades out.
void Crosswords::onHide() {
  pClosed = true;
  destroyHint();
  destroyCharacter();
  // onDestroy comes through here as well, possibly when the runtime no longer exists, so that is
  // checked before the timers are asked for.
  if (engine::hasRuntime()) engine::rt().timers().cancel(pEndTimer);
}

void Crosswords::onDestroy() {
  onHide();
  if (pProgressBar) pProgressBar->destroy();
  pProgressBar.reset();
}

}  // namespace app
