#pragma once
// `samepattern`: a model kite and four answer kites; exactly one answer is
// coloured like the model. The kites differ more subtly tier by tier as the
// iterations go on.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "core/libs/spineobject.h"
#include "engine/display.h"
#include "engine/geometry.h"

namespace app {

namespace samepattern {

// The colour of every named slot of one kite.
using Colouring = std::map<std::string, engine::Color>;

struct Button {
  engine::Ref<engine::Group> group;
  engine::Ref<SpineObject> pKite;
  bool pIsSolution = false;
  std::optional<int> touch;
};

// Tier 1 for iterations 1 and 2, 2 for 3 and 4, ... 5 from 9 on.
int tierOf(int iteration);

}  // namespace samepattern

class SamePattern : public GameAbstract {
 public:
  static constexpr const char* kModule = "sortandclassify.samepattern";
  static constexpr const char* kCharacter = "kites/character.png";
  static constexpr const char* kSkeleton = "kites/kite.json";
  static constexpr const char* kImages = "kites/";
  static constexpr const char* kButtonBg = "kites/buttonbg.png";
  static constexpr const char* kButtonMask = "kites/buttonmask.png";
  static constexpr const char* kAnimation = "static";
  static constexpr float kCharacterWidth = 212, kCharacterHeight = 252, kCharacterX = 140, kCharacterY = 700;
  static constexpr float kModelX = 450, kModelY = 270, kModelEntryX = -150, kSlide = 600;
  static constexpr float kButtonWidth = 267, kButtonHeight = 259, kKiteScale = 0.7f, kKiteDx = 20, kKiteDy = -20;
  static constexpr double kSlideMs = 500, kButtonFadeMs = 200, kWrongBlockMs = 500, kSpringMs = 1000;
  static constexpr engine::Point kPlaces[4] = {{710, 320}, {710, 640}, {1050, 320}, {1050, 640}};

  SamePattern();
  ~SamePattern() override;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  void nextIteration() override;
  void nextIteration2();
  bool onButtonTouch(samepattern::Button& button, engine::Event& event);
  void destroyButtons();
  void destroy() override;

  // The four colourings of the iteration, the first the solution, from the
  // colours in the order c1 to c8.
  static std::array<samepattern::Colouring, 4> createKites(int iteration, const std::vector<engine::Color>& c);
  static void applyColorToSlots(const std::vector<std::string>& slots, samepattern::Colouring& kite,
                                engine::Color colour, std::vector<engine::Color>& cues);
  static void hideDots(samepattern::Colouring& kite);
  static void hideStripes(samepattern::Colouring& kite);
  static void createCue(samepattern::Colouring& kite, const std::vector<engine::Color>& cues);
  static void tintSlots(SpineObject& skeleton, const samepattern::Colouring& kite);
  static void setSlotColor(SpineObject& skeleton, const std::string& slot, float r, float g, float b,
                           std::optional<float> a);

  std::vector<engine::Color> pColors;
  engine::Ref<SpineObject> pOriginalItem;
  engine::Ref<engine::Image> pCharacter;
  std::vector<std::unique_ptr<samepattern::Button>> pButtons;
  bool pIsFirst = true;

 private:
  engine::Ref<SpineObject> newKite(engine::Group* parent, const samepattern::Colouring& colouring);
};

SceneItemPtr newSamePatternGame();

}  // namespace app
