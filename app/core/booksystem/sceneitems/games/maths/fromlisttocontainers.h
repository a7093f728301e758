#pragma once
// `fromlisttocontainers`, the shopping list: each iteration lists a few kinds
// of object with the number wanted of each. The boxes of the listed kinds
// give endless objects, the others are decoys; the child drags the right
// number of each into its compartment of the basket and presses the check
// button, while three characters watch.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "core/booksystem/sceneitems/simpletext.h"
#include "core/libs/dragfollow.h"
#include "core/libs/watchingcharacters.h"
#include "engine/display.h"

namespace app {

namespace shopping {

struct Object;

struct BoxPlace {
  float x = 0, y = 0;
  bool pEmpty = true;
  Object* pObject = nullptr;  // the waiting object
};

struct SolutionLine {
  int pObjectId = 0;  // index of its object element, from 0
  int pNumObjects = 0;
  const XmlElement* pObjectXML = nullptr;
};

struct Slot {
  float x = 0, y = 0;
  Object* pItem = nullptr;
};

struct Compartment {
  engine::Ref<engine::Group> group;
  int pSolutionId = 0;  // its line, from 0
  std::unique_ptr<SimpleText> pText;
  std::vector<Slot> pPositions;
  int pNumber = 0;
};

struct Object {
  engine::Ref<engine::Image> image;
  int pSolutionId = 0;
  bool pFirstTouch = true;
  Slot* pPosition = nullptr;
  DragFollow drag;
};

// The drop rule, on the object's centre in the game frame.
bool droppedInBasket(engine::Point centre);

}  // namespace shopping

class FromListToContainers : public GameAbstract {
 public:
  static constexpr const char* kModule = "maths.fromlisttocontainers";
  static constexpr float kBasketX = 480, kBasketY = 620, kBasketWidth = 135, kBasketHeight = 435;
  static constexpr float kDropX = 480, kDropY = 569.5f, kDropRadius = 150, kDropLine = 650;
  static constexpr float kNewObjectDistance = 200, kBoxWidth = 154, kBoxHeight = 97, kInBasketScale = 0.6f;
  static constexpr double kIntoBasketMs = 500, kBackMs = 500, kPulseMs = 1000, kUnpulseMs = 300;
  static constexpr double kDecoyReopenMs = 20, kWrongReopenMs = 500, kDecoySpringMs = 700;

  FromListToContainers();
  ~FromListToContainers() override;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  void nextIteration() override;
  void checkResult() override;
  // Whether every compartment holds the number wanted on its line.
  bool isBasketRight() const;
  void destroy() override;

  // Steps of the game, public for tests.
  void createObject(int line);
  void createFakeBoxes(const std::vector<int>& permutation, int lines);
  shopping::Slot* findFirstFreePosition(shopping::Compartment& compartment);
  void updateNumbers();
  void updateZIndexs();
  void releaseObject(shopping::Object& object, engine::Point centre);
  void pressDecoy(int place);

  std::vector<shopping::BoxPlace> pCreationPositions;
  std::vector<const XmlElement*> pXMLObjects;
  std::vector<shopping::SolutionLine> pSolution;
  engine::Ref<engine::Group> pStatement;
  engine::Ref<engine::Group> pContainers;
  std::vector<shopping::Compartment> pContainerList;
  std::vector<engine::Ref<engine::Image>> pBoxes;
  engine::Ref<engine::Image> pBasket;
  std::unique_ptr<WatchingCharacters> pCharacters;
  std::vector<std::unique_ptr<shopping::Object>> pObjects;
  std::vector<std::unique_ptr<SimpleText>> pStatementTexts;

 private:
  void clearIteration();
  void buildLine(int line, int number);
  void buildCompartment(int line);
  void pressObject(shopping::Object& object);
  void moveObject(shopping::Object& object);
  void pulseBasket(bool on);
  void sendBack(shopping::Object& object);
  void raiseControls();
  void speakCount(int count);
  engine::Point boxPlaceOf(int line) const;

  const XmlElement* pStatementXML = nullptr;
  const XmlElement* pContainerXML = nullptr;
  bool tapHintShown_ = false;
};

SceneItemPtr newFromListToContainersGame();

}  // namespace app
