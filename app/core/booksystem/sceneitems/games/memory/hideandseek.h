#pragma once
// `hideandseek`: a thing hides under one of a few places, the places gather
// in the middle and spread again in a new order, and the child taps the
// place it hides under.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "engine/display.h"
#include "engine/geometry.h"

namespace app {

namespace hideandseek {
struct Place {
  engine::Ref<engine::Image> image;
  bool pIsSolution = false;
};
struct Item {
  engine::Ref<engine::Image> image;
  float pDestinationX = 0, pDestinationY = 0;
};
}  // namespace hideandseek

class HideAndSeek : public GameAbstract {
 public:
  static constexpr const char* kModule = "memory.hideandseek";
  static constexpr float kGatherX = 666, kGatherY = 480;
  static constexpr double kFadeOutMs = 500, kFadeInMs = 500, kMoveDelayMs = 500, kMoveMs = 700;
  static constexpr double kHideMs = 300, kGatherDelayMs = 700, kGatherMs = 500, kSpreadMs = 500;
  static constexpr double kGrowMs = 700, kShowDelayMs = 500, kShowMs = 300, kWrongNextMs = 3000;

  HideAndSeek();
  ~HideAndSeek() override;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  // Fades the thing and the places out, then nextIteration2 once.
  void nextIteration() override;
  void nextIteration2();
  void startExposition();
  void expositionComplete();
  void onTapPlace(hideandseek::Place& place);
  void destroy() override;

  std::vector<const XmlElement*> pXMLItems;
  std::vector<const XmlElement*> pXMLHidingPlaces;
  std::vector<engine::Point> pPositions;
  engine::Point pItemOrigin{kGatherX, kGatherY};
  std::vector<std::unique_ptr<hideandseek::Place>> pHidingPlaces;
  std::unique_ptr<hideandseek::Item> pItem;
  bool pShowing = true;
  double pExpositionTime = 0;

 private:
  void clearIteration();
  void gather();
  void spread();
};

SceneItemPtr newHideAndSeekGame();

}  // namespace app
