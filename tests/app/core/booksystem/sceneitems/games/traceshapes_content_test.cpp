// The shipped shapes and their generated masks agree: every point, and the
// middle of every segment, lies on the mask's light band, so a child who
// follows the points never leaves it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources.h"

namespace app {
namespace {

TEST(TraceShapesContent, PointsLieOnTheirMasks) {
  const std::filesystem::path folder = std::filesystem::path(NF_TEST_CONTENT) / "books/quibb/trace/shapes";
  int shapes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++shapes;
    std::ifstream in(entry.path());
    const nlohmann::json shape = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(engine::loadImageFile((folder / shape.at("mask").get<std::string>()).string(), w, h, rgba));
    auto light = [&](double x, double y) {
      // The mask is centred on the box and one pixel per design unit.
      const int px = static_cast<int>(x + w / 2.0), py = static_cast<int>(y + h / 2.0);
      if (px < 0 || py < 0 || px >= w || py >= h) return false;
      const std::uint8_t* p = &rgba[static_cast<size_t>((py * w + px) * 4)];
      return (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255 * (p[3] / 255.0) > 0.5;
    };
    const auto& paths = shape.at("paths");
    ASSERT_FALSE(paths.empty());
    EXPECT_GE(paths[0].size(), 2u);
    for (const auto& path : paths)
      for (size_t i = 0; i < path.size(); ++i) {
        const double x = path[i].at("x"), y = path[i].at("y");
        EXPECT_TRUE(light(x, y)) << "point " << x << "," << y;
        if (i + 1 < path.size()) {
          const double mx = (x + path[i + 1].at("x").get<double>()) / 2, my = (y + path[i + 1].at("y").get<double>()) / 2;
          EXPECT_TRUE(light(mx, my)) << "middle " << mx << "," << my;
        }
      }
  }
  EXPECT_EQ(shapes, 5);
}

}  // namespace
}  // namespace app
