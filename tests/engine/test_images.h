#pragma once
// Small pictures made in code for the drawing tests, written as PNG files.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/resources.h"
#include "support/harness.h"

namespace engine::test {

// Writes a w x h PNG whose pixel (x, y) is f(x, y); returns the path.
template <class F>
std::string writeImage(const std::string& path, int w, int h, F f) {
  std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Pixel p = f(x, y);
      std::uint8_t* q = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      q[0] = static_cast<std::uint8_t>(p.r);
      q[1] = static_cast<std::uint8_t>(p.g);
      q[2] = static_cast<std::uint8_t>(p.b);
      q[3] = static_cast<std::uint8_t>(p.a);
    }
  EXPECT_TRUE(savePng(path, w, h, rgba.data())) << path;
  return path;
}

inline Pixel grey(int v, int a = 255) { return {v, v, v, a}; }

// A white disc of radius r in the middle of a black size x size square.
inline std::string writeDiscMask(const std::string& path, int size, float r) {
  return writeImage(path, size, size, [&](int x, int y) {
    const float dx = x + 0.5f - size / 2.f, dy = y + 0.5f - size / 2.f;
    return grey(dx * dx + dy * dy <= r * r ? 255 : 0);
  });
}

}  // namespace engine::test
