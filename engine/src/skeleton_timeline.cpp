// Sampling of timelines: the key before a time, the curve between two keys.
#include <algorithm>
#include <cmath>

#include "engine/skeleton_data.h"

namespace engine {
namespace {

float cubic(float p1, float p2, float s) {
  const float r = 1 - s;
  return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
}

float cubicSlope(float p1, float p2, float s) {
  const float r = 1 - s;
  return 3 * r * r * p1 + 6 * r * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

// Shortest signed turn from a to b, degrees.
float turn(float a, float b) {
  float d = std::fmod(b - a, 360.f);
  if (d > 180) d -= 360;
  else if (d < -180) d += 360;
  return d;
}

}  // namespace

float bezierEase(float cx1, float cy1, float cx2, float cy2, float x) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  // x(s) rises monotonically for control x in 0..1: Newton steps from the
  // linear guess, kept inside a bracket that bisection narrows.
  float lo = 0, hi = 1, s = x;
  for (int i = 0; i < 8; ++i) {
    const float err = cubic(cx1, cx2, s) - x;
    if (std::fabs(err) < 1e-6f) break;
    if (err > 0) hi = s;
    else lo = s;
    const float slope = cubicSlope(cx1, cx2, s);
    float next = slope > 1e-6f ? s - err / slope : -1;
    if (next <= lo || next >= hi) next = (lo + hi) / 2;
    s = next;
  }
  return cubic(cy1, cy2, s);
}

int Timeline::keyAt(float time) const {
  if (times.empty() || time < times.front()) return -1;
  auto it = std::upper_bound(times.begin(), times.end(), time);
  return static_cast<int>(it - times.begin()) - 1;
}

float Timeline::curvedPercent(int key, float time) const {
  const float t0 = times[key], t1 = times[key + 1];
  const float p = t1 > t0 ? std::clamp((time - t0) / (t1 - t0), 0.f, 1.f) : 1.f;
  switch (curves[key]) {
    case CurveType::Linear: return p;
    case CurveType::Stepped: return 0;
    case CurveType::Bezier: {
      const float* c = &bezier[4 * key];
      return bezierEase(c[0], c[1], c[2], c[3], p);
    }
  }
  return p;
}

float Timeline::sample(float time, int channel) const {
  int k = std::max(keyAt(time), 0);
  const float v0 = values[k * stride + channel];
  if (k + 1 >= keyCount()) return v0;
  const float v1 = values[(k + 1) * stride + channel];
  const float p = curvedPercent(k, time);
  // Rotation keys turn the short way round.
  if (type == TimelineType::Rotate) return v0 + turn(v0, v1) * p;
  return v0 + (v1 - v0) * p;
}

}  // namespace engine
