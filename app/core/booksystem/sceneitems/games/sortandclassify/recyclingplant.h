#pragma once
// `recyclingplant`: objects ride a conveyor belt from right to left and the
// child drags each into its bin. A right bin counts, a wrong one is a wrong
// answer but the belt runs on, a drop elsewhere lets the object go. Fifteen
// sorted objects make a set.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "core/libs/dragfollow.h"
#include "engine/display.h"
#include "engine/timers.h"

namespace app {

namespace recyclingplant {

struct Container {
  engine::Ref<engine::Image> image;
  int id = 0;
  float pCenterX = 0, pCenterY = 0;
};

struct Object {
  engine::Ref<engine::Image> image;
  int id = 0;
  float pOriginalX = 0, pOriginalY = 0;
  bool pDragging = false;  // taken: it no longer rides the belt
  bool pMustDie = false;
  bool pIntoBin = false;  // on its way into its bin: it takes no touches
  DragFollow drag;
};

}  // namespace recyclingplant

class RecyclingPlant : public GameAbstract {
 public:
  static constexpr const char* kModule = "sortandclassify.recyclingplant";
  static constexpr const char* kBeltFile = "recycling/belt.png";
  static constexpr const char* kBurrFile = "recycling/beltburr.png";
  static constexpr int kNumObjects = 15, kNumBurrs = 8;
  static constexpr float kBeltSpeed = 5, kBeltY = 668, kBurrWidth = 24, kBurrHeight = 193;
  static constexpr double kCreationMs = 2000, kShrinkMs = 300, kHintMs = 400;

  RecyclingPlant();
  ~RecyclingPlant() override;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  void nextIteration() override;
  void destroy() override;

  void createNextObject();
  void onEnterFrame();
  void objectInContainer(recyclingplant::Object* object);
  recyclingplant::Container* getItemContainer(const recyclingplant::Object& object);
  recyclingplant::Container* getContainerById(int id);

  std::vector<recyclingplant::Container> pContainers;
  std::vector<const XmlElement*> pObjectsXML;
  int pObjectCursor = -1;
  std::vector<std::unique_ptr<recyclingplant::Object>> pObjects;  // oldest first
  std::vector<engine::Ref<engine::Image>> pBeltBurrs;
  int pCollectedObjects = 0;
  engine::TimerHandle pCreationTimer;

 private:
  void releaseObject(recyclingplant::Object& object);
  void shrinkBack(recyclingplant::Object& object);
  void removeObject(size_t index);
  void clearObjects();
  void followWithHint(recyclingplant::Object* object, bool start);

  int pEnterFrameCallback = 0;
  recyclingplant::Object* pHintObject = nullptr;
};

SceneItemPtr newRecyclingPlantGame();

}  // namespace app
