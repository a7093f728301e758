#pragma once
// The parental gate: before a child can leave the app for an outside page,
// an adult types the product of two one-digit numbers. A panel built hidden
// inside a screen's group (not a scene of its own), shown on demand.
#include <functional>
#include <memory>
#include <string>

#include "engine/display.h"
#include "engine/timers.h"

namespace app {

class SceneLayer;
class XmlElement;

class ParentalGate {
 public:
  static constexpr const char* kLayoutFile = "resource/parentalgate/parentalgate.xml";
  static constexpr const char* kResourcePath = "resource/parentalgate/";
  static constexpr int kMinFactor = 3, kMaxFactor = 9;
  static constexpr int kMaxTypedDigits = 3;

  // Builds the hidden gate inside parent; nullptr (logged) when the layout
  // is missing.
  static std::unique_ptr<ParentalGate> create(engine::Group* parent);
  ~ParentalGate();
  ParentalGate(const ParentalGate&) = delete;
  ParentalGate& operator=(const ParentalGate&) = delete;

  std::unique_ptr<SceneLayer> pSceneLayer;
  bool pActive = false;
  int pSolution = 0;
  engine::TimerHandle pTimer;
  std::function<void()> pListener;
  engine::Ref<engine::Group> pDisplayGroup;

  // Keeps the continuation, binds the keys, asks a new question and shows
  // the gate. The continuation runs after a right answer, once.
  void show(std::function<void()> continuation);
  // A new question with factors from 3 to 9; the answer is emptied.
  void reset();
  // The question a x b (the draw of reset, given).
  void ask(int a, int b);
  // Types the digit; past three digits the snap sound refuses more. The
  // answer is checked only by the check key.
  void onTapButton(int digit);
  void checkResult();
  void hide();
  void destroy();

  // Shows the gate with the continuation that opens the page: the one way
  // the app leaves for an outside page.
  void openOutsidePage(const std::string& url);

  bool isShown() const;
  // The digits typed so far.
  std::string typed() const;

 private:
  ParentalGate();
  bool build(engine::Group* parent);
  std::unique_ptr<XmlElement> document_;  // the layer's items point into it
  void setText(const std::string& id, const std::string& text);
  std::string getText(const std::string& id) const;
  // Set while the gate lives; callbacks of its keys hold it weakly.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace app
