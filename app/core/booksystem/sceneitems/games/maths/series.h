#pragma once
// `series`, the pattern series: each iteration draws a short pattern of
// pictures and repeats it along a row of cells; the first cells are filled
// in, and the child continues the series by dragging copies of the source
// pictures into the next empty cell, while three characters watch.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "core/libs/dragfollow.h"
#include "core/libs/watchingcharacters.h"
#include "engine/display.h"

namespace app {

namespace series {

// n entries from 0 to items - 1, drawn until the first and the last differ;
// with n < 2 or items < 2 no draw can differ, and the first is kept.
std::vector<int> drawPattern(int n, int items);
// Cell k takes the pattern's entry k mod n.
std::vector<int> seriesOf(const std::vector<int>& pattern, int length);

struct SourceItem {
  engine::Ref<engine::Group> group;
  const XmlElement* pItemXML = nullptr;
  int pId = 0;  // index among the puzzle's items, from 0
  float x = 0, y = 0;
};

struct Piece {
  engine::Ref<engine::Image> image;  // its point is the middle of its bottom edge
  int pId = 0;
  float pOriginalX = 0, pOriginalY = 0;
  bool pPlaced = false;
  DragFollow drag;
};

// The series: the item of each cell, and the next cell to fill.
struct Solution {
  std::vector<int> entries;
  int pIndex = 0;  // from 0
};

}  // namespace series

class Series : public GameAbstract {
 public:
  static constexpr const char* kModule = "maths.series";
  static constexpr float kCellDrop = 22, kJudgeDistance = 75, kGrowScale = 1.07f, kHeldAlpha = 0.7f;
  static constexpr double kGrowMs = 100, kIntoCellMs = 100, kBackMs = 200, kReopenMs = 500;

  Series();
  ~Series() override;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  void nextIteration() override;
  void destroy() override;

  // A press on a source picture: a new piece under the finger.
  series::Piece* takePiece(series::SourceItem& source, int touchId, engine::Point contentPoint);
  // The judgement of a piece let go with its point at `point` of the frame.
  void releasePiece(series::Piece& piece, engine::Point point);
  void destroyItem(series::Piece& piece);
  series::SourceItem* sourceOf(int itemId);

  std::vector<engine::Point> pSeriesPositions;  // cell 1 first
  std::vector<engine::Ref<engine::Image>> pSeriesSquares;
  std::vector<series::SourceItem> pSourceItems;
  series::Solution pSolution;
  std::vector<engine::Ref<engine::Image>> pSolutionItems;
  std::vector<std::unique_ptr<series::Piece>> pPieces;
  std::unique_ptr<WatchingCharacters> pCharacters;
  int pSerieLength = 0;

 private:
  void clearIteration();
  engine::Ref<engine::Image> pieceImage(const XmlElement& item, float x, float y);
  void flyBack(series::Piece& piece);
  void showHint();
};

SceneItemPtr newSeriesGame();

}  // namespace app
