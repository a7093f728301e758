#pragma once
// The ads hook `gAdsManager`: every game start hands it a continuation and
// goes on only inside it. Behind it stands the no-ads manager (oemmanager)
// or the full ads manager, which may first show an advertisement.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace app {

class AdsHook {
 public:
  virtual ~AdsHook() = default;
  // Calls the continuation once: at once, or when an advertisement that it
  // showed has closed. Callers pass "interstitial" and "startgame".
  virtual void show(const std::string& type, const std::string& placement, std::function<void()> continuation,
                    std::optional<double> reward = std::nullopt) = 0;
};

// The ad-mediation service's application keys for the two store platforms.
struct AdMediationKeys {
  std::string androidKey;
  std::string iosKey;
};

// What the full ads manager is made with.
struct AdsSettings {
  double adTimer = 120000;         // ms between advertisements
  double adReward = 500;           // reward of a rewarded video
  double crosspromotionProb = 10;  // percent of interstitials that are house ads
  bool crosspromotion = false;     // house advertisements on
  std::optional<AdMediationKeys> adMediationKeys;  // present when ads are on
};

// The full ads manager registers how it is made; until then a build that
// would need it gets the no-ads manager (logged).
using FullAdsManagerFactory = std::function<std::unique_ptr<AdsHook>(const AdsSettings&)>;
void setFullAdsManagerFactory(FullAdsManagerFactory factory);
const FullAdsManagerFactory& fullAdsManagerFactory();

}  // namespace app
