#pragma once
// `fillthegaps`: a picture with gaps and loose pieces to drag into them.
// Every start opens the puzzle chooser; the picked puzzle is played once and
// its number goes to the progress store as the level. Snap mode (no check
// button): a piece snaps only into its own gap, every miss is judged at
// once. Check mode: a piece goes into any free gap, the check button judges.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/games/chooserstartedgame.h"
#include "core/libs/dragfollow.h"
#include "core/libs/particledesigner.h"
#include "engine/display.h"
#include "engine/geometry.h"
#include "engine/timers.h"

namespace app {

namespace fillthegaps {

struct Piece {
  engine::Ref<engine::Image> image;
  float solutionX = 0, solutionY = 0;  // the centre of its gap
  float originalX = 0, originalY = 0;  // where it starts and goes back to
  float initScale = 1;
  bool solved = false;  // in its gap: pre-solved, or snapped by the child
  // Check mode: whether this piece's gap is free, and whose gap this piece
  // sits in.
  bool pEmpty = true;
  Piece* pPlacedInto = nullptr;
  DragFollow drag;
};

struct Emitter {
  particledesigner::ParticleEffect effect;
  bool awake = false;  // emitting from the set-up
  bool wrong = false;  // stops on a miss, starts again once the piece is back
};

}  // namespace fillthegaps

class FillTheGaps : public ChooserStartedGame {
 public:
  static constexpr const char* kModule = "sortandclassify.fillthegaps";
  static constexpr float kSnapDistance = 100, kCheckDistance = 200, kGrowScale = 1.07f;
  static constexpr double kGrowMs = 500, kIntoGapMs = 100, kBackMs = 400;
  static constexpr double kMissBlockMs = 100, kSnapWinDelayMs = 1500, kCheckWinDelayMs = 2000, kHintMs = 500;

  FillTheGaps();
  ~FillTheGaps() override;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  using ChooserStartedGame::nextIteration;
  // Sets up puzzle n of the level-1 list.
  void nextIteration(int puzzle);
  // The judgements of a piece let go: snap mode and check mode.
  void onPieceTouch(fillthegaps::Piece& piece, const DragEnd& end);
  void onPieceTouchWithCheck(fillthegaps::Piece& piece, const DragEnd& end);
  void checkResult() override;
  void destroy() override;

  void chooserPicked(const LevelPopupEntry& entry) override { nextIteration(entry.number); }
  bool chooserCanPick(const LevelPopupEntry& entry) const override;

  bool checkMode() const { return pCheckButton != nullptr; }
  // The gap (known by its piece) nearest to the point; the earlier piece on
  // equal distances.
  fillthegaps::Piece* nearestGap(engine::Point p);

  std::vector<std::unique_ptr<fillthegaps::Piece>> pPuzzlePieces;
  engine::Ref<engine::Image> pPuzzleBase;
  int pNumPieces = 0;
  int pCurrentPiece = 1;
  std::vector<engine::Point> pPositions;
  bool pHasPositions = false;  // the item has "originalpositions"
  std::optional<fillthegaps::Emitter> pEmitter;

 private:
  void clearPuzzle();
  void createPuzzlePieces(const XmlElement& pieces, float initScale);
  void placePieces();
  void makeHint();
  void makeEmitter();
  void pressPiece(fillthegaps::Piece& piece);
  void sendBack(fillthegaps::Piece& piece, std::function<void()> onArrival = nullptr);
  void intoGap(fillthegaps::Piece& piece, const fillthegaps::Piece& gap);
  void piecesToFront();
  void endMiss();

  engine::TimerHandle pCheckTimer;
};

SceneItemPtr newFillTheGapsGame();

}  // namespace app
