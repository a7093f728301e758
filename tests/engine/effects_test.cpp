// Blend modes with erasing in isolated groups, tint, image fills, capture
// and pixelation: each as a picture against its reference plus pixel checks.
#include <cmath>

#include "engine/canvas.h"
#include "engine/capture.h"
#include "engine/display.h"
#include "engine/resources.h"
#include "engine/transitions.h"
#include "support/harness.h"
#include "test_images.h"

namespace engine::test {
namespace {

const Pixel kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kWhite{255, 255, 255, 255};

Pixel sourcePixel(const ImageSource& s, int x, int y) {
  const std::uint8_t* p = &s.pixels[(static_cast<size_t>(y) * s.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

class EffectsTest : public EngineTest {};

TEST_F(EffectsTest, BlendModesAndErasingInIsolatedGroups) {
  struct Case {
    BlendMode mode;
    Color under, over;
    Pixel expected;
  };
  const Case cases[] = {
      {BlendMode::Normal, {1, 0, 0, 1}, {0, 0, 1, 0.5f}, {128, 0, 128, 255}},
      {BlendMode::Add, {1, 0, 0, 1}, {0, 1, 0, 1}, {255, 255, 0, 255}},
      {BlendMode::Multiply, {1, 0.5f, 1, 1}, {1, 1, 0, 1}, {255, 128, 0, 255}},
      {BlendMode::Screen, {0.5f, 0.5f, 0, 1}, {0.5f, 0, 0, 1}, {191, 128, 0, 255}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const float x = 150 + 250 * static_cast<float>(i);
    newRect(nullptr, x, 100, 160, 100)->fill = cases[i].under;
    auto over = newRect(nullptr, x, 100, 160, 100);
    over->fill = cases[i].over;
    over->blendMode = cases[i].mode;
  }

  // Erasing marks on a transparent drawing layer over a red picture: what
  // they cover shows the picture.
  auto drawingLayer = [&](float x, float y) {
    newRect(nullptr, x, y, 200, 120)->setFillColor(1, 0, 0);
    auto layer = newGroup();
    layer->isolated = true;
    newRect(layer.get(), x, y, 200, 120)->setFillColor(0, 0, 1);
    return layer;
  };
  auto disc = newCircle(drawingLayer(150, 300).get(), 150, 300, 30);
  disc->blendMode = BlendMode::Erase;
  auto soft = newCircle(drawingLayer(400, 300).get(), 400, 300, 30);
  soft->blendMode = BlendMode::Erase;
  soft->alpha = 0.5f;
  auto stroke = newLine(drawingLayer(650, 300).get(), {570, 300}, {730, 300});
  stroke->strokeWidth = 20;
  stroke->blendMode = BlendMode::Erase;
  // The erasing colour does not matter, only its coverage.
  auto tinted = newRect(drawingLayer(900, 300).get(), 900, 300, 40, 40);
  tinted->setFillColor(0, 1, 0);
  tinted->blendMode = BlendMode::Erase;

  // An isolated group's opacity applies to the whole: overlaps do not show.
  auto faded = newGroup();
  faded->isolated = true;
  faded->alpha = 0.5f;
  newRect(faded.get(), 1130, 300, 120, 120);
  newRect(faded.get(), 1190, 300, 120, 120);

  ASSERT_TRUE(render());
  screenshot("blend.png");
  EXPECT_TRUE(compareWithReference("engine/blend_modes.png", 1.0));

  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_TRUE(near(pixelAt(150 + 250 * static_cast<int>(i), 100), cases[i].expected, 3)) << "case " << i;
  EXPECT_EQ(pixelAt(150, 300), kRed);
  EXPECT_EQ(pixelAt(150 + 70, 300), kBlue);
  EXPECT_TRUE(near(pixelAt(400, 300), {128, 0, 128, 255}, 2));
  EXPECT_EQ(pixelAt(650, 300), kRed);
  EXPECT_EQ(pixelAt(720, 300), kRed);
  EXPECT_EQ(pixelAt(650, 320), kBlue);
  EXPECT_EQ(pixelAt(900, 300), kRed);
  EXPECT_TRUE(near(pixelAt(1100, 300), {128, 128, 128, 255}, 1));
  EXPECT_TRUE(near(pixelAt(1160, 300), {128, 128, 128, 255}, 1));  // the overlap
  EXPECT_EQ(countLogs("Error"), 0);
}

TEST_F(EffectsTest, TintMultipliesTheImage) {
  // Left half white, right half mid grey.
  const std::string shades =
      writeImage(tempDir() + "/shades.png", 8, 4, [](int x, int) { return x < 4 ? grey(255) : grey(128); });
  newRect(nullptr, 667, 375, 1334, 750)->setFillColor(0.2f, 0.2f, 0.2f);
  auto orange = newImage(nullptr, shades, 200, 100);
  orange->x = 200;
  orange->y = 200;
  orange->setFillColor(1, 0.5f, 0);
  auto faint = newImage(nullptr, shades, 200, 100);
  faint->x = 500;
  faint->y = 200;
  faint->setFillColor(0, 1, 1, 0.5f);
  auto plain = newImage(nullptr, shades, 200, 100);
  plain->x = 800;
  plain->y = 200;

  ASSERT_TRUE(render());
  screenshot("tint.png");
  EXPECT_TRUE(compareWithReference("engine/tint.png", 1.0));
  EXPECT_TRUE(near(pixelAt(150, 200), {255, 128, 0, 255}, 2));
  EXPECT_TRUE(near(pixelAt(250, 200), {128, 64, 0, 255}, 2));
  EXPECT_TRUE(near(pixelAt(450, 200), {26, 153, 153, 255}, 2));  // half of cyan over dark grey
  EXPECT_TRUE(near(pixelAt(550, 200), {26, 90, 90, 255}, 2));
  EXPECT_TRUE(near(pixelAt(750, 200), kWhite, 2));
  EXPECT_TRUE(near(pixelAt(850, 200), {128, 128, 128, 255}, 2));
}

TEST_F(EffectsTest, ShapesFilledWithAScaledTurnedTintedImage) {
  // Top half red, bottom half blue.
  const std::string pattern =
      writeImage(tempDir() + "/topred.png", 8, 8, [](int, int y) { return y < 4 ? kRed : kBlue; });
  auto filled = [&](Ref<Shape> s) {
    EXPECT_TRUE(s->setFillImage(pattern));
    return s;
  };
  filled(newRect(nullptr, 150, 150, 200, 200));
  auto turned = filled(newRect(nullptr, 400, 150, 200, 200));
  turned->imageFill.rotation = 90;  // clockwise: the red top goes right
  auto tiled = filled(newRect(nullptr, 650, 150, 200, 200));
  tiled->imageFill.scaleX = tiled->imageFill.scaleY = 0.5f;
  auto tri = filled(newPolygon(nullptr, 900, 150, {{0, -100}, {100, 100}, {-100, 100}}));
  tri->imageFill.rotation = 180;
  tri->setFillColor(0.5f, 1, 1);  // tints the image
  auto shapeTurned = filled(newRect(nullptr, 1150, 150, 200, 200));
  shapeTurned->rotation = 90;  // the image turns with the shape

  auto repeated = filled(newRect(nullptr, 150, 450, 200, 200));
  repeated->imageFill.rotation = 45;
  auto clamped = filled(newRect(nullptr, 400, 450, 200, 200));
  clamped->imageFill.rotation = 45;
  clamped->imageFill.repeat = false;
  filled(newCircle(nullptr, 650, 450, 100));
  auto shifted = filled(newRect(nullptr, 900, 450, 200, 200));
  ASSERT_TRUE(shifted->setProperty("fillY", 0.25f));  // down by a quarter of the height
  float v = 0;
  ASSERT_TRUE(shifted->getProperty("fillY", v));
  EXPECT_EQ(v, 0.25f);
  auto stroked = filled(newRect(nullptr, 1150, 450, 160, 160));
  stroked->strokeWidth = 8;
  stroked->setStrokeColor(0, 1, 0);
  stroked->setFillColor(1, 1, 1, 0.5f);

  ASSERT_TRUE(render());
  screenshot("fill.png");
  EXPECT_TRUE(compareWithReference("engine/image_fill.png", 1.0));

  EXPECT_TRUE(near(pixelAt(150, 100), kRed));
  EXPECT_TRUE(near(pixelAt(150, 200), kBlue));
  EXPECT_TRUE(near(pixelAt(450, 150), kRed));
  EXPECT_TRUE(near(pixelAt(350, 150), kBlue));
  EXPECT_TRUE(near(pixelAt(650, 75), kBlue));  // four bands: the half-size image repeats
  EXPECT_TRUE(near(pixelAt(650, 125), kRed));
  EXPECT_TRUE(near(pixelAt(650, 175), kBlue));
  EXPECT_TRUE(near(pixelAt(650, 225), kRed));
  EXPECT_TRUE(near(pixelAt(900, 100), kBlue));  // turned over: blue on top
  EXPECT_TRUE(near(pixelAt(900, 220), {128, 0, 0, 255}));
  EXPECT_EQ(pixelAt(840, 100), kBlack);  // outside the triangle
  EXPECT_TRUE(near(pixelAt(1200, 150), kRed));
  EXPECT_TRUE(near(pixelAt(1100, 150), kBlue));

  // A turned fill leaves no gaps in the corners, repeated or clamped.
  for (int x : {150, 400})
    for (Pixel p : {pixelAt(x - 95, 355), pixelAt(x + 95, 545)}) EXPECT_NE(p, kBlack) << x;
  EXPECT_TRUE(near(pixelAt(650, 400), kRed));
  EXPECT_TRUE(near(pixelAt(650, 500), kBlue));
  EXPECT_EQ(pixelAt(740, 540), kBlack);
  EXPECT_TRUE(near(pixelAt(900, 380), kBlue));  // the tile above, shown by the shift
  EXPECT_TRUE(near(pixelAt(900, 420), kRed));
  EXPECT_TRUE(near(pixelAt(900, 530), kBlue));
  EXPECT_TRUE(near(pixelAt(1150, 410), {128, 0, 0, 255}));  // half-transparent fill over black
  EXPECT_EQ(pixelAt(1150, 370), kGreen);                      // the stroke still draws

  EXPECT_FALSE(newRect(nullptr, 0, 0, 10, 10)->setFillImage("nowhere/fill.png"));
  EXPECT_EQ(countLogs("[Display] - Error: fill image not set: nowhere/fill.png"), 1);
}

TEST_F(EffectsTest, CaptureKeepsTransparencyAndOffscreenParts) {
  EXPECT_FALSE(captureGroup(newGroup().get()));  // no renderer yet
  EXPECT_EQ(countLogs("[Capture] - Error: no renderer"), 1);
  ASSERT_NE(platform(), nullptr);
  EXPECT_FALSE(captureGroup(newGroup().get()));
  EXPECT_EQ(countLogs("[Capture] - Error: nothing to capture"), 1);

  // A blue card with an erased hole and a half-transparent red square apart.
  auto card = newGroup();
  card->x = 150;
  card->y = 200;
  newRect(card.get(), 0, 0, 200, 120)->setFillColor(0, 0, 1);
  auto hole = newCircle(card.get(), 0, 0, 30);
  hole->blendMode = BlendMode::Erase;
  auto glass = newRect(card.get(), 130, 0, 40, 40);
  glass->setFillColor(1, 0, 0, 0.5f);
  // Mostly off the left edge of the screen.
  auto off = newGroup();
  off->x = -50;
  off->y = 500;
  newRect(off.get(), 0, 0, 200, 100)->setFillColor(0, 1, 0);

  auto shot = captureGroup(card.get());
  auto offShot = captureGroup(off.get());
  ASSERT_TRUE(shot);
  ASSERT_TRUE(offShot);
  const ImageSource& s = *shot->source();
  ASSERT_EQ(s.width, 250);
  ASSERT_EQ(s.height, 120);
  EXPECT_EQ(shot->width(), 250);
  EXPECT_EQ(shot->x, 175);  // centred where the card's content was
  EXPECT_EQ(shot->y, 200);
  EXPECT_EQ(sourcePixel(s, 5, 5), kBlue);
  EXPECT_EQ(sourcePixel(s, 100, 60).a, 0);   // the erased hole
  EXPECT_EQ(sourcePixel(s, 205, 60).a, 0);   // nothing drawn there
  EXPECT_TRUE(near(sourcePixel(s, 230, 60), {255, 0, 0, 128}, 2));  // straight colour, half alpha
  ASSERT_EQ(offShot->source()->width, 200);
  EXPECT_EQ(sourcePixel(*offShot->source(), 10, 50), kGreen);  // was off screen

  card->removeSelf();
  off->removeSelf();
  auto back = newRect(nullptr, 600, 375, 700, 450);
  back->setFillColor(1, 1, 0);
  back->toBack();
  // The capture is an image like any other.
  shot->x = 500;
  shot->y = 300;
  shot->rotation = 30;
  shot->xScale = shot->yScale = 1.5f;
  offShot->x = 800;
  offShot->y = 500;
  shot->toFront();
  offShot->toFront();

  ASSERT_TRUE(render());
  screenshot("capture.png");
  EXPECT_TRUE(compareWithReference("engine/capture.png", 1.0));
  // The card's centre is 25 units left of the capture's centre; turned and scaled.
  const float k = 1.5f, a = 30 * 3.14159265f / 180;
  const float hx = 500 - 25 * k * std::cos(a), hy = 300 - 25 * k * std::sin(a);
  EXPECT_EQ(pixelAt(static_cast<int>(hx), static_cast<int>(hy)), kYellow);  // through the hole
  EXPECT_TRUE(near(pixelAt(static_cast<int>(hx + 60 * k * std::cos(a)), static_cast<int>(hy + 60 * k * std::sin(a))),
                   kBlue));
  EXPECT_TRUE(near(pixelAt(710, 500), kGreen));
  EXPECT_EQ(countLogs("Error"), 2);
}

TEST_F(EffectsTest, CaptureAreaDrawsTheScreenAfresh) {
  ASSERT_NE(platform(), nullptr);
  newRect(nullptr, 100, 100, 50, 50)->setFillColor(1, 0, 0);
  auto hidden = newRect(nullptr, 150, 150, 20, 20);
  hidden->isVisible = false;  // hidden just before the capture, never rendered
  auto shot = captureArea({50, 50, 200, 200});
  ASSERT_TRUE(shot);
  const ImageSource& s = *shot->source();
  ASSERT_EQ(s.width, 150);
  ASSERT_EQ(s.height, 150);
  EXPECT_EQ(sourcePixel(s, 50, 50), kRed);
  EXPECT_EQ(sourcePixel(s, 100, 100), kBlack);  // opaque, like the screen
  EXPECT_EQ(shot->x, 125);
  EXPECT_EQ(shot->y, 125);
}

TEST_F(EffectsTest, PixelateAtTwoBlockSizesAndAnimated) {
  // r grows to the right, g downwards.
  const std::string ramp = writeImage(tempDir() + "/ramp.png", 64, 64, [](int x, int y) {
    return Pixel{x * 4, y * 4, 0, 255};
  });
  auto at = [&](float x, float block) {
    auto img = newImage(nullptr, ramp, 256, 256);
    img->x = x;
    img->y = 300;
    img->pixelate = block;
    return img;
  };
  auto fine = at(200, 32);     // 8 x 8 blocks
  auto coarse = at(600, 64);   // 4 x 4 blocks
  auto clear = at(1000, 1);    // off
  // Half red, half transparent in one block: red at half opacity, not a
  // darkened red.
  newRect(nullptr, 1000, 600, 220, 120)->setFillColor(1, 1, 1);
  const std::string redClear =
      writeImage(tempDir() + "/redclear.png", 2, 1, [](int x, int) { return x == 0 ? kRed : Pixel{0, 0, 0, 0}; });
  auto soft = newImage(nullptr, redClear, 200, 100);
  soft->x = 1000;
  soft->y = 600;
  soft->pixelate = 200;

  ASSERT_TRUE(render());
  screenshot("pixelate.png");
  EXPECT_TRUE(compareWithReference("engine/pixelate.png", 1.0));

  // fine: blocks of 32 from x 72, y 172; each is the mean of 8 x 8 pixels.
  EXPECT_EQ(pixelAt(74, 174), pixelAt(102, 202));
  EXPECT_TRUE(near(pixelAt(74, 174), {14, 14, 0, 255}, 1));
  EXPECT_TRUE(near(pixelAt(74 + 32, 174), {46, 14, 0, 255}, 1));
  // coarse: blocks of 64 from x 472; 16 x 16 pixels each.
  EXPECT_EQ(pixelAt(474, 174), pixelAt(534, 234));
  EXPECT_TRUE(near(pixelAt(474, 174), {30, 30, 0, 255}, 1));
  EXPECT_TRUE(near(pixelAt(474 + 64, 174 + 128), {94, 158, 0, 255}, 1));
  // off: smooth.
  EXPECT_NE(pixelAt(874, 174), pixelAt(894, 174));
  EXPECT_TRUE(near(pixelAt(1000, 600), {255, 128, 128, 255}, 2));

  // A transition animates the block size down to a clear picture.
  float v = 0;
  ASSERT_TRUE(coarse->getProperty("blockSize", v));
  EXPECT_EQ(v, 64);
  Tween tw;
  tw.set("pixelate", 1).time = 1000;
  runtime().transitions().to(coarse, tw);
  advance(500);
  ASSERT_TRUE(coarse->getProperty("pixelate", v));
  EXPECT_NEAR(v, 32.5f, 1.5f);
  ASSERT_TRUE(render());
  EXPECT_EQ(pixelAt(474, 174), pixelAt(502, 202));  // blocks of about 32 now
  advance(600);
  EXPECT_EQ(coarse->pixelate, 1);
  ASSERT_TRUE(render());
  for (int dx : {2, 63, 130, 201}) EXPECT_EQ(pixelAt(472 + dx, 250), pixelAt(872 + dx, 250)) << dx;
  (void)fine;
  (void)clear;
}

}  // namespace
}  // namespace engine::test
