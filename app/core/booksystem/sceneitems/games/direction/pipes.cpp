/*
 * Builds a pipe puzzle: a random path from a faucet at the top left to the last column, hidden
 * among decoy tiles and scrambled by quarter turns. The pipes namespace holds the grid logic, with
 * rows and columns counted from 1, and Pipes draws it and plays it. nextIteration generates,
 * scrambles and draws a maze; a tap turns one tile in both the model and the picture, then starts
 * a delayed check. checkStep follows the water cell by cell, each step started by the previous
 * tile's fill animation, until failCheck or win. pCurrentCheckId ties these steps to one check, so
 * a newer check makes the older one stop.
 */
#include "core/booksystem/sceneitems/games/direction/pipes.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/libs/generation.h"
#include "core/libs/instructions/tap.h"
#include "core/libs/random.h"
#include "core/libs/tablehelper.h"
#include "core/libs/xmlparser.h"
#include "core/soundmanager.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace pipes {

const char* sideName(Side side) {
  switch (side) {
    case Side::North: return "north";
    case Side::East: return "east";
    case Side::South: return "south";
    case Side::West: return "west";
    case Side::None: break;
  }
  return "none";
}

Side opposite(Side side) {
  switch (side) {
    case Side::North: return Side::South;
    case Side::East: return Side::West;
    case Side::South: return Side::North;
    case Side::West: return Side::East;
    case Side::None: break;
  }
  return Side::None;
}

// One quarter turn clockwise, the same direction as a rise of 90 in a tile's rotation. The model
// and the picture agree only while both turn this way.
Side turned(Side side) {
  switch (side) {
    case Side::North: return Side::East;
    case Side::East: return Side::South;
    case Side::South: return Side::West;
    case Side::West: return Side::North;
    case Side::None: break;
  }
  return Side::None;
}

// Row change first, then column change: South is one row down, {1, 0}.
std::pair<int, int> offset(Side side) {
  switch (side) {
    case Side::North: return {-1, 0};
    case Side::East: return {0, 1};
    case Side::South: return {1, 0};
    case Side::West: return {0, -1};
    case Side::None: break;
  }
  return {0, 0};
}

namespace {

bool inside(const Maze& maze, int row, int column) {
  // The row test comes first, so maze[0] is read only when there is at least one row.
  return row >= 1 && column >= 1 && row <= static_cast<int>(maze.size()) &&
         column <= static_cast<int>(maze[0].size());
}

Maze emptyMaze(int rows, int columns) {
  Maze maze(static_cast<size_t>(rows), std::vector<Cell>(static_cast<size_t>(columns)));
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= columns; ++c) {
      maze[r - 1][c - 1].pRow = r;
      maze[r - 1][c - 1].pColumn = c;
    }
  // The faucet at row 1, column 1 lets water in from the north and out to the south, so a path
  // continues at row 2, column 1.
  Cell& faucet = maze[0][0];
  faucet.pIsPath = true;
  faucet.pEntry = Side::North;
  faucet.pExit = Side::South;
  return maze;
}

}  // namespace

bool playableSize(int rows, int columns) {
  // The path must end above the bottom row of the last column. A 2 by 2 grid can only reach that
  // column at the bottom, while 2 by 3 can climb back to row 1 on its way.
  const bool hasPipe = rows >= 3 || (rows == 2 && columns >= 3);
  return hasPipe && columns >= 1 && rows <= kMaxRows && columns <= kMaxColumns;
}

// Walks at random from the faucet, one free cell at a time, without backtracking. A dead end gives
// up the whole attempt, and generate starts over.
std::optional<Maze> generateAttempt(int rows, int columns) {
  if (!playableSize(rows, columns)) return std::nullopt;
  Maze maze = emptyMaze(rows, columns);
  Cell* current = &maze[0][0];
  for (;;) {
    const auto [dr, dc] = offset(current->pExit);
    const int row = current->pRow + dr, column = current->pColumn + dc;
    if (!inside(maze, row, column) || maze[row - 1][column - 1].pIsPath) {
      engine::log("No solution");
      return std::nullopt;
    }
    Cell& next = maze[row - 1][column - 1];
    // Water leaving the current cell to the east enters the next one from the west. That side is
    // taken out of the choices for the exit.
    const Side facing = opposite(current->pExit);
    std::vector<Side> directions;
    for (Side s : {Side::South, Side::North, Side::East, Side::West})
      if (s != facing) directions.push_back(s);
    directions = unsortTable(directions);
    Side taken = Side::None;
    for (Side s : directions) {
      const auto [er, ec] = offset(s);
      // The first shuffled side that leads to a free cell inside the grid is taken, so the walk
      // never crosses itself.
      if (inside(maze, row + er, column + ec) && !maze[row + er - 1][column + ec - 1].pIsPath) {
        taken = s;
        break;
      }
    }
    if (taken == Side::None) {
      engine::log("No solution");
      return std::nullopt;
    }
    next.pIsPath = true;
    next.pEntry = facing;
    next.pExit = taken;
    // The first cell reached in the last column ends the path, and its exit is forced south
    // whatever was drawn. In the bottom row there would be no cell below it, so the attempt fails.
    if (column == columns) {
      next.pExit = Side::South;
      if (row == rows) {
        engine::log("Exit is too low");
        engine::log("No solution");
        return std::nullopt;
      }
      return maze;
    }
    current = &next;
  }
}

std::optional<Maze> generate(int rows, int columns) {
  if (!playableSize(rows, columns)) return std::nullopt;
  return firstSuccess([&] { return generateAttempt(rows, columns); });
}

// The fixed path for when random generation gives nothing: down from the faucet, along row 2 and
// out to the south in the last column. It needs at least two rows.
Maze straightPipe(int rows, int columns) {
  Maze maze = emptyMaze(rows, columns);
  for (int c = 1; c <= columns; ++c) {
    Cell& cell = maze[1][static_cast<size_t>(c - 1)];
    cell.pIsPath = true;
    cell.pEntry = c == 1 ? Side::North : Side::West;
    cell.pExit = c == columns ? Side::South : Side::East;
  }
  return maze;
}

void scramble(Maze& maze) {
  static constexpr Side kSides[] = {Side::North, Side::East, Side::South, Side::West};
  for (auto& row : maze) {
    // The last column is left out, so the end tile starts as generated and the other cells there
    // stay empty.
    for (size_t i = 0; i + 1 < row.size(); ++i) {
      Cell& cell = row[i];
      if (!cell.pIsPath) {
        // A cell off the path becomes a decoy. Its entry is picked from the three sides left, so
        // the two ends always differ.
        cell.pExit = kSides[randomInt(0, 3)];
        std::vector<Side> others;
        for (Side s : kSides)
          if (s != cell.pExit) others.push_back(s);
        cell.pEntry = others[static_cast<size_t>(randomInt(0, 2))];
      } else if (cell.pColumn >= 3) {
        for (int turns = randomInt(0, 3); turns > 0; --turns) {
          cell.pEntry = turned(cell.pEntry);
          cell.pExit = turned(cell.pExit);
        }
      }
    }
  }
}

// The order of the two sides does not matter: South with North gives the same upright straight as
// North with South. Equal sides or None give no look.
std::optional<TileLook> tileLook(Side a, Side b) {
  struct Row {
    Side a, b;
    TileLook look;
  };
  // Each rotation is the number of degrees clockwise from the image's own position, so a
  // North-East curve turned once is the East-South row at 90.
  static constexpr Row kLooks[] = {
      {Side::North, Side::South, {false, 0}}, {Side::East, Side::West, {false, 90}},
      {Side::North, Side::East, {true, 0}},   {Side::East, Side::South, {true, 90}},
      {Side::South, Side::West, {true, 180}}, {Side::West, Side::North, {true, 270}},
  };
  for (const Row& row : kLooks)
    if ((row.a == a && row.b == b) || (row.a == b && row.b == a)) return row.look;
  return std::nullopt;
}

}  // namespace pipes

namespace {

constexpr const char* kTag = "[Pipes]";
constexpr const char* kEmitterFile = "resource/particles/watercanemitter.json";

}  // namespace

using pipes::Cell;
using pipes::Side;

Pipes::Pipes() { pGameModule = kModule; }

Pipes::~Pipes() = default;

std::shared_ptr<engine::Group> Pipes::build(const std::string& id, const XmlElement& element,
                                            const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                            SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  if (const XmlElement* maze = element.child("maze")) {
    const auto w = maze->number("width"), h = maze->number("height");
    const auto left = maze->number("left"), top = maze->number("top");
    if (!w || !h || !left || !top)
      engine::log(std::string(kTag) + " - Error: maze needs width, height, left and top (item " + id + ")");
    // Each value falls back on its own, so one missing attribute does not discard the others.
    pCellWidth = static_cast<float>(w.value_or(100));
    pCellHeight = static_cast<float>(h.value_or(100));
    // Despite the names, drawMaze places the centre of the grid at this point, which is why half
    // the frame is the fallback.
    pMazeLeft = static_cast<float>(left.value_or(pFrameWidth / 2));
    pMazeTop = static_cast<float>(top.value_or(pFrameHeight / 2));
  } else {
    engine::log(std::string(kTag) + " - Error: no maze element (item " + id + ")");
    pCellWidth = pCellHeight = 100;
    pMazeLeft = pFrameWidth / 2;
    pMazeTop = pFrameHeight / 2;
  }
  pStraight = trimmedText(element.child("straight"));
  pCurve = trimmedText(element.child("curve"));

  engine::Group* gameGroup = pGameGroup.get();
  if (!gameGroup) return group;
  if (auto bg = engine::newImage(gameGroup, resourceFile("pipes/reticulo.png"), 1332, 960)) {
    bg->x = 666;
    bg->y = 480;
  }
  SpineOptions flower;
  flower.skeletonFile = resourceFile("pipes/flower.json");
  flower.imagesPath = resourceFile("pipes/");
  flower.x = 1040;
  flower.y = 800;
  flower.parent = gameGroup;
  pFlower = newSpineObject(flower);
  if (auto* f = pFlower.get()) {
    f->xScale = 0.8f;
    // The negative scale turns the skeleton upright, as Spine's y axis points up and the frame's
    // down.
    f->yScale = -0.8f;
  }
  instructions::TapParams tap;
  tap.x = 600;
  tap.y = 520;
  tap.parent = gameGroup;
  pInstructions = instructions::newTap(tap);
  return group;
}

// Takes a position counted from 1 and gives null outside the grid, which checkStep relies on to
// notice water running over an edge.
pipes::Cell* Pipes::cellAt(int row, int column) {
  if (row < 1 || column < 1 || row > static_cast<int>(pMaze.size())) return nullptr;
  auto& cells = pMaze[static_cast<size_t>(row - 1)];
  if (column > static_cast<int>(cells.size())) return nullptr;
  return &cells[static_cast<size_t>(column - 1)];
}

// Null for the faucet and for empty cells, which have no tile. The pointer holds only until pTiles
// changes.
Pipes::Tile* Pipes::tileAt(int row, int column) {
  for (Tile& tile : pTiles)
    if (tile.row == row && tile.column == column) return &tile;
  return nullptr;
}

void Pipes::nextIteration() {
  beforeNextIteration();
  engine::Group* gameGroup = pGameGroup.get();
  if (!gameGroup || isDestroyed()) return;
  // The previous round's grid is removed before its references are replaced, or it would stay on
  // the screen under the new one.
  if (auto* old = pMazeRepresentation.get()) old->removeSelf();
  if (auto* grifo = pGrifo.get()) grifo->removeSelf();
  pGrifo.reset();
  pTiles.clear();
  pMazeRepresentation = engine::newGroup(gameGroup);
  engine::Group* grid = pMazeRepresentation.get();

  pWaterEmitter = particledesigner::newEmitter(grid, kEmitterFile);
  // The emitter stays still until win starts it.
  pWaterEmitter.stop();
  if (auto* f = pFlower.get()) f->setAnimation(0, "idle", false, 0.3f);
  pGameFinished = false;

  int rows = 5, columns = 5;
  if (pCurrentPuzzle) {
    // Kept within int before the cast; the size check below does the rest.
    auto side = [&](const char* name) {
      const double v = pCurrentPuzzle->numberOr(name, 5);
      // Infinity and NaN become 0, which playableSize rejects. A huge value such as 1e9 is cut to
      // 1000000 and rejected as too large, so both end in the default grid.
      return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1e6, 1e6)) : 0;
    };
    rows = side("rows");
    columns = side("columns");
  } else {
    engine::log(std::string(kTag) + " - Error: no puzzle for level " + std::to_string(pLevel.value_or(1)) +
                "; playing 5 by 5");
  }
  if (!pipes::playableSize(rows, columns)) {
    const bool large = rows > pipes::kMaxRows || columns > pipes::kMaxColumns;
    engine::log(std::string(kTag) + " - Error: a " + std::to_string(rows) + " by " + std::to_string(columns) +
                (large ? " grid is larger than " + std::to_string(pipes::kMaxRows) + " by " +
                             std::to_string(pipes::kMaxColumns)
                       : std::string(" grid has no pipe")) +
                "; playing 5 by 5");
    rows = pipes::kDefaultRows;
    columns = pipes::kDefaultColumns;
  }
  // Three tries in turn: the requested size, the default size, then the fixed straight pipe. pMaze
  // therefore ends up holding a complete path before scramble turns its tiles.
  std::optional<pipes::Maze> maze = pipes::generate(rows, columns);
  if (!maze) {
    engine::log(std::string(kTag) + " - Error: no pipe on a " + std::to_string(rows) + " by " +
                std::to_string(columns) + " grid after " + std::to_string(kMaxGenerationAttempts) +
                " attempts; playing 5 by 5");
    maze = pipes::generate(pipes::kDefaultRows, pipes::kDefaultColumns);
  }
  pMaze = maze ? std::move(*maze) : pipes::straightPipe(pipes::kDefaultRows, pipes::kDefaultColumns);
  pipes::scramble(pMaze);
  drawMaze();

  if (pInstructions && pInstructions->pDisplayGroup) {
    pInstructions->pDisplayGroup->toFront();
    pInstructions->startAnimation();
  }
}

void Pipes::drawMaze() {
  engine::Group* grid = pMazeRepresentation.get();
  if (!grid) return;
  const float w = pCellWidth, h = pCellHeight;
  for (auto& row : pMaze)
    for (Cell& cell : row) {
      // One transparent rectangle for each cell, so that cells without a tile also have an object
      // in the grid, whose bounds are measured below.
      auto rect = engine::newRect(grid, w * (cell.pColumn - 1) + 2, h * (cell.pRow - 1) + 2, w, h);
      if (auto* r = rect.get()) r->alpha = 0;
    }
  const int columns = pMaze.empty() ? 0 : static_cast<int>(pMaze[0].size());
  const engine::Lifetime life = gameLifetime();
  for (auto& row : pMaze)
    for (Cell& cell : row) {
      // With cells of 100 by 100, row 2, column 3 sits at x 200, y 100 inside the grid.
      const float cx = w * (cell.pColumn - 1), cy = h * (cell.pRow - 1);
      if (cell.pRow == 1 && cell.pColumn == 1) {
        SpineOptions grifo;
        grifo.skeletonFile = resourceFile("pipes/grifo.json");
        grifo.imagesPath = resourceFile("pipes/");
        grifo.x = -45;
        grifo.y = 50;
        grifo.parent = grid;
        pGrifo = newSpineObject(grifo);
        if (auto* g = pGrifo.get()) {
          g->yScale = -1;
          g->setAnimation(0, "idle", true);
        }
        cell.pCellRep = pGrifo;
        continue;
      }
      if (!cell.hasSides()) continue;
      // The look is taken from the sides as they are now. It has to come before the end tile's
      // exit is changed further down.
      const auto look = pipes::tileLook(cell.pEntry, cell.pExit);
      if (!look) continue;
      Tile tile;
      tile.row = cell.pRow;
      tile.column = cell.pColumn;
      tile.group = engine::newGroup(grid);
      engine::Group* g = tile.group.get();
      g->x = cx;
      g->y = cy;
      const std::string& file = look->curve ? pCurve : pStraight;
      tile.pImage = engine::newImage(g, resourceFile(file), w, h);
      // The water overlay follows the image's file name, not the look, so a curve image needs
      // "curve" in its name to get the matching water.
      const bool curveOverlay = file.find("curve") != std::string::npos;
      tile.pWater = engine::newImage(g, resourceFile(curveOverlay ? "pipes/watercurve.png" : "pipes/waterstraight.png"),
                                     w, h);
      if (auto* water = tile.pWater.get()) water->alpha = 0;
      g->rotation = static_cast<float>(look->rotation);
      tile.pCurrentRotation = look->rotation;
      // The listener keeps the position and not a pointer to the tile, because the tile is moved
      // into pTiles, which may still grow and move its elements.
      const int r = cell.pRow, c = cell.pColumn;
      g->addEventListener("tap", [this, life, r, c](engine::Event&) {
        if (life.alive()) turnTile(r, c);
        return false;
      });
      cell.pCellRep = tile.group;
      pTiles.push_back(std::move(tile));
      // The end of the path gets the emitter 80 below its origin. Its exit becomes East in the
      // model only, so that checkStep sees the water pass the last column; the picture keeps its
      // downward bend.
      if (cell.pColumn == columns && cell.pIsPath) {
        if (auto* emitter = pWaterEmitter.display.get()) {
          emitter->x = cx;
          emitter->y = cy + 80;
        }
        cell.pExit = Side::East;
      }
    }
  const engine::Bounds b = grid->localBounds();
  // Bounds from -50 to 450 have their centre at 200, so a pMazeLeft of 666 puts the grid at x 466.
  grid->x = pMazeLeft - (b.xMin + b.xMax) / 2;
  grid->y = pMazeTop - (b.yMin + b.yMax) / 2;
  if (auto* g = pGrifo.get()) g->toFront();
  if (auto emitter = pWaterEmitter.display.lock()) grid->insert(0, emitter);
}

void Pipes::turnTile(int row, int column) {
  if (pGameFinished || isDestroyed()) return;
  Cell* cell = cellAt(row, column);
  Tile* tile = tileAt(row, column);
  if (!cell || !tile) return;
  // The angle keeps growing past 360. Going from 270 to 360 turns the tile onward, where a wrap to
  // 0 would spin it back.
  tile->pCurrentRotation += 90;
  cell->pEntry = pipes::turned(cell->pEntry);
  cell->pExit = pipes::turned(cell->pExit);
  engine::Transitions& transitions = engine::rt().transitions();
  if (auto* g = tile->group.get()) {
    // The new tween aims at the running total, so quick taps lose no quarter turn even when the
    // earlier animation is cut short.
    transitions.cancel(g);
    engine::Tween turn;
    turn.set("rotation", static_cast<float>(tile->pCurrentRotation));
    turn.time = kTurnMs;
    transitions.to(tile->group, turn);
  }
  playSound("flipcard");
  const int checkId = randomInt(1, 1000000);
  // From here on, the steps of a check already running find a different id and stop.
  pCurrentCheckId = checkId;
  engine::Timers& timers = engine::rt().timers();
  // Each tap restarts the delay, so the water runs only once the player has paused.
  timers.cancel(pCheckTimer);
  pCheckTimer = timers.performWithDelay(
      kCheckDelayMs,
      [this, checkId](const engine::TimerEvent&) {
        destroyInstructions();
        if (auto* g = pGrifo.get()) {
          g->setAnimation(0, "open", false);
          g->addAnimation(0, "water", false);
          g->addAnimation(0, "close", false);
          g->addAnimation(0, "idle", true);
        }
        if (gSoundManager) gSoundManager->playFX("water", 0, true);
        // A tap's check leaves the grid open while it runs, so failCheck has nothing to reopen.
        checkFromButton_ = false;
        checkStep(1, 1, Side::North, checkId);
      },
      1, gameLifetime());
}

void Pipes::checkResult() {
  if (pGameFinished || isDestroyed()) return;
  // Blocks taps and a second press while the water runs. failCheck lifts this again when the pipe
  // does not hold.
  pGameFinished = true;
  // The button's check replaces a tap's pending one; left pending, it would
  // start its own check on top and take the button's back, so that a failed
  // check never opened the grid again.
  if (engine::hasRuntime()) engine::rt().timers().cancel(pCheckTimer);
  pCheckTimer = {};
  if (auto* g = pGrifo.get()) {
    g->setAnimation(0, "open", false);
    g->addAnimation(0, "water", false);
  }
  if (gSoundManager) gSoundManager->playFX("water", 0, true);
  const int checkId = randomInt(1, 1000000);
  pCurrentCheckId = checkId;
  checkFromButton_ = true;
  checkStep(1, 1, Side::North, checkId);
}

// Handles one cell, where from is the side the water comes in by. The faucet passes it from row 1,
// column 1 to row 2, column 1, entering from the north.
void Pipes::checkStep(int row, int column, Side from, int checkId) {
  if (checkId != pCurrentCheckId || isDestroyed()) return;
  Cell* cell = cellAt(row, column);
  if (!cell) return failCheck();
  // A pipe carries water both ways. If the water arrives at the stored exit, the two ends are
  // swapped, so that the code below can always leave by pExit.
  if (from == cell->pExit) std::swap(cell->pEntry, cell->pExit);
  if (!cell->hasSides() || from != cell->pEntry) return failCheck();

  const Side out = cell->pExit;
  const auto [dr, dc] = pipes::offset(out);
  const int nextRow = row + dr, nextColumn = column + dc;
  // Passing the last column wins. Leaving by another edge leads to a cell that cellAt does not
  // find, and so to failCheck.
  const bool leaves = !pMaze.empty() && nextColumn > static_cast<int>(pMaze[0].size());
  const Side nextFrom = pipes::opposite(out);
  auto next = [this, nextRow, nextColumn, nextFrom, leaves, checkId] {
    // The fill takes time, and a tap or a new check may have come meanwhile, so the id is compared
    // again before going on.
    if (checkId != pCurrentCheckId || isDestroyed()) return;
    if (leaves)
      win();
    else
      checkStep(nextRow, nextColumn, nextFrom, checkId);
  };
  Tile* tile = tileAt(row, column);
  // The faucet has no tile to fill, so its step goes straight on.
  if (!tile || !tile->pWater) return next();
  engine::Transitions& transitions = engine::rt().transitions();
  const engine::Lifetime life = gameLifetime();
  engine::Tween in;
  in.set("alpha", 1);
  in.time = kWaterInMs;
  in.onComplete = [life, next](engine::DisplayObject*) {
    if (life.alive()) next();
  };
  transitions.to(tile->pWater, in);
  // The water fades again after its own delay. The next cell does not wait for this, as only the
  // fill's completion leads on.
  engine::Tween dry;
  dry.set("alpha", 0);
  dry.time = kWaterOutMs;
  dry.delay = kWaterDryDelayMs;
  transitions.to(tile->pWater, dry);
}

void Pipes::failCheck() {
  if (gSoundManager) gSoundManager->stopFX();
  // Only a check from the button closed the grid, so only that one opens it again.
  if (checkFromButton_) pGameFinished = false;
  checkFromButton_ = false;
}

void Pipes::win() {
  checkFromButton_ = false;
  if (auto* g = pGrifo.get()) {
    // Ends the water animation that the check started and returns the faucet to its idle loop.
    g->setAnimation(0, "close", false);
    g->addAnimation(0, "idle", true);
  }
  if (gSoundManager) gSoundManager->stopFX();
  if (auto* f = pFlower.get()) f->setAnimation(0, "grow", false);
  goodAnswer();
  // Tested again after goodAnswer, because the emitter must not be started once the game is gone.
  if (isDestroyed()) return;
  pWaterEmitter.start();
}

void Pipes::destroy() {
  if (auto* g = pGrifo.get()) g->removeSelf();
  pGrifo.reset();
  if (auto* f = pFlower.get()) f->removeSelf();
  pFlower.reset();
  // The pending check would otherwise still be waiting on a game that is being taken down. Without
  // a runtime there are no timers to ask.
  if (engine::hasRuntime()) engine::rt().timers().cancel(pCheckTimer);
  pCheckTimer = {};
  pTiles.clear();
  afterDestroy();
}

SceneItemPtr newPipesGame() { return std::make_unique<Pipes>(); }

}  // namespace app
