#pragma once
// Settling the ads and cross-promotion switches at start-up and choosing the
// ads hook from them. The remote sources (the flags file over HTTP, the
// remote-configuration service) sit behind RemoteSource; with the platform
// "OEM" no request is ever made.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/ads/adshook.h"

namespace app {

class Config;

// The three ad values handed to the choice, with the built-in defaults.
struct AdValues {
  double adTimerSeconds = 120;
  double crossPromotionProb = 10;  // percent
  double adReward = 500;
};

class RemoteSource {
 public:
  struct HttpAnswer {
    bool failed = true;  // no answer at all
    int status = 0;
    std::string body;
  };
  struct RemoteConfig {
    std::optional<bool> error;  // the service's error flag
    std::optional<bool> adsEnabled;  // "ads_enabled"
    std::optional<bool> cpEnabled;   // "cp_enabled"
    std::optional<double> adTimer;   // "ad_timer", seconds
    std::optional<double> cpProb;    // "cp_prob", percent
    std::optional<double> adReward;  // "ad_reward"
  };
  virtual ~RemoteSource() = default;
  // Answers later, on the event loop (a fake may answer at once).
  virtual void httpGet(const std::string& url, std::function<void(const HttpAnswer&)> done) = 0;
  virtual void fetchRemoteConfig(std::function<void(const RemoteConfig&)> done) = 0;
};

// This build has no network: every request fails.
class OfflineRemoteSource : public RemoteSource {
 public:
  void httpGet(const std::string& url, std::function<void(const HttpAnswer&)> done) override;
  void fetchRemoteConfig(std::function<void(const RemoteConfig&)> done) override;
};

// The no-ads manager when the platform is "OEM" or both switches are off;
// otherwise the full ads manager made from the settings record.
std::unique_ptr<AdsHook> chooseAdsHook(const Config& config, const AdValues& values);

// Settles the switches by platform and sets gAdsManager, at once on "OEM",
// "amazon" and the simulator, otherwise when the remote answer arrives. The
// config must outlive the answer (gConfig lives for the whole run).
void initAdsSystem(Config& config, RemoteSource& remote, bool onSimulator);

// Where the flags file is fetched from.
std::string flagsFileUrl(const Config& config);

}  // namespace app
