#pragma once
// `tapflyingoperation`: an addition or subtraction is shown; objects with
// numbers (or equations) fly across the scene one after another and the
// child taps one that carries the result. Wrong taps cost only the
// feedback. While the tap hint is free, the next object carries the result
// and the hint flies along with it, until the first right tap ends the hint.
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "core/booksystem/sceneitems/simpletext.h"
#include "core/libs/operationgenerator.h"
#include "core/libs/spineobject.h"
#include "engine/display.h"
#include "engine/timers.h"

namespace app {

class TapFlyingOperation : public GameAbstract {
 public:
  static constexpr const char* kModule = "maths.tapflyingoperation";
  static constexpr double kFirstObjectDelayMs = 1000, kPopMs = 700, kGrowBackMs = 700;
  static constexpr float kPopFromScale = 0.0001f, kTappedScale = 0.5f;
  static constexpr int kLowestY = 350, kHighestY = 850, kProbStep = 5, kCertain = 100;
  static constexpr float kHintStartX = 100, kHintStartY = 100, kHintBelowObject = 50;

  // One puzzle element, read once per iteration.
  struct Settings {
    std::vector<operations::Kind> kinds{operations::Kind::Addition};
    std::vector<operations::Form> forms{operations::Form::Value};
    int max = 9;
    int minSpeed = 8000, maxSpeed = 8000;
    int minCreation = 1500, maxCreation = 1500;
  };
  using Value = std::variant<int, std::string>;
  struct FlyingObject {
    engine::Ref<engine::Group> group;
    Value pValue;
    engine::Ref<SpineObject> pSpine;
    engine::Ref<engine::Text> pText;
    bool pTouched = false;
  };

  TapFlyingOperation();
  ~TapFlyingOperation() override;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  bool customStartGame() override;
  void nextIteration() override;
  void destroy() override;

  // Reads a puzzle; a missing or bad value is logged and takes its default.
  static Settings readSettings(const XmlElement* puzzle);
  void createFlyingObject(int max, const Value& result, const Settings& settings);
  void destroyFlyingObject(const std::shared_ptr<FlyingObject>& object);
  // A press on the object (the touch handler's work).
  void tapObject(const std::shared_ptr<FlyingObject>& object);

  std::unique_ptr<SimpleText> pOperation;
  // The used-operation list of the current start, with its generator.
  operations::OperationGenerator pOldOperations{operations::AdditionKey::Result};
  Value pSolution = 0;
  int pProb = 0;
  std::vector<std::shared_ptr<FlyingObject>> pFlyingObjects;
  engine::TimerHandle pCreationTimer;
  // The hint's: true while it follows no object.
  bool pFree = true;
  Settings pSettings;

  float pLeftBound = 0, pRightBound = 1332;
  std::string pSkeletonFile, pImagesPath, pFont;
  float pFontSize = 40, pFontWidth = 0, pTextLeft = 0, pTextTop = 0;
  engine::Color pColor{0, 0, 0, 0};

 private:
  void scheduleCreation(double ms, int max, Value result, Settings settings);
  bool hintFree() const { return pInstructions && pFree; }
};

SceneItemPtr newTapFlyingOperationGame();

}  // namespace app
