#include "core/ads/remoteswitches.h"

#include <nlohmann/json.hpp>

#include "core/ads/oemmanager.h"
#include "core/config.h"
#include "core/globals.h"
#include "core/libs/tablehelper.h"
#include "engine/log.h"

namespace app {
namespace {

bool isOn(const std::optional<bool>& s) { return s.has_value() && *s; }
bool isOff(const std::optional<bool>& s) { return s.has_value() && !*s; }
std::string switchText(const std::optional<bool>& s) { return !s ? "nil" : *s ? "true" : "false"; }

std::string numberText(double v) { return tostring(nlohmann::json(v)); }

void chooseWithDefaults(const Config& config) { gAdsManager = chooseAdsHook(config, AdValues{}); }

std::optional<bool> boolMember(const nlohmann::json& entry, const std::string& key) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

void onFlagsFile(Config& config, const RemoteSource::HttpAnswer& answer) {
  if (answer.failed || answer.status != 200 || answer.body.empty()) {
    engine::log("[FLAGS FILE CONFIG] - Cannot check flags file\t" + std::to_string(answer.status) + "\t" + answer.body);
    engine::log("[FLAGS FILE CONFIG] - CONFIG INIT FAILED - INIT APP WITH DEFAULT VALUES");
    chooseWithDefaults(config);
    return;
  }
  const nlohmann::json flags = nlohmann::json::parse(answer.body, nullptr, false);
  if (flags.is_discarded() || !flags.is_object()) {
    engine::log("[FLAGS FILE CONFIG] - Flags file is wrong.");
    chooseWithDefaults(config);
    return;
  }
  auto descriptors = flags.find("descriptors");
  if (descriptors == flags.end() || !descriptors->is_object()) {
    engine::log("[FLAGS FILE CONFIG] - Descriptors table is null.");
    chooseWithDefaults(config);
    return;
  }
  auto entry = descriptors->find(gAppBundleId);
  if (entry == descriptors->end() || !entry->is_object()) {
    engine::log("[FLAGS FILE CONFIG] - Cannot found App Bundle Id");
    chooseWithDefaults(config);
    return;
  }
  const std::string platform = config.pPlatform == "android" ? "google" : config.pPlatform;
  config.pCrossPromotionEnabled = boolMember(*entry, platform + "_crosspromotion_enabled");
  config.pAdsEnabled = boolMember(*entry, platform + "_ads_enabled");
  chooseWithDefaults(config);
}

void onRemoteConfig(Config& config, const RemoteSource::RemoteConfig& answer) {
  if (!isOff(answer.error)) {
    engine::log("[REMOTE CONFIG] - Fetch failed: using the built-in default values");
    chooseWithDefaults(config);
    return;
  }
  // The remote value can switch ads off, never on.
  if (isOn(config.pAdsEnabled)) config.pAdsEnabled = answer.adsEnabled;
  config.pCrossPromotionEnabled = answer.cpEnabled;
  AdValues values;
  if (answer.adTimer) values.adTimerSeconds = *answer.adTimer;
  if (answer.cpProb) values.crossPromotionProb = *answer.cpProb;
  if (answer.adReward) values.adReward = *answer.adReward;
  engine::log("[REMOTE CONFIG] - ads_enabled: " + switchText(answer.adsEnabled));
  engine::log("[REMOTE CONFIG] - cp_enabled: " + switchText(answer.cpEnabled));
  engine::log("[REMOTE CONFIG] - ad_timer: " + numberText(values.adTimerSeconds));
  engine::log("[REMOTE CONFIG] - cp_prob: " + numberText(values.crossPromotionProb));
  engine::log("[REMOTE CONFIG] - ad_reward: " + numberText(values.adReward));
  gAdsManager = chooseAdsHook(config, values);
}

}  // namespace

void OfflineRemoteSource::httpGet(const std::string&, std::function<void(const HttpAnswer&)> done) {
  if (done) done(HttpAnswer{});
}

void OfflineRemoteSource::fetchRemoteConfig(std::function<void(const RemoteConfig&)> done) {
  RemoteConfig answer;
  answer.error = true;
  if (done) done(answer);
}

std::unique_ptr<AdsHook> chooseAdsHook(const Config& config, const AdValues& values) {
  engine::log("INIT ADS SYSTEM");
  if (config.pPlatform == "OEM" || (isOff(config.pCrossPromotionEnabled) && isOff(config.pAdsEnabled))) {
    engine::log("ADS WILL NOT BE ENABLED\t" + config.pPlatform + "\t" + switchText(config.pAdsEnabled));
    return std::make_unique<OemManager>();
  }
  AdsSettings settings;
  settings.adTimer = values.adTimerSeconds * 1000;
  settings.adReward = values.adReward;
  settings.crosspromotionProb = values.crossPromotionProb;
  settings.crosspromotion = isOn(config.pCrossPromotionEnabled);
  if (isOn(config.pAdsEnabled))
    settings.adMediationKeys = AdMediationKeys{config.pAdMediationAndroidKey, config.pAdMediationIosKey};
  if (const auto& factory = fullAdsManagerFactory()) {
    if (auto manager = factory(settings)) return manager;
  }
  engine::log("[ADS] - Error: the full ads manager is not available; using the no-ads manager");
  return std::make_unique<OemManager>();
}

std::string flagsFileUrl(const Config& config) {
  return config.pCloudStorageHost + "/wobblewick/app_flags.json?a=timestamp";
}

void initAdsSystem(Config& config, RemoteSource& remote, bool onSimulator) {
  Config* target = &config;
  if (config.pPlatform == "apple") {
    engine::log("[FLAGS FILE CONFIG] - Try to download flags file");
    remote.httpGet(flagsFileUrl(config), [target](const RemoteSource::HttpAnswer& a) { onFlagsFile(*target, a); });
    return;
  }
  if (onSimulator || config.pPlatform == "OEM" || config.pPlatform == "amazon") {
    engine::log("[ADS CONFIG] - No remote configuration: using the built-in default values");
    chooseWithDefaults(config);
    return;
  }
  engine::log("[REMOTE CONFIG] - Fetching the remote configuration");
  remote.fetchRemoteConfig([target](const RemoteSource::RemoteConfig& a) { onRemoteConfig(*target, a); });
}

}  // namespace app
