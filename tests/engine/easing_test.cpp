#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/easing.h"

using namespace engine;

namespace {

struct Curve {
  const char* name;
  EasingFn fn;
  float mid;  // value at t = 0.5
  bool monotonic;
  bool overshoots;  // leaves 0..1 somewhere
};

const Curve kCurves[] = {
    {"linear", easing::linear, 0.5f, true, false},
    {"inQuad", easing::inQuad, 0.25f, true, false},
    {"outQuad", easing::outQuad, 0.75f, true, false},
    {"inOutQuad", easing::inOutQuad, 0.5f, true, false},
    {"outInQuad", easing::outInQuad, 0.5f, true, false},
    {"inCubic", easing::inCubic, 0.125f, true, false},
    {"outCubic", easing::outCubic, 0.875f, true, false},
    {"inOutCubic", easing::inOutCubic, 0.5f, true, false},
    {"outInCubic", easing::outInCubic, 0.5f, true, false},
    {"inQuart", easing::inQuart, 0.0625f, true, false},
    {"outQuart", easing::outQuart, 0.9375f, true, false},
    {"inOutQuart", easing::inOutQuart, 0.5f, true, false},
    {"outInQuart", easing::outInQuart, 0.5f, true, false},
    {"inQuint", easing::inQuint, 0.03125f, true, false},
    {"outQuint", easing::outQuint, 0.96875f, true, false},
    {"inOutQuint", easing::inOutQuint, 0.5f, true, false},
    {"outInQuint", easing::outInQuint, 0.5f, true, false},
    {"inSine", easing::inSine, 0.29289f, true, false},
    {"outSine", easing::outSine, 0.70711f, true, false},
    {"inOutSine", easing::inOutSine, 0.5f, true, false},
    {"outInSine", easing::outInSine, 0.5f, true, false},
    {"inExpo", easing::inExpo, 0.03125f, true, false},
    {"outExpo", easing::outExpo, 0.96875f, true, false},
    {"inOutExpo", easing::inOutExpo, 0.5f, true, false},
    {"outInExpo", easing::outInExpo, 0.5f, true, false},
    {"inCirc", easing::inCirc, 0.13397f, true, false},
    {"outCirc", easing::outCirc, 0.86603f, true, false},
    {"inOutCirc", easing::inOutCirc, 0.5f, true, false},
    {"outInCirc", easing::outInCirc, 0.5f, true, false},
    {"inBack", easing::inBack, -0.0876975f, false, true},
    {"outBack", easing::outBack, 1.0876975f, false, true},
    {"inOutBack", easing::inOutBack, 0.5f, false, true},
    {"outInBack", easing::outInBack, 0.5f, false, false},  // swings about the middle
    {"inElastic", easing::inElastic, -0.015625f, false, true},
    {"outElastic", easing::outElastic, 1.015625f, false, true},
    {"inOutElastic", easing::inOutElastic, 0.5f, false, true},
    {"outInElastic", easing::outInElastic, 0.5f, false, false},
    {"inBounce", easing::inBounce, 0.234375f, false, false},
    {"outBounce", easing::outBounce, 0.765625f, false, false},
    {"inOutBounce", easing::inOutBounce, 0.5f, false, false},
    {"outInBounce", easing::outInBounce, 0.5f, false, false},
};

}  // namespace

TEST(EasingTest, CurvesKeepEndPointsMidpointsAndShape) {
  for (const Curve& c : kCurves) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.fn(0), 0.0f);
    EXPECT_EQ(c.fn(1), 1.0f);
    EXPECT_NEAR(c.fn(0.5f), c.mid, 1e-4);
    float lo = 0, hi = 1, prev = 0, maxStep = 0;
    bool monotonic = true;
    for (int i = 1; i <= 1000; ++i) {
      const float v = c.fn(i / 1000.0f);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      if (v < prev - 1e-6f) monotonic = false;
      maxStep = std::max(maxStep, std::abs(v - prev));
      prev = v;
    }
    EXPECT_EQ(monotonic, c.monotonic);
    EXPECT_EQ(lo < -1e-3f || hi > 1 + 1e-3f, c.overshoots) << lo << " .. " << hi;
    // No jump anywhere, the joint of the two halves included.
    EXPECT_LT(maxStep, 0.05f);
  }
}

TEST(EasingTest, BackOvershootsByTheStandardAmount) {
  float lowest = 0, highest = 1;
  for (int i = 0; i <= 10000; ++i) {
    lowest = std::min(lowest, easing::inBack(i / 10000.0f));
    highest = std::max(highest, easing::outBack(i / 10000.0f));
  }
  // The 1.70158 constant gives a 10 % swing.
  EXPECT_NEAR(lowest, -0.1f, 1e-3);
  EXPECT_NEAR(highest, 1.1f, 1e-3);
}

TEST(EasingTest, ContinuousLoopGoesThereAndBackSymmetrically) {
  EXPECT_EQ(easing::continuousLoop(0), 0.0f);
  EXPECT_EQ(easing::continuousLoop(0.5f), 1.0f);
  EXPECT_EQ(easing::continuousLoop(1), 0.0f);
  for (float t : {0.1f, 0.25f, 0.4f})
    EXPECT_NEAR(easing::continuousLoop(t), easing::continuousLoop(1 - t), 1e-5) << t;
  EXPECT_LT(easing::continuousLoop(0.25f), easing::continuousLoop(0.4f));
}

TEST(EasingTest, NamesMapToCurves) {
  for (const Curve& c : kCurves) {
    EXPECT_EQ(easingByName(c.name), c.fn) << c.name;
    EXPECT_EQ(easingByName(std::string("easing.") + c.name), c.fn) << c.name;
  }
  const struct {
    const char* name;
    EasingFn fn;
  } cases[] = {
      {"continuousLoop", easing::continuousLoop},
      {"easing.continuousLoop", easing::continuousLoop},
      {"inoutsine", easing::inOutSine},
      {"OUTINBOUNCE", easing::outInBounce},
      // The names of layout presets; the plain family is quadratic.
      {"easeIn", easing::inQuad},
      {"easeOut", easing::outQuad},
      {"easeInOut", easing::inOutQuad},
      {"easeOutIn", easing::outInQuad},
      {"easeInBack", easing::inBack},
      {"easeOutBack", easing::outBack},
      {"easeInOutBack", easing::inOutBack},
      {"easeOutInBack", easing::outInBack},
      {"easeInElastic", easing::inElastic},
      {"easeOutElastic", easing::outElastic},
      {"easeInOutElastic", easing::inOutElastic},
      {"easeOutInElastic", easing::outInElastic},
      {"easeInBounce", easing::inBounce},
      {"easeOutBounce", easing::outBounce},
      {"easeInOutBounce", easing::inOutBounce},
      {"easeOutInBounce", easing::outInBounce},
      {"easing.easeInBack", easing::inBack},
      {"", nullptr},
      {"nil", nullptr},
      {"bogus", nullptr},
      {"easing.", nullptr},
      {"ease", nullptr},
      {"easeSideways", nullptr},
      {"in", nullptr},
      {"inQuadx", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(easingByName(c.name), c.fn) << '"' << c.name << '"';
}
