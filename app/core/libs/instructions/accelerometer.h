#pragma once
// `accelerometer`, the tilt hint: an icon of the device that rocks
// ("ROTATION") or tips towards one side after another, to show that the
// device is to be tilted. Made hidden but opaque.
#include <memory>
#include <optional>
#include <string>

#include "core/libs/instructions/instructionhint.h"

namespace app::instructions {

struct AccelerometerParams {
  std::string animationtype{};  // "ROTATION", or anything else for the tipping loop
  std::optional<float> x{}, y{};  // the content centre's when absent
  engine::Group* parent = nullptr;
};

class Accelerometer : public InstructionHint {
 public:
  static constexpr const char* kIconFile = "resource/common/instructions/accelerometericon.png";
  static constexpr float kIconWidth = 244, kIconHeight = 186;
  static constexpr float kRockAngle = 30;
  static constexpr double kStepMs = 500, kRockMs = 1000, kHideMs = 500;

  Accelerometer(engine::Ref<engine::Image> icon, const AccelerometerParams& params);
  ~Accelerometer() override;

  // Shows the icon, opaque again after a hide, and starts its loop afresh.
  void startAnimation() override;
  // Fades to transparent in 500 ms; the loop goes on unseen.
  void hide() override;
  void destroy() override;  // cancels its tweens, removes the icon

  engine::Ref<engine::Image> pIcon;
  std::string pAnimationType;

 private:
  void rock(float towards);
  void tipStep(int step);
  void cancelMotion();
  float baseX_ = 0, baseY_ = 0;
};

std::unique_ptr<Accelerometer> newAccelerometer(const AccelerometerParams& params = {});

}  // namespace app::instructions
