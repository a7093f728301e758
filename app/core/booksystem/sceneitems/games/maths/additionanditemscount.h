#pragma once
// `additionanditemscount`: an addition of two small numbers, each shown as a
// numeral over its dot picture beside the dots of the sum and spoken; the
// child taps the sum on a keypad of 1 to 9. Starts from the play button.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "core/libs/operationgenerator.h"
#include "engine/display.h"

namespace app {

class AdditionAndItemsCount : public GameAbstract {
 public:
  static constexpr const char* kModule = "additionanditemscount";
  static constexpr float kButtonSize = 107, kNumberWidth = 106, kNumberHeight = 120;
  static constexpr float kKeypadLeft = 460, kKeypadTop = 490, kKeypadColumnStep = 150, kKeypadRowStep = 122;
  static constexpr float kStatementX = 500, kAnswerX = 800, kStatementY = 270, kSecondOperandX = 195;
  static constexpr float kPressedScale = 0.8f, kPulseScale = 1.2f;
  static constexpr double kPulseMs = 1000, kSecondPulseDelayMs = 2000, kSpringMs = 1000;
  static constexpr double kReopenAfterWrongMs = 300;
  static constexpr const char* kPulseTag = "statement";

  struct LevelEntry {
    std::vector<operations::Kind> kinds;
    int max = 0;
  };
  struct KeypadButton {
    engine::Ref<engine::Image> image;
    int pId = 0;
  };
  struct SolutionItems {
    engine::Ref<engine::Group> group;
    engine::Ref<engine::Image> pNumber, pDots;
  };

  AdditionAndItemsCount();
  ~AdditionAndItemsCount() override;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  bool customStartGame() override;
  void nextIteration() override;
  void destroy() override;

  // The level entry of an iteration (from 1): its own, the ninth from the
  // tenth on.
  const LevelEntry& levelFor(int iteration) const;
  // The touch handler of keypad button n (1 to 9).
  bool onTouchButton(int n, engine::Event& event);
  KeypadButton* button(int n);

  std::vector<LevelEntry> pLevelData;
  // The used-operation list of the current start, with the generator that
  // draws against it.
  operations::OperationGenerator pOldOperations{operations::AdditionKey::Operands};
  int pSolution = 0;
  std::vector<KeypadButton> pButtons;
  engine::Ref<engine::Group> pTextItem;
  SolutionItems pSolutionItems;

 private:
  void buildKeypad();
  void speakStatement(const engine::Ref<engine::Image>& first, const engine::Ref<engine::Image>& second, int a,
                      int b);
  void judge(int n);

  bool pressed_ = false;
  int pressedButton_ = 0, pressedTouch_ = 0;
};

SceneItemPtr newAdditionAndItemsCountGame();

}  // namespace app
