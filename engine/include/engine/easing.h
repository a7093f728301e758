#pragma once
// Easing curves: progress 0..1 in, eased progress out (may overshoot for
// back and elastic). The classic curves: back overshoots with 1.70158,
// elastic swings with period 0.3 and amplitude 1 (0.45 for inOut); the outIn
// forms run the out curve over the first half and the in curve over the
// second. "continuousLoop" goes there and back on a sine: 0 -> 1 at the
// half -> 0, symmetric about the half.
#include <string_view>

namespace engine {

using EasingFn = float (*)(float t);

namespace easing {
float linear(float t);
float inQuad(float t);
float outQuad(float t);
float inOutQuad(float t);
float outInQuad(float t);
float inCubic(float t);
float outCubic(float t);
float inOutCubic(float t);
float outInCubic(float t);
float inQuart(float t);
float outQuart(float t);
float inOutQuart(float t);
float outInQuart(float t);
float inQuint(float t);
float outQuint(float t);
float inOutQuint(float t);
float outInQuint(float t);
float inSine(float t);
float outSine(float t);
float inOutSine(float t);
float outInSine(float t);
float inExpo(float t);
float outExpo(float t);
float inOutExpo(float t);
float outInExpo(float t);
float inCirc(float t);
float outCirc(float t);
float inOutCirc(float t);
float outInCirc(float t);
float inBack(float t);
float outBack(float t);
float inOutBack(float t);
float outInBack(float t);
float inElastic(float t);
float outElastic(float t);
float inOutElastic(float t);
float outInElastic(float t);
float inBounce(float t);
float outBounce(float t);
float inOutBounce(float t);
float outInBounce(float t);
float continuousLoop(float t);
}  // namespace easing

// By name: "linear", "inQuad", "outInBounce", "continuousLoop"...; also
// accepts the "easing." prefix, any letter case ("inoutsine") and the
// "easeInBack" forms of layout files, where the plain "easeIn", "easeOut",
// "easeInOut" and "easeOutIn" are the quadratic curves. Unknown names give
// nullptr.
EasingFn easingByName(std::string_view name);

}  // namespace engine
