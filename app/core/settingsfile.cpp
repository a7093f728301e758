#include "core/settingsfile.h"

#include <fstream>
#include <sstream>

#include "core/config.h"
#include "engine/files.h"
#include "engine/log.h"

namespace app {
namespace {

constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

bool refuse(const std::string& path, const std::string& why) {
  engine::log("[Settings] - Error: " + path + ": " + why + "; the build's settings stand");
  return false;
}

}  // namespace

bool applySettingsFile(Config& config, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return refuse(path, "cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  if (text.str().size() > kMaxSettingsBytes) return refuse(path, "is too large");
  std::string why;
  const auto json = engine::decodeJson(text.str(), 2, &why);
  if (!json || !json->is_object()) return refuse(path, "is no JSON object" + (why.empty() ? "" : " (" + why + ")"));

  Config next = config;
  for (const auto& [key, value] : json->items()) {
    if (key == "platform") {
      const std::string p = value.is_string() ? value.get<std::string>() : "";
      if (p != "OEM" && p != "android" && p != "apple" && p != "amazon")
        return refuse(path, "\"platform\" is not one of OEM, android, apple, amazon");
      next.pPlatform = p;
    } else if (key == "adsEnabled" || key == "crossPromotionEnabled" || key == "analyticsEnabled") {
      if (!value.is_boolean()) return refuse(path, "\"" + key + "\" is not true or false");
      const bool on = value.get<bool>();
      if (key == "adsEnabled") next.pAdsEnabled = on;
      if (key == "crossPromotionEnabled") next.pCrossPromotionEnabled = on;
      if (key == "analyticsEnabled") next.pAnalyticsEnabled = on;
    } else if (key == "cloudStorageHost") {
      const std::string host = value.is_string() ? value.get<std::string>() : "";
      if (host.rfind("https://", 0) != 0 || host.size() <= 8)
        return refuse(path, "\"cloudStorageHost\" is no https:// address");
      next.pCloudStorageHost = host.back() == '/' ? host.substr(0, host.size() - 1) : host;
    } else if (key == "trustedCertificates") {
      if (!value.is_string() || value.get<std::string>().empty())
        return refuse(path, "\"trustedCertificates\" is no file name");
      next.pTrustedCertificates = value.get<std::string>();
    } else {
      return refuse(path, "unknown member \"" + key + "\"");
    }
  }
  config = next;
  engine::log("[Settings] - Build settings overridden from " + path);
  return true;
}

}  // namespace app
