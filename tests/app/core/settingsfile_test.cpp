#include "core/settingsfile.h"

#include <gtest/gtest.h>

#include "core/config.h"
#include "core_fixture.h"

namespace app {
namespace {

class SettingsFileTest : public testing::CoreFixture {};

TEST_F(SettingsFileTest, OverridesTheBuildSettingsItNames) {
  write(root / "s.json",
        R"({"platform": "android", "crossPromotionEnabled": true, "adsEnabled": false,
            "cloudStorageHost": "https://127.0.0.1:8443/", "trustedCertificates": "/x/cert.pem"})");
  Config c;
  ASSERT_TRUE(applySettingsFile(c, (root / "s.json").string()));
  EXPECT_EQ(c.pPlatform, "android");
  EXPECT_EQ(c.pCrossPromotionEnabled, true);
  EXPECT_EQ(c.pAdsEnabled, false);
  EXPECT_EQ(c.pCloudStorageHost, "https://127.0.0.1:8443");
  EXPECT_EQ(c.pTrustedCertificates, "/x/cert.pem");
  EXPECT_FALSE(c.pAnalyticsEnabled);
}

// One bad member refuses the whole file: a half-applied file could turn a
// switch on without the host it goes with.
TEST_F(SettingsFileTest, ABadFileLeavesEverySettingAsBuilt) {
  struct Case {
    const char* name;
    const char* text;
  };
  for (const Case& c : {Case{"not JSON", "platform=android"}, Case{"a list", "[1, 2]"},
                        Case{"unknown member", R"({"crossPromotionEnabled": true, "adMediationAndroidKey": "ab"})"},
                        Case{"unknown platform", R"({"platform": "windows", "crossPromotionEnabled": true})"},
                        Case{"switch as text", R"({"crossPromotionEnabled": "yes"})"},
                        Case{"plain http host", R"({"crossPromotionEnabled": true, "cloudStorageHost": "http://h"})"},
                        Case{"nested", R"({"platform": {"name": "android"}})"}}) {
    SCOPED_TRACE(c.name);
    write(root / "s.json", c.text);
    lines.clear();
    Config config;
    const Config built;
    EXPECT_FALSE(applySettingsFile(config, (root / "s.json").string()));
    EXPECT_TRUE(logged("[Settings] - Error:"));
    EXPECT_EQ(config.pPlatform, built.pPlatform);
    EXPECT_EQ(config.pCrossPromotionEnabled, built.pCrossPromotionEnabled);
    EXPECT_EQ(config.pCloudStorageHost, built.pCloudStorageHost);
  }
  Config config;
  EXPECT_FALSE(applySettingsFile(config, (root / "missing.json").string()));
  EXPECT_EQ(config.pPlatform, "OEM");
}

}  // namespace
}  // namespace app
