// Drawing through the headless SDL platform: shapes, images, text, blend
// modes, transforms and the content mapping, checked by pixel.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>

#include "engine/display.h"
#include "engine/resources.h"
#include "support/harness.h"

namespace engine::test {
namespace {

// Alpha is part of the comparison, and a finished frame is expected to be opaque, so each colour
// carries 255.
const Pixel kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kWhite{255, 255, 255, 255};

// An 8x4 image: left half red, right half blue.
std::string writeHalvesImage(const std::string& dir, const std::string& name, bool jpeg = false) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
  // The whole surface is filled blue first, then columns 0 to 3 are painted over in red, which
  // leaves 4 to 7 blue.
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
  SDL_Rect left{0, 0, 4, 4};
  SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
  const std::string path = dir + "/" + name;
  // The jpeg flag picks the encoder, not the file name, so callers must pass a name that fits.
  // Quality 100 keeps the JPEG's colours near the originals.
  const int rc = jpeg ? IMG_SaveJPG(s, path.c_str(), 100) : IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  // A non-fatal check, because googletest's ASSERT macros need a function that returns void.
  EXPECT_EQ(rc, 0) << IMG_GetError();
  return path;
}

template <class T>
T* named(Ref<T> r, const char* name) {
  r->name = name;
  return r.get();
}

// Gives these tests their own suite name on top of the shared harness.
class RenderTest : public EngineTest {};

TEST_F(RenderTest, SceneDrawsShapesImagesAndTextWhereTheyBelong) {
  // Every coordinate below is used both as a content unit and as a pixel, which holds at scale 1
  // alone; at another scale the checks would mean nothing, so the test stops here.
  ASSERT_EQ(runtime().content().scale, 1.f);  // 1334x750: content units are pixels
  const std::string img = writeHalvesImage(tempDir(), "halves.png");

  // x and y are the centre of a shape: this one spans 50 to 150 across, which is why pixel 148 is
  // red and 153 is black further down.
  newRect(nullptr, 100, 100, 100, 80)->setFillColor(1, 0, 0);
  newCircle(nullptr, 300, 100, 50)->setFillColor(0, 1, 0);
  // A U: the notch between the arms must stay empty.
  auto u = newPolygon(nullptr, 500, 100, {{0, 0}, {120, 0}, {120, 120}, {80, 120}, {80, 40}, {40, 40}, {40, 120}, {0, 120}});
  // The 120 by 120 outline is centred on (500, 100), so it covers 440 to 560 across and 40 to 160
  // down, with the notch at 480 to 520 from y 80 on.
  u->setFillColor(0, 0, 1);
  auto line = newLine(nullptr, {600, 50}, {800, 50});
  line->append({800, 150});
  line->strokeWidth = 10;
  line->setStrokeColor(1, 1, 0);

  // The 8 by 4 picture is shown 8 times larger, from 68 to 132, with its colour change at x 100.
  auto image = newImage(nullptr, img, 64, 32);
  image->x = 100;
  image->y = 300;
  auto mirrored = newImage(nullptr, img, 64, 32);
  mirrored->x = 300;
  mirrored->y = 300;
  mirrored->xScale = -1;
  auto flipped = newImage(nullptr, img, 64, 32);  // upside down: rotation 180 also swaps halves
  flipped->x = 300;
  flipped->y = 400;
  flipped->rotation = 180;
  auto tinted = newImage(nullptr, img, 64, 32);
  tinted->x = 100;
  tinted->y = 400;
  tinted->setFillColor(1, 1, 1, 0.5f);

  auto bar = newRect(nullptr, 500, 300, 100, 20);  // rotated to stand upright
  // Upright, the bar covers 490 to 510 across and 250 to 350 down. Pixel (500, 260) is lit only if
  // the turn happened, and (460, 300) would be lit only if it had not.
  bar->rotation = 90;
  bar->setFillColor(1, 1, 1);

  auto text = newText(nullptr, {"Hello", "", 40}, 700, 300);
  text->setFillColor(1, 1, 1);

  ASSERT_TRUE(render());
  screenshot("scene.png");
  // The reference picture covers the whole scene; the single pixels below say which shape is at
  // fault when it differs.
  EXPECT_TRUE(compareWithReference("engine/render_scene.png", 1.0));

  EXPECT_EQ(pixelAt(5, 5), kBlack);
  EXPECT_EQ(pixelAt(100, 100), kRed);
  EXPECT_EQ(pixelAt(148, 100), kRed);
  EXPECT_EQ(pixelAt(153, 100), kBlack);

  EXPECT_EQ(pixelAt(300, 100), kGreen);
  EXPECT_EQ(pixelAt(345, 100), kGreen);
  EXPECT_EQ(pixelAt(340, 140), kBlack);  // corner of the bounding box, outside the circle

  EXPECT_EQ(pixelAt(500, 60), kBlue);    // top bar of the U
  EXPECT_EQ(pixelAt(460, 130), kBlue);   // left arm
  EXPECT_EQ(pixelAt(540, 130), kBlue);   // right arm
  EXPECT_EQ(pixelAt(500, 130), kBlack);  // the notch

  EXPECT_EQ(pixelAt(700, 50), kYellow);
  EXPECT_EQ(pixelAt(700, 58), kBlack);
  EXPECT_EQ(pixelAt(800, 100), kYellow);  // second segment
  EXPECT_EQ(pixelAt(803, 53), kYellow);   // the join is filled

  // Scaled pictures are compared with near, since filtering and blending can shift a channel
  // slightly, while the flat shapes above must match exactly.
  EXPECT_TRUE(near(pixelAt(80, 300), kRed));
  EXPECT_TRUE(near(pixelAt(120, 300), kBlue));
  EXPECT_TRUE(near(pixelAt(280, 300), kBlue));  // mirrored
  EXPECT_TRUE(near(pixelAt(320, 300), kRed));
  EXPECT_TRUE(near(pixelAt(280, 400), kBlue));  // turned half-way
  EXPECT_TRUE(near(pixelAt(320, 400), kRed));
  EXPECT_TRUE(near(pixelAt(80, 400), {128, 0, 0, 255}));  // half alpha halves the colour

  EXPECT_EQ(pixelAt(500, 260), kWhite);
  EXPECT_EQ(pixelAt(460, 300), kBlack);

  // Glyph shapes depend on the font, so the text is checked by its bounds and by the number of
  // bright pixels inside them, not at fixed points.
  const Bounds tb = text->contentBounds();
  ASSERT_GT(tb.width(), 40);
  ASSERT_GT(tb.height(), 30);
  int lit = 0;
  for (int y = static_cast<int>(tb.yMin); y < tb.yMax; ++y)
    for (int x = static_cast<int>(tb.xMin); x < tb.xMax; ++x)
      if (pixelAt(x, y).r > 128) ++lit;
  EXPECT_GT(lit, 100);
  // Three pixels past the right bound must be empty, which catches bounds reported too narrow.
  EXPECT_EQ(pixelAt(static_cast<int>(tb.xMax) + 3, 300), kBlack);
  EXPECT_EQ(countLogs("Error"), 0);
}

// Alphas multiply down the tree: 0.5 for the group times 0.5 for the rect is 0.25, so white on
// black becomes 64. Strokes are centred on the outline, half inside and half outside.
TEST_F(RenderTest, OpacityAccumulatesAndStrokesOutlineShapes) {
  auto group = newGroup();
  group->alpha = 0.5f;
  auto half = newRect(group.get(), 100, 100, 50, 50);
  half->alpha = 0.5f;  // 0.25 in all
  newRect(group.get(), 200, 100, 50, 50);  // 0.5

  auto outline = newRect(nullptr, 400, 100, 100, 100);
  // A fully transparent fill must leave the middle black while the stroke is still drawn.
  outline->setFillColor(0, 0, 0, 0);
  outline->strokeWidth = 6;
  outline->setStrokeColor(0, 0, 1);
  auto ring = newCircle(nullptr, 600, 100, 40);
  ring->setFillColor(1, 0, 0);
  ring->strokeWidth = 8;
  ring->setStrokeColor(0, 1, 0);

  ASSERT_TRUE(render());
  screenshot("opacity-strokes.png");
  EXPECT_TRUE(near(pixelAt(100, 100), {64, 64, 64, 255}));
  EXPECT_TRUE(near(pixelAt(200, 100), {128, 128, 128, 255}));
  // The left edge lies at 400 - 50 = 350 and the 6 wide stroke covers 347 to 353; the bottom one
  // covers 147 to 153.
  EXPECT_EQ(pixelAt(350, 100), kBlue);  // on the left edge
  EXPECT_EQ(pixelAt(400, 148), kBlue);  // on the bottom edge
  EXPECT_EQ(pixelAt(400, 100), kBlack);
  EXPECT_EQ(pixelAt(600, 100), kRed);
  EXPECT_EQ(pixelAt(640, 100), kGreen);  // the stroke straddles the rim
  // This point is 38 from the centre, within the stroke's 36 to 44 around a radius of 40.
  EXPECT_EQ(pixelAt(600, 62), kGreen);
}

TEST_F(RenderTest, BlendModes) {
  struct Case {
    BlendMode mode;
    Color under, over;
    Pixel expected;
  };
  // In each row the upper colour counts by its alpha. Add at half alpha gives 0.5 + 1 * 0.5 = 1,
  // so 255. Multiply by black at half alpha keeps half of the white, 128. Screen gives 1 - 0.5 *
  // 0.5 = 0.75, so 191.
  const Case cases[] = {
      {BlendMode::Normal, {1, 0, 0, 1}, {0, 0, 1, 0.5f}, {128, 0, 128, 255}},
      {BlendMode::Add, {1, 0, 0, 1}, {0, 1, 0, 1}, {255, 255, 0, 255}},
      {BlendMode::Add, {0.5f, 0, 0, 1}, {1, 0, 0, 0.5f}, {255, 0, 0, 255}},
      {BlendMode::Multiply, {1, 0.5f, 1, 1}, {1, 1, 0, 1}, {255, 128, 0, 255}},
      {BlendMode::Multiply, {1, 1, 1, 1}, {0, 0, 0, 0.5f}, {128, 128, 128, 255}},
      {BlendMode::Screen, {0.5f, 0.5f, 0, 1}, {0.5f, 0, 0, 1}, {191, 128, 0, 255}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Squares of 80 at a spacing of 100 leave gaps of 20, so no case blends with its neighbour.
    const float x = 60 + 100 * static_cast<float>(i);
    auto under = newRect(nullptr, x, 100, 80, 80);
    under->fill = cases[i].under;
    // Made second, so it is drawn over the square below it.
    auto over = newRect(nullptr, x, 100, 80, 80);
    over->fill = cases[i].over;
    over->blendMode = cases[i].mode;
  }
  ASSERT_TRUE(render());
  screenshot("blend.png");
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_TRUE(near(pixelAt(60 + 100 * static_cast<int>(i), 100), cases[i].expected, 3))
        << "case " << i << ": " << ::testing::PrintToString(pixelAt(60 + 100 * static_cast<int>(i), 100));
}

// The window shows 1280 by 960 content units on 1024 by 768 pixels, a scale of 0.8. The design
// rect runs from -26 to 1306, so white in both opposite corners means no bar is left.
TEST_F(RenderTest, FourThreeWindowMapsTheContentAreaAndClipsOutsideIt) {
  setWindowSize(1024, 768);
  const ContentArea& c = runtime().content();
  ASSERT_EQ(c.width, 1280);
  ASSERT_EQ(c.height, 960);
  // The 1332-wide design area overhangs the 1280-wide content on both sides.
  auto design = newRect(nullptr, 640, 480, 1332, 960);
  design->setFillColor(1, 1, 1);
  auto marker = newRect(nullptr, 640, 480, 100, 100);
  marker->setFillColor(1, 0, 0);
  ASSERT_TRUE(render());
  ASSERT_EQ(frameWidth(), 1024);
  ASSERT_EQ(frameHeight(), 768);
  EXPECT_EQ(pixelAt(0, 0), kWhite);
  EXPECT_EQ(pixelAt(1023, 767), kWhite);
  EXPECT_EQ(pixelAt(512, 384), kRed);  // content centre at pixel centre, scale 0.8
  // The marker is 100 units wide, 80 pixels here, so it reaches 40 pixels from the centre: 38 is
  // inside and 42 outside.
  EXPECT_EQ(pixelAt(512 + 38, 384), kRed);
  EXPECT_EQ(pixelAt(512 + 42, 384), kWhite);

  // Nothing shown: black, bars included.
  design->isVisible = false;
  marker->isVisible = false;
  // The second frame must not keep anything of the first, so hidden objects also test that the
  // frame is cleared.
  ASSERT_TRUE(render());
  EXPECT_EQ(pixelAt(0, 0), kBlack);
  EXPECT_EQ(pixelAt(512, 384), kBlack);
}

TEST_F(RenderTest, MissingImageLogsOnceAndDrawsNothing) {
  auto a = newImage(nullptr, "nowhere/missing.png");
  auto b = newImage(nullptr, "nowhere/missing.png", 100, 100);
  b->x = 200;
  b->y = 200;
  // With no size given, the width comes from the picture, and a failed load has none. The source
  // is still an object that can be asked whether it is valid.
  EXPECT_EQ(a->width(), 0);
  EXPECT_FALSE(b->source()->valid());
  EXPECT_EQ(countLogs("[Resources] - Error: cannot load image: "), 1);
  EXPECT_EQ(countLogs("missing.png"), 1);
  ASSERT_TRUE(render());
  // The second frame shows that drawing does not try the load, or log its failure, again.
  ASSERT_TRUE(render());
  EXPECT_EQ(pixelAt(200, 200), kBlack);
  EXPECT_EQ(countLogs("Error"), 1);
}

TEST_F(RenderTest, TexturesSurviveANewPlatform) {
  const std::string img = writeHalvesImage(tempDir(), "halves.png");
  auto image = newImage(nullptr, img, 64, 32);
  image->x = 100;
  image->y = 100;
  ASSERT_TRUE(render());
  // The raw pointer serves to compare identity between two frames on one platform. It is not
  // compared after the resize, where a new texture might happen to get the same address.
  auto* first = image->source()->texture.get();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(render());
  EXPECT_EQ(image->source()->texture.get(), first);  // uploaded once

  // A different window size makes a new platform; the old texture is stale.
  setWindowSize(1280, 720);
  ASSERT_TRUE(render());
  const float s = runtime().content().scale;
  // The picture spans 68 to 132 units, so 80 and 120 lie well inside the red and the blue half;
  // multiplying by the scale turns them into pixels.
  EXPECT_TRUE(near(pixelAt(static_cast<int>(80 * s), static_cast<int>(100 * s)), kRed));
  EXPECT_TRUE(near(pixelAt(static_cast<int>(120 * s), static_cast<int>(100 * s)), kBlue));
}

TEST_F(RenderTest, JpegDecodesToRgba) {
  const std::string path = writeHalvesImage(tempDir(), "halves.jpg", true);
  auto src = runtime().resources().image(path);
  ASSERT_TRUE(src->valid());
  EXPECT_EQ(src->width, 8);
  EXPECT_EQ(src->height, 4);
  // Rows are packed without padding, 4 bytes to a pixel: 8 * 4 * 4 = 128 bytes.
  ASSERT_EQ(src->pixels.size(), 8u * 4 * 4);
  // JPEG is lossy, so colours are held to limits and not to exact values.
  EXPECT_GT(src->pixels[0], 200);        // red on the left
  EXPECT_LT(src->pixels[2], 60);
  // Index 7 * 4 + 2 = 30 is the blue byte of the last pixel in the first row.
  EXPECT_GT(src->pixels[7 * 4 + 2], 200);  // blue on the right
  // JPEG stores no alpha, so the decoder has to fill in 255.
  EXPECT_EQ(src->pixels[3], 255);
}

// Pictures shown texel for pixel on whole pixels are sampled without
// filtering; anything else keeps its filtering, in any order in one frame.
TEST_F(RenderTest, FilteringFollowsEachDrawOfOnePicture) {
  const std::string img = writeHalvesImage(tempDir(), "halves.png");
  // This picture and scaledAfter are drawn around the unfiltered one, so a sampling mode left over
  // from an earlier draw of the shared texture would show in one of them.
  auto scaledBefore = newImage(nullptr, img, 64, 32);
  scaledBefore->x = 100;
  scaledBefore->y = 100;
  auto exact = newImage(nullptr, img, 8, 4);  // edges at 196 and 204
  exact->x = 200;
  exact->y = 100;
  auto halfway = newImage(nullptr, img, 8, 4);  // pixel 300 samples both halves
  halfway->x = 300.5f;
  halfway->y = 100;
  auto scaledAfter = newImage(nullptr, img, 64, 32);
  scaledAfter->x = 100;
  scaledAfter->y = 200;
  // The same text on whole and on part pixels, once each shown as laid out.
  runtime().resources().setPixelScale(1);
  auto whole = newText(nullptr, {"Ag", "", 30}, 500, 100);
  auto between = newText(nullptr, {"Ag", "", 30}, 500.4f, 200.3f);
  ASSERT_TRUE(render());

  auto mixed = [](const Pixel& p) { return p.r > 40 && p.b > 40; };
  // Pixel 99 has its centre at 99.5, which is texel position (99.5 - 68) / 8 = 3.94, between the
  // centres of the last red texel at 3.5 and the first blue one at 4.5. Filtering mixes them;
  // unfiltered it would be pure red.
  EXPECT_TRUE(mixed(pixelAt(99, 100))) << "magnified, filtered";
  EXPECT_TRUE(mixed(pixelAt(99, 200))) << "magnified after a sharp draw, filtered";
  EXPECT_EQ(pixelAt(199, 100), kRed);
  EXPECT_EQ(pixelAt(200, 100), kBlue);
  EXPECT_TRUE(mixed(pixelAt(300, 100))) << "half a pixel off, filtered";

  const Bounds tb = whole->contentBounds();
  int lit = 0;
  for (int y = static_cast<int>(tb.yMin) - 1; y <= tb.yMax; ++y)
    for (int x = static_cast<int>(tb.xMin) - 1; x <= tb.xMax; ++x) {
      // The second text sits at (500.4, 200.3) and must still match the first pixel for pixel 100
      // rows lower, so its glyphs have to land on whole pixels.
      ASSERT_EQ(pixelAt(x, y), pixelAt(x, y + 100)) << x << "," << y;
      lit += pixelAt(x, y).r > 128;
    }
  // Two blank areas would be equal as well, so some bright pixels are required.
  EXPECT_GT(lit, 50);
  EXPECT_EQ(countLogs("Error"), 0);
  (void)between;
}

TEST_F(RenderTest, ImagesAreCachedByResolvedPath) {
  namespace fs = std::filesystem;
  // A separate Resources with the temporary directory as its base, so relative names resolve there
  // and its cache starts empty.
  Resources res(tempDir());
  writeHalvesImage(tempDir(), "halves.png");
  auto rel = res.image("halves.png");
  // The test makes no directory called sub, so this name has to be reduced as text, without asking
  // the file system.
  auto dotted = res.image("./sub/../halves.png");
  auto abs = res.image(tempDir() + "/halves.png");
  EXPECT_TRUE(rel->valid());
  // Equal handles mean one shared entry, not merely equal pixels.
  EXPECT_EQ(rel, dotted);
  EXPECT_EQ(rel, abs);
  EXPECT_EQ(rel->path, (fs::path(tempDir()) / "halves.png").lexically_normal().string());
}

}  // namespace
}  // namespace engine::test
