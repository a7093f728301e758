#include "core/net/httpremotesource.h"

#include <gtest/gtest.h>

#include "app/core/libs/crossselling/moreapps_fixture.h"
#include "core/ads/adsmanager.h"
#include "core/ads/oemmanager.h"
#include "core/config.h"

namespace app {
namespace {

using testing::MoreAppsTest;

constexpr const char* kFlagsPath = "/wobblewick/app_flags.json?a=timestamp";

// On "apple" the switches come from the flags file, over the real client;
// until it answers there is no ads hook.
TEST_F(MoreAppsTest, TheFlagsFileSettlesTheSwitchesOnApple) {
  struct Case {
    const char* name;
    testing::HttpsServer::Answer answer;
    bool fullManager;
  };
  const std::string entry = "{\"descriptors\": {\"" + gAppBundleId + "\": ";
  const std::string on = entry + "{\"apple_crosspromotion_enabled\": true, \"apple_ads_enabled\": false}}}";
  const std::string off = entry + "{\"apple_crosspromotion_enabled\": false, \"apple_ads_enabled\": false}}}";
  const Case cases[] = {
      {"cross-promotion switched on", {200, on}, true},
      {"both switched off", {200, off}, false},
      {"unreachable file", {404, "no"}, false},
      {"not JSON", {200, "<html>"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stopApp();
    server->set(kFlagsPath, c.answer);
    const int before = server->requests(kFlagsPath);
    auto s = settings();
    s["platform"] = "apple";
    s["crossPromotionEnabled"] = false;
    startWith(s);
    ASSERT_TRUE(waitUntil([] { return gAdsManager != nullptr; }));
    EXPECT_EQ(server->requests(kFlagsPath) - before, 1);
    EXPECT_EQ(dynamic_cast<AdsManager*>(gAdsManager.get()) != nullptr, c.fullManager);
    EXPECT_EQ(dynamic_cast<OemManager*>(gAdsManager.get()) != nullptr, !c.fullManager);
  }
}

}  // namespace
}  // namespace app
