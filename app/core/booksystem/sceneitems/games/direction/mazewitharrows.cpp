/*
 * Carves a random walk through a walled grid, opens extra sides around it, and lets the child step
 * a character along the result. nextIteration drives a round: it generates the maze, places the
 * two pieces, paints the cells and walls, and on the first iteration adds a tap hint. After that
 * onTapCell turns a tap into a direction, tryToMoveCharacter checks it against the walls, and
 * checkResult compares the character's cell with the object's. pMaze holds the logic and pMap the
 * pictures, both addressed by row and column from 1. pAnimating and pGameFinished lock out taps
 * while a move or an answer is running.
 */
#include "core/booksystem/sceneitems/games/direction/mazewitharrows.h"

#include <cmath>
#include <cstdlib>

#include "core/booksystem/sceneitems/sceneitemabstract.h"
#include "core/helpers.h"
#include "core/libs/instructions/tap.h"
#include "core/libs/particledesigner.h"
#include "core/libs/tablehelper.h"
#include "core/libs/xmlparser.h"
#include "engine/easing.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace mazewitharrows {

namespace {

constexpr const char* kTag = "[Maze]";
constexpr Direction kDirections[] = {Direction::North, Direction::South, Direction::West, Direction::East};
constexpr int kFallbackSize = 5;

// The directions that stay inside the grid, in the order north, south,
// west, east.
std::vector<Direction> insideDirections(const Maze& maze, const Cell& cell) {
  // Border cells give shorter lists: (1,1) of a 5 by 5 grid yields only south and east. Callers
  // can therefore use the neighbour in a listed direction without a null check.
  std::vector<Direction> out;
  for (Direction d : kDirections) {
    const auto [dr, dc] = offset(d);
    if (maze.at(cell.pRow + dr, cell.pColumn + dc)) out.push_back(d);
  }
  return out;
}

// A wall is stored twice, once in each cell that shares it, and both copies must change together.
// Opening east from (2,3) clears East there and West in (2,4). paintMaze reads only the east and
// south copies, while a move reads the copy of the cell it leaves, so a one-sided change would
// make picture and rules disagree.
void openSide(Maze& maze, Cell& cell, Direction d) {
  const auto [dr, dc] = offset(d);
  cell.wall(d) = 0;
  if (Cell* other = maze.at(cell.pRow + dr, cell.pColumn + dc)) other->wall(opposite(d)) = 0;
}

void logFallback(const std::string& rows, const std::string& columns) {
  engine::log(std::string(kTag) + " - Error: a " + rows + " by " + columns + " maze cannot be generated; playing " +
              std::to_string(kFallbackSize) + " by " + std::to_string(kFallbackSize));
}

}  // namespace

const char* directionName(Direction d) {
  switch (d) {
    case Direction::North: return "north";
    case Direction::South: return "south";
    case Direction::West: return "west";
    case Direction::East: return "east";
  }
  return "";
}

// Rows count downwards, so north is row - 1. Adding the pair to a cell may leave the grid;
// Maze::at then answers null.
std::pair<int, int> offset(Direction d) {
  switch (d) {
    case Direction::North: return {-1, 0};
    case Direction::South: return {1, 0};
    case Direction::West: return {0, -1};
    case Direction::East: return {0, 1};
  }
  return {0, 0};
}

Direction opposite(Direction d) {
  switch (d) {
    case Direction::North: return Direction::South;
    case Direction::South: return Direction::North;
    case Direction::West: return Direction::East;
    case Direction::East: return Direction::West;
  }
  return d;
}

// The only place where 1-based positions become vector indexes. The null for an outside position
// is what the neighbour checks rely on. The pointer stays valid as long as pCells is not resized.
Cell* Maze::at(int row, int column) {
  if (row < 1 || column < 1 || row > rows() || column > columns()) return nullptr;
  return &pCells[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
}

const Cell* Maze::at(int row, int column) const { return const_cast<Maze*>(this)->at(row, column); }

namespace {

Maze walledGrid(int rows, int columns) {
  Maze maze;
  maze.pCells.assign(static_cast<size_t>(rows), std::vector<Cell>(static_cast<size_t>(columns)));
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= columns; ++c) {
      maze.at(r, c)->pRow = r;
      maze.at(r, c)->pColumn = c;
    }
  return maze;
}

}  // namespace

// Each step enters a cell not yet marked pIsPath, so the loop ends after at most rows x columns -
// 1 steps, either in the last column or stuck among visited cells.
std::optional<Maze> createMaze(int rows, int columns) {
  if (rows < 1 || columns < 1) return std::nullopt;
  Maze maze = walledGrid(rows, columns);
  Cell* current = maze.at(1, 1);
  current->pIsPath = true;
  maze.pPathCellsNumber = 1;
  for (;;) {
    const std::vector<Direction> listed = insideDirections(maze, *current);
    Cell* next = nullptr;
    Direction taken = Direction::North;
    // The shuffled numbers are 1-based positions in listed, hence the i - 1. The first unvisited
    // neighbour in that order is taken, which makes the choice random without drawing again for
    // visited ones.
    for (int i : unsortedTable(static_cast<int>(listed.size()))) {
      const Direction d = listed[static_cast<size_t>(i - 1)];
      const auto [dr, dc] = offset(d);
      Cell* n = maze.at(current->pRow + dr, current->pColumn + dc);
      if (!n->pIsPath) {
        next = n;
        taken = d;
        break;
      }
    }
    if (!next) {
      engine::log("No solution");
      return std::nullopt;
    }
    openSide(maze, *current, taken);
    next->pIsPath = true;
    ++maze.pPathCellsNumber;
    // Only the cell being entered is tested, not the start. With a single column the walk
    // therefore still takes one step, from (1,1) to (2,1), and ends with two path cells.
    if (next->pColumn == columns) {
      // This side faces out of the grid, so there is no neighbour to update and openSide is not
      // needed. It neither draws a gap nor allows a step: paintMaze puts no separators on the
      // outer border, and tryToMoveCharacter refuses to leave the grid.
      next->wall(Direction::East) = 0;
      maze.pExitRow = next->pRow;
      return maze;
    }
    current = next;
  }
}

bool canGenerate(int rows, int columns) {
  return rows >= 2 && columns >= 1 && columns != 2 && !(rows == 2 && columns == 3);
}

Maze generate(int rows, int columns) {
  if (!canGenerate(rows, columns)) {
    logFallback(std::to_string(rows), std::to_string(columns));
    return generate(kFallbackSize, kFallbackSize);
  }
  // Rejects walks that run almost straight to the exit. With 5 columns the minimum is 7.5, so a
  // path of 7 cells is thrown away and one of 8 is kept. Stuck walks count as attempts too.
  const double minimum = 1.5 * columns;
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt)
    if (auto maze = createMaze(rows, columns); maze && maze->pPathCellsNumber >= minimum) return std::move(*maze);
  logFallback(std::to_string(rows), std::to_string(columns));
  // The recursion happens only for another size, so a failing 5 by 5 cannot call itself for ever
  // and goes on to the corridor.
  if (rows != kFallbackSize || columns != kFallbackSize) return generate(kFallbackSize, kFallbackSize);
  // Not expected (most 5 by 5 walks are long enough): a corridor along the
  // first row keeps the game playable.
  Maze maze = walledGrid(rows, columns);
  // All cells of the corridor are marked as path, so complicateMaze leaves them alone and opens
  // sides only from the rows below.
  for (int c = 1; c <= columns; ++c) maze.at(1, c)->pIsPath = true;
  for (int c = 1; c <= columns; ++c) maze.at(1, c)->wall(Direction::East) = 0;
  for (int c = 2; c <= columns; ++c) maze.at(1, c)->wall(Direction::West) = 0;
  maze.pPathCellsNumber = columns;
  maze.pExitRow = 1;
  return maze;
}

// Must run after the walk, since pIsPath decides which cells are skipped. Walls are only ever
// removed, so the route to the exit survives, though a path cell can gain an opening from its
// neighbour and with it a shortcut or a dead end.
void complicateMaze(Maze& maze) {
  for (auto& row : maze.pCells)
    for (Cell& cell : row) {
      if (cell.pIsPath) continue;
      const std::vector<Direction> listed = insideDirections(maze, cell);
      for (int i : unsortedTable(static_cast<int>(listed.size()))) {
        const Direction d = listed[static_cast<size_t>(i - 1)];
        // A side may already be open because an earlier neighbour opened it from its own side; the
        // cell then takes another one. If all its inner sides are open, nothing changes.
        if (!cell.open(d)) {
          openSide(maze, cell, d);
          break;
        }
      }
    }
}

}  // namespace mazewitharrows

namespace {

constexpr const char* kTag = "[Maze]";
constexpr const char* kFrameFile = "mazewitharrows/cellframe.png";
constexpr const char* kStarsFile = "resource/particles/stars.json";
constexpr float kFrameMargin = 10;

// A missing element gives an empty file name and a size of 0 by 0, so build can pass on the result
// of child() unchecked.
MazeWithArrows::Picture picture(const XmlElement* e) {
  MazeWithArrows::Picture p;
  if (!e) return p;
  p.file = itemFileName(*e);
  p.width = static_cast<float>(e->numberOr("width", 0));
  p.height = static_cast<float>(e->numberOr("height", 0));
  return p;
}

void tint(engine::Image* image, const char* hex) {
  if (!image) return;
  const engine::Color c = hex2rgb(std::optional<std::string_view>(hex));
  image->setFillColor(c.r, c.g, c.b);
}

}  // namespace

using mazewitharrows::Direction;

MazeWithArrows::MazeWithArrows() { pGameModule = kModule; }

MazeWithArrows::~MazeWithArrows() = default;

std::shared_ptr<engine::Group> MazeWithArrows::build(const std::string& id, const XmlElement& element,
                                                     const std::string& resourcePath,
                                                     std::optional<engine::Dir> baseDir, SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  std::vector<Pair> pairs;
  if (const XmlElement* objects = element.child("objects"))
    for (const XmlElement* pair : objects->children("pair"))
      pairs.push_back({picture(pair->child("character")), picture(pair->child("object"))});
  if (pairs.empty()) engine::log(std::string(kTag) + " - Error: no objects/pair (item " + id + ")");
  // Shuffled once per build, and then walked in order by nextIteration, so every pair is shown
  // before one comes back.
  pXMLObjCharacterPairs = pairs.size() >= 2 ? unsortTable(pairs) : pairs;
  pPairIndex = 0;

  if (const XmlElement* walls = element.child("walls")) {
    // The current member value is the default, so a missing attribute keeps the 130 set in the
    // class.
    wallsWidth_ = static_cast<float>(walls->numberOr("width", wallsWidth_));
    wallsHeight_ = static_cast<float>(walls->numberOr("height", wallsHeight_));
    wallV_ = picture(walls->child("wallv"));
    noWallV_ = picture(walls->child("nowallv"));
    wallH_ = picture(walls->child("wallh"));
    noWallH_ = picture(walls->child("nowallh"));
  } else {
    engine::log(std::string(kTag) + " - Error: no walls element (item " + id + ")");
  }
  cell_ = picture(element.child("cell"));
  if (const XmlElement* maze = element.child("maze")) {
    mazeX_ = static_cast<float>(maze->numberOr("x", pFrameWidth / 2));
    mazeY_ = static_cast<float>(maze->numberOr("y", pFrameHeight / 2));
    maxWidth_ = static_cast<float>(maze->numberOr("maxwidth", maxWidth_));
    maxHeight_ = static_cast<float>(maze->numberOr("maxheight", maxHeight_));
  } else {
    engine::log(std::string(kTag) + " - Error: no maze element (item " + id + ")");
  }
  return group;
}

// Centre of a cell in the maze group's own coordinates, before scaling, with (1,1) at the origin.
// With walls of 130 by 130, row 2 and column 3 give x 260, y 130. Cells, pieces, hint, bump and
// stars all use it, so they stay aligned.
engine::Point MazeWithArrows::cellPosition(int row, int column) const {
  return {static_cast<float>(column - 1) * wallsWidth_, static_cast<float>(row - 1) * wallsHeight_};
}

MazeWithArrows::CellView* MazeWithArrows::viewAt(int row, int column) {
  if (row < 1 || column < 1 || row > static_cast<int>(pMap.size())) return nullptr;
  auto& views = pMap[static_cast<size_t>(row - 1)];
  if (column > static_cast<int>(views.size())) return nullptr;
  return &views[static_cast<size_t>(column - 1)];
}

void MazeWithArrows::nextIteration() {
  beforeNextIteration();
  engine::Group* gameGroup = pGameGroup.get();
  if (!gameGroup || isDestroyed()) return;
  // Goes round from 1: with three pairs the index runs 0, 1, 2, 3, 1. The modulo needs a non-empty
  // list.
  if (!pXMLObjCharacterPairs.empty())
    pPairIndex = pPairIndex % static_cast<int>(pXMLObjCharacterPairs.size()) + 1;
  if (auto* old = pMazeRepresentation.get()) old->removeSelf();
  destroyInstructions();
  pMap.clear();
  pMazeRepresentation = engine::newGroup(gameGroup);
  pMazeRepresentation->name = "maze";
  pGameFinished = false;
  // A glide or bump cut short by the change must not leave taps locked.
  pAnimating = false;

  // A size that is not a number falls back like one that cannot be made.
  auto size = [this](const char* key, std::string& text) -> std::optional<int> {
    const auto raw = pCurrentPuzzle ? pCurrentPuzzle->attr(key) : std::nullopt;
    if (!raw) return 5;
    text = std::string(*raw);
    const auto n = pCurrentPuzzle->number(key);
    if (!n || *n != std::floor(*n)) return std::nullopt;
    return static_cast<int>(*n);
  };
  std::string rowsText = "5", columnsText = "5";
  auto rows = size("rows", rowsText), columns = size("columns", columnsText);
  // Tested before generate so that the log can quote the attribute as written, which is lost once
  // it has become an int.
  if (!rows || !columns || !mazewitharrows::canGenerate(*rows, *columns)) {
    engine::log(std::string(kTag) + " - Error: a " + rowsText + " by " + columnsText +
                " maze cannot be generated; playing 5 by 5");
    rows = columns = 5;
  }
  pMaze = mazewitharrows::generate(*rows, *columns);
  mazewitharrows::complicateMaze(pMaze);
  // The order matters: the object needs pExitRow from the finished maze, and paintMaze afterwards
  // lifts both pieces above the cells and tints around the character's position.
  if (!pXMLObjCharacterPairs.empty())
    createCharacters(pXMLObjCharacterPairs[static_cast<size_t>(pPairIndex - 1)]);
  paintMaze();

  if (pIteration == 1 && pMaze.rows() >= 1) {
    const mazewitharrows::Cell* start = pMaze.at(1, 1);
    // The walk left (1,1) either east or south, so when east is closed the cell below is
    // reachable. If both are open, the hint points east.
    const bool east = start->open(Direction::East) && pMaze.columns() >= 2;
    const engine::Point p = east ? cellPosition(1, 2) : cellPosition(2, 1);
    instructions::TapParams tap;
    tap.x = p.x;
    tap.y = p.y;
    tap.parent = pMazeRepresentation.get();
    pInstructions = instructions::newTap(tap);
    if (pInstructions) pInstructions->startAnimation();
  }
}

// The character's image is not moved, because its cell (1,1) lies at the group's origin. The
// object goes to the last column in the row where the walk ended.
void MazeWithArrows::createCharacters(const Pair& pair) {
  engine::Group* maze = pMazeRepresentation.get();
  if (!maze) return;
  pCharacter = {engine::newImage(maze, resourceFile(pair.character.file), pair.character.width, pair.character.height),
                1, 1};
  pObject = {engine::newImage(maze, resourceFile(pair.object.file), pair.object.width, pair.object.height),
             pMaze.pExitRow, pMaze.columns()};
  const engine::Point object = cellPosition(pObject.pRow, pObject.pColumn);
  if (auto* o = pObject.image.get()) {
    o->x = object.x;
    o->y = object.y;
    o->name = "object";
  }
  if (auto* c = pCharacter.image.get()) c->name = "character";
}

// Cells are created in a first pass and separators in a second, so that no later cell covers a
// wall. The fit comes after both because it measures the finished group.
void MazeWithArrows::paintMaze() {
  engine::Group* maze = pMazeRepresentation.get();
  if (!maze) return;
  const engine::Lifetime life = gameLifetime();
  pMap.assign(static_cast<size_t>(pMaze.rows()), {});
  for (int r = 1; r <= pMaze.rows(); ++r)
    for (int c = 1; c <= pMaze.columns(); ++c) {
      CellView view;
      view.pRow = r;
      view.pColumn = c;
      view.group = engine::newGroup(maze);
      engine::Group* g = view.group.get();
      const engine::Point p = cellPosition(r, c);
      g->x = p.x;
      g->y = p.y;
      g->name = "cell" + std::to_string(r) + "_" + std::to_string(c);
      engine::newImage(g, resourceFile(kFrameFile), cell_.width + kFrameMargin, cell_.height + kFrameMargin);
      view.pImg = engine::newImage(g, resourceFile(cell_.file), cell_.width, cell_.height);
      tint(view.pImg.get(), kNearTint);
      // Row and column are captured by value for each cell. The lifetime check keeps a late tap
      // from reaching a game that is gone.
      g->addEventListener("tap", [this, life, r, c](engine::Event&) {
        if (life.alive()) onTapCell(r, c);
        return true;
      });
      pMap[static_cast<size_t>(r - 1)].push_back(std::move(view));
    }
  for (int r = 1; r <= pMaze.rows(); ++r)
    for (int c = 1; c <= pMaze.columns(); ++c) {
      const mazewitharrows::Cell* cell = pMaze.at(r, c);
      const engine::Point p = cellPosition(r, c);
      // Each cell draws only its right and lower separator, so an inner wall is drawn once and the
      // outer border gets none. The separator sits halfway between the two centres.
      if (c < pMaze.columns()) {
        const Picture& look = cell->open(Direction::East) ? noWallV_ : wallV_;
        if (auto sep = engine::newImage(maze, resourceFile(look.file), look.width, look.height)) {
          sep->x = p.x + wallsWidth_ / 2;
          sep->y = p.y;
        }
      }
      if (r < pMaze.rows()) {
        const Picture& look = cell->open(Direction::South) ? noWallH_ : wallH_;
        if (auto sep = engine::newImage(maze, resourceFile(look.file), look.width, look.height)) {
          sep->x = p.x;
          sep->y = p.y + wallsHeight_ / 2;
        }
      }
    }
  // Fitted into the box, larger or smaller, on one factor.
  const engine::Bounds b = maze->localBounds();
  const float w = b.width(), h = b.height();
  if (w > 0 && h > 0) {
    // The side that fills its limit first decides. Bounds of 650 by 650 in a 900 by 620 box are
    // relatively narrower than the box, so the height rules: 620 / 650, about 0.95. The position
    // then subtracts the scaled centre of the bounds: with x from -65 to 585 the centre is 260,
    // scaled 248, and a mazeX_ of 666 puts the group at 418.
    const float scale = (w / h > maxWidth_ / maxHeight_) ? maxWidth_ / w : maxHeight_ / h;
    maze->xScale = maze->yScale = scale;
    maze->x = mazeX_ - scale * (b.xMin + b.xMax) / 2;
    maze->y = mazeY_ - scale * (b.yMin + b.yMax) / 2;
  }
  if (auto* o = pObject.image.get()) o->toFront();
  if (auto* c = pCharacter.image.get()) c->toFront();
  highlightAvailableCells();
}

// Resets every cell before tinting the neighbours, so the marks of the last position disappear.
// Walls are not consulted: a neighbour behind a wall gets the near tint as well, and the child has
// to look at the walls.
void MazeWithArrows::highlightAvailableCells() {
  for (auto& row : pMap)
    for (CellView& view : row) tint(view.pImg.get(), kFarTint);
  for (Direction d : {Direction::South, Direction::North, Direction::East, Direction::West}) {
    const auto [dr, dc] = mazewitharrows::offset(d);
    if (CellView* view = viewAt(pCharacter.pRow + dr, pCharacter.pColumn + dc)) tint(view->pImg.get(), kNearTint);
  }
}

void MazeWithArrows::onTapCell(int row, int column) {
  if (pAnimating || pGameFinished || isDestroyed()) return;
  const int dr = row - pCharacter.pRow, dc = column - pCharacter.pColumn;
  // Exactly one step along one axis passes. From (2,2), a tap on (2,3) gives 0 + 1 and means east;
  // (3,3) gives 2, and the character's own cell 0. Those are ignored and do not count as wrong
  // answers.
  if (std::abs(dr) + std::abs(dc) != 1) {
    engine::log("Cannot walk more than 1 cell");
    return;
  }
  const Direction d = dr < 0 ? Direction::North : dr > 0 ? Direction::South : dc < 0 ? Direction::West : Direction::East;
  tryToMoveCharacter(d);
}

void MazeWithArrows::tryToMoveCharacter(Direction direction) {
  if (pAnimating || pGameFinished || isDestroyed()) return;
  const mazewitharrows::Cell* cell = pMaze.at(pCharacter.pRow, pCharacter.pColumn);
  if (!cell) return;
  const auto [dr, dc] = mazewitharrows::offset(direction);
  // A step off the grid is dropped silently, before the lock is set. This also covers the open
  // east side of the exit cell.
  if (!pMaze.at(pCharacter.pRow + dr, pCharacter.pColumn + dc)) return;
  // Locks further taps. Each way on from here has to release it: the end of the glide, the end of
  // the bump, or at once when there is no image to animate.
  pAnimating = true;
  if (!cell->open(direction)) {
    badAnswer([this] { pGameFinished = false; }, kBlockedMs);
    if (!isDestroyed()) bump(direction);
    return;
  }
  // The logical position changes before the glide starts, so checkResult and the tints already
  // work with the new cell while the picture is still on its way.
  pCharacter.pRow += dr;
  pCharacter.pColumn += dc;
  const engine::Point to = cellPosition(pCharacter.pRow, pCharacter.pColumn);
  const engine::Lifetime life = gameLifetime();
  engine::Tween glide;
  glide.set("x", to.x).set("y", to.y);
  glide.time = kGlideMs;
  glide.easing = engine::easing::outQuad;
  glide.onComplete = [this, life](engine::DisplayObject*) {
    if (life.alive()) pAnimating = false;
  };
  if (pCharacter.image) {
    engine::rt().transitions().to(pCharacter.image, glide);
  } else {
    pAnimating = false;
  }
  checkResult();
  if (isDestroyed()) return;
  // The hint goes after the first real step; a bump returns earlier and leaves it in place.
  destroyInstructions();
  highlightAvailableCells();
}

// A third of the way towards the wall and back, 200 ms in all.
void MazeWithArrows::bump(Direction direction) {
  engine::Image* character = pCharacter.image.get();
  if (!character) {
    pAnimating = false;
    return;
  }
  const auto [dr, dc] = mazewitharrows::offset(direction);
  // Taken from the logical cell and not from the image, so repeated bumps cannot add up to a
  // drift. With walls of 130 the swing is about 43 units.
  const engine::Point home = cellPosition(pCharacter.pRow, pCharacter.pColumn);
  engine::Tween out;
  out.set("x", home.x + dc * wallsWidth_ / 3).set("y", home.y + dr * wallsHeight_ / 3);
  out.time = kBumpMs;
  engine::Tween back;
  back.set("x", home.x).set("y", home.y);
  back.time = kBumpMs;
  // The way back waits until the way out has finished, and only its end releases the lock.
  back.delay = kBumpMs;
  const engine::Lifetime life = gameLifetime();
  back.onComplete = [this, life](engine::DisplayObject*) {
    if (life.alive()) pAnimating = false;
  };
  engine::Transitions& transitions = engine::rt().transitions();
  transitions.to(pCharacter.image, out);
  transitions.to(pCharacter.image, back);
}

void MazeWithArrows::checkResult() {
  if (pGameFinished || isDestroyed()) return;
  if (pCharacter.pRow == pObject.pRow && pCharacter.pColumn == pObject.pColumn) {
    goodAnswer();
    // The answer may have torn the game down, so the maze group is touched only after this check.
    if (isDestroyed()) return;
    if (auto* maze = pMazeRepresentation.get()) {
      particledesigner::ParticleEffect stars = particledesigner::newEmitter(maze, kStarsFile);
      const engine::Point at = cellPosition(pObject.pRow, pObject.pColumn);
      if (auto* s = stars.display.get()) {
        s->x = at.x;
        s->y = at.y;
      }
    }
    // The character now stands on the object's cell, so the object is hidden under the stars.
    if (auto* o = pObject.image.get()) o->isVisible = false;
  } else {
    // An ordinary step that has not reached the object: a sound and a "gameOK" event, and the
    // round goes on.
    playSound("snap");
    engine::Event ok;
    ok.name = "gameOK";
    dispatchGameEvent(ok);
  }
}

SceneItemPtr newMazeWithArrowsGame() { return std::make_unique<MazeWithArrows>(); }

}  // namespace app
