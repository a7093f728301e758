// The fixture itself: fresh runtimes, captured logs, input helpers, and
// reference images that are written when missing and compared otherwise.
#include <gtest/gtest-spi.h>

#include <filesystem>

#include "engine/display.h"
#include "engine/log.h"
#include "support/harness.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

class HarnessTest : public EngineTest {};

TEST_F(HarnessTest, RuntimeIsFreshWithItsOwnDirectories) {
  EXPECT_EQ(stage().numChildren(), 1);  // only the scenes group
  EXPECT_EQ(runtime().now(), 0);
  EXPECT_TRUE(fs::is_directory(documentsDir()));
  EXPECT_NE(documentsDir(), tempDir());
  advance(100);
  EXPECT_NEAR(runtime().now(), 100, 1e-6);
}

TEST_F(HarnessTest, LogIsCaptured) {
  log("[Test] - Error: one");
  log("[Test] - Error: two");
  EXPECT_EQ(countLogs("[Test]"), 2);
  EXPECT_EQ(logs().back(), "[Test] - Error: two");
}

TEST_F(HarnessTest, TapAndKeyReachListeners) {
  int taps = 0;
  std::vector<std::string> keys;
  auto r = newRect(nullptr, 100, 100, 50, 50);
  r->addEventListener("tap", [&](Event&) { return ++taps, true; });
  runtime().addEventListener("key", [&](Event& e) { return keys.push_back(e.keyName + " " + e.phase), false; });
  tap(100, 100);
  tap(500, 500);
  key("back");
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(keys, (std::vector<std::string>{"back down", "back up"}));
}

TEST_F(HarnessTest, ReferenceIsWrittenWhenMissingThenCompared) {
  newRect(nullptr, 100, 100, 80, 80)->setFillColor(1, 0, 0);
  const std::string ref = tempDir() + "/ref.png";
  EXPECT_TRUE(compareWithReference(ref));
  EXPECT_TRUE(fs::exists(ref));
  EXPECT_TRUE(compareWithReference(ref));
  newRect(nullptr, 600, 300, 600, 400)->setFillColor(1, 1, 1);
  ASSERT_TRUE(render());
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    EXPECT_FALSE(compareWithReference(ref, 2.0));
  }
  EXPECT_EQ(failures.size(), 1);
}

}  // namespace
}  // namespace engine::test
