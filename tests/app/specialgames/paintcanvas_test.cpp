/*
 * Checks each brush in two states: as single marks in pLines while a stroke is pending, and as
 * rendered pixels once the stroke has been flattened into the canvas. Flattening empties pLines
 * shortly after the lift, so tests that look at marks keep the finger down or look before time
 * advances. Other tests cover the eraser, overlapping flattenings, a second finger and the
 * question before a background change. The bucket is tested on a separate canvas with a small page
 * of its own.
 */
#include "specialgames/paint/paintcanvas.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/specialgames/paint_fixture.h"
#include "engine/runtime.h"

namespace app::testing {
namespace {

using engine::test::near;
using engine::test::Pixel;

constexpr float kRow = 400;
const Pixel kWhite{255, 255, 255, 255};

TEST_F(FreePaintingTest, SlowPencilLeavesAnEighteenUnitBandAndAFastOneATrailOfSquares) {
  ASSERT_NE(openPaint(), nullptr);
  PaintCanvas& c = *canvas();
  c.setBrushType("pencil");
  stroke({500, kRow}, {900, kRow}, 4);
  const Pixel blue = rgb(PaintCanvas::kDefaultColor);
  // The band is 18 wide around y 400, from 391 to 409, so 8 units off the middle is inside and 11
  // is outside.
  EXPECT_TRUE(near(pixel(700, kRow - 8), blue, 6)) << "inside the band";
  EXPECT_TRUE(near(pixel(700, kRow + 8), blue, 6));
  EXPECT_EQ(pixel(700, kRow - 11), kWhite) << "outside it";
  EXPECT_EQ(pixel(700, kRow + 11), kWhite);
  EXPECT_TRUE(c.pLines.empty()) << "flattened";
  // A slow diagonal: one blob 18 + |dx| by 18 + |dy| per segment.
  stroke({500, 550}, {504, 553}, 5, 1, false);
  ASSERT_EQ(c.pLines.size(), 1u);
  EXPECT_FLOAT_EQ(c.pLines[0].object->width(), 22);
  EXPECT_FLOAT_EQ(c.pLines[0].object->height(), 21);
  touch(1, "ended", 504, 553);
  advance(100);
  // Fast: floor(d) squares of 18 a segment, tinted and drawn at 0.6.
  touch(1, "began", 500, 200);
  for (int k = 1; k <= 12; ++k) touch(1, "moved", 500 + 12.0f * static_cast<float>(k), 200);
  // Each move covers 12 units and gives 12 squares, 144 in all. They are counted before the lift
  // because flattening empties the list.
  ASSERT_EQ(c.pLines.size(), 12u * 12u) << "twelve segments at d 12";
  auto* square = dynamic_cast<engine::Rect*>(c.pLines.back().object.get());
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(square->width(), 18);
  EXPECT_FLOAT_EQ(square->alpha, 0.6f);
  EXPECT_FLOAT_EQ(square->fill.a, 0.6f);
  touch(1, "ended", 644, 200);
  advance(100);
  // With 0.6 on both the object and its fill, a single square covers only 0.36. The squares lie
  // close enough to overlap many times, which brings the trail near the full colour, hence the
  // wider tolerance of 20.
  EXPECT_TRUE(near(pixel(600, 200), blue, 20)) << "the trail's squares add up";
  EXPECT_EQ(pixel(600, 212), kWhite);
}

TEST_F(FreePaintingTest, BrushesWidenWithSpeedUpToTen) {
  ASSERT_NE(openPaint(), nullptr);
  PaintCanvas& c = *canvas();
  struct Kind {
    const char* name;
    float width, radius;  // at s = 1
    float sDivisor;
  };
  // Speed is the segment length d, capped at 10, and s = d / sDivisor. At d 5 the brush has s 2,
  // so a line of 3.6 and a disc of radius 1.8; at d 20 the cap gives s 4 and a line of 7.2, the
  // same as at d 10.
  const Kind kinds[] = {{"brush", 1.8f, 0.9f, 2.5f}, {"flatbrush", 18, 9, 10}};
  for (const Kind& k : kinds)
    for (float d : {2.0f, 5.0f, 10.0f, 20.0f}) {
      SCOPED_TRACE(std::string(k.name) + " at " + std::to_string(d));
      c.setBrushType(k.name);
      // Twelve equal segments keep the speed steady, so the last marks show the width for that d.
      stroke({450, 300}, {450 + 12 * d, 300}, d, 1, false);
      ASSERT_GE(c.pLines.size(), 2u);
      // A segment adds its line first and its disc after it, so the last two marks are this pair.
      auto* line = dynamic_cast<engine::Line*>(c.pLines[c.pLines.size() - 2].object.get());
      auto* disc = dynamic_cast<engine::Circle*>(c.pLines.back().object.get());
      ASSERT_TRUE(line && disc);
      const float s = std::min(d, 10.0f) / k.sDivisor;
      EXPECT_NEAR(line->strokeWidth, k.width * s, 1e-3);
      EXPECT_NEAR(disc->radius, k.radius * s, 1e-3);
      EXPECT_LE(line->strokeWidth, k.width * 10 / k.sDivisor + 1e-3);
      touch(1, "ended", 450 + 12 * d, 300);
      advance(100);
    }
}

TEST_F(FreePaintingTest, AMarkerTapLeavesItsDiscsAndTheResetClearsThem) {
  ASSERT_NE(openPaint(), nullptr);
  PaintCanvas& c = *canvas();
  c.setBrushType("marker");
  touch(1, "began", 700, kRow);
  touch(1, "ended", 700, kRow);
  // Without a single move the marker still leaves one disc for the press and a smaller one for the
  // lift. They are checked before any time passes, while they are still separate objects.
  ASSERT_EQ(c.pLines.size(), 2u);
  auto* start = dynamic_cast<engine::Circle*>(c.pLines[0].object.get());
  auto* end = dynamic_cast<engine::Circle*>(c.pLines[1].object.get());
  ASSERT_TRUE(start && end);
  EXPECT_FLOAT_EQ(start->radius, 7.75f);
  EXPECT_FLOAT_EQ(end->radius, 5.5f);
  EXPECT_NEAR(start->fill.r, c.pColor.r - 0.05f, 1e-4);
  EXPECT_FALSE(c.pIsBlank) << "the dots are a drawing";
  advance(100);
  EXPECT_NE(pixel(700, kRow), kWhite);
  // The reset goes through the menu, which asks first because the discs count as a drawing.
  menu()->onResetCanvas();
  answer(true);
  EXPECT_TRUE(c.pIsBlank);
  EXPECT_EQ(pixel(700, kRow), kWhite);
  // A tap with another brush leaves nothing and the canvas blank.
  c.setBrushType("brush");
  touch(1, "began", 700, kRow);
  touch(1, "ended", 700, kRow);
  // The brush draws only between two points, so a tap without a move adds no mark and the canvas
  // stays blank.
  EXPECT_TRUE(c.pIsBlank);
}

TEST_F(FreePaintingTest, GlowingBrushesAddOnADarkCanvasOnly) {
  ASSERT_NE(openPaint(), nullptr);
  PaintCanvas& c = *canvas();
  struct Case {
    const char* background;
    bool additive;
  };
  // A picture does not decide the blending itself: put on after black it keeps the additive mode,
  // which is what the third case checks.
  const Case cases[] = {{"#ffffff", false}, {"#000000", true}, {"picture after black", true}};
  for (const Case& bg : cases)
    for (const char* kind : {"neon", "fur", "sparkle", "star"}) {
      SCOPED_TRACE(std::string(kind) + " on " + bg.background);
      if (bg.background[0] == '#') {
        plain(bg.background);
      } else {
        // The black is set again for each brush, so the picture follows a dark colour every time.
        plain("#000000");
        picture();
      }
      c.setBrushType(kind);
      stroke({500, kRow}, {700, kRow}, 8, 1, false);
      int stamps = 0;
      for (const auto& m : c.pLines)
        if (auto* image = dynamic_cast<engine::Image*>(m.object.get())) {
          ++stamps;
          EXPECT_EQ(image->blendMode == engine::BlendMode::Add, bg.additive);
        }
      EXPECT_GT(stamps, 0);
      if (std::string(kind) == "neon") {
        // The last child is drawn on top of the others, so the core has to be found there, above
        // the glow stamps.
        auto* core = dynamic_cast<engine::Line*>(c.pDrawingCanvas->children().back().get());
        ASSERT_NE(core, nullptr) << "the white core lies on top";
        EXPECT_EQ(core->color.g, 1);
        // 200 units at 8 make 25 moves, and the starting point makes 26.
        EXPECT_EQ(core->points().size(), 26u);
      }
      touch(1, "ended", 700, kRow);
      advance(100);
    }
}

TEST_F(FreePaintingTest, NeonOnBlackGetsBrighterWhereStampsOverlap) {
  ASSERT_NE(openPaint(), nullptr);
  PaintCanvas& c = *canvas();
  plain("#000000");
  c.setBrushType("neon");
  stroke({500, 300}, {510, 300}, 10);  // one stamp
  stroke({500, 500}, {700, 500}, 10);  // ten stamps a segment
  // Both pixels lie 20 units below their stroke, in the glow and away from the bright core.
  // Brightness is the sum of the three channels, and the trail must lead by more than 60.
  const Pixel lone = pixel(500 - 20, 300 + 20), trail = pixel(600, 500 + 20);
  EXPECT_GT(trail.r + trail.g + trail.b, lone.r + lone.g + lone.b + 60) << lone.r << " " << trail.r;
}

TEST_F(FreePaintingTest, EveryGlowStrokeDrawsItsOwnColourAndSparkleNeverYellow) {
  ASSERT_NE(openPaint(), nullptr);
  PaintCanvas& c = *canvas();
  const engine::Color yellow = hex2rgb(std::string_view("#fffc00"));
  c.setBrushType("sparkle");
  // The colour is drawn at random for each stroke, so many strokes are needed to make a forbidden
  // one likely to show up. It is read while the finger is down, since the lift clears it.
  for (int i = 0; i < 40; ++i) {
    stroke({600, kRow}, {620, kRow}, 10, 1, false);
    ASSERT_TRUE(c.pStrokeColor);
    EXPECT_FALSE(c.pStrokeColor->r == yellow.r && c.pStrokeColor->g == yellow.g && c.pStrokeColor->b == yellow.b);
    touch(1, "ended", 620, kRow);
    EXPECT_FALSE(c.pStrokeColor) << "cleared at the end";
  }
}

TEST_F(FreePaintingTest, RainbowStartsRedMovesToYellowAndGoesOnNextStroke) {
  ASSERT_NE(openPaint(), nullptr);
  PaintCanvas& c = *canvas();
  c.setBrushType("rainbow");
  // One unit of movement hardly advances the blend, so the first mark must still be practically
  // pure red.
  stroke({500, kRow}, {501, kRow}, 1, 1, false);
  auto* first = dynamic_cast<engine::Line*>(c.pLines[0].object.get());
  ASSERT_NE(first, nullptr);
  const engine::Color red = hex2rgb(std::string_view("#ff1000"));
  EXPECT_NEAR(first->color.g, red.g, 0.01f);
  EXPECT_NEAR(first->color.r, 1, 1e-4);
  touch(1, "ended", 501, kRow);
  stroke({500, 300}, {550, 300}, 10);
  // Copied now because the next stroke moves the blend on. Index 0 means that the colour is still
  // between red and yellow.
  const float blend = c.pRainbowBlend;
  EXPECT_EQ(c.pRainbowIndex, 0);
  EXPECT_GT(blend, 0.3f);
  stroke({500, 500}, {510, 500}, 10, 1, false);
  // Entry 0 is the new stroke's first mark only because the earlier strokes have been flattened
  // and the list was empty.
  auto* next = dynamic_cast<engine::Line*>(c.pLines[0].object.get());
  ASSERT_NE(next, nullptr);
  // The expected green is a linear mix: red has 16 / 255 = 0.063 and yellow 248 / 255 = 0.973, so
  // a blend of 0.5 would give about 0.518.
  EXPECT_NEAR(next->color.g, red.g * (1 - blend) + hex2rgb(std::string_view("#fff800")).g * blend, 0.01f)
      << "the next stroke goes on from there";
  touch(1, "ended", 510, 500);
}

TEST_F(FreePaintingTest, TheEraserLeavesTheBackgroundWhateverItIs) {
  ASSERT_NE(openPaint(), nullptr);
  PaintCanvas& c = *canvas();
  for (const char* bg : {"#ffffff", "#2030ff", "picture"}) {
    SCOPED_TRACE(bg);
    if (std::string(bg) == "picture")
      picture();
    else
      plain(bg);
    // Read before anything is drawn on this background, as the colour the eraser has to bring
    // back.
    const Pixel bare = pixel(700, kRow);
    c.setBrushType("pencil");
    stroke({500, kRow}, {900, kRow}, 4);
    EXPECT_FALSE(near(pixel(700, kRow), bare, 10));
    c.setBrushType("eraser");
    // Sent touch by touch because stroke() would advance 100 ms at the end and skip the frames
    // that are checked next.
    touch(1, "began", 500, kRow);
    for (float x = 504; x <= 900; x += 4) touch(1, "moved", x, kRow);
    touch(1, "ended", 900, kRow);
    // The four frames cover the time in which the stroke is flattened, so a black flash in between
    // is caught as well as a wrong final colour.
    for (int frame = 0; frame < 4; ++frame) {
      const Pixel p = pixel(700, kRow);
      EXPECT_FALSE(p.r < 20 && p.g < 20 && p.b < 20) << "never black, frame " << frame;
      advance(1000.0 / 30);
    }
    EXPECT_TRUE(near(pixel(700, kRow), bare, 4));
  }
}

TEST_F(FreePaintingTest, EachMarkErasesByWhatDrewItWhicheverStrokeFlattens) {
  ASSERT_NE(openPaint(), nullptr);
  PaintCanvas& c = *canvas();
  picture();
  const Pixel bare = pixel(700, 550);
  const Pixel blue = rgb(PaintCanvas::kDefaultColor);
  // 40 ms after a stroke's end its capture is made and its clean-up still
  // to come: a stroke drawn and ended then starts no flattening of its own.
  auto duringAFlattening = [&](float y, const char* kind) {
    c.setBrushType("pencil");
    // Waiting 40 ms and not the usual 100 stops in the middle of the flattening; the two
    // assertions confirm that the test really is at that point.
    stroke({500, 620}, {520, 620}, 4, 1, true, 40);
    ASSERT_TRUE(c.pCapturing);
    ASSERT_TRUE(c.pMergedDraw);
    c.setBrushType(kind);
    // This stroke's own 100 ms let the running flattening finish, yet its marks are still pending
    // afterwards, as they were not part of that capture.
    stroke({500, y}, {900, y}, 4);
    ASSERT_FALSE(c.pLines.empty()) << "its marks wait for the next flattening";
  };
  // A pencil stroke that ends during a flattening, then an eraser stroke:
  // the pencil stays paint.
  duringAFlattening(250, "pencil");
  // The brush is changed while the pencil marks still wait. If flattening went by the current
  // brush, it would cut them out as holes.
  c.setBrushType("eraser");
  // A short stroke far from the tested rows, there only to start the flattening that takes in the
  // waiting marks.
  stroke({500, 680}, {520, 680}, 4);
  EXPECT_TRUE(c.pLines.empty());
  EXPECT_TRUE(near(pixel(700, 250), blue, 6)) << "the pencil is no hole";
  // An eraser stroke that ends during a flattening, then a pencil stroke:
  // the eraser still makes holes.
  c.setBrushType("pencil");
  // Paint is laid down first so that the eraser has something to remove; the picture must show
  // through again at this spot.
  stroke({500, 550}, {900, 550}, 4);
  EXPECT_TRUE(near(pixel(700, 550), blue, 6));
  duringAFlattening(550, "eraser");
  c.setBrushType("pencil");
  stroke({500, 680}, {520, 680}, 4);
  EXPECT_TRUE(c.pLines.empty());
  EXPECT_TRUE(near(pixel(700, 550), bare, 4)) << "holes, not white paint";
  EXPECT_TRUE(near(pixel(700, 250), blue, 6));
}

TEST_F(FreePaintingTest, FlatteningChangesNothingAndKeepsOnlyLaterMarks) {
  ASSERT_NE(openPaint(), nullptr);
  PaintCanvas& c = *canvas();
  c.setBrushType("brush");
  // The region encloses the whole stroke with a margin and stays clear of the later ones, which
  // lie at y 600 to 620.
  const engine::Bounds region{480, 360, 920, 440};
  // Only 20 ms pass after the lift, so the first sample shows the loose marks and the second the
  // flattened result.
  stroke({500, kRow}, {900, 390}, 6, 1, true, 20);
  const auto before = sample(region);
  EXPECT_FALSE(c.pLines.empty()) << "not yet captured";
  advance(100);
  EXPECT_TRUE(c.pLines.empty());
  const auto after = sample(region);
  EXPECT_LT(meanDiff(before, after), 1);
  // Twenty short strokes elsewhere: the first stroke's look does not drift.
  for (int i = 0; i < 20; ++i) {
    stroke({500.0f + 20 * static_cast<float>(i), 600}, {510.0f + 20 * static_cast<float>(i), 620}, 5, 1, false);
    // Each stroke is about 22.4 units long, which makes four moves at segment 5. A longer list
    // would mean that marks of earlier strokes had been left in it.
    EXPECT_LE(c.pLines.size(), 12u) << "only this stroke's marks are pending";
    touch(1, "ended", 510.0f + 20 * static_cast<float>(i), 620);
    advance(100);
    EXPECT_TRUE(c.pLines.empty());
  }
  // Every flattening captures the canvas again, so a small error per capture would add up over
  // twenty strokes and show here.
  EXPECT_LT(meanDiff(after, sample(region)), 1);
}

TEST_F(FreePaintingTest, ASecondFingerNeverDrawsWhileAStrokeHoldsTheCanvas) {
  ASSERT_NE(openPaint(), nullptr);
  PaintCanvas& c = *canvas();
  c.setBrushType("brush");
  touch(1, "began", 500, 300);
  touch(1, "moved", 510, 300);
  touch(2, "began", 900, 600);
  touch(2, "moved", 905, 600);
  // If both fingers fed one stroke, this move would draw a line from (905, 600) to (520, 300),
  // whose middle lies near (712, 450), the pixel checked below.
  touch(1, "moved", 520, 300);
  touch(2, "ended", 905, 600);
  touch(1, "ended", 520, 300);
  advance(100);
  EXPECT_EQ(pixel(712, 450), kWhite) << "nothing between the fingers";
  EXPECT_EQ(pixel(903, 600), kWhite) << "nothing under the second";
  EXPECT_NE(pixel(515, 300), kWhite);
}

TEST_F(FreePaintingTest, ChoosingABackgroundAsksOnlyAfterSomethingWasDrawn) {
  ASSERT_NE(openPaint(), nullptr);
  PaintCanvas& c = *canvas();
  PaintBackground yellow;
  yellow.value = "blank";
  yellow.color = "#ffd966";
  // Called on the canvas directly because this is the path that asks; plain() would change the
  // background without a question.
  c.setVectorialBackground(yellow);
  EXPECT_EQ(popup(), nullptr) << "blank: no question";
  EXPECT_TRUE(near(pixel(700, kRow), rgb("#ffd966"), 2));
  c.setBrushType("pencil");
  touch(1, "began", 700, kRow);
  touch(1, "moved", 702, kRow);
  touch(1, "ended", 702, kRow);
  advance(100);
  // Taken after the flattening, so that a refused change can be compared with the finished drawing
  // exactly.
  const Pixel drawn = pixel(701, kRow);
  PaintBackground black;
  black.value = "blank";
  black.color = "#000000";
  c.setVectorialBackground(black);
  ASSERT_NE(popup(), nullptr) << "one segment: it asks";
  answer(false);
  EXPECT_EQ(pixel(701, kRow), drawn) << "No keeps the drawing";
  EXPECT_TRUE(near(pixel(900, kRow), rgb("#ffd966"), 2)) << "and the background";
  c.setVectorialBackground(black);
  answer(true);
  // Yes changes the background and also wipes the drawing, so the pencil's pixel turns fully black
  // and the canvas counts as blank again.
  EXPECT_EQ(pixel(701, kRow), (Pixel{0, 0, 0, 255}));
  EXPECT_TRUE(c.pIsBlank);
}

// A page of two filled squares, an unfilled outline in front of the
// second and an open line, on a canvas of its own.
class PaintPageTest : public FreePaintingTest {
 protected:
  void SetUp() override {
    FreePaintingTest::SetUp();
    ASSERT_NE(openPaint(), nullptr);
    const std::string dir = tempDir() + "/page/";
    // The canvas looks for a page under vectorialbg in the directory it is given, by the
    // background's value, so the file name has to match page.value below.
    std::filesystem::create_directories(dir + "vectorialbg");
    ASSERT_TRUE(runtime().files().write(dir + "vectorialbg/page.json", R"([
      [{"line": [400, 300, 500, 300]}, {"line": [500, 300, 500, 400]}, {"line": [500, 400, 400, 400]},
       {"line": [400, 400, 400, 300]}, {"fill": [255, 255, 255]}],
      [{"line": [700, 300, 800, 300]}, {"line": [800, 300, 800, 400]}, {"line": [800, 400, 700, 400]},
       {"line": [700, 400, 700, 300]}, {"fill": [255, 255, 255]}],
      [{"line": [690, 290, 810, 290]}, {"line": [810, 290, 810, 410]}, {"line": [810, 410, 690, 410]},
       {"line": [690, 410, 690, 290]}, {"stroke": [0, 0, 0]}, {"strokeWidth": 2}],
      [{"line": [400, 600, 800, 600]}, {"stroke": [0, 0, 0]}, {"strokeWidth": 2}]])"));
    own = std::make_unique<PaintCanvas>(dir);
    own->build();
    // The canvas is added to the stage after the painting screen, so it lies in front and receives
    // the taps.
    stage().insert(own->pDisplayGroup.get()->shared_from_this());
    own->pDisplayGroup->x = runtime().content().width / 2;
    own->pDisplayGroup->y = runtime().content().height / 2;
    PaintBackground page;
    page.value = "page";
    own->changeBackground(page);
    ASSERT_TRUE(own->pVectorBg);
    // The shapes keep the order of the file: 0 and 1 are the squares, 2 the outline around the
    // second one and 3 the open line.
    ASSERT_EQ(own->pVectorBg->shapes.size(), 4u);
  }
  void TearDown() override {
    // The canvas must go while the app is still running; as a member it would otherwise outlive
    // the base class's TearDown().
    own.reset();
    FreePaintingTest::TearDown();
  }
  engine::DisplayObject* area(int i) { return own->pVectorBg->shapes[static_cast<size_t>(i)].object.get(); }
  std::unique_ptr<PaintCanvas> own;
};

TEST_F(PaintPageTest, TheBucketFillsAreasThroughAnOutlineButNotLines) {
  own->setColor("#e8413c");
  own->setBrushType("pencil");
  tapAt(centreOf(area(0)));
  EXPECT_EQ(area(0)->alpha, 0) << "a pencil tap fills nothing";
  EXPECT_TRUE(own->pIsBlank);
  own->setBrushType("bucket");
  tapAt(centreOf(area(0)));
  EXPECT_EQ(area(0)->alpha, 1);
  EXPECT_TRUE(near(pixel(centreOf(area(0)).x, centreOf(area(0)).y), rgb("#e8413c"), 3));
  tapAt(centreOf(area(1)));
  // The outline is drawn later and surrounds this square, so it would catch the tap if shapes
  // without a fill took part.
  EXPECT_EQ(area(1)->alpha, 1) << "the outline in front lets the tap through";
  const engine::Bounds line = area(3)->contentBounds();
  // The tap goes to the middle of the line's bounds, right on the line, so a miss is not the
  // reason it stays unfilled.
  tapAt({(line.xMin + line.xMax) / 2, (line.yMin + line.yMax) / 2});
  EXPECT_EQ(area(3)->alpha, 0) << "a line has no inside";
  EXPECT_TRUE(own->pLines.empty()) << "the bucket leaves no marks";
  EXPECT_FALSE(own->pIsBlank);
  // A reset hides the fills and keeps the page and its line art.
  own->resetCanvas();
  EXPECT_EQ(area(0)->alpha, 0);
  EXPECT_EQ(area(1)->alpha, 0);
  EXPECT_TRUE(own->pVectorBgRef);
  // A fill makes the next background change ask.
  tapAt(centreOf(area(0)));
  PaintBackground white;
  white.value = "blank";
  own->setVectorialBackground(white);
  EXPECT_NE(popup(), nullptr);
}

}  // namespace
}  // namespace app::testing
