#pragma once
// `circulardrag`: the hand icon, `radius` units from `center` in the
// direction `angle`, travels clockwise along the circle by `maxangle`
// degrees, fades out and turns back, over and over. The hint turns its whole
// group about the centre; the icon turns the other way to stay upright.
#include <memory>
#include <optional>

#include "core/libs/instructions/instructionhint.h"

namespace app::instructions {

struct CircularDragParams {
  std::optional<engine::Point> center{};  // required
  std::optional<float> radius{};        // required
  float angle = -90;     // degrees, clockwise from the positive x axis: -90 is straight up
  float maxangle = 90;   // how far the group turns, clockwise
  double duration = 500;  // ms; each turn takes duration + 300
  engine::Group* parent = nullptr;
};

class CircularDrag : public InstructionHint {
 public:
  static constexpr const char* kIconFile = "resource/common/instructions/dragicon.png";
  static constexpr float kIconWidth = 109, kIconHeight = 96;
  static constexpr double kFadeMs = 300, kHideMs = 500;

  CircularDrag(engine::Ref<engine::Group> group, engine::Ref<engine::Image> icon, const CircularDragParams& params);
  ~CircularDrag() override;

  // Cancels the running tweens, makes the group transparent and visible and
  // starts a leg out from the first position.
  void startAnimation() override;
  // Fades out in 500 ms, then hidden; the loop stops.
  void hide() override;
  void destroy() override;  // cancels its tweens, removes the group

  engine::Ref<engine::Group> pGroup;  // at the centre; pDisplayGroup
  engine::Ref<engine::Image> pIcon;
  float pAngle, pMaxAngle, pRadius;
  double pDuration;

 private:
  void legOut();
  void legBack();
  void cancelTweens();
};

// Nothing (logged) without `center` or `radius`.
std::unique_ptr<CircularDrag> newCircularDrag(const CircularDragParams& params);

}  // namespace app::instructions
