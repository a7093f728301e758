// The largest box of fully opaque pixels, which lets a picture with soft or
// shaped edges hide what lies under its middle.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/canvas.h"

namespace engine::test {
namespace {

struct AreaCase {
  const char* name;
  int w, h;
  std::function<bool(int x, int y)> opaque;
  Texture::Area expected;
};

void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.name; }

class OpaqueAreaTest : public ::testing::TestWithParam<AreaCase> {};

TEST_P(OpaqueAreaTest, FindsTheLargestBox) {
  const AreaCase& c = GetParam();
  std::vector<std::uint8_t> rgba(static_cast<size_t>(c.w) * c.h * 4, 200);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) rgba[(static_cast<size_t>(y) * c.w + x) * 4 + 3] = c.opaque(x, y) ? 255 : 254;
  const Texture::Area a = largestOpaqueArea(rgba.data(), c.w, c.h);
  EXPECT_EQ(a.x0, c.expected.x0);
  EXPECT_EQ(a.y0, c.expected.y0);
  EXPECT_EQ(a.x1, c.expected.x1);
  EXPECT_EQ(a.y1, c.expected.y1);
  for (int y = a.y0; y < a.y1; ++y)
    for (int x = a.x0; x < a.x1; ++x) ASSERT_TRUE(c.opaque(x, y)) << x << "," << y;
}

const AreaCase kAreas[] = {
    {"allOpaque", 7, 5, [](int, int) { return true; }, {0, 0, 7, 5}},
    {"nearlyOpaqueIsNot", 6, 6, [](int, int) { return false; }, {}},
    {"frameOfSoftPixels", 10, 8, [](int x, int y) { return x > 0 && y > 0 && x < 9 && y < 7; }, {1, 1, 9, 7}},
    // An L: the tall arm (3 x 10 = 30) beats the foot (10 x 2 = 20).
    {"theLargerArmOfAnL", 10, 10, [](int x, int y) { return x < 3 || y >= 8; }, {0, 0, 3, 10}},
    {"oneOpaqueColumn", 9, 4, [](int x, int) { return x == 6; }, {6, 0, 7, 4}},
    // A disc of radius 8 at the middle of 20 x 20 holds a box of 12 x 12.
    {"insideADisc", 20, 20,
     [](int x, int y) { return std::hypot(x + 0.5f - 10, y + 0.5f - 10) <= 8; }, {4, 4, 16, 16}},
};

INSTANTIATE_TEST_SUITE_P(Pictures, OpaqueAreaTest, ::testing::ValuesIn(kAreas),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OpaqueArea, NoPixelsNoArea) {
  const Texture::Area a = largestOpaqueArea(nullptr, 4, 4);
  EXPECT_EQ(a.x1 - a.x0, 0);
}

}  // namespace
}  // namespace engine::test
