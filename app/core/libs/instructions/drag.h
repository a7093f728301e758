#pragma once
// `drag`: the hand icon fades in at `from`, travels to `to`, fades out and
// travels back, over and over, each leg starting when the previous one
// arrives.
#include <memory>
#include <optional>

#include "core/libs/instructions/instructionhint.h"
#include "engine/transitions.h"

namespace app::instructions {

struct DragParams {
  HintPoint from{};                 // missing coordinates: the content centre's
  std::optional<engine::Point> to{};  // required
  double duration = 500;            // ms; each travel takes duration + 300
  bool backvisible = false;         // the icon stays opaque on the way back
  engine::Group* parent = nullptr;
};

class Drag : public InstructionHint {
 public:
  static constexpr const char* kIconFile = "resource/common/instructions/dragicon.png";
  static constexpr float kIconWidth = 109, kIconHeight = 110;
  static constexpr double kFadeMs = 300, kHideMs = 500;

  Drag(engine::Ref<engine::Image> icon, const DragParams& params);
  ~Drag() override;

  void startAnimation() override { startAnimation(0); }
  // Cancels the running tweens, makes the icon transparent and visible and
  // starts a leg out whose fade-in waits `firstDelay` ms.
  void startAnimation(double firstDelay);
  // Fades out in 500 ms from wherever the icon is, then hides it; the loop
  // stops.
  void hide() override;
  // Either point may be absent and then stays; the travel under way keeps
  // its old target, the next leg uses the new points.
  void changePositions(std::optional<engine::Point> from, std::optional<engine::Point> to);
  void destroy() override;  // cancels its tweens, removes the icon

  engine::Ref<engine::Image> pIcon;
  engine::Point pFrom, pTo;
  double pDuration;
  bool pBackVisible;

 private:
  void legOut(double delay);
  void legBack();
};

// Nothing (logged) without `to`.
std::unique_ptr<Drag> newDrag(const DragParams& params);

}  // namespace app::instructions
