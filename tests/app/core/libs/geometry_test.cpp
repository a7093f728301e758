#include "core/libs/geometry.h"

#include <gtest/gtest.h>

#include "../core_fixture.h"

namespace app {
namespace {

TEST(Geometry, SideOfLineAndCrossings) {
  EXPECT_EQ(sideOfLine({0, 1}, {0, 0}, {1, 0}), "LEFT");
  EXPECT_EQ(sideOfLine({0, -1}, {0, 0}, {1, 0}), "RIGHT");
  EXPECT_EQ(sideOfLine({2, 0}, {0, 0}, {1, 0}), "RIGHT");  // on the line

  auto x = segmentsCrossing({0, 0}, {10, 10}, {0, 10}, {10, 0});
  ASSERT_TRUE(x);
  EXPECT_FLOAT_EQ(x->x, 5);
  EXPECT_FLOAT_EQ(x->y, 5);
  EXPECT_FALSE(segmentsCrossing({0, 0}, {1, 1}, {5, 0}, {6, -3}));    // apart
  EXPECT_FALSE(segmentsCrossing({0, 0}, {10, 0}, {0, 1}, {10, 1}));   // parallel
}

TEST(Geometry, Polygons) {
  std::vector<float> square{10, 10, 30, 10, 30, 20, 10, 20};
  EXPECT_EQ(centerPolygon(square, 2), (std::vector<float>{-20, -10, 20, -10, 20, 10, -20, 10}));
  const std::vector<float> ten{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9};
  EXPECT_EQ(thinPolygon(ten, 4), (std::vector<float>{0, 0, 2, 2, 4, 4, 6, 6, 8, 8}));  // every 2nd
  EXPECT_EQ(thinPolygon(ten, 3), (std::vector<float>{0, 0, 3, 3, 6, 6, 9, 9}));
  EXPECT_EQ(thinPolygon(ten, 10), ten);
}

class GeometryOnScreen : public testing::CoreFixture {};

TEST_F(GeometryOnScreen, FullWidthLine) {
  auto line = newFullWidthLine(nullptr, {100, 100}, {200, 150});
  ASSERT_TRUE(line);
  ASSERT_EQ(line->points().size(), 2u);
  EXPECT_FLOAT_EQ(line->points()[0].x, 0);
  EXPECT_FLOAT_EQ(line->points()[0].y, 50);
  EXPECT_FLOAT_EQ(line->points()[1].x, runtime->content().width);
  EXPECT_FLOAT_EQ(line->points()[1].y, 50 + runtime->content().width / 2);
  EXPECT_EQ(line->strokeWidth, 2);
  EXPECT_EQ(line->color, (engine::Color{1, 1, 1, 1}));
  auto red = newFullWidthLine(nullptr, {5, 0}, {5, 9}, {engine::Color{1, 0, 0, 1}, 4.f});
  EXPECT_FLOAT_EQ(red->points()[1].y, runtime->content().height);
  EXPECT_EQ(red->strokeWidth, 4);
}

}  // namespace
}  // namespace app
