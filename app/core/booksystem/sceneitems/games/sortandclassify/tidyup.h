#pragma once
// `tidyup`: objects drop onto the floor and the child drags each into its
// box; a box opens while an object hovers over it. A right drop puts the
// object away, a wrong one sends it back, and the iteration is right once
// every object is put away. The item's y values lie 270 above where they
// show: the game adds 270 to each.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "core/libs/dragfollow.h"
#include "engine/display.h"

namespace app {

namespace tidyup {

struct Container {
  engine::Ref<engine::Group> group;
  engine::Ref<engine::Image> open, close;
  int id = 0;
  float pCenterX = 0, pCenterY = 0;
};

struct Object {
  engine::Ref<engine::Image> image;
  int id = 0;
  float pOriginalX = 0, pOriginalY = 0;
  DragFollow drag;
};

}  // namespace tidyup

class TidyUp : public GameAbstract {
 public:
  static constexpr const char* kModule = "sortandclassify.tidyup";
  static constexpr float kYOffset = 270;
  static constexpr double kFallMs = 1000, kMoveMs = 300, kHintMs = 500, kHintDelayMs = 1000;
  static constexpr int kMaxFallDelayMs = 600;

  TidyUp();
  ~TidyUp() override;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  void nextIteration() override;
  void destroy() override;

  // The press, moves and release of an object's drag.
  void onTouchObject(tidyup::Object& object, const std::string& phase);
  void objectInContainer(tidyup::Object* object);
  void closeContainers();
  tidyup::Container* getContainerById(int id);
  // The first box in document order whose bounds overlap the object's.
  tidyup::Container* boxUnder(const tidyup::Object& object);

  std::vector<tidyup::Container> pContainers;
  std::vector<const XmlElement*> pObjectsXML;  // those with a box
  std::vector<engine::Point> pPositions;       // start places, shown y
  std::vector<std::unique_ptr<tidyup::Object>> pObjects;
  int pNumObjects = 0;
  int pCollectedObjects = 0;

 private:
  void clearObjects();
  void goBack(tidyup::Object& object);
};

SceneItemPtr newTidyUpGame();

}  // namespace app
