#pragma once
// The series' splash "scenes.licensesplash": the series' logo pops in over
// drifting clouds, with the series' music and a spoken introduction; a tap,
// or ten seconds, lead to the main menu. It carries the options menu and,
// off the platform "OEM", the privacy-policy link behind the parental gate.
#include <memory>
#include <vector>

#include "engine/display.h"
#include "engine/scenes.h"
#include "engine/timers.h"

namespace app {

class SceneLayer;
class OptionsMenu;
class ParentalGate;

class LicenseSplash : public engine::Scene {
 public:
  static constexpr const char* kLayoutFile = "resource/splash/licensesplash/licensesplash.xml";
  static constexpr const char* kResourcePath = "resource/splash/licensesplash/";
  static constexpr double kLeaveTimerMs = 10000;
  static constexpr double kLeaveDelayMs = 1000;
  static constexpr double kLogoDelayMs = 500;
  static constexpr float kCloudWrapX = 1370, kCloudRestartX = -50;

  LicenseSplash();
  ~LicenseSplash() override;

  void create(engine::SceneEvent& e) override;
  void show(engine::SceneEvent& e) override;
  void hide(engine::SceneEvent& e) override;
  void destroy(engine::SceneEvent& e) override;

  // Starts the leave once: the main menu follows 1000 ms later.
  void leave();
  // The privacy link: stops the pending leave and asks for the gate.
  void onPrivacyPolicy();

  SceneLayer* layer() const { return layer_.get(); }
  OptionsMenu* optionsMenu() const { return optionsMenu_.get(); }
  ParentalGate* parentalGate() const { return gate_.get(); }
  engine::Rect* tapSurface() const { return tapSurface_.get(); }
  bool leaving() const { return leaving_; }

  struct Cloud {
    engine::Ref<engine::Group> group;
    float speed = -1;  // drawn at the first frame
  };
  std::vector<Cloud>& clouds() { return clouds_; }

 private:
  void startDrift();
  void stopDrift();
  void drift();
  void cancelPending();
  void cancelLogo();

  std::unique_ptr<SceneLayer> layer_;
  std::unique_ptr<OptionsMenu> optionsMenu_;
  std::unique_ptr<ParentalGate> gate_;
  engine::Ref<engine::Rect> tapSurface_;
  engine::Ref<engine::Group> logo_;
  std::vector<Cloud> clouds_;
  engine::TimerHandle pending_;
  engine::TimerHandle logoTimer_;
  engine::ListenerId frameListener_ = 0;
  bool leaving_ = false;
};

}  // namespace app
