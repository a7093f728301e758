#pragma once
// `woodpuzzle`: a board with a place for every piece, shown as the piece's
// own picture or as its black silhouette; the pieces lie at start positions
// around it, some of them decoys with no place. The child drags every piece
// onto its own place; a full board is a right iteration, and the next board
// takes the next kinds of a shuffled cycle.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "core/libs/dragfollow.h"
#include "engine/display.h"
#include "engine/timers.h"

namespace app {

namespace woodpuzzle {

struct Piece {
  engine::Ref<engine::Group> group;  // the piece's image at its origin, the shadow behind
  int pId = 0;                       // its place's number from 1; -1 for a decoy
  float solutionX = 0, solutionY = 0;
  float originalX = 0, originalY = 0;
  engine::Ref<engine::Image> pShadow;
  std::string audioFile;
  bool pPlaced = false;
  DragFollow drag;

  bool isDecoy() const { return pId < 0; }
};

}  // namespace woodpuzzle

class WoodPuzzle : public GameAbstract {
 public:
  static constexpr const char* kModule = "sortandclassify.woodpuzzle";
  static constexpr const char* kVoiceFolder = "books/common/speech/";
  static constexpr float kSnapDistance = 100, kGrowScale = 1.07f, kDecoyTarget = 100000;
  static constexpr double kGrowMs = 500, kIntoPlaceMs = 100, kBackMs = 400, kFullBoardDelayMs = 1000;

  WoodPuzzle();
  ~WoodPuzzle() override;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  void nextIteration() override;
  // The board check after every placement.
  void checkResult() override;
  void destroy() override;

  // The judgement of a piece let go with its origin at `origin` and the
  // finger at `finger`, in the frame.
  void releasePiece(woodpuzzle::Piece& piece, engine::Point origin, engine::Point finger);

  std::vector<engine::Point> pFinalPositions, pInitPositions;
  std::vector<const XmlElement*> pItemsXML;
  int pItemCursor = -1;  // the kind used last
  std::vector<engine::Ref<engine::Image>> pFinalPieces;
  std::vector<std::unique_ptr<woodpuzzle::Piece>> pPuzzlePieces;

 private:
  void clearBoard();
  const XmlElement* nextKind();
  void makePlace(const XmlElement& kind, engine::Point at);
  woodpuzzle::Piece* makePiece(const XmlElement& kind, engine::Point start, int number, engine::Point target);

  std::string pItemsFolder;
  bool pRandomStarts = false;
  engine::TimerHandle pBoardTimer;
};

SceneItemPtr newWoodPuzzleGame();

}  // namespace app
