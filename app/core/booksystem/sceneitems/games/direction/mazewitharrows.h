#pragma once
// `mazewitharrows`: walk a character through a maze, one cell a tap, to its
// object in the last column. Every iteration generates a new maze; a tap
// into a wall is a wrong answer, reaching the object the right one.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "engine/display.h"

namespace app {

namespace mazewitharrows {

enum class Direction { North, South, West, East };

const char* directionName(Direction d);
// The row and column offsets of the neighbour that way.
std::pair<int, int> offset(Direction d);
Direction opposite(Direction d);

struct Cell {
  // 1 for a wall, 0 for an opening, by Direction.
  std::array<int, 4> pWalls{1, 1, 1, 1};
  bool pIsPath = false;
  int pRow = 0, pColumn = 0;  // from 1

  int& wall(Direction d) { return pWalls[static_cast<size_t>(d)]; }
  bool open(Direction d) const { return pWalls[static_cast<size_t>(d)] == 0; }
};

struct Maze {
  std::vector<std::vector<Cell>> pCells;  // by row, then column
  int pPathCellsNumber = 0;
  int pExitRow = 1;

  int rows() const { return static_cast<int>(pCells.size()); }
  int columns() const { return pCells.empty() ? 0 : static_cast<int>(pCells[0].size()); }
  Cell* at(int row, int column);
  const Cell* at(int row, int column) const;
};

// One attempt: a walled grid and a walk from (1,1) that never steps back,
// until it enters the last column (success: the exit opens east) or gets
// stuck (nullopt, logged "No solution").
std::optional<Maze> createMaze(int rows, int columns);
// Whether a walk can ever reach the length generate asks for.
bool canGenerate(int rows, int columns);
// Attempts until the path holds at least 1.5 x columns cells. A size that
// cannot be generated, or that fails every one of kMaxAttempts, is logged
// and played 5 by 5.
inline constexpr int kMaxAttempts = 10000;
Maze generate(int rows, int columns);
// Every cell off the path opens one more side, the first still walled in
// a random order of its inner directions.
void complicateMaze(Maze& maze);

}  // namespace mazewitharrows

class MazeWithArrows : public GameAbstract {
 public:
  static constexpr const char* kModule = "mazewitharrows";
  static constexpr double kGlideMs = 300, kBumpMs = 100, kBlockedMs = 500;
  static constexpr const char* kNearTint = "#3db7e4";
  static constexpr const char* kFarTint = "#7fd3ff";

  MazeWithArrows();
  ~MazeWithArrows() override;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  void nextIteration() override;
  void checkResult() override;

  // A tap on the cell view (row and column from 1).
  void onTapCell(int row, int column);
  void tryToMoveCharacter(mazewitharrows::Direction direction);
  void highlightAvailableCells();

  struct Picture {
    std::string file;
    float width = 0, height = 0;
  };
  struct Pair {
    Picture character, object;
  };
  struct Piece {
    engine::Ref<engine::Image> image;
    int pRow = 1, pColumn = 1;
  };
  struct CellView {
    engine::Ref<engine::Group> group;
    engine::Ref<engine::Image> pImg;
    int pRow = 0, pColumn = 0;
  };

  mazewitharrows::Maze pMaze;
  std::vector<Pair> pXMLObjCharacterPairs;
  int pPairIndex = 0;  // 1-based once an iteration ran
  engine::Ref<engine::Group> pMazeRepresentation;
  std::vector<std::vector<CellView>> pMap;
  Piece pCharacter, pObject;
  bool pAnimating = false;

 private:
  void createCharacters(const Pair& pair);
  void paintMaze();
  void bump(mazewitharrows::Direction direction);
  CellView* viewAt(int row, int column);
  engine::Point cellPosition(int row, int column) const;

  float wallsWidth_ = 130, wallsHeight_ = 130;
  Picture wallV_, noWallV_, wallH_, noWallH_, cell_;
  float mazeX_ = 666, mazeY_ = 480, maxWidth_ = 900, maxHeight_ = 620;
};

SceneItemPtr newMazeWithArrowsGame();

}  // namespace app
