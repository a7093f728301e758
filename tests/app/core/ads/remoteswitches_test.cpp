#include "core/ads/remoteswitches.h"

#include <gtest/gtest.h>

#include "../core_fixture.h"
#include "core/ads/analytics.h"
#include "core/ads/oemmanager.h"

namespace app {
namespace {

// Answers only when the test says so, as the network would, later.
class FakeRemote : public RemoteSource {
 public:
  void httpGet(const std::string& url, std::function<void(const HttpAnswer&)> done) override {
    urls.push_back(url);
    pendingHttp = std::move(done);
  }
  void fetchRemoteConfig(std::function<void(const RemoteConfig&)> done) override {
    ++configFetches;
    pendingConfig = std::move(done);
  }
  void answer(HttpAnswer a) {
    auto done = std::move(pendingHttp);
    done(a);
  }
  void answer(RemoteConfig c) {
    auto done = std::move(pendingConfig);
    done(c);
  }
  int requests() const { return static_cast<int>(urls.size()) + configFetches; }

  std::vector<std::string> urls;
  int configFetches = 0;
  std::function<void(const HttpAnswer&)> pendingHttp;
  std::function<void(const RemoteConfig&)> pendingConfig;
};

// Stands in for the full ads manager: records what it was made with.
class FakeFullManager : public AdsHook {
 public:
  explicit FakeFullManager(AdsSettings s) : settings(std::move(s)) {}
  void show(const std::string&, const std::string&, std::function<void()> continuation, std::optional<double>) override {
    if (continuation) continuation();
  }
  AdsSettings settings;
};

class AdsHookTest : public testing::CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    setFullAdsManagerFactory([](const AdsSettings& s) { return std::make_unique<FakeFullManager>(s); });
    config.pAdMediationAndroidKey = "0123456789abcdef0123456789abcdef0123456789abcdef";
    config.pAdMediationIosKey = "fedcba9876543210fedcba9876543210fedcba9876543210";
    config.pCloudStorageHost = "https://storage.example";
  }
  bool noAds() const { return dynamic_cast<OemManager*>(gAdsManager.get()) != nullptr; }
  const AdsSettings* full() const {
    auto* m = dynamic_cast<FakeFullManager*>(gAdsManager.get());
    return m ? &m->settings : nullptr;
  }
  static RemoteSource::HttpAnswer ok(const std::string& body) { return {false, 200, body}; }

  Config config;
  FakeRemote remote;
};

TEST_F(AdsHookTest, OemGetsTheNoAdsManagerWithoutAnyRequest) {
  for (std::optional<bool> ads : {std::optional<bool>(false), std::optional<bool>(true)}) {
    gAdsManager.reset();
    config.pAdsEnabled = ads;
    config.pCrossPromotionEnabled = ads;
    initAdsSystem(config, remote, false);
    ASSERT_TRUE(noAds());
  }
  EXPECT_EQ(remote.requests(), 0);
  EXPECT_TRUE(logged("INIT ADS SYSTEM"));
  EXPECT_TRUE(logged("ADS WILL NOT BE ENABLED\tOEM\tfalse"));

  // The continuation runs before show returns.
  bool ran = false;
  gAdsManager->show("interstitial", "startgame", [&] { ran = true; });
  EXPECT_TRUE(ran);
  gAdsManager->show("interstitial", "startgame", nullptr);  // nothing to run: nothing happens
}

TEST_F(AdsHookTest, AmazonAndTheSimulatorUseTheBuiltInValues) {
  config.pPlatform = "amazon";
  config.pAdsEnabled = true;
  initAdsSystem(config, remote, false);
  ASSERT_TRUE(full());
  EXPECT_EQ(full()->adTimer, 120000);
  EXPECT_EQ(full()->crosspromotionProb, 10);
  EXPECT_EQ(full()->adReward, 500);
  EXPECT_FALSE(full()->crosspromotion);
  ASSERT_TRUE(full()->adMediationKeys);
  EXPECT_EQ(full()->adMediationKeys->androidKey, config.pAdMediationAndroidKey);

  gAdsManager.reset();
  config.pPlatform = "android";
  initAdsSystem(config, remote, true);
  EXPECT_TRUE(full());
  EXPECT_EQ(remote.requests(), 0);
}

TEST_F(AdsHookTest, AndroidRemoteConfiguration) {
  config.pPlatform = "android";
  initAdsSystem(config, remote, false);
  EXPECT_EQ(remote.configFetches, 1);
  EXPECT_FALSE(gAdsManager);  // absent until the answer arrives

  RemoteSource::RemoteConfig answer;
  answer.error = false;
  answer.adsEnabled = true;  // cannot switch ads on
  answer.cpEnabled = true;
  answer.adTimer = 60;
  answer.cpProb = 25;
  answer.adReward = 7;
  remote.answer(answer);
  ASSERT_TRUE(full());
  EXPECT_TRUE(full()->crosspromotion);
  EXPECT_FALSE(full()->adMediationKeys);
  EXPECT_EQ(config.pAdsEnabled, false);
  EXPECT_EQ(full()->adTimer, 60000);
  EXPECT_EQ(full()->crosspromotionProb, 25);
  EXPECT_EQ(full()->adReward, 7);
}

TEST_F(AdsHookTest, AndroidRemoteConfigurationCanSwitchAdsOff) {
  config.pPlatform = "android";
  config.pAdsEnabled = true;
  initAdsSystem(config, remote, false);
  RemoteSource::RemoteConfig answer;
  answer.error = false;
  answer.adsEnabled = false;
  answer.cpEnabled = false;
  remote.answer(answer);
  EXPECT_TRUE(noAds());

  // A failed fetch leaves the switches and uses the built-in values.
  gAdsManager.reset();
  config.pAdsEnabled = true;
  initAdsSystem(config, remote, false);
  RemoteSource::RemoteConfig failed;
  failed.error = true;
  remote.answer(failed);
  ASSERT_TRUE(full());
  EXPECT_EQ(full()->adTimer, 120000);
  EXPECT_TRUE(full()->adMediationKeys);
}

TEST_F(AdsHookTest, AppleFlagsFile) {
  config.pPlatform = "apple";
  config.pAdsEnabled = false;
  config.pCrossPromotionEnabled = false;
  initAdsSystem(config, remote, true);  // the simulator fetches as well
  ASSERT_EQ(remote.urls.size(), 1u);
  EXPECT_EQ(remote.urls[0], "https://storage.example/wobblewick/app_flags.json?a=timestamp");
  EXPECT_FALSE(gAdsManager);

  // An entry that lacks both keys leaves both switches unset: not off.
  remote.answer(ok(R"({"descriptors": {")" + gAppBundleId + R"(": {"other": 1}}, "x": 2})"));
  ASSERT_TRUE(full());
  EXPECT_EQ(config.pAdsEnabled, std::nullopt);
  EXPECT_FALSE(full()->crosspromotion);
  EXPECT_FALSE(full()->adMediationKeys);

  gAdsManager.reset();
  initAdsSystem(config, remote, false);
  remote.answer(ok(R"({"descriptors": {")" + gAppBundleId +
                   R"(": {"apple_ads_enabled": true, "apple_crosspromotion_enabled": false}}})"));
  ASSERT_TRUE(full());
  EXPECT_TRUE(full()->adMediationKeys);
  EXPECT_FALSE(full()->crosspromotion);

  gAdsManager.reset();
  initAdsSystem(config, remote, false);
  remote.answer(ok(R"({"descriptors": {")" + gAppBundleId +
                   R"(": {"apple_ads_enabled": false, "apple_crosspromotion_enabled": false}}})"));
  EXPECT_TRUE(noAds());
}

TEST_F(AdsHookTest, AppleUnusableAnswersFallBackToTheConfiguration) {
  config.pPlatform = "apple";
  struct Case {
    RemoteSource::HttpAnswer answer;
    const char* line;
  };
  const Case cases[] = {
      {{true, 0, ""}, "[FLAGS FILE CONFIG] - CONFIG INIT FAILED - INIT APP WITH DEFAULT VALUES"},
      {{false, 404, "gone"}, "[FLAGS FILE CONFIG] - Cannot check flags file\t404\tgone"},
      {{false, 200, ""}, "[FLAGS FILE CONFIG] - Cannot check flags file"},
      {ok("{not json"), "[FLAGS FILE CONFIG] - Flags file is wrong."},
      {ok("{\"other\": {}}"), "[FLAGS FILE CONFIG] - Descriptors table is null."},
      {ok("{\"descriptors\": {\"com.someone.else\": {}}}"), "[FLAGS FILE CONFIG] - Cannot found App Bundle Id"},
  };
  for (const Case& c : cases) {
    for (bool adsOn : {true, false}) {
      gAdsManager.reset();
      lines.clear();
      config.pAdsEnabled = adsOn;
      config.pCrossPromotionEnabled = false;
      initAdsSystem(config, remote, false);
      remote.answer(c.answer);
      EXPECT_TRUE(logged(c.line)) << c.line;
      if (adsOn) {
        ASSERT_TRUE(full()) << c.line;
        EXPECT_EQ(full()->adTimer, 120000);
        EXPECT_EQ(full()->crosspromotionProb, 10);
        EXPECT_EQ(full()->adReward, 500);
        EXPECT_TRUE(full()->adMediationKeys);
      } else {
        EXPECT_TRUE(noAds()) << c.line;
      }
    }
  }
}

TEST_F(AdsHookTest, AdMediationKeysAreNeverLogged) {
  config.pPlatform = "android";
  config.pAdsEnabled = true;
  initAdsSystem(config, remote, false);
  RemoteSource::RemoteConfig answer;
  answer.error = false;
  answer.adsEnabled = true;
  remote.answer(answer);
  ASSERT_TRUE(full() && full()->adMediationKeys);
  EXPECT_FALSE(lines.empty());
  EXPECT_FALSE(logged(config.pAdMediationAndroidKey));
  EXPECT_FALSE(logged(config.pAdMediationIosKey));
}

TEST_F(AdsHookTest, WithoutTheFullManagerTheNoAdsManagerStands) {
  setFullAdsManagerFactory(nullptr);
  config.pPlatform = "amazon";
  config.pAdsEnabled = true;
  initAdsSystem(config, remote, false);
  EXPECT_TRUE(noAds());
  EXPECT_TRUE(logged("full ads manager is not available"));
}

TEST_F(AdsHookTest, TheOfflineSourceAlwaysFails) {
  OfflineRemoteSource offline;
  config.pPlatform = "apple";
  config.pAdsEnabled = false;
  initAdsSystem(config, offline, false);
  EXPECT_TRUE(noAds());
  gAdsManager.reset();
  config.pPlatform = "android";
  initAdsSystem(config, offline, false);
  EXPECT_TRUE(noAds());
  EXPECT_TRUE(logged("using the built-in default values"));
}

class FakeAnalytics : public AnalyticsService {
 public:
  explicit FakeAnalytics(std::vector<std::string>& events) : events(events) {}
  void logEvent(const std::string& name, const nlohmann::json& params) override {
    events.push_back(name + " " + params.dump());
  }
  std::vector<std::string>& events;
};

TEST_F(AdsHookTest, AnalyticsOffOnlyLogs) {
  std::vector<std::string> events;
  gConfig = std::make_unique<Config>();
  gAnalytics = std::make_unique<FakeAnalytics>(events);
  analyticsLog("game_start", {{"game_id", "pipes"}});
  EXPECT_TRUE(logged("[ANALYTICS LOG] - Try to register event\tgame_start\t{game_id=\"pipes\"}"));
  EXPECT_TRUE(logged("[ANALYTICS LOG] - Not initialized"));
  EXPECT_TRUE(events.empty());

  gConfig->pAnalyticsEnabled = true;
  analyticsLog("game_completed", {{"game_id", "pong"}});
  EXPECT_EQ(events, std::vector<std::string>{"game_completed {\"game_id\":\"pong\"}"});
  gAnalytics.reset();
  analyticsLog("game_completed");  // no service: only the log lines
  EXPECT_EQ(events.size(), 1u);
}

}  // namespace
}  // namespace app
