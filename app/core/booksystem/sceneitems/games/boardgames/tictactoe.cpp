/*
 * Plays noughts-and-crosses rounds between the child and a computer of adjustable skill. The rules
 * are free functions over a plain board of owners, with the random draw passed in, and the class
 * adds pictures, sound and timing around them. nextIteration lays an empty board; a tap then goes
 * through onTapSquare, layCounter and checkEndGame, and after a delay computersTurn does the same
 * for the computer. pTurn and pGameFinished gate both sides, and pBoard holds the state from which
 * owners makes the copy that the rules read. A win or defeat ends in a gameCompleted event, while
 * a draw starts the level again.
 */
#include "core/booksystem/sceneitems/games/boardgames/tictactoe.h"

#include "core/booksystem/sceneitems/sceneitemabstract.h"
#include "core/globals.h"
#include "core/libs/instructions/tap.h"
#include "core/libs/localize.h"
#include "core/libs/xmlparser.h"
#include "core/praise.h"
#include "core/soundmanager.h"
#include "engine/easing.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace tictactoe {

namespace {

using Triple = std::array<CellPos, 3>;

// The eight lines in the order they are examined.
const std::array<Triple, 8>& boardLines() {
  // Rows, then columns, then diagonals, built once and shared. The order decides which line
  // fullLine reports when one counter completes two.
  static const std::array<Triple, 8> lines{{
      {{{1, 1}, {1, 2}, {1, 3}}},
      {{{2, 1}, {2, 2}, {2, 3}}},
      {{{3, 1}, {3, 2}, {3, 3}}},
      {{{1, 1}, {2, 1}, {3, 1}}},
      {{{1, 2}, {2, 2}, {3, 2}}},
      {{{1, 3}, {2, 3}, {3, 3}}},
      {{{1, 1}, {2, 2}, {3, 3}}},
      {{{3, 1}, {2, 2}, {1, 3}}},
  }};
  return lines;
}

// Cells count from 1 and the arrays from 0. There is no range check here, so callers must pass 1
// to 3.
Owner at(const Board& board, CellPos c) {
  return board[static_cast<size_t>(c.row - 1)][static_cast<size_t>(c.column - 1)];
}

std::optional<CellPos> pick(const std::vector<CellPos>& cells, const Draw& draw) {
  if (cells.empty()) return std::nullopt;
  const int n = static_cast<int>(cells.size());
  int i = draw(1, n);
  // draw can be replaced from outside, so a number beyond 1 to n falls back to the first cell
  // instead of indexing past the end.
  if (i < 1 || i > n) i = 1;
  return cells[static_cast<size_t>(i - 1)];
}

}  // namespace

// Finds the cells where owner would win at once. A cell that completes two lines is listed twice,
// which doubles its chance in pick: with (1,2), (1,3), (2,1) and (3,1) taken by owner, (1,1) comes
// from row 1 and again from column 1.
std::vector<CellPos> completingCells(const Board& board, Owner owner) {
  std::vector<CellPos> out;
  for (const Triple& line : boardLines()) {
    int mine = 0;
    std::optional<CellPos> free;
    for (CellPos c : line) {
      const Owner o = at(board, c);
      if (o == owner) ++mine;
      else if (o == Owner::None) free = c;
    }
    // Two of owner's counters and no free cell means that the other side holds the third, so the
    // line is dead.
    if (mine == 2 && free) out.push_back(*free);
  }
  return out;
}

std::optional<CellPos> randomFreeCell(const Board& board, const Draw& draw) {
  std::vector<CellPos> free;
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c)
      if (at(board, {r, c}) == Owner::None) free.push_back({r, c});
  return pick(free, draw);
}

// Tries to win, then to block, then takes any free cell. The first two each need their own roll
// within accuracy: at 70, a roll of 71 overlooks a win, and a second roll of 40 still looks for a
// block. The second roll is skipped once a cell is found, so the number of draws varies, which
// matters to a scripted draw.
std::optional<CellPos> computerMove(const Board& board, int accuracy, const Draw& draw) {
  std::optional<CellPos> cell;
  if (draw(1, 100) <= accuracy) cell = pick(completingCells(board, Owner::Computer), draw);
  if (!cell && draw(1, 100) <= accuracy) cell = pick(completingCells(board, Owner::User), draw);
  if (!cell) cell = randomFreeCell(board, draw);
  return cell;
}

// Returns the first full line with its owner, or nothing.
std::optional<Line> fullLine(const Board& board) {
  for (const Triple& line : boardLines())
    for (Owner owner : {Owner::User, Owner::Computer}) {
      bool full = true;
      for (CellPos c : line) full = full && at(board, c) == owner;
      if (full) return Line{owner, line};
    }
  return std::nullopt;
}

// Says nothing about a winner: a full board may also hold a full line, so fullLine has to be asked
// first.
bool isFull(const Board& board) {
  for (const auto& row : board)
    for (Owner o : row)
      if (o == Owner::None) return false;
  return true;
}

}  // namespace tictactoe

namespace {

constexpr const char* kTag = "[TicTacToe]";
// Only where the hint is created; nextIteration moves it to the middle square before it starts.
constexpr float kHintX = 100, kHintY = 100;
// Larger than any screen shape shows around the frame.
constexpr float kVeilSpan = 4;

}  // namespace

using tictactoe::CellPos;
using tictactoe::Owner;

TicTacToe::TicTacToe() { pGameModule = kModule; }

TicTacToe::~TicTacToe() = default;

// Missing elements are logged but do not stop the build: sizes and places keep their defaults, and
// a missing counter element leaves that side's look as it was.
std::shared_ptr<engine::Group> TicTacToe::build(const std::string& id, const XmlElement& element,
                                                const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                                SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  if (const XmlElement* board = element.child("board")) {
    cellWidth_ = static_cast<float>(board->numberOr("cellwidth", cellWidth_));
    cellHeight_ = static_cast<float>(board->numberOr("cellheight", cellHeight_));
    offset_ = static_cast<float>(board->numberOr("offset", offset_));
    boardLeft_ = static_cast<float>(board->numberOr("left", pFrameWidth / 2));
    boardTop_ = static_cast<float>(board->numberOr("top", pFrameHeight / 2));
  } else {
    engine::log(std::string(kTag) + " - Error: no board element (item " + id + ")");
  }
  // The pairs hold pointers to the members, so the loop fills user_ and computer_ themselves.
  for (auto [name, look] : {std::pair{"usercounter", &user_}, std::pair{"computercounter", &computer_}}) {
    const XmlElement* e = element.child(name);
    if (!e) {
      engine::log(std::string(kTag) + " - Error: no " + name + " element (item " + id + ")");
      continue;
    }
    look->file = itemFileName(*e);
    look->width = static_cast<float>(e->numberOr("width", 0));
    look->height = static_cast<float>(e->numberOr("height", 0));
  }
  if (gLocalize) pDrawnText = gLocalize->getTranslationFromXML(element.child("drawtext")).value_or("");

  engine::Group* gameGroup = pGameGroup.get();
  if (!gameGroup) return group;
  // The characters stand behind the background and show through its gaps.
  auto character = [&](const char* file, float x, float y, float xScale, float yScale) {
    SpineOptions o;
    o.skeletonFile = std::string(kCommonFolder) + "characters/" + file;
    o.imagesPath = std::string(kCommonFolder) + "characters/";
    o.x = x;
    o.y = y;
    o.parent = gameGroup;
    engine::Ref<SpineObject> made = newSpineObject(o);
    if (auto* s = made.get()) {
      s->xScale = xScale;
      s->yScale = yScale;
    }
    return made;
  };
  // Children are drawn in the order they are added, so both characters have to be created before
  // the background picture.
  pComputerCharacter = character("submenudad.json", 170, 660, -0.18f, -0.18f);
  pUserCharacter = character("submenupudding.json", 1120, 605, 0.15f, -0.15f);
  if (auto bg = engine::newImage(gameGroup, resourceFile("tictactoe/background.png"), 1332, 960)) {
    bg->x = 666;
    bg->y = 480;
  }
  buildDefeatScreen(element);
  instructions::TapParams tap;
  tap.x = kHintX;
  tap.y = kHintY;
  tap.parent = gameGroup;
  pInstructions = instructions::newTap(tap);
  return group;
}

// In frame coordinates, above everything else of the game, touch-through.
void TicTacToe::buildDefeatScreen(const XmlElement& element) {
  engine::Group* group = pDisplayGroup.get();
  if (!group) return;
  // Despite its name this screen is shown for a draw; a lost game reports its end without it.
  pDefeatScreen = engine::newGroup(group);
  engine::Group* screen = pDefeatScreen.get();
  screen->name = "drawscreen";
  // The outer group's origin is the frame's centre. Shifting the screen by half a frame lets its
  // children use coordinates counted from the frame's corner.
  screen->x = -pFrameWidth / 2;
  screen->y = -pFrameHeight / 2;
  if (auto veil = engine::newRect(screen, pFrameWidth / 2, pFrameHeight / 2, pFrameWidth * kVeilSpan,
                                  pFrameHeight * kVeilSpan)) {
    veil->setFillColor(0, 0, 0);
    veil->alpha = 0.8f;
  }
  if (const XmlElement* text = element.child("defeattext")) {
    pDefeatText = std::make_unique<SimpleText>();
    // Built without a parent and inserted afterwards, which puts the text above the veil.
    if (auto g = pDefeatText->build("defeattext", *text, pResourcePath, pBasePath, nullptr)) {
      g->x = static_cast<float>(text->numberOr("left", pFrameWidth / 2));
      g->y = static_cast<float>(text->numberOr("top", pFrameHeight / 2));
      screen->insert(g);
    }
  } else {
    engine::log(std::string(kTag) + " - Error: no defeattext element (item " + pId + ")");
  }
  screen->isVisible = false;
}

// A copy of the owners alone, which keeps the rule functions free of display objects.
tictactoe::Board TicTacToe::owners() const {
  tictactoe::Board board{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) board[r][c] = pBoard[r][c].owner;
  return board;
}

void TicTacToe::playCharacters(const char* computer, const char* user) {
  if (auto* s = pComputerCharacter.get()) s->setAnimation(0, computer, true, 0.1f);
  if (auto* s = pUserCharacter.get()) s->setAnimation(0, user, true, 0.1f);
}

void TicTacToe::nextIteration() {
  playCharacters("idle", "idle");
  beforeNextIteration();
  engine::Group* gameGroup = pGameGroup.get();
  if (!gameGroup || isDestroyed()) return;
  if (auto* screen = pDefeatScreen.get()) screen->isVisible = false;
  pGameFinished = false;
  pTurn = Owner::User;

  // Counters and tap areas are children of the old board group, so removing it clears the last
  // round's pictures in one go.
  if (auto* old = pBoardGroup.get()) old->removeSelf();
  pBoardGroup = engine::newGroup(gameGroup);
  engine::Group* board = pBoardGroup.get();
  board->name = "board";
  const engine::Lifetime life = gameLifetime();
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) {
      Square& square = pBoard[r - 1][c - 1];
      // Drops the owner and the references of the last round; without this its counters would
      // still count in the rules.
      square = Square{};
      square.x = static_cast<float>(c - 1) * (cellWidth_ + offset_);
      square.y = static_cast<float>(r - 1) * (cellHeight_ + offset_);
      square.hit = engine::newRect(board, square.x, square.y, cellWidth_, cellHeight_);
      if (auto* hit = square.hit.get()) {
        hit->isVisible = false;
        hit->isHitTestable = true;
        // r and c are captured by value, giving each area its own cell. The tap is consumed even
        // when the game is no longer alive.
        hit->addEventListener("tap", [this, life, r, c](engine::Event&) {
          if (life.alive()) onTapSquare(r, c);
          return true;
        });
      }
    }
  // Squares are laid from the centre of cell (1,1), and this shift puts cell (2,2) on boardLeft_,
  // boardTop_. With a width of 200 and an offset of 10, the columns stand at 0, 210 and 420 and
  // the group moves 210 to the left.
  board->x = boardLeft_ - (cellWidth_ + offset_);
  board->y = boardTop_ - (cellHeight_ + offset_);

  const auto accuracy = pCurrentPuzzle ? pCurrentPuzzle->number("computeraccuracy") : std::nullopt;
  if (!accuracy)
    engine::log(std::string(kTag) + " - Error: no computeraccuracy for level " + std::to_string(pLevel.value_or(1)) +
                "; playing at " + std::to_string(kDefaultAccuracy));
  // A fraction is cut off: 62.5 plays as 62.
  pComputerAccuracy = static_cast<int>(accuracy.value_or(kDefaultAccuracy));

  // The cast also yields null for an empty pointer, so a round without a hint simply goes on.
  if (auto* tap = dynamic_cast<instructions::Tap*>(pInstructions.get())) {
    tap->setPosition(boardLeft_, boardTop_);
    tap->startAnimation();
  }
}

void TicTacToe::layCounter(int row, int column, Owner owner) {
  Square& square = pBoard[row - 1][column - 1];
  // Recorded before any picture is made, so the rules see the move even if there is no board group
  // or image.
  square.owner = owner;
  engine::Group* board = pBoardGroup.get();
  if (!board) return;
  const CounterLook& look = owner == Owner::User ? user_ : computer_;
  square.counter = engine::newImage(board, resourceFile(look.file), look.width, look.height);
  if (auto* counter = square.counter.get()) {
    counter->x = square.x;
    counter->y = square.y;
    // Only the child's counter springs up from a tenth of its size; the computer's appears at its
    // full size at once.
    if (owner == Owner::User) {
      counter->xScale = counter->yScale = 0.1f;
      engine::Tween grow;
      grow.set("xScale", kUserCounterScale).set("yScale", kUserCounterScale);
      grow.time = kCounterGrowMs;
      grow.easing = engine::easing::outElastic;
      engine::rt().transitions().to(square.counter, grow);
    }
  }
  playSound("chalk");
}

void TicTacToe::onTapSquare(int row, int column) {
  if (pGameFinished || isDestroyed() || pTurn != Owner::User) return;
  if (row < 1 || row > 3 || column < 1 || column > 3) return;
  if (pBoard[row - 1][column - 1].owner != Owner::None) return;
  // Passing the turn before anything else makes further taps return at the guard during the
  // computer's delay. Taps on a taken square returned earlier and cost no turn.
  pTurn = Owner::Computer;
  layCounter(row, column, Owner::User);
  engine::rt().timers().cancel(pTimer);
  pTimer = {};
  destroyInstructions();
  checkEndGame();
  // checkEndGame may have ended the game with this very counter, in which case the computer must
  // not answer.
  if (!pGameFinished && !isDestroyed()) scheduleStep(kComputerDelayMs, [this] { computersTurn(); });
}

void TicTacToe::computersTurn() {
  if (pGameFinished || isDestroyed()) return;
  const auto cell = tictactoe::computerMove(owners(), pComputerAccuracy, pDraw ? pDraw : tictactoe::Draw(randomInt));
  // No cell comes back only from a full board, which checkEndGame has normally settled before.
  if (!cell) return;
  layCounter(cell->row, cell->column, Owner::Computer);
  // Handed back before the end check; if the game is over, pGameFinished still blocks the child's
  // taps.
  pTurn = Owner::User;
  checkEndGame();
}

void TicTacToe::checkEndGame() {
  if (pGameFinished) return;
  const tictactoe::Board board = owners();
  // Asked before isFull, so a ninth counter that completes a line is a win and not a draw. Setting
  // pGameFinished first keeps the ending from being played twice.
  if (auto line = tictactoe::fullLine(board)) {
    pGameFinished = true;
    playEndGameAnimation(line->owner, line->cells);
  } else if (tictactoe::isFull(board)) {
    pGameFinished = true;
    playEndGameAnimation(Owner::None, {});
  }
}

// Fades the counters outside the winning line, then announces the result. For Owner::None the
// cells are placeholders and are not read.
void TicTacToe::playEndGameAnimation(Owner winner, const std::array<CellPos, 3>& cells) {
  if (winner != Owner::None) {
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c) {
        auto* counter = pBoard[r - 1][c - 1].counter.get();
        if (!counter) continue;
        bool inLine = false;
        for (CellPos p : cells) inLine = inLine || (p.row == r && p.column == c);
        if (inLine) continue;
        engine::Tween fade;
        fade.set("alpha", kFadedAlpha);
        engine::rt().transitions().to(pBoard[r - 1][c - 1].counter, fade);
      }
  }
  if (winner == Owner::Computer) {
    if (gSoundManager) gSoundManager->directPlayVoiceOff("tictactoe_2.mp3", kVoiceFolder);
    playCharacters("ok", "wrong");
    if (gSoundManager) gSoundManager->playFX(kLoseSoundFile);
    // The event waits kEndDelayMs so that the ending can be seen. A defeat carries completion
    // data, the child's win below default parameters.
    scheduleStep(kEndDelayMs, [this] {
      engine::Event done;
      done.name = "gameCompleted";
      done.fields.set(kGameCompletedParamsField, GameCompletedParams(CompletionData{true, std::nullopt}));
      dispatchGameEvent(done);
    });
  } else if (winner == Owner::User) {
    playCharacters("wrong", "ok");
    yeeySound();
    if (gSoundManager) gSoundManager->directPlayVoiceOff("tictactoe_1.mp3", kVoiceFolder);
    scheduleStep(kEndDelayMs, [this] {
      engine::Event done;
      done.name = "gameCompleted";
      done.fields.set(kGameCompletedParamsField, GameCompletedParams());
      dispatchGameEvent(done);
    });
  } else {
    scheduleStep(kEndDelayMs, [this] { defeatAnimation1(); });
  }
}

void TicTacToe::defeatAnimation1() {
  // Puts the draw's wording in place of the text that the element was built with.
  if (pDefeatText) pDefeatText->changeText(pDrawnText);
  if (gSoundManager) gSoundManager->directPlayVoiceOff("tictactoe_3.mp3", kVoiceFolder);
  if (auto* screen = pDefeatScreen.get()) {
    screen->isVisible = true;
    screen->toFront();
  }
  // A draw sends no gameCompleted: the same level starts afresh, and nextIteration hides this
  // screen again.
  scheduleStep(kDrawShownMs, [this] { startGame(pLevel); });
}

// Releases the game's own characters and text before the shared teardown. Each pointer is tested
// and then reset, so a second call finds nothing left here to remove.
void TicTacToe::destroy() {
  if (auto* s = pComputerCharacter.get()) s->removeSelf();
  pComputerCharacter.reset();
  if (auto* s = pUserCharacter.get()) s->removeSelf();
  pUserCharacter.reset();
  if (pDefeatText) pDefeatText->destroy();
  pDefeatText.reset();
  afterDestroy();
}

SceneItemPtr newTicTacToeGame() { return std::make_unique<TicTacToe>(); }

}  // namespace app
