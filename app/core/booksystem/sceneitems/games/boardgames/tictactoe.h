#pragma once
// `tictactoe`: noughts and crosses against the computer, whose strength is a
// percentage per puzzle. The child moves first; one start plays one match.
// A win of the child is a victory, a win of the computer a defeat, and a
// draw shows a message and starts the game again. It sends no
// "gameIterationOK" and no "gameKO", only "gameCompleted".
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "core/booksystem/sceneitems/simpletext.h"
#include "core/libs/random.h"
#include "core/libs/spineobject.h"
#include "engine/display.h"

namespace app {

namespace tictactoe {

enum class Owner { None, User, Computer };

struct CellPos {
  int row = 0, column = 0;  // from 1
  bool operator==(const CellPos&) const = default;
};

// pBoard's owners, row 1 at the top: board[row - 1][column - 1].
using Board = std::array<std::array<Owner, 3>, 3>;
using Draw = std::function<int(int lo, int hi)>;

// The free cell of every line (rows, columns, the falling diagonal, the
// rising one from (3,1)) that holds two of the owner's counters, in line
// order: a cell that completes two lines is listed twice.
std::vector<CellPos> completingCells(const Board& board, Owner owner);
// A free cell drawn uniformly, row by row; none on a full board.
std::optional<CellPos> randomFreeCell(const Board& board, const Draw& draw);
// The computer's cell: win with chance accuracy %, else (a new draw) block
// with chance accuracy %, else a random free cell. None on a full board.
std::optional<CellPos> computerMove(const Board& board, int accuracy, const Draw& draw = randomInt);

struct Line {
  Owner owner = Owner::None;
  std::array<CellPos, 3> cells;
};
// The first full line (rows, columns, the falling then the rising diagonal),
// the child's counters tested before the computer's.
std::optional<Line> fullLine(const Board& board);
bool isFull(const Board& board);

}  // namespace tictactoe

class TicTacToe : public GameAbstract {
 public:
  static constexpr const char* kModule = "boardgames.tictactoe";
  static constexpr double kComputerDelayMs = 1500, kEndDelayMs = 1000, kDrawShownMs = 3000;
  static constexpr double kCounterGrowMs = 500;
  static constexpr float kUserCounterScale = 0.7f, kFadedAlpha = 0.5f;
  static constexpr int kDefaultAccuracy = 50;
  static constexpr const char* kVoiceFolder = "books/night/speech/";

  TicTacToe();
  ~TicTacToe() override;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  void nextIteration() override;
  void destroy() override;

  // The child's tap on the square (row and column from 1).
  void onTapSquare(int row, int column);
  void computersTurn();
  tictactoe::Board owners() const;

  struct Square {
    float x = 0, y = 0;  // centre in board coordinates
    tictactoe::Owner owner = tictactoe::Owner::None;
    engine::Ref<engine::Image> counter;
    engine::Ref<engine::Rect> hit;
  };
  std::array<std::array<Square, 3>, 3> pBoard;
  engine::Ref<engine::Group> pBoardGroup;
  tictactoe::Owner pTurn = tictactoe::Owner::User;
  int pComputerAccuracy = kDefaultAccuracy;
  engine::Ref<SpineObject> pComputerCharacter, pUserCharacter;
  engine::Ref<engine::Group> pDefeatScreen;
  std::unique_ptr<SimpleText> pDefeatText;
  std::string pDrawnText;
  // The computer's random draws; randomInt when empty (tests replace it).
  tictactoe::Draw pDraw;

 private:
  struct CounterLook {
    std::string file;
    float width = 0, height = 0;
  };
  void buildDefeatScreen(const XmlElement& element);
  void layCounter(int row, int column, tictactoe::Owner owner);
  void checkEndGame();
  void playEndGameAnimation(tictactoe::Owner winner, const std::array<tictactoe::CellPos, 3>& cells);
  void defeatAnimation1();
  void playCharacters(const char* computer, const char* user);

  CounterLook user_, computer_;
  float cellWidth_ = 150, cellHeight_ = 150, offset_ = 0, boardLeft_ = 666, boardTop_ = 480;
};

SceneItemPtr newTicTacToeGame();

}  // namespace app
