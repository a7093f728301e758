#include "engine/easing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace engine {
namespace easing {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;       // about 10 % overshoot
constexpr double kBackInOut = kBack * 1.525;
constexpr double kElasticPeriod = 0.3;
constexpr double kElasticInOutPeriod = 0.45;  // each half is squeezed; a longer period keeps the swing count

float f(double v) { return static_cast<float>(v); }

// Both halves of the in-then-out and out-then-in forms from the plain curves.
template <class In, class Out>
float inOut(float t, In in, Out out) {
  return t < 0.5f ? in(2 * t) / 2 : 0.5f + out(2 * t - 1) / 2;
}

double elasticIn(double t, double period) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const double s = period / 4;  // amplitude 1
  return -std::pow(2.0, 10 * (t - 1)) * std::sin((t - 1 - s) * 2 * kPi / period);
}

double elasticOut(double t, double period) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const double s = period / 4;
  return std::pow(2.0, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

}  // namespace

float linear(float t) { return t; }

float inQuad(float t) { return t * t; }
float outQuad(float t) { return 1 - (1 - t) * (1 - t); }
float inOutQuad(float t) { return inOut(t, inQuad, outQuad); }
float outInQuad(float t) { return inOut(t, outQuad, inQuad); }

float inCubic(float t) { return t * t * t; }
float outCubic(float t) { return 1 - inCubic(1 - t); }
float inOutCubic(float t) { return inOut(t, inCubic, outCubic); }
float outInCubic(float t) { return inOut(t, outCubic, inCubic); }

float inQuart(float t) { return t * t * t * t; }
float outQuart(float t) { return 1 - inQuart(1 - t); }
float inOutQuart(float t) { return inOut(t, inQuart, outQuart); }
float outInQuart(float t) { return inOut(t, outQuart, inQuart); }

float inQuint(float t) { return t * t * t * t * t; }
float outQuint(float t) { return 1 - inQuint(1 - t); }
float inOutQuint(float t) { return inOut(t, inQuint, outQuint); }
float outInQuint(float t) { return inOut(t, outQuint, inQuint); }

float inSine(float t) { return t >= 1 ? 1 : f(1 - std::cos(t * kPi / 2)); }
float outSine(float t) { return t >= 1 ? 1 : f(std::sin(t * kPi / 2)); }
float inOutSine(float t) { return t >= 1 ? 1 : f((1 - std::cos(kPi * t)) / 2); }
float outInSine(float t) { return inOut(t, outSine, inSine); }

float inExpo(float t) { return t <= 0 ? 0 : f(std::pow(2.0, 10.0 * (t - 1))); }
float outExpo(float t) { return t >= 1 ? 1 : f(1 - std::pow(2.0, -10.0 * t)); }
float inOutExpo(float t) { return inOut(t, inExpo, outExpo); }
float outInExpo(float t) { return inOut(t, outExpo, inExpo); }

float inCirc(float t) { return f(1 - std::sqrt(std::max(0.0, 1.0 - double(t) * t))); }
float outCirc(float t) { return f(std::sqrt(std::max(0.0, 1.0 - double(t - 1) * (t - 1)))); }
float inOutCirc(float t) { return inOut(t, inCirc, outCirc); }
float outInCirc(float t) { return inOut(t, outCirc, inCirc); }

float inBack(float t) { return f(t * t * ((kBack + 1) * t - kBack)); }
float outBack(float t) { return 1 - inBack(1 - t); }
float inOutBack(float t) {
  auto in = [](float x) { return f(x * x * ((kBackInOut + 1) * x - kBackInOut)); };
  return inOut(t, in, [in](float x) { return 1 - in(1 - x); });
}
float outInBack(float t) { return inOut(t, outBack, inBack); }

float inElastic(float t) { return f(elasticIn(t, kElasticPeriod)); }
float outElastic(float t) { return f(elasticOut(t, kElasticPeriod)); }
float inOutElastic(float t) {
  auto in = [](float x) { return f(elasticIn(x, kElasticInOutPeriod)); };
  auto out = [](float x) { return f(elasticOut(x, kElasticInOutPeriod)); };
  return inOut(t, in, out);
}
float outInElastic(float t) { return inOut(t, outElastic, inElastic); }

float outBounce(float t) {
  constexpr double n = 7.5625, d = 2.75;
  double x = t;
  if (x < 1 / d) return f(n * x * x);
  if (x < 2 / d) {
    x -= 1.5 / d;
    return f(n * x * x + 0.75);
  }
  if (x < 2.5 / d) {
    x -= 2.25 / d;
    return f(n * x * x + 0.9375);
  }
  x -= 2.625 / d;
  return f(n * x * x + 0.984375);
}
float inBounce(float t) { return 1 - outBounce(1 - t); }
float inOutBounce(float t) { return inOut(t, inBounce, outBounce); }
float outInBounce(float t) { return inOut(t, outBounce, inBounce); }

// Sine-shaped there and back: eases out of both ends and turns smoothly at
// the top, which suits bobbing and pulsing loops.
float continuousLoop(float t) {
  if (t <= 0 || t >= 1) return 0;
  return f((1 - std::cos(2 * kPi * t)) / 2);
}

}  // namespace easing

namespace {

struct Named {
  std::string_view name;
  EasingFn fn;
};

constexpr Named kCurves[] = {
    {"linear", easing::linear},
    {"inQuad", easing::inQuad},         {"outQuad", easing::outQuad},
    {"inOutQuad", easing::inOutQuad},   {"outInQuad", easing::outInQuad},
    {"inCubic", easing::inCubic},       {"outCubic", easing::outCubic},
    {"inOutCubic", easing::inOutCubic}, {"outInCubic", easing::outInCubic},
    {"inQuart", easing::inQuart},       {"outQuart", easing::outQuart},
    {"inOutQuart", easing::inOutQuart}, {"outInQuart", easing::outInQuart},
    {"inQuint", easing::inQuint},       {"outQuint", easing::outQuint},
    {"inOutQuint", easing::inOutQuint}, {"outInQuint", easing::outInQuint},
    {"inSine", easing::inSine},         {"outSine", easing::outSine},
    {"inOutSine", easing::inOutSine},   {"outInSine", easing::outInSine},
    {"inExpo", easing::inExpo},         {"outExpo", easing::outExpo},
    {"inOutExpo", easing::inOutExpo},   {"outInExpo", easing::outInExpo},
    {"inCirc", easing::inCirc},         {"outCirc", easing::outCirc},
    {"inOutCirc", easing::inOutCirc},   {"outInCirc", easing::outInCirc},
    {"inBack", easing::inBack},         {"outBack", easing::outBack},
    {"inOutBack", easing::inOutBack},   {"outInBack", easing::outInBack},
    {"inElastic", easing::inElastic},   {"outElastic", easing::outElastic},
    {"inOutElastic", easing::inOutElastic}, {"outInElastic", easing::outInElastic},
    {"inBounce", easing::inBounce},     {"outBounce", easing::outBounce},
    {"inOutBounce", easing::inOutBounce}, {"outInBounce", easing::outInBounce},
    {"continuousLoop", easing::continuousLoop},
};

// The bare directions of the "easeIn"-style names: the plain family is quadratic.
constexpr Named kPlain[] = {
    {"in", easing::inQuad},
    {"out", easing::outQuad},
    {"inOut", easing::inOutQuad},
    {"outIn", easing::outInQuad},
};

bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && sameText(s.substr(0, prefix.size()), prefix);
}

template <size_t N>
EasingFn find(const Named (&table)[N], std::string_view name) {
  for (const Named& n : table)
    if (sameText(n.name, name)) return n.fn;
  return nullptr;
}

}  // namespace

EasingFn easingByName(std::string_view name) {
  if (startsWith(name, "easing.")) name.remove_prefix(7);
  if (EasingFn fn = find(kCurves, name)) return fn;
  // Layout files write "easeInBack", "easeOutIn" and the like.
  if (startsWith(name, "ease") && name.size() > 4) {
    name.remove_prefix(4);
    if (EasingFn fn = find(kCurves, name)) return fn;
    return find(kPlain, name);
  }
  return nullptr;
}

}  // namespace engine
