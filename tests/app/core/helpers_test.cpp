#include "core/helpers.h"

#include <gtest/gtest.h>

#include "core/libs/xmlparser.h"
#include "engine/scenes.h"
#include "core_fixture.h"

namespace app {
namespace {

engine::Bounds box(float left, float right, float top, float bottom) {
  engine::Bounds b;
  b.add(left, top);
  b.add(right, bottom);
  return b;
}

TEST(Helpers, ObjectsOverlapAndItsAxis) {
  struct Case {
    const char* what;
    engine::Bounds a, b;
    bool overlaps;
    std::string_view axis;
  };
  const Case cases[] = {
      {"shallow along x", box(0, 100, 0, 100), box(90, 190, 50, 150), true, "x"},
      {"shallow along y (b above)", box(0, 100, 90, 190), box(50, 150, 0, 100), true, "y"},
      {"shallow along y (b below)", box(0, 100, 0, 100), box(20, 120, 95, 195), true, "y"},
      {"a right of b, shallow along x", box(95, 195, 10, 110), box(0, 100, 0, 100), true, "x"},
      {"b up-left of a, shallow along x", box(50, 150, 50, 150), box(0, 55, 0, 140), true, "x"},
      {"sharing only an edge", box(0, 100, 0, 100), box(100, 200, 20, 80), true, "x"},
      {"sharing a corner", box(0, 100, 0, 100), box(100, 200, 100, 200), true, "x"},
      {"same left edge, far apart", box(0, 100, 0, 100), box(0, 50, 500, 600), false, "y"},
      {"same top edge, far apart", box(0, 100, 0, 100), box(500, 600, 0, 50), false, "x"},
      {"apart on both axes", box(0, 10, 0, 10), box(20, 30, 20, 30), false, ""},
      {"apart along x only", box(0, 10, 0, 10), box(20, 30, 5, 15), false, ""},
      {"b inside a", box(0, 100, 0, 100), box(10, 20, 30, 40), true, "y"},
      {"equal boxes", box(0, 10, 0, 10), box(0, 10, 0, 10), true, "y"},
  };
  for (const Case& c : cases) {
    Overlap o = objectsOverlap(c.a, c.b);
    EXPECT_EQ(o.overlaps, c.overlaps) << c.what;
    EXPECT_EQ(o.axis, c.axis) << c.what;
  }
}

TEST(Helpers, Hex2rgb) {
  struct Case {
    std::optional<std::string_view> text;
    engine::Color rgba;
  };
  const Case cases[] = {
      {"#52bfe7", {82 / 255.f, 191 / 255.f, 231 / 255.f, 1}},
      {"52BFE7", {82 / 255.f, 191 / 255.f, 231 / 255.f, 1}},
      {"#00000080", {0, 0, 0, 128 / 255.f}},
      {"#ff##00ff", {1, 0, 1, 1}},
      {std::nullopt, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    engine::Color got = hex2rgb(c.text);
    EXPECT_FLOAT_EQ(got.r, c.rgba.r);
    EXPECT_FLOAT_EQ(got.g, c.rgba.g);
    EXPECT_FLOAT_EQ(got.b, c.rgba.b);
    EXPECT_FLOAT_EQ(got.a, c.rgba.a);
  }
  auto root = XmlParser().ParseXmlText("<text color=\"#ffffff\"/>");
  EXPECT_EQ(hex2rgb(root->child("text")->attr("color")), (engine::Color{1, 1, 1, 1}));
  EXPECT_EQ(hex2rgb(root->child("text")->attr("fill")), (engine::Color{0, 0, 0, 0}));

  std::vector<std::string> lines;
  engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
  for (const char* bad : {"", "#", "#fff", "#1234567", "#123456789", "#gg0000", "red", "#12 456"})
    EXPECT_EQ(hex2rgb(bad), (engine::Color{0, 0, 0, 1})) << bad;
  engine::setLogSink(engine::stderrLogSink());
  EXPECT_EQ(lines.size(), 8u);
}

TEST(Helpers, IsPointInsideIsStrict) {
  const engine::Bounds b = box(0, 100, 0, 50);
  EXPECT_TRUE(isPointInside({50, 25}, b));
  EXPECT_TRUE(isPointInside({0.5f, 49.5f}, b));
  for (engine::Point p : {engine::Point{0, 25}, {100, 25}, {50, 0}, {50, 50}, {-1, 25}, {50, 51}})
    EXPECT_FALSE(isPointInside(p, b)) << p.x << "," << p.y;
}

class HelpersOnScreen : public testing::CoreFixture {};

TEST_F(HelpersOnScreen, ObjectsAreTestedOnTheirContentBoxes) {
  auto group = engine::newGroup();
  group->x = 100;  // the objects may sit in different groups
  auto a = engine::newRect(group.get(), 0, 0, 100, 100);      // content box 50..150, -50..50
  auto b = engine::newRect(nullptr, 145, 0, 100, 100);         // 95..195, -50..50
  Overlap o = objectsOverlap(a.get(), b.get());
  EXPECT_TRUE(o.overlaps);
  EXPECT_EQ(o.axis, "x");  // same top edges
  EXPECT_FALSE(objectsOverlap(a.get(), nullptr).overlaps);
  EXPECT_FALSE(objectsOverlap(nullptr, b.get()).overlaps);
  EXPECT_TRUE(isPointInside({149, 0}, a.get()));
  EXPECT_FALSE(isPointInside({150, 0}, a.get()));
  EXPECT_FALSE(isPointInside({0, 0}, nullptr));
}

TEST_F(HelpersOnScreen, CurrentSceneNameIsTheOverlayWhileOneIsOpen) {
  auto& scenes = runtime->scenes();
  for (const char* name : {"scenes.mainmenu", "scenes.album"})
    scenes.registerScene(name, [] { return std::make_unique<engine::Scene>(); });
  EXPECT_EQ(getCurrentSceneName(), "");
  scenes.gotoScene("scenes.mainmenu");
  runtime->advance(100);
  EXPECT_EQ(getCurrentSceneName(), "scenes.mainmenu");
  scenes.showOverlay("scenes.album");
  runtime->advance(100);
  EXPECT_EQ(getCurrentSceneName(), "scenes.album");
  scenes.hideOverlay();
  runtime->advance(100);
  EXPECT_EQ(getCurrentSceneName(), "scenes.mainmenu");
}

TEST_F(HelpersOnScreen, FileExistsLooksInTheDirectoryAsked) {
  write(res("resource/a.txt"), "x");
  write(doc("b.txt"), "y");
  EXPECT_TRUE(fileExists("resource/a.txt"));
  EXPECT_FALSE(fileExists("resource/none.txt"));
  EXPECT_FALSE(fileExists("b.txt"));
  EXPECT_TRUE(fileExists("b.txt", engine::Dir::Documents));
  EXPECT_FALSE(fileExists("resource/a.txt", engine::Dir::Documents));
  EXPECT_FALSE(fileExists(""));
  EXPECT_TRUE(logged("fileName is missing"));
}

// The screen shapes of the content-area rule: 4:3, 16:10, 16:9, 19.5:9.
struct Shape {
  int w, h;
  float contentW, contentH, correction;
};

TEST_F(HelpersOnScreen, DeviceEdgePlacementsOnEveryScreenShape) {
  const Shape shapes[] = {{1024, 768, 1280, 960, 0},
                          {1280, 800, 1280, 800, 0},
                          {1334, 750, 1334, 750, 1},
                          {1950, 900, 1625, 750, 146.5f}};
  for (const Shape& s : shapes) {
    runtime->setWindowSize(s.w, s.h);
    const float W = runtime->content().width, H = runtime->content().height;
    ASSERT_EQ(W, s.contentW);
    ASSERT_EQ(H, s.contentH);
    gWideScreenCorrection = wideScreenCorrectionFor(W);
    ASSERT_EQ(gWideScreenCorrection, s.correction);
    // Design-area coordinates are content coordinates moved by the half
    // differences, the design area being centred on the screen.
    const float dx = (W - 1332) / 2, dy = (H - 960) / 2;
    auto o = engine::newRect(nullptr, 0, 0, 10, 10);
    for (float v : {0.f, 20.f}) {
      fromDeviceTop(*o, v);
      EXPECT_FLOAT_EQ(o->y + dy, v) << s.w << "x" << s.h;  // v below the visible top
      fromDeviceBottom(*o, v);
      EXPECT_FLOAT_EQ(o->y + dy, H - v);
      fromDeviceLeft(*o, v);
      EXPECT_FLOAT_EQ(o->x + dx, gWideScreenCorrection + v);  // right of the left bar
      fromDeviceRight(*o, v);
      EXPECT_FLOAT_EQ(o->x, W - gWideScreenCorrection - v);  // content coordinates
    }
  }
  runtime->setWindowSize(1024, 768);
  gWideScreenCorrection = 0;
  auto o = engine::newRect(nullptr, 0, 0, 10, 10);
  fromDeviceLeft(*o, 0);
  EXPECT_FLOAT_EQ(o->x, 26);
}

TEST_F(HelpersOnScreen, NewImageFromXml) {
  runtime->setWindowSize(1334, 750);
  gWideScreenCorrection = 1;
  XmlParser p;
  auto group = engine::newGroup();
  auto plain = p.ParseXmlText("<image width=\"100\" height=\"50\" left=\"100\" top=\"200\">a.png</image>");
  auto image = newImageFromXML(*plain->child("image"), "resource/", group.get());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->parent(), group.get());
  EXPECT_EQ(image->width(), 100);
  EXPECT_EQ(image->height(), 50);
  EXPECT_EQ(image->x, 100);
  EXPECT_EQ(image->y, 200);

  auto bottom = p.ParseXmlText("<image left=\"100\" top=\"200\" fromdevicebottom=\"20\">a.png</image>");
  image = newImageFromXML(*bottom->child("image"), "resource/", group.get());
  EXPECT_EQ(image->x, 100);
  EXPECT_FLOAT_EQ(image->y, 960 - 105 - 20);

  // Right wins over left, bottom over top; non-numbers are ignored.
  auto both = p.ParseXmlText(
      "<image fromdeviceleft=\"5\" fromdeviceright=\"10\" fromdevicetop=\"7\" "
      "fromdevicebottom=\"x\">a.png</image>");
  image = newImageFromXML(*both->child("image"), "", group.get());
  EXPECT_FLOAT_EQ(image->x, 1334 - 10 - 1);
  EXPECT_FLOAT_EQ(image->y, 7 + 105);
}

}  // namespace
}  // namespace app
