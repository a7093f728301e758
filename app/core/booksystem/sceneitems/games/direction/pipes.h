#pragma once
// `pipes`: turn the tiles of a grid until the water runs from the faucet at
// the top-left cell out through the last column and the flower grows. The
// grid is generated afresh at every iteration; the game never judges an
// answer wrong.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "core/libs/particledesigner.h"
#include "core/libs/spineobject.h"
#include "engine/display.h"
#include "engine/timers.h"

namespace app {

namespace pipes {

enum class Side { None, North, East, South, West };

const char* sideName(Side side);
Side opposite(Side side);
// A quarter turn clockwise: north, east, south, west, north.
Side turned(Side side);
// The row and column offsets of the neighbour on that side.
std::pair<int, int> offset(Side side);

struct Cell {
  int pRow = 0, pColumn = 0;  // from 1
  bool pIsPath = false;
  Side pEntry = Side::None, pExit = Side::None;
  engine::Ref<engine::DisplayObject> pCellRep;

  bool hasSides() const { return pEntry != Side::None && pExit != Side::None; }
  bool joins(Side a, Side b) const { return (pEntry == a && pExit == b) || (pEntry == b && pExit == a); }
};

using Maze = std::vector<std::vector<Cell>>;

// The grid sizes the game plays; others play 5 by 5 (the generators' rule,
// core/libs/generation.h).
constexpr int kMaxRows = 12, kMaxColumns = 12;
constexpr int kDefaultRows = 5, kDefaultColumns = 5;
// Whether a grid of this size has a pipe and is within the bounds.
bool playableSize(int rows, int columns);

// One generation attempt: nullopt when the walk runs into a border or into
// itself, or ends in the last row (logged).
std::optional<Maze> generateAttempt(int rows, int columns);
// Attempt after attempt, at most kMaxGenerationAttempts; nullopt when none
// succeeds or the size is not playable.
std::optional<Maze> generate(int rows, int columns);
// The pipe that always exists on a playable size of three rows or more:
// down from the faucet, then along the second row.
Maze straightPipe(int rows, int columns);
// Random tiles off the pipe, random turns of the pipe from column 3 on.
void scramble(Maze& maze);

// The tile that shows a cell's two sides.
struct TileLook {
  bool curve = false;
  int rotation = 0;
};
std::optional<TileLook> tileLook(Side a, Side b);

}  // namespace pipes

class Pipes : public GameAbstract {
 public:
  static constexpr const char* kModule = "direction.pipes";
  static constexpr double kCheckDelayMs = 750, kTurnMs = 100;
  static constexpr double kWaterInMs = 150, kWaterDryDelayMs = 600, kWaterOutMs = 600;

  Pipes();
  ~Pipes() override;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  void nextIteration() override;
  void checkResult() override;
  void destroy() override;

  // A tap on the tile of the cell (row and column from 1).
  void turnTile(int row, int column);
  pipes::Cell* cellAt(int row, int column);

  pipes::Maze pMaze;
  engine::Ref<engine::Group> pMazeRepresentation;
  engine::Ref<SpineObject> pFlower;
  engine::Ref<SpineObject> pGrifo;
  particledesigner::ParticleEffect pWaterEmitter;
  int pCurrentCheckId = 0;
  engine::TimerHandle pCheckTimer;

  // A tile group's state, beside its display objects.
  struct Tile {
    engine::Ref<engine::Group> group;
    engine::Ref<engine::Image> pImage, pWater;
    int pCurrentRotation = 0;
    int row = 0, column = 0;
  };
  std::vector<Tile> pTiles;
  float pCellWidth = 0, pCellHeight = 0, pMazeLeft = 0, pMazeTop = 0;
  std::string pStraight, pCurve;

 private:
  void drawMaze();
  Tile* tileAt(int row, int column);
  void startWater(int checkId);
  void checkStep(int row, int column, pipes::Side from, int checkId);
  void win();
  void failCheck();

  bool checkFromButton_ = false;
};

SceneItemPtr newPipesGame();

}  // namespace app
