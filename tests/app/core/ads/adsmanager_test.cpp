#include "core/ads/adsmanager.h"

#include <gtest/gtest.h>

#include "../core_fixture.h"
#include "engine/timers.h"

namespace app {
namespace {

class AdsManagerTest : public testing::CoreFixture {
 protected:
  static AdsManager::Settings startupSettings() { return AdsManager::settingsFrom(AdsSettings{}); }
  int skipLines() const {
    int n = 0;
    for (const auto& l : lines)
      if (l.find("[ADS MANAGER] - Show() - Time gap not completed. Skipping Ad.") != std::string::npos) ++n;
    return n;
  }
};

// The continuation runs once and before show returns, inside the gap and
// after it; only the line about the gap differs.
TEST_F(AdsManagerTest, ShowRunsTheContinuationOnceAtOnceBeforeAndAfterTheGap) {
  struct Case {
    const char* name;
    double waitMs;
    const char* type;
    int skipLines;
  };
  for (const Case& c : {Case{"first two minutes", 1000, "interstitial", 1},
                        Case{"after the gap", 121000, "interstitial", 0},
                        Case{"another type inside the gap", 1000, "rewarded", 0}}) {
    SCOPED_TRACE(c.name);
    lines.clear();
    AdsManager manager(startupSettings());
    runtime->advance(c.waitMs);
    int runs = 0;
    manager.show(c.type, "startgame", [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    runtime->advance(5000);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(skipLines(), c.skipLines);
  }
}

TEST_F(AdsManagerTest, EachShowKeepsItsOwnContinuationAndReward) {
  AdsManager manager(startupSettings());
  int first = 0, second = 0;
  manager.show("interstitial", "startgame", [&] { ++first; }, 7);
  EXPECT_EQ(manager.pReward, 7);
  manager.show("interstitial", "startgame", [&] { ++second; });
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(manager.pReward, AdsManager::kDefaultShowReward);
  ASSERT_TRUE(manager.pCallback);
  manager.pCallback();
  EXPECT_EQ(second, 2);
  EXPECT_EQ(first, 1);

  // No continuation: nothing runs and none is kept.
  manager.show();
  EXPECT_FALSE(manager.pCallback);
  EXPECT_EQ(manager.pReward, AdsManager::kDefaultShowReward);
}

TEST_F(AdsManagerTest, TakesTheStartUpValuesAndItsOwnDefaultsForMissingOnes) {
  struct Case {
    const char* name;
    AdsManager::Settings settings;
    double gap, videoReward, prob;
  };
  for (const Case& c : {Case{"start-up", startupSettings(), 120000, 500, 10},
                        Case{"empty record", AdsManager::Settings{}, 60, 15, 0}}) {
    SCOPED_TRACE(c.name);
    lines.clear();
    AdsManager manager(c.settings);
    EXPECT_TRUE(logged("[ADS MANAGER] New"));
    EXPECT_EQ(manager.pFirstAdGap, c.gap);
    EXPECT_EQ(manager.pTimeGap, c.gap);
    EXPECT_EQ(manager.pVideoReward, c.videoReward);
    EXPECT_EQ(manager.pCrossPromotionProb, c.prob);
    EXPECT_EQ(manager.pReward, 15);
    EXPECT_FALSE(manager.pCallback);
    EXPECT_FALSE(manager.pTimesUp);
    runtime->advance(c.gap - 40);
    EXPECT_FALSE(manager.pTimesUp);
    runtime->advance(80);
    EXPECT_TRUE(manager.pTimesUp);
  }
}

// The keys are settings of start-up only: the manager neither reads nor logs them.
TEST_F(AdsManagerTest, NeverLogsTheAdServiceKeys) {
  AdsSettings s;
  s.adMediationKeys = AdMediationKeys{"0123456789abcdef0123456789abcdef0123456789abcdef",
                                      "fedcba9876543210fedcba9876543210fedcba9876543210"};
  {
    AdsManager manager(AdsManager::settingsFrom(s));
    manager.show("interstitial", "startgame", [] {});
    manager.restartTimer();
  }
  for (const auto& l : lines) {
    EXPECT_EQ(l.find("0123456789abcdef"), std::string::npos) << l;
    EXPECT_EQ(l.find("fedcba9876543210"), std::string::npos) << l;
  }
}

TEST_F(AdsManagerTest, RestartTimerKeepsOneGapTimerAndTheManagerCancelsItAtTheEnd) {
  const int before = runtime->timers().count();
  {
    AdsManager manager(AdsManager::Settings{});
    runtime->advance(100);
    ASSERT_TRUE(manager.pTimesUp);
    EXPECT_EQ(runtime->timers().count(), before);

    manager.restartTimer();
    manager.restartTimer();
    EXPECT_TRUE(logged("[ADS MANAGER] - RestartTimer()\t60"));
    EXPECT_FALSE(manager.pTimesUp);
    EXPECT_EQ(runtime->timers().count(), before + 1);
    runtime->advance(100);
    EXPECT_TRUE(manager.pTimesUp);

    manager.restartTimer();
    EXPECT_EQ(runtime->timers().count(), before + 1);
  }
  EXPECT_EQ(runtime->timers().count(), before);
}

}  // namespace
}  // namespace app
