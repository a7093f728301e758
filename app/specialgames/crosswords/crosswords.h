#pragma once
// The picture word search "specialgames.crosswords.crosswords", brindo's
// game "series": a board of picture cells hides short runs of pictures,
// listed beside it in the balloon, and the child drags a finger across each
// run. Three boards make a level; ten levels in "puzzles.xml". Positions are
// offsets from the content centre unless said otherwise.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/progressbar.h"
#include "core/libs/instructions/drag.h"
#include "core/libs/instructions/ingamecharacter.h"
#include "core/libs/random.h"
#include "engine/display.h"
#include "engine/files.h"
#include "engine/timers.h"
#include "specialgames/crosswords/wordboard.h"
#include "specialgames/standalonegame.h"

namespace app {

class Crosswords : public StandaloneGame {
 public:
  static constexpr const char* kSceneName = "specialgames.crosswords.crosswords";
  static constexpr const char* kFolder = "specialgames/crosswords/resource/";
  static constexpr const char* kPuzzlesFile = "specialgames/crosswords/resource/puzzles.xml";
  static constexpr int kBoardsPerLevel = 3;
  static constexpr float kBackgroundWidth = 1332, kBackgroundHeight = 960;
  static constexpr float kPanelRight = 210, kPanelAlpha = 0.3f;
  static constexpr float kBalloonWidth = 364, kBalloonHeight = 311, kBalloonFromRight = 350, kBalloonDy = 20;
  static constexpr float kBarFromRight = 70, kBarDy = 40, kBarScale = 0.9f;
  static constexpr const char* kCharacter = "submenubrindo";
  static constexpr float kCharacterScale = 0.8f, kCharacterDx = 400, kCharacterDy = 350;
  static constexpr float kListDx = 25, kListDy = -150;
  static constexpr float kListPicture = 43.2f, kListPictureStep = 72, kListMargin = 10, kListStroke = 4;
  static constexpr const char* kListStrokeColor = "#f85360";
  static constexpr float kCellSize = 120, kCellStep = 134, kCellPicture = 72, kBoardMargin = 100;
  static constexpr float kBoardDx = -250, kBoardMaxWidth = 700, kGlowSize = 190;
  static constexpr double kPopMs = 200, kPopStepMs = 50, kShrinkMs = 200;
  static constexpr double kFoundGrowMs = 500, kFoundHoldMs = 500, kFoundShrinkMs = 300;
  static constexpr double kHintMs = 500, kEndMs = 1000;
  static constexpr float kMix = 0.2f;
  static constexpr const char* kMusic = "ingame1";
  static constexpr const char* kStarsFile = "resource/particles/stars.json";
  static constexpr const char* kFoundSound = "gameok";
  static constexpr const char* kWrongSound = "resource/common/sound/gamesnap.mp3";

  // The row spacing of the word list for that many words.
  static float listSpacing(size_t words);

  Crosswords();
  ~Crosswords() override;

  // The next board of the level: the first at once, a later one once the
  // old cells have shrunk.
  void startPuzzle(int level);
  void startLevel(int level) override { startPuzzle(level); }

  // One cell of the board shown.
  struct Cell {
    crosswords::CellPos pos;
    engine::Ref<engine::Group> group;
  };

  // Where the puzzles are read from (tests point it elsewhere).
  std::string pPuzzlesFile = kPuzzlesFile;
  engine::Dir pPuzzlesDir = engine::Dir::Resource;
  RandomDraw pDraw = randomInt;

  int pLevel = 0;
  int pBoardCounter = 0;
  bool pClosed = true;
  bool pColumnsAllowed = true;
  std::vector<std::string> pItems;          // the board's picture files
  std::optional<crosswords::Board> pBoard;  // the board shown; none when its data failed
  std::vector<bool> pFound;                 // per listed word
  std::vector<engine::Ref<engine::Group>> pWordRows;
  std::vector<Cell> pCells;  // reading order
  crosswords::Selection pSelection;
  engine::Ref<engine::Group> pBoardGroup;
  engine::Ref<engine::Group> pWordList;
  engine::Ref<engine::Group> pHighlight;
  engine::Ref<engine::Image> pBalloon;
  engine::Ref<engine::Rect> pTouchArea;
  std::unique_ptr<ProgressBar> pProgressBar;
  std::unique_ptr<InGameCharacter> pCharacter;
  std::unique_ptr<instructions::Drag> pDragHint;
  engine::TimerHandle pEndTimer;

  // The centre of a cell in content coordinates (tests and scripts).
  engine::Point cellCentre(crosswords::CellPos p) const;

 protected:
  void buildScreen(engine::SceneEvent& e) override;
  void onHide() override;
  void onDestroy() override;

 private:
  void buildBoard();
  void removeBoard();
  void buildWordList();
  engine::Point cellLocal(crosswords::CellPos p) const;
  const std::string& itemFile(int picture) const;
  bool onCellTouch(crosswords::CellPos p, engine::Event& e);
  void judge();
  void wordFound(size_t index);
  void wrongTry();
  void drawHighlight();
  void clearSelection();
  void characterPlays(const char* animation);
  void destroyHint();
  void destroyCharacter();
};

}  // namespace app
