#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/loop.h"
#include "engine/platform.h"
#include "engine/runtime.h"
#include "engine/script.h"

namespace {

class NullCanvas : public engine::Canvas {
 public:
  engine::Texture* texture(const engine::ImageSource&) override { return nullptr; }
  engine::Texture* texture(const engine::TextLayout&) override { return nullptr; }
  void drawTriangles(engine::Texture*, const engine::Vertex*, int, const int*, int, engine::BlendMode) override {}
};

// A platform on a simulated clock: waiting moves time on (up to the next
// injected event), drawing costs `renderCost`.
class FakePlatform : public engine::Platform {
 public:
  int width() const override { return 1334; }
  int height() const override { return 750; }
  engine::Canvas& canvas() override { return canvas_; }
  void render(engine::Runtime& rt) override {
    rt.draw(canvas_);
    renders.push_back(rt.clock().frame());
    now_ += renderCost;
  }
  bool saveScreenshot(const std::string& path) override {
    shots.push_back(path);
    return path.find("bad") == std::string::npos;
  }
  bool pollEvents(engine::Runtime& rt) override {
    ++polls;
    while (!events.empty() && events.begin()->first <= now_) {
      auto fn = events.begin()->second;
      events.erase(events.begin());
      fn(rt);
    }
    return now_ < closeAt;
  }
  void waitEvents(double ms) override {
    waits.push_back(ms);
    double until = now_ + ms;
    if (!events.empty()) until = std::min(until, std::max(now_, events.begin()->first));
    now_ = until;
  }
  double ticks() const override { return now_; }

  double renderCost = 0;
  double closeAt = 1e18;
  std::multimap<double, std::function<void(engine::Runtime&)>> events;
  std::vector<std::uint64_t> renders;  // frame number at each draw
  std::vector<double> waits;
  std::vector<std::string> shots;
  int polls = 0;

 private:
  NullCanvas canvas_;
  double now_ = 0;
};

class LoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RuntimeOptions o;
    o.documentsDir = (std::filesystem::temp_directory_path() / "nf_loop_test").string();
    rt = std::make_unique<engine::Runtime>(o);
    rt->onFrameEnd = [this] { frameTimes.push_back(rt->now()); };
  }
  void animate() {
    rt->addEventListener("enterFrame", [](engine::Event&) { return false; });
  }

  std::unique_ptr<engine::Runtime> rt;
  FakePlatform platform;
  std::vector<double> frameTimes;
};

TEST_F(LoopTest, WindowRunsThirtyFramesASecondWhileSomethingAnimates) {
  animate();
  platform.closeAt = 1000;
  engine::runLoop(*rt, &platform, {});
  EXPECT_NEAR(static_cast<double>(frameTimes.size()), 30, 1);
  for (size_t i = 1; i < frameTimes.size(); ++i) EXPECT_NEAR(frameTimes[i] - frameTimes[i - 1], engine::kFrameMs, 1e-6);
  for (double w : platform.waits) EXPECT_LE(w, engine::kFrameMs + 1e-6);
}

TEST_F(LoopTest, StillScreenSleepsLongAndDrawsOnce) {
  platform.closeAt = 10000;
  engine::LoopOptions o;
  o.idleWaitMs = 1000;
  engine::runLoop(*rt, &platform, o);
  EXPECT_EQ(platform.renders.size(), 1u);
  EXPECT_LE(platform.waits.size(), 11u);
  EXPECT_LE(frameTimes.size(), 12u);
}

TEST_F(LoopTest, InputWakesAnIdleLoopWithAFreshClock) {
  platform.closeAt = 10000;
  double seenAt = -1;
  auto pad = engine::newRect(nullptr, 667, 375, 1334, 750);
  pad->addEventListener("touch", [&](engine::Event&) {
    seenAt = rt->now();
    return true;
  });
  platform.events.emplace(5003, [](engine::Runtime& r) { r.input().touch(1, "began", 100, 100); });
  engine::LoopOptions o;
  o.idleWaitMs = 1e9;  // only input may wake it
  engine::runLoop(*rt, &platform, o);
  EXPECT_NEAR(seenAt, 5003, 1);
  EXPECT_EQ(platform.renders.size(), 2u);  // the first frame and the one after the touch
}

TEST_F(LoopTest, LateFramesCatchUpAtMostTwoFramesAndDropTheRest) {
  animate();
  platform.renderCost = 200;  // six frames late after every draw
  platform.closeAt = 2000;
  engine::runLoop(*rt, &platform, {});
  // Between two draws: at most the due frame and two catch-up frames.
  for (size_t i = 1; i < platform.renders.size(); ++i) EXPECT_LE(platform.renders[i] - platform.renders[i - 1], 3u);
  EXPECT_LT(frameTimes.size(), 40u);
  EXPECT_GT(frameTimes.size(), 15u);
}

TEST_F(LoopTest, WindowStopsOnQuitRequestAndOnQuitAfter) {
  animate();
  platform.events.emplace(500, [](engine::Runtime& r) { r.requestQuit(); });
  engine::runLoop(*rt, &platform, {});
  EXPECT_NEAR(rt->now(), 500, engine::kFrameMs + 1);

  FakePlatform other;
  engine::LoopOptions o;
  o.quitAfterMs = 1200;  // even while idle
  rt = nullptr;
  engine::RuntimeOptions ro;
  ro.documentsDir = (std::filesystem::temp_directory_path() / "nf_loop_test").string();
  engine::Runtime second(ro);
  engine::runLoop(second, &other, o);
  EXPECT_NEAR(other.ticks(), 1200, engine::kFrameMs + 1);
}

TEST_F(LoopTest, HeadlessRunsVirtualFramesUntilQuitAfterAndDrawsTheLast) {
  engine::LoopOptions o;
  o.virtualTime = true;
  o.quitAfterMs = 3000;
  o.screenshot = "last.png";
  auto r = engine::runLoop(*rt, &platform, o);
  EXPECT_EQ(r.frames, 90);
  EXPECT_NEAR(rt->now(), 3000, 1e-6);
  EXPECT_TRUE(platform.waits.empty());
  ASSERT_EQ(platform.renders.size(), 1u);
  EXPECT_EQ(platform.renders[0], 90u);
  EXPECT_EQ(platform.shots, std::vector<std::string>{"last.png"});
  EXPECT_TRUE(r.screenshotsOk);
}

TEST_F(LoopTest, HeadlessQuitAfterZeroRunsOneFrame) {
  engine::LoopOptions o;
  o.virtualTime = true;
  o.quitAfterMs = 0;
  auto r = engine::runLoop(*rt, &platform, o);
  EXPECT_EQ(r.frames, 1);
  EXPECT_EQ(r.draws, 1);
}

TEST_F(LoopTest, HeadlessScriptEndsTheRunAndTakesItsScreenshots) {
  engine::ScriptPlayer script(engine::Script::parse("wait 200\nscreenshot a.png\nwait 300\nscreenshot bad.png"));
  engine::LoopOptions o;
  o.virtualTime = true;
  o.script = &script;
  std::vector<std::string> lines;
  engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
  auto r = engine::runLoop(*rt, &platform, o);
  engine::setLogSink(engine::stderrLogSink());
  EXPECT_NEAR(rt->now(), 500, 1e-6);
  ASSERT_EQ(platform.shots.size(), 2u);
  ASSERT_GE(platform.renders.size(), 1u);
  EXPECT_EQ(platform.renders[0], 6u);  // drawn for the first screenshot at 200 ms
  EXPECT_FALSE(r.screenshotsOk);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("bad.png"), std::string::npos);
}

TEST_F(LoopTest, HeadlessDrawEveryFrameDrawsOnlyChangedFrames) {
  engine::ScriptPlayer script(engine::Script::parse("wait 100\ntap 10 10\nwait 100"));
  engine::LoopOptions o;
  o.virtualTime = true;
  o.script = &script;
  o.drawEveryFrame = true;
  engine::runLoop(*rt, &platform, o);
  // The first frame and the frame of the tap.
  EXPECT_EQ(platform.renders, (std::vector<std::uint64_t>{1, 3}));
}

TEST_F(LoopTest, HeadlessWithoutPlatformStillRunsAndReportsTheScreenshot) {
  engine::LoopOptions o;
  o.virtualTime = true;
  o.quitAfterMs = 100;
  o.screenshot = "x.png";
  std::vector<std::string> lines;
  engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
  auto r = engine::runLoop(*rt, nullptr, o);
  engine::setLogSink(engine::stderrLogSink());
  EXPECT_EQ(r.frames, 3);
  EXPECT_FALSE(r.screenshotsOk);
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(LoopTest, AnimatingMeansTimersTransitionsFadesOrEnterFrame) {
  EXPECT_FALSE(engine::isAnimating(*rt));
  auto id = rt->addEventListener("enterFrame", [](engine::Event&) { return false; });
  EXPECT_TRUE(engine::isAnimating(*rt));
  rt->removeEventListener(id);
  EXPECT_FALSE(engine::isAnimating(*rt));
}

}  // namespace
