#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/timers.h"

using namespace engine;

namespace {

class TimersTest : public ::testing::Test {
 protected:
  Runtime runtime{RuntimeOptions{}};
  Timers& timers() { return runtime.timers(); }
  void frames(int n) { runtime.advance(n * kFrameMs); }
  int frame() const { return static_cast<int>(runtime.clock().frame()); }
};

}  // namespace

TEST_F(TimersTest, FiresOnTheFrameItsDelayEnds) {
  struct Case {
    double delay;
    int iterations;
    std::vector<int> fireFrames;  // within the first 10 frames
  };
  const Case cases[] = {
      {100, 1, {3}},
      {1, 1, {1}},  // below a frame: the next frame
      {0, 1, {1}},
      {100, 3, {3, 6, 9}},
      {50, 4, {2, 3, 5, 6}},  // due at 50, 100, 150, 200
      {10, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},  // once per frame, no burst
      {10, -1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {400, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("delay " + std::to_string(c.delay) + " iterations " + std::to_string(c.iterations));
    timers().cancelAll();
    std::vector<int> fired, counts, expectedCounts;
    const int start = frame();
    timers().performWithDelay(c.delay, [&](const TimerEvent& e) {
      fired.push_back(frame() - start);
      counts.push_back(e.count);
    }, c.iterations);
    frames(10);
    EXPECT_EQ(fired, c.fireFrames);
    for (size_t i = 1; i <= c.fireFrames.size(); ++i) expectedCounts.push_back(static_cast<int>(i));
    EXPECT_EQ(counts, expectedCounts);
    const bool finite = c.iterations > 0 && static_cast<int>(c.fireFrames.size()) == c.iterations;
    EXPECT_EQ(timers().count(), finite ? 0 : 1);
  }
}

TEST_F(TimersTest, SameFrameFiresInDueThenCreationOrder) {
  std::string order;
  auto add = [&](double delay, char name) {
    timers().performWithDelay(delay, [&order, name](const TimerEvent&) { order += name; });
  };
  add(30, 'a');
  add(10, 'b');
  add(20, 'c');
  add(10, 'd');
  frames(1);
  EXPECT_EQ(order, "bdca");
}

TEST_F(TimersTest, CancelStopsItAndReportsWhetherItWasPending) {
  int once = 0, repeat = 0;
  TimerHandle a = timers().performWithDelay(100, [&](const TimerEvent&) { ++once; });
  TimerHandle b = timers().performWithDelay(40, [&](const TimerEvent&) { ++repeat; }, 0);
  EXPECT_TRUE(timers().isActive(a));
  EXPECT_TRUE(timers().cancel(a));
  EXPECT_FALSE(timers().cancel(a));
  EXPECT_FALSE(timers().isActive(a));
  frames(6);  // b fires at 66, 100, 133, 166, 200
  EXPECT_TRUE(timers().cancel(b));
  frames(10);
  EXPECT_EQ(once, 0);
  EXPECT_EQ(repeat, 5);
  EXPECT_EQ(timers().count(), 0);
  EXPECT_FALSE(timers().cancel(TimerHandle{}));
}

TEST_F(TimersTest, PauseKeepsTheRemainingTime) {
  std::vector<int> fired;
  TimerHandle h = timers().performWithDelay(200, [&](const TimerEvent&) { fired.push_back(frame()); });
  frames(3);  // 100 ms left
  EXPECT_TRUE(timers().pause(h));
  EXPECT_FALSE(timers().pause(h));
  frames(30);
  EXPECT_TRUE(fired.empty());
  EXPECT_TRUE(timers().isActive(h));
  EXPECT_EQ(timers().count(), 1);
  EXPECT_TRUE(timers().resume(h));  // at frame 33
  EXPECT_FALSE(timers().resume(h));
  frames(2);
  EXPECT_TRUE(fired.empty());
  frames(1);
  EXPECT_EQ(fired, std::vector<int>{36});
  EXPECT_FALSE(timers().pause(h));
}

TEST_F(TimersTest, TimerOfAGoneOwnerNeverFires) {
  int fired = 0;
  auto count = [&](const TimerEvent&) { ++fired; };
  Ref<Rect> rect = newRect(nullptr, 0, 0, 10, 10);
  auto token = std::make_shared<int>(0);
  TimerHandle byRect = timers().performWithDelay(100, count, 1, rect);
  TimerHandle byToken = timers().performWithDelay(100, count, 0, token);
  rect->removeSelf();
  token.reset();
  EXPECT_FALSE(timers().isActive(byRect));
  EXPECT_FALSE(timers().isActive(byToken));
  EXPECT_EQ(timers().count(), 0);
  frames(10);
  EXPECT_EQ(fired, 0);

  // An owner that an earlier timer of the same frame removes.
  Ref<Rect> other = newRect(nullptr, 0, 0, 10, 10);
  timers().performWithDelay(10, [&](const TimerEvent&) { other->removeSelf(); });
  timers().performWithDelay(10, count, 1, other);
  frames(1);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(timers().count(), 0);
}

TEST_F(TimersTest, CallbacksMayCancelAndCreateTimers) {
  std::string order;
  TimerHandle self, victim;
  // Cancels itself on its second firing.
  self = timers().performWithDelay(10, [&](const TimerEvent& e) {
    order += 's';
    if (e.count == 2) {
      EXPECT_TRUE(timers().cancel(self));
    }
  }, 0);
  // Cancels a timer due in the same frame after it, and starts one.
  timers().performWithDelay(20, [&](const TimerEvent&) {
    order += 'k';
    EXPECT_TRUE(timers().cancel(victim));
    timers().performWithDelay(0, [&](const TimerEvent&) { order += 'n'; });
  });
  victim = timers().performWithDelay(30, [&](const TimerEvent&) { order += 'v'; });
  frames(1);
  EXPECT_EQ(order, "sk");  // the new timer waits for the next frame
  frames(1);
  EXPECT_EQ(order, "skns");  // n was due first
  frames(3);
  EXPECT_EQ(order, "skns");
  EXPECT_EQ(timers().count(), 0);
}

TEST_F(TimersTest, CancelAllFromACallbackStopsTheRestOfTheFrame) {
  int fired = 0;
  timers().performWithDelay(10, [&](const TimerEvent&) {
    ++fired;
    timers().cancelAll();
    timers().performWithDelay(10, [&](const TimerEvent&) { fired += 100; });
  }, 0);
  timers().performWithDelay(20, [&](const TimerEvent&) { fired += 10; });
  frames(1);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(timers().count(), 1);  // the one made after cancelAll
  frames(1);
  EXPECT_EQ(fired, 101);
}

TEST_F(TimersTest, ATimerWithoutAFunctionIsRefusedWithALogLine) {
  std::vector<std::string> lines;
  setLogSink([&](const std::string& l) { lines.push_back(l); });
  TimerHandle h = timers().performWithDelay(10, nullptr);
  setLogSink(stderrLogSink());
  EXPECT_FALSE(h);
  EXPECT_EQ(timers().count(), 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "[Timers] - Error: performWithDelay without a function");
}
