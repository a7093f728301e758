#pragma once
// `cut`: the hand icon travels like the drag hint's (always fading out on the
// way back, which runs at an even pace) and draws a fading slash trail
// behind it on the way out.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "core/libs/instructions/instructionhint.h"

namespace app::instructions {

struct CutParams {
  HintPoint from{};                 // missing coordinates: the content centre's
  std::optional<engine::Point> to{};  // required
  double duration = 500;            // ms
  engine::Group* parent = nullptr;
};

class Cut : public InstructionHint {
 public:
  static constexpr const char* kIconFile = "resource/common/instructions/dragicon.png";
  static constexpr float kIconWidth = 109, kIconHeight = 96;
  static constexpr double kFadeMs = 300, kHideMs = 500, kTrailFadeMs = 250;
  static constexpr float kTrailWidth = 15;
  static constexpr int kTrailPoints = 5;

  Cut(engine::Ref<engine::Group> group, engine::Ref<engine::Image> icon, const CutParams& params);
  ~Cut() override;

  void startAnimation() override { startAnimation(0); }
  void startAnimation(double firstDelay);
  void hide() override;
  void changePositions(std::optional<engine::Point> from, std::optional<engine::Point> to);
  // Ends the per-frame drawing, cancels the tweens and every trail line's
  // fade, removes the group.
  void destroy() override;

  engine::Ref<engine::Group> pGroup;  // at the parent's origin; pDisplayGroup
  engine::Ref<engine::Image> pIcon;
  engine::Point pFrom, pTo;
  double pDuration;

  // Trail lines still fading (for tests and tools).
  int trailLineCount() const;

 private:
  void legOut(double delay);
  void legBack();
  void cancelTweens();
  void startTrail();
  void stopTrail();
  void drawTrail();

  engine::ListenerId frameListener_ = 0;
  std::array<engine::Point, kTrailPoints> history_{};
  int historySize_ = 0, historyNext_ = 0;
  std::vector<engine::Ref<engine::DisplayObject>> lines_;
};

// Nothing (logged) without `to`.
std::unique_ptr<Cut> newCut(const CutParams& params);

}  // namespace app::instructions
