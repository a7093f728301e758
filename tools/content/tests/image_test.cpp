// Placeholder pictures: background, shape and label land where they should,
// and the files read back at their size.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <filesystem>

#include <unistd.h>

#include "image_maker.h"
#include "shape_field.h"

namespace fs = std::filesystem;

namespace contentgen {

namespace {

Colour at(const Picture& p, int x, int y) {
  const float* v = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
  if (v[3] <= 0) return {0, 0, 0, 0};
  auto b = [&](float c) { return static_cast<uint8_t>(c / v[3] * 255 + 0.5f); };
  return {b(v[0]), b(v[1]), b(v[2]), static_cast<uint8_t>(v[3] * 255 + 0.5f)};
}

ImageSpec spec(ShapeKind kind, int w = 100, int h = 100) {
  ImageSpec s;
  s.width = w;
  s.height = h;
  s.background = {0, 0, 255, 255};
  s.shape.kind = kind;
  s.shape.colour = {255, 0, 0, 255};
  return s;
}

class ContentImage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TTF_Init(), 0);
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  }
  void TearDown() override {
    IMG_Quit();
    TTF_Quit();
  }
};

}  // namespace

TEST(ContentShapes, InsideAndOutsideOfEveryKind) {
  // Centre inside, corner outside, for every kind that has an inside.
  const ShapeKind kinds[] = {ShapeKind::Rect,    ShapeKind::Rounded, ShapeKind::Circle, ShapeKind::Ellipse,
                             ShapeKind::Triangle, ShapeKind::Diamond, ShapeKind::Star,   ShapeKind::Hexagon,
                             ShapeKind::Arrow};
  for (ShapeKind k : kinds) {
    ShapeSpec s;
    s.kind = k;
    ShapeField f(s, 100, 60);
    EXPECT_LT(f.distance(50, 30), 0) << static_cast<int>(k);
    EXPECT_GT(f.distance(1, 1), 0) << static_cast<int>(k);
  }
  ShapeSpec circle;
  circle.kind = ShapeKind::Circle;
  circle.inset = 0;
  EXPECT_NEAR(ShapeField(circle, 100, 100).distance(100, 50), 0, 1e-9);
  // A rotated rectangle of the full picture leaves the corners out.
  ShapeSpec rect;
  rect.kind = ShapeKind::Rect;
  rect.inset = 0;
  EXPECT_LT(ShapeField(rect, 100, 100).distance(2, 2), 0);
  rect.rotation = 45;
  EXPECT_GT(ShapeField(rect, 100, 100).distance(2, 2), 0);
  // The star is concave: between two points is outside.
  ShapeSpec star;
  star.kind = ShapeKind::Star;
  star.inset = 0;
  ShapeField sf(star, 100, 100);
  EXPECT_LT(sf.distance(50, 3), 0);   // the top point
  EXPECT_GT(sf.distance(70, 12), 0);  // the notch beside it
  // A polygon's corners are pixels of the picture; its dents stay out.
  ShapeSpec poly;
  poly.kind = ShapeKind::Polygon;
  poly.corners = {0, 0, 100, 0, 100, 60, 60, 60, 60, 20, 40, 20, 40, 60, 0, 60};
  ShapeField pf(poly, 100, 60);
  EXPECT_LT(pf.distance(20, 40), 0);
  EXPECT_GT(pf.distance(50, 40), 0);  // the notch
  EXPECT_LT(pf.distance(50, 10), 0);
  // A box puts the shape off the centre.
  ShapeSpec boxed;
  boxed.kind = ShapeKind::Circle;
  boxed.hasBox = true;
  boxed.box[0] = 10, boxed.box[1] = 20, boxed.box[2] = 20, boxed.box[3] = 20;
  ShapeField bf(boxed, 100, 100);
  EXPECT_LT(bf.distance(20, 30), 0);
  EXPECT_GT(bf.distance(50, 50), 0);
}

TEST_F(ContentImage, BackgroundShapeAndOutline) {
  ImageSpec s = spec(ShapeKind::Circle);
  s.shape.outline = {0, 255, 0, 255};
  s.shape.outlineWidth = 4;
  s.shape.inset = 0.1;
  Picture p = drawPicture(s);
  EXPECT_EQ(at(p, 0, 0), (Colour{0, 0, 255, 255}));
  EXPECT_EQ(at(p, 50, 50), (Colour{255, 0, 0, 255}));
  EXPECT_EQ(at(p, 50, 12), (Colour{0, 255, 0, 255}));  // the ring just inside the edge at y=10
  // Antialiased edge: somewhere along the diagonal a mix, not a hard step.
  bool mixed = false;
  for (int i = 0; i < 50; ++i) {
    Colour c = at(p, i, i);
    mixed = mixed || (c.g > 20 && c.b > 20);
  }
  EXPECT_TRUE(mixed);
}

TEST_F(ContentImage, TransparentBackgroundStaysTransparent) {
  ImageSpec s = spec(ShapeKind::Circle);
  s.background = {0, 0, 0, 0};
  Picture p = drawPicture(s);
  EXPECT_EQ(at(p, 0, 0).a, 0);
  EXPECT_EQ(at(p, 50, 50), (Colour{255, 0, 0, 255}));
}

TEST_F(ContentImage, LabelIsDrawnInAColourThatReads) {
  ImageSpec dark = spec(ShapeKind::None, 200, 100);
  dark.background = {10, 10, 60, 255};
  dark.label = "HHHH";
  Picture p = drawPicture(dark);
  ASSERT_EQ(drawLabel(p, dark, NF_LABEL_FONT), "");
  int light = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) light += luminance(at(p, x, y)) > 0.9;
  EXPECT_GT(light, 200);  // white letters on the dark ground

  ImageSpec bright = dark;
  bright.background = {250, 250, 200, 255};
  Picture q = drawPicture(bright);
  ASSERT_EQ(drawLabel(q, bright, NF_LABEL_FONT), "");
  int black = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) black += luminance(at(q, x, y)) < 0.15;
  EXPECT_GT(black, 200);

  // A long label is shrunk to stay inside the picture.
  ImageSpec tiny = dark;
  tiny.width = 40;
  tiny.height = 20;
  tiny.label = "a very long label indeed";
  Picture t = drawPicture(tiny);
  EXPECT_EQ(drawLabel(t, tiny, NF_LABEL_FONT), "");

  EXPECT_NE(drawLabel(t, tiny, "/no/such/font.ttf").find("cannot open font"), std::string::npos);
}

TEST_F(ContentImage, SavedFilesReadBackAtTheirSize) {
  fs::path dir = fs::temp_directory_path() / ("contentgen-img-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (bool jpeg : {false, true}) {
    ImageSpec s = spec(ShapeKind::Rounded, 101, 96);
    s.jpeg = jpeg;
    s.label = "back";
    std::string path = (dir / (jpeg ? "a.jpg" : "a.png")).string();
    ASSERT_EQ(makeImage(s, path, NF_LABEL_FONT), "");
    SDL_Surface* back = IMG_Load(path.c_str());
    ASSERT_NE(back, nullptr) << IMG_GetError();
    EXPECT_EQ(back->w, 101);
    EXPECT_EQ(back->h, 96);
    SDL_FreeSurface(back);
  }
  EXPECT_NE(savePicture(drawPicture(spec(ShapeKind::Rect, 4, 4)), false, (dir / "none/x.png").string()), "");
  fs::remove_all(dir);
}

}  // namespace contentgen
