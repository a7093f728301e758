#include "core/ads/adsmanager.h"

#include <nlohmann/json.hpp>

#include "core/libs/tablehelper.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace app {

AdsManager::Settings AdsManager::settingsFrom(const AdsSettings& s) {
  Settings out;
  out.adTimer = s.adTimer;
  out.adReward = s.adReward;
  out.crosspromotionProb = s.crosspromotionProb;
  out.crosspromotion = s.crosspromotion;
  out.keys = s.adMediationKeys;
  return out;
}

AdsManager::AdsManager(const Settings& settings)
    : pFirstAdGap(settings.adTimer.value_or(kDefaultGapMs)),
      pTimeGap(settings.adTimer.value_or(kDefaultGapMs)),
      pVideoReward(settings.adReward.value_or(kDefaultVideoReward)),
      pCrossPromotionProb(settings.crosspromotionProb.value_or(0)) {
  engine::log("[ADS MANAGER] New");
  startGap(pFirstAdGap);
}

AdsManager::~AdsManager() { cancelGap(); }

void AdsManager::show(const std::string& type, const std::string&, std::function<void()> continuation,
                      std::optional<double> reward) {
  pReward = reward.value_or(kDefaultShowReward);
  pCallback = continuation;
  if (type == "interstitial" && !pTimesUp) engine::log("[ADS MANAGER] - Show() - Time gap not completed. Skipping Ad.");
  if (continuation) continuation();
}

void AdsManager::restartTimer() {
  cancelGap();
  engine::log("[ADS MANAGER] - RestartTimer()\t" + tostring(nlohmann::json(pTimeGap)));
  pTimesUp = false;
  startGap(pTimeGap);
}

void AdsManager::startGap(double ms) {
  if (!engine::hasRuntime()) return;
  runtime_ = &engine::rt();
  pTimer = engine::rt().timers().performWithDelay(
      ms, [this](const engine::TimerEvent&) { pTimesUp = true; pTimer = {}; }, 1, alive_);
}

void AdsManager::cancelGap() {
  // Only on the runtime that runs it: another one's timer may have its id.
  if (pTimer && engine::hasRuntime() && &engine::rt() == runtime_) engine::rt().timers().cancel(pTimer);
  pTimer = {};
}

}  // namespace app
