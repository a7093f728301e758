#pragma once
// `tap`: a hand that taps, the skeleton "resource/common/instructions/hand1.json"
// playing "animation" in a loop from the moment it is made, unseen until
// startAnimation.
#include <memory>
#include <optional>

#include "core/libs/instructions/instructionhint.h"
#include "core/libs/spineobject.h"

namespace app::instructions {

struct TapParams {
  std::optional<float> x{}, y{};  // the content centre's when absent
  engine::Group* parent = nullptr;
};

class Tap : public InstructionHint {
 public:
  static constexpr const char* kSkeletonFile = "resource/common/instructions/hand1.json";
  static constexpr const char* kAtlasFile = "resource/common/instructions/hand1.atlas";
  static constexpr const char* kImagesPath = "resource/common/instructions/";
  static constexpr const char* kAnimation = "animation";

  explicit Tap(engine::Ref<SpineObject> hand);
  ~Tap() override;

  // Opaque, visible and on top of its parent.
  void startAnimation() override;
  void hide() override;  // hidden at once
  void show();           // visible at once
  void setPosition(float x, float y);
  void destroy() override;  // removes the skeleton

  engine::Ref<SpineObject> pHand;
};

// Nothing (logged) when the hand's skeleton cannot be made.
std::unique_ptr<Tap> newTap(const TapParams& params = {});

}  // namespace app::instructions
