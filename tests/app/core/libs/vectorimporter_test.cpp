#include "core/libs/vectorimporter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace app {
namespace {

class VectorImporterTest : public engine::test::EngineTest {
 protected:
  std::unique_ptr<VectorDrawing> load(const std::string& text, VectorImporterOptions options = {}) {
    options.parent = &stage();
    auto drawing = newVectorDrawing(options);
    drawing->loadText(text, "test.json");
    return drawing;
  }
};

constexpr const char* kSquare = R"({"line": [100, 50, 300, 50]}, {"line": [300, 50, 300, 150]},
    {"line": [300, 150, 100, 150]}, {"line": [100, 150, 100, 50]})";

std::string shape(const std::string& entries) { return "[" + entries + "]"; }

TEST_F(VectorImporterTest, ShapesAreBuiltAsTheirEntriesSay) {
  enum Kind { kLine, kPolygon, kNone };
  struct Case {
    const char* what;
    std::string text;
    bool autoCenter;
    bool openAsLines;
    Kind kind;  // of the first shape
    size_t points;
    float alpha;
    VectorBounds bounds;
  };
  const std::string square = shape(kSquare);
  const std::string filledSquare = shape(std::string(kSquare) + R"(, {"fill": [255, 0, 0]})");
  const std::string openFilled =
      shape(R"({"line": [0, 0, 100, 0]}, {"line": [100, 0, 100, 100]}, {"fill": [0, 255, 0]})");
  const Case cases[] = {
      {"a filled two-point line", "[" + shape(R"({"line": [0, 0, 10, 0]}, {"fill": [1, 2, 3]})") + "]", false, false,
       kLine, 2, 1, {0, 0, 10, 0}},
      {"a closed filled square", "[" + filledSquare + "]", false, false, kPolygon, 4, 1, {100, 50, 300, 150}},
      {"a closed square without fill", "[" + square + "]", false, false, kLine, 4, 1, {100, 50, 300, 150}},
      {"a bezier with five inside points", "[" + shape(R"({"bezier": [0, 0, 0, 60, 60, 60, 60, 0]})") + "]", false,
       false, kLine, 7, 1, {0, 0, 60, 45}},
      {"auto-centred", "[" + filledSquare + "]", true, false, kPolygon, 4, 1, {-100, -50, 100, 50}},
      {"an open filled shape stays a polygon", "[" + openFilled + "]", false, false, kPolygon, 3, 1, {0, 0, 100, 100}},
      {"an open filled shape made a line", "[" + openFilled + "]", false, true, kLine, 3, 1, {0, 0, 100, 100}},
      {"opacity 50", "[" + shape(std::string(kSquare) + R"(, {"fill": [0, 0, 0]}, {"opacity": 50})") + "]", false,
       false, kPolygon, 4, 0.5f, {100, 50, 300, 150}},
      {"a closed triangle of two points left", "[" + shape(R"({"line": [0, 0, 10, 0]}, {"line": [10, 0, 0, 0]},
          {"fill": [1, 2, 3]})") + "]", false, false, kNone, 2, 1, {0, 0, 10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VectorImporterOptions options;
    options.autoCenter = c.autoCenter;
    options.makeOpenShapesLines = c.openAsLines;
    auto d = load(c.text, options);
    ASSERT_EQ(d->shapes.size(), 1u);
    const VectorShape& s = d->shapes[0];
    EXPECT_EQ(s.pShapeData.points.size(), c.points * 2);
    EXPECT_EQ(s.pShapeData.isLine, c.kind == kLine);
    engine::DisplayObject* o = s.object.get();
    EXPECT_EQ(o != nullptr, c.kind != kNone);
    EXPECT_EQ(dynamic_cast<engine::Line*>(o) != nullptr, c.kind == kLine);
    EXPECT_EQ(dynamic_cast<engine::Polygon*>(o) != nullptr, c.kind == kPolygon);
    if (o) EXPECT_FLOAT_EQ(o->alpha, c.alpha);
    EXPECT_NEAR(d->bounds.xMin, c.bounds.xMin, 1e-3);
    EXPECT_NEAR(d->bounds.yMin, c.bounds.yMin, 1e-3);
    EXPECT_NEAR(d->bounds.xMax, c.bounds.xMax, 1e-3);
    EXPECT_NEAR(d->bounds.yMax, c.bounds.yMax, 1e-3);
    // The polygon's vertices land on their own coordinates.
    if (auto* p = dynamic_cast<engine::Polygon*>(o)) {
      const engine::Bounds b = p->contentBounds();
      EXPECT_NEAR(b.xMin, c.bounds.xMin, 1e-3);
      EXPECT_NEAR(b.yMax, c.bounds.yMax, 1e-3);
    }
    d->pDisplayGroup->removeSelf();
  }
}

TEST_F(VectorImporterTest, BezierPointsLieOnTheCurve) {
  auto d = load("[" + shape(R"({"bezier": [0, 0, 0, 60, 60, 60, 60, 0]})") + "]");
  ASSERT_EQ(d->shapes.size(), 1u);
  const std::vector<float>& p = d->shapes[0].pShapeData.points;
  ASSERT_EQ(p.size(), 14u);
  // t = 1/6 and t = 1/2 of (0,0) (0,60) (60,60) (60,0).
  EXPECT_NEAR(p[2], 60 * (3 * (5.0 / 6) * (1.0 / 36) + 1.0 / 216), 1e-3);
  EXPECT_NEAR(p[3], 60 * (3 * (25.0 / 36) * (1.0 / 6) + 3 * (5.0 / 6) * (1.0 / 36)), 1e-3);
  EXPECT_NEAR(p[6], 30, 1e-3);
  EXPECT_NEAR(p[7], 45, 1e-3);
  EXPECT_EQ(p[12], 60);
  EXPECT_EQ(p[13], 0);
}

TEST_F(VectorImporterTest, CentreSizeStrokeAndOpacityOfADrawing) {
  VectorImporterOptions options;
  options.autoCenter = true;
  options.alpha = 0.25f;
  options.strokeWidthScalar = 2;
  auto d = load("[" + shape(std::string(kSquare) + R"(, {"fill": [255, 0, 0, 0.5]}, {"stroke": [0, 0, 255]},
      {"strokeWidth": 3}, {"name": "roof"}, {"fill": [0, 255, 0]})") + "," + shape(R"({"line": [100, 50, 300, 150]})") + "]",
                options);
  ASSERT_EQ(d->shapes.size(), 2u);
  EXPECT_EQ(d->getCenter().x, 0);
  EXPECT_EQ(d->getCenter().y, 0);
  EXPECT_EQ(d->getSize().x, 200);
  EXPECT_EQ(d->getSize().y, 100);
  auto* polygon = dynamic_cast<engine::Polygon*>(d->shapes[0].object.get());
  ASSERT_NE(polygon, nullptr);
  EXPECT_EQ(polygon->fill.g, 1) << "the later fill counts";
  EXPECT_EQ(polygon->fill.r, 0);
  EXPECT_EQ(polygon->stroke.b, 1);
  EXPECT_EQ(polygon->strokeWidth, 6);
  EXPECT_FLOAT_EQ(polygon->alpha, 0.25f) << "the drawing's alpha";
  EXPECT_EQ(d->shapes[0].pShapeData.properties.value("name", ""), "roof");
  EXPECT_TRUE(polygon->hitTest(0, 0));
  EXPECT_FALSE(polygon->hitTest(-101, 0));
  auto* line = dynamic_cast<engine::Line*>(d->shapes[1].object.get());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->points().front().x, -100);
  EXPECT_EQ(line->points().back().y, 50);
}

TEST_F(VectorImporterTest, BadFilesAndEntriesNeverReadPastTheirEnd) {
  struct Case {
    const char* what;
    std::string text;
    size_t shapes;
    size_t points;  // of the first shape
    int errors;
    bool loaded;
  };
  const Case cases[] = {
      {"not JSON", "[[{\"line\": [0, 0", 0, 0, 1, false},
      {"not a list", R"({"line": [0, 0, 1, 1]})", 0, 0, 1, false},
      {"every shape under two points: empty bounds", "[" + shape(R"({"fill": [1, 2, 3]})") + "]", 0, 0, 0, true},
      {"a short line", "[" + shape(R"({"line": [0, 0, 5]}, {"line": [0, 0, 9, 9]})") + "]", 1, 2, 1, true},
      {"a line of text", "[" + shape(R"({"line": [0, "a", 5, 5]}, {"line": [0, 0, 9, 9]})") + "]", 1, 2, 1, true},
      {"a short bezier", "[" + shape(R"({"bezier": [0, 0, 1, 1, 2, 2, 3]}, {"line": [0, 0, 9, 9]})") + "]", 1, 2, 1,
       true},
      {"a short fill", "[" + shape(R"({"line": [0, 0, 9, 9]}, {"line": [9, 9, 0, 9]}, {"fill": [1, 2]})") + "]", 1, 3,
       1, true},
      {"a stroke of text", "[" + shape(R"({"line": [0, 0, 9, 9]}, {"stroke": ["red", 0, 0]})") + "]", 1, 2, 1, true},
      {"an opacity of text", "[" + shape(R"({"line": [0, 0, 9, 9]}, {"opacity": "half"})") + "]", 1, 2, 1, true},
      {"a line past a float", "[" + shape(R"({"line": [0, 0, 1e39, 5]}, {"line": [0, 0, 9, 9]})") + "]", 1, 2, 1,
       true},
      {"a bezier past any drawing",
       "[" + shape(R"({"bezier": [0, 0, -3e38, 1, 2, 2, 3, 3]}, {"line": [0, 0, 9, 9]})") + "]", 1, 2, 1, true},
      {"a stroke width past a float", "[" + shape(R"({"line": [0, 0, 9, 9]}, {"strokeWidth": 1e300})") + "]", 1, 2, 1,
       true},
      {"a shape that is no list, an entry that is no record", R"([7, [3, {"line": [0, 0, 9, 9]}]])", 1, 2, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearLogs();
    auto d = load(c.text);
    EXPECT_EQ(d->loaded, c.loaded);
    ASSERT_EQ(d->shapes.size(), c.shapes);
    if (c.shapes) EXPECT_EQ(d->shapes[0].pShapeData.points.size(), c.points * 2);
    EXPECT_EQ(countLogs("test.json"), c.errors);
    EXPECT_EQ(d->getCenter().x, c.shapes ? 4.5f : 0);
    EXPECT_EQ(d->getSize().x, c.shapes ? 9 : 0) << "empty bounds give (0, 0)";
    d->pDisplayGroup->removeSelf();
  }
}

TEST_F(VectorImporterTest, MissingFileGivesAnEmptyDrawing) {
  VectorImporterOptions options;
  options.file = "nowhere/nothing.json";
  options.x = 40;
  options.scale = 2;
  auto d = newVectorDrawing(options);
  EXPECT_FALSE(d->loaded);
  EXPECT_TRUE(d->shapes.empty());
  EXPECT_EQ(d->getSize().y, 0);
  EXPECT_EQ(d->pDisplayGroup->x, 40);
  EXPECT_EQ(d->pDisplayGroup->xScale, 2);
  EXPECT_EQ(countLogs("nowhere/nothing.json"), 1);
}

}  // namespace
}  // namespace app
