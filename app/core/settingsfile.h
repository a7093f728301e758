#pragma once
// Development: a JSON file whose members override settings of the build,
// so that a desktop run can try what another platform turns on (the
// more-apps button against a host of one's choosing, say):
//   {"platform": "android", "crossPromotionEnabled": true,
//    "cloudStorageHost": "https://127.0.0.1:8443",
//    "trustedCertificates": "/path/to/cert.pem"}
// Members: "platform" ("OEM", "android", "apple", "amazon"), "adsEnabled",
// "crossPromotionEnabled", "analyticsEnabled" (true or false),
// "cloudStorageHost" (an https:// address), "trustedCertificates" (a PEM
// file). The ad-mediation keys are not taken from it.
#include <string>

namespace app {

class Config;

// Applies the file to the config; false (logged, config unchanged) when it
// cannot be read, is no JSON object, or has an unknown member or a value
// of the wrong kind.
bool applySettingsFile(Config& config, const std::string& path);

}  // namespace app
