#pragma once
// The full ads manager, installed when the platform is not "OEM" and ads or
// cross-promotion are on. It shows no advertisement and contacts no ad
// service: show hands control straight back to the continuation, once and
// before it returns. It keeps the pacing settings and the gap timer for
// interstitials, which it owns and cancels at the end of the run.
#include <memory>
#include <optional>

#include "core/ads/adshook.h"
#include "engine/timers.h"

namespace engine {
class Runtime;
}

namespace app {

class AdsManager : public AdsHook {
 public:
  // The settings record; a field left empty takes the manager's default.
  struct Settings {
    std::optional<double> adTimer;  // ms
    std::optional<double> adReward;
    std::optional<double> crosspromotionProb;  // percent
    bool crosspromotion = false;               // not read
    std::optional<AdMediationKeys> keys;       // not read, never logged
  };
  static constexpr double kDefaultGapMs = 60;
  static constexpr double kDefaultVideoReward = 15;
  static constexpr double kDefaultShowReward = 150;

  // The record start-up builds from its ad values.
  static Settings settingsFrom(const AdsSettings& s);

  // Logs "[ADS MANAGER] New" and starts the first gap.
  explicit AdsManager(const Settings& settings);
  ~AdsManager() override;
  AdsManager(const AdsManager&) = delete;
  AdsManager& operator=(const AdsManager&) = delete;

  void show(const std::string& type = "interstitial", const std::string& placement = "unknownplacement",
            std::function<void()> continuation = {}, std::optional<double> reward = std::nullopt) override;
  // A new gap of pTimeGap ms; the running one is cancelled.
  void restartTimer();

  double pFirstAdGap;
  double pTimeGap;
  bool pTimesUp = false;
  engine::TimerHandle pTimer;
  std::function<void()> pCallback;
  double pVideoReward;
  double pReward = kDefaultVideoReward;
  double pCrossPromotionProb;

 private:
  void startGap(double ms);
  void cancelGap();
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  engine::Runtime* runtime_ = nullptr;
};

}  // namespace app
