// Frames that redraw only what changed must equal a full redraw of the same
// stage, pixel for pixel, whatever changed: each case builds a stage, draws
// it whole, changes it over a few frames drawn in part, then draws it whole
// and compares.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/capture.h"
#include "engine/display.h"
#include "engine/particles.h"
#include "engine/skeleton.h"
#include "engine/skeleton_data.h"
#include "engine/widgets.h"
#include "support/harness.h"
#include "test_images.h"

namespace engine::test {
namespace {

using nlohmann::json;

// What a case works on: the stage's objects by role.
struct Stage {
  Ref<Image> picture, masked;
  Ref<Rect> box;
  Ref<Circle> ball, underCover, underMiddle, nearRim;
  Ref<Text> label;
  Ref<Group> isolated, clipped;
  // Empty after build(). Only piecesFallOverAVeil fills it, at step 0, and then moves the same
  // circles in every step.
  std::vector<Ref<Circle>> pieces;
  // Kept so that a change can load one of build()'s files in the middle of a case, as maskAdded
  // does with disc.png.
  std::string dir;
};

struct Change {
  const char* name;
  // Applied before each of three partial frames (step 0, 1, 2).
  std::function<void(Stage&, int step)> apply;
  enum class Expect { Local, Whole, Nothing };
  // How much the frames should draw again: less than half the screen, any
  // amount, or nothing (what changed cannot be seen).
  Expect expect = Expect::Local;
};

// googletest finds this by argument-dependent lookup; without it a failing case would print its
// parameter as raw bytes.
void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class PartialRedrawTest : public EngineTest, public ::testing::WithParamInterface<Change> {
 protected:
  // Objects made with a null parent stack in the order they are made, so the order of these calls
  // decides what covers what. Moving a call changes what the cases about covers test.
  Stage build() {
    Stage s;
    s.dir = tempDir();
    // Uneven along both axes: red switches between 40 and 230 every 4 columns and green climbs by
    // 8 a row, up to 248. A picture redrawn shifted or mirrored therefore gives different pixels.
    const std::string stripes = writeImage(s.dir + "/stripes.png", 32, 32, [](int x, int y) {
      return Pixel{(x / 4) % 2 ? 230 : 40, (y * 8) % 256, 120, 255};
    });
    // Alpha runs from 0 in one corner to 62 * 4 = 248 in the other, so no pixel is fully opaque
    // and whatever lies below must be drawn again too.
    const std::string soft = writeImage(s.dir + "/soft.png", 32, 32, [](int x, int y) {
      return Pixel{250, 200, 40, (x + y) * 4};
    });
    writeDiscMask(s.dir + "/disc.png", 64, 28);
    // A wide backdrop of two halves, so that what moves passes over both.
    newRect(nullptr, 333, 375, 666, 750)->setFillColor(0.2f, 0.3f, 0.5f);
    newRect(nullptr, 1000, 375, 668, 750)->setFillColor(0.6f, 0.4f, 0.3f, 0.8f);
    s.box = newRect(nullptr, 640, 360, 140, 90);
    s.box->setFillColor(0.9f, 0.1f, 0.2f, 0.7f);
    s.box->setStrokeColor(1, 1, 1);
    s.box->strokeWidth = 3;
    s.ball = newCircle(nullptr, 420, 220, 46);
    s.ball->setFillColor(0.1f, 0.9f, 0.3f);
    s.picture = newImage(nullptr, stripes, 120, 120);
    s.picture->x = 700;
    s.picture->y = 420;
    // Not kept in Stage, since no change touches it. It overlaps the picture's upper right corner,
    // so moving the picture also means blending this still image over it again.
    auto glow = newImage(nullptr, soft, 100, 100);
    glow->x = 760;
    glow->y = 380;
    s.masked = newImage(nullptr, stripes, 160, 160);
    s.masked->x = 300;
    s.masked->y = 520;
    s.masked->setMask(s.dir + "/disc.png");
    s.masked->maskScaleX = s.masked->maskScaleY = 2;
    s.label = newText(nullptr, {"Fidrel", "", 36}, 900, 150);
    s.label->setFillColor(1, 1, 0.6f);
    s.isolated = newGroup();
    s.isolated->isolated = true;
    s.isolated->alpha = 0.8f;
    newRect(s.isolated.get(), 1050, 500, 120, 120)->setFillColor(0.3f, 0.3f, 1);
    // The group's second child: eraseInsideAnIsolatedGroup reaches it as child(1), so a new
    // sibling placed before it would make that case move the wrong object.
    auto hole = newCircle(s.isolated.get(), 1070, 520, 30);
    hole->blendMode = BlendMode::Erase;
    // The content is 260 high in a view of 150, so there is always something for the clip to cut
    // off, before and after scrolling.
    s.clipped = newScrollView(nullptr, {.width = 200, .height = 150}, 150, 120);
    if (auto* view = dynamic_cast<ScrollView*>(s.clipped.get()))
      newRect(&view->content(), 100, 140, 180, 260)->setFillColor(0.8f, 0.8f, 0.2f);
    s.underCover = newCircle(nullptr, 200, 660, 30);
    s.underCover->setFillColor(1, 0, 1);
    newRect(nullptr, 200, 650, 300, 160)->setFillColor(0.1f, 0.5f, 0.1f);  // opaque, on top
    // A round picture, opaque in its middle and soft at its rim, over two
    // balls: one under the middle, one by the rim.
    s.underMiddle = newCircle(nullptr, 1150, 200, 8);
    s.underMiddle->setFillColor(1, 1, 1);
    s.nearRim = newCircle(nullptr, 1075, 200, 12);
    s.nearRim->setFillColor(0.9f, 0.2f, 0.9f);
    // Drawn at 160 across, each image pixel covers 5 units. Alpha is 255 up to 12 pixels (60
    // units) from the centre and falls to 0 at 16 (80 units). The nearRim ball sits 75 units out,
    // at d = 15, where alpha is 255 * 1 / 4 = 63, so it shows through.
    const std::string round = writeImage(s.dir + "/round.png", 32, 32, [](int x, int y) {
      const float d = std::hypot(x + 0.5f - 16, y + 0.5f - 16);
      const int a = d <= 12 ? 255 : d >= 16 ? 0 : static_cast<int>(255 * (16 - d) / 4);
      return Pixel{60, 160, 220, a};
    });
    auto cover = newImage(nullptr, round, 160, 160);
    cover->x = 1150;
    cover->y = 200;
    return s;
  }

  // The pixels as last drawn, four bytes each. The check is an EXPECT because googletest's ASSERT
  // macros cannot be used in a function that returns a value.
  std::vector<std::uint8_t> frame() {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(platform()->readPixels(rgba, w, h));
    return rgba;
  }

  // Returns void so that ASSERT can leave it early. An ASSERT ends only this function, so the test
  // bodies have nothing after the call.
  void checkEqualsAFullRedraw() {
    const Change& change = GetParam();
    Stage s = build();
    // The first frame draws the whole stage; the partial frames below build on its pixels.
    ASSERT_TRUE(render());
    ASSERT_TRUE(platform());
    const long long screen = static_cast<long long>(frameWidth()) * frameHeight();
    for (int step = 0; step < 3; ++step) {
      // The change comes before the clock moves and the frame is drawn last, so listeners that run
      // on time, such as an emitter's, have also acted by the time of drawing.
      change.apply(s, step);
      advance(kFrameMs);
      ASSERT_TRUE(render());
      if (change.expect == Change::Expect::Local) {
        EXPECT_LT(platform()->lastRedrawnPixels(), screen / 2) << step;
      }
      if (change.expect == Change::Expect::Nothing) {
        EXPECT_EQ(platform()->lastRedrawnPixels(), 0) << step;
      }
    }
    screenshot(std::string(change.name) + "-partial.png");
    // Read before the full redraw, which replaces these pixels. There is no advance() between the
    // two renders: with one, particles and skeletons would move and the frames would differ for a
    // good reason.
    const std::vector<std::uint8_t> partial = frame();
    platform()->setPartialRedraw(false);
    ASSERT_TRUE(render());
    platform()->setPartialRedraw(true);
    const std::vector<std::uint8_t> full = frame();
    ASSERT_EQ(partial.size(), full.size());
    // Counts bytes but remembers a pixel: a first difference at byte 4010 is pixel 1002, which in
    // a frame 500 wide is reported as (2, 2).
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < full.size(); ++i)
      if (partial[i] != full[i] && differ++ == 0) first = i / 4;
    EXPECT_EQ(differ, 0u) << "first at (" << first % frameWidth() << ", " << first / frameWidth() << ")";
  }
};

TEST_P(PartialRedrawTest, EqualsAFullRedraw) { checkEqualsAFullRedraw(); }

// The same in a real window, where software GL keeps the window's back
// buffer and frames are drawn straight into it. Run by ctest through
// tests/support/with_xvfb.sh.
class WindowedPartialRedrawTest : public PartialRedrawTest {
 protected:
  // Skipping in SetUp keeps the test body from running. The flag is set here because the body's
  // first render() must already draw to a window.
  void SetUp() override {
    PartialRedrawTest::SetUp();
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!std::getenv("DISPLAY") || !driver || std::string(driver) != "x11")
      GTEST_SKIP() << "needs an X display and SDL_VIDEODRIVER=x11";
    windowed = true;
  }
};

TEST_P(WindowedPartialRedrawTest, EqualsAFullRedraw) { checkEqualsAFullRedraw(); }

// With no emissionRate the rate is 60 / 1 s, which makes two new particles in each frame of
// kFrameMs. No duration is given, so it keeps emitting through all three frames.
json burst() {
  return json{{"maxParticles", 60},  {"particleLifespan", 1},   {"speed", 160},
              {"angleVariance", 360}, {"startParticleSize", 12}, {"finishParticleSize", 4}};
}

// Steps add up on one stage: "move" shifts the picture by 37, 48 and 59, 144 in all. "fade" ends
// at alpha 0, so its last frame must clear away what the one before drew.
const Change kChanges[] = {
    {"move", [](Stage& s, int i) { s.picture->x += 37 + 11 * i; s.ball->y += 9; }},
    {"fade", [](Stage& s, int i) { s.box->alpha = 0.6f - 0.3f * i; }},
    {"fadeToNothingAndBack", [](Stage& s, int i) { s.picture->alpha = i == 1 ? 0 : 0.5f; }},
    {"rotate", [](Stage& s, int i) { s.picture->rotation += 17; s.box->rotation -= 30; }},
    {"scaleAndMirror", [](Stage& s, int i) { s.ball->xScale = -1.3f; s.picture->yScale = 0.5f + i * 0.4f; }},
    {"remove", [](Stage& s, int i) { if (i == 0) s.picture->removeSelf(); if (i == 1) s.box->removeSelf(); }},
    {"hideAndShow", [](Stage& s, int i) { s.ball->isVisible = i == 1; }},
    {"insert",
     [](Stage& s, int i) {
       // One more rectangle each step, at x 500, 560 and 620. Turned by 20 and 40 degrees, the
       // last two reach about 32 and 35 to each side, so their bounds overlap although their
       // centres are 60 apart.
       auto r = newRect(nullptr, 500 + 60 * i, 600, 50, 50);
       r->setFillColor(1, 0.5f, 0, 0.9f);
       r->rotation = 20.f * i;
     }},
    {"toFrontAndBack", [](Stage& s, int i) { if (i == 0) s.box->toFront(); else s.picture->toBack(); }},
    {"maskedObjectMoves", [](Stage& s, int i) { s.masked->x += 25; }},
    {"maskMovesOverItsObject", [](Stage& s, int i) { s.masked->maskX += 12; s.masked->maskScaleY = 1.5f; }},
    {"maskAdded", [](Stage& s, int i) { if (i == 1) s.picture->setMask(s.dir + "/disc.png"); }},
    {"blendModes",
     [](Stage& s, int i) {
       const BlendMode modes[] = {BlendMode::Add, BlendMode::Multiply, BlendMode::Screen};
       s.ball->blendMode = modes[i];
       s.ball->x += 30;
       // Runs through the modes backwards, so the two objects differ in the first and last step
       // and share Multiply in the middle one.
       s.picture->blendMode = modes[2 - i];
     }},
    {"eraseInsideAnIsolatedGroup",
     [](Stage& s, int i) {
       s.isolated->child(1)->x += 15;
       s.isolated->alpha = 0.9f - 0.2f * i;
     },
     Change::Expect::Whole},  // an isolated group's layer spans the screen
    {"isolatedGroupMoves", [](Stage& s, int i) { s.isolated->x -= 40; }},
    {"clippedContentScrolls", [](Stage& s, int i) { static_cast<ScrollView*>(s.clipped.get())->content().y -= 20; }},
    {"clipMoves", [](Stage& s, int i) { s.clipped->x += 33; }},
    {"textChanges", [](Stage& s, int i) { s.label->setText(i == 1 ? "Nu" : "Nuba and Fidrel"); }},
    {"tint", [](Stage& s, int i) { s.picture->setFillColor(1, 0.5f, 0.2f * i, 0.9f); }},
    {"capture",
     [](Stage& s, int i) {
       // The capture reads the stage as it is, then shows beside it.
       auto shot = captureObject(s.box.get());
       if (!shot) return;
       shot->x = 200 + 120 * i;
       shot->y = 650;
       // Moved after the capture, so each shot shows the box where it stood in the frame before.
       s.box->x += 20;
     }},
    {"particles",
     [](Stage& s, int i) {
       if (i == 0) newEmitter(nullptr, burst(), "", 560, 300);
     }},
    {"skeleton",
     [](Stage& s, int i) {
       if (i == 0) {
         const std::string dir = "resource/common/instructions/";
         auto data = loadSkeleton(dir + "hand1.json", dir + "hand1.atlas", dir);
         ASSERT_TRUE(data);
         auto view = newSkeletonView(nullptr, data, 640, 380);
         view->yScale = -1;
         view->state().setAnimation(0, "animation", true);
       }
       // Comes on top of the kFrameMs the check itself advances, so that the pose changes clearly
       // from frame to frame.
       rt().advance(120);
     }},
    {"underAnOpaqueCover",
     [](Stage& s, int i) {
       // Ends at x 230, reaching from 200 to 260, still well inside the cover's 50 to 350. A
       // longer move would come into view and break Expect::Nothing.
       s.underCover->x += 10;
       s.underCover->setFillColor(0, 1, 1, 0.5f);
     },
     Change::Expect::Nothing},
    {"underAPicturesOpaqueMiddle",
     [](Stage& s, int i) {
       // Goes to 1156, 1144 and back to 1150. With its radius of 8 it stays within 14 units of the
       // cover's centre, where the cover is opaque out to 60.
       s.underMiddle->x += i == 1 ? -12 : 6;
       s.underMiddle->setFillColor(0, 0, 1, 0.5f + 0.2f * i);
     },
     Change::Expect::Nothing},
    {"byAPicturesSoftRim", [](Stage& s, int i) { s.nearRim->y += 9; s.nearRim->x += 3; }},
    {"piecesFallOverAVeil",
     [](Stage& s, int i) {
       // The stage under a still veil, drawn once and then only where it
       // changes, while pieces fall over the veil and the ball moves under it.
       auto& pieces = s.pieces;
       if (i == 0) {
         auto ground = newRect(nullptr, 667, 375, 1334, 750);
         ground->setFillColor(0.9f, 0.9f, 0.8f);
         ground->toBack();
         // Made before the pieces, so it lies over the stage built so far and under all of them.
         newRect(nullptr, 667, 375, 1334, 750)->setFillColor(0, 0, 0, 0.5f);
         for (int k = 0; k < 60; ++k) {
           // Spread from x 20 to 1318 and y 40 to 580, with radii from 10 to 18, so the changed
           // areas are many, small and scattered.
           pieces.push_back(newCircle(nullptr, 20.f + 22 * k, 40.f + 90 * (k % 7), 10.f + k % 9));
           pieces.back()->setFillColor(1, 0.6f, 0.8f);
         }
       }
       for (size_t k = 0; k < pieces.size(); ++k) {
         pieces[k]->y += 12;
         pieces[k]->rotation += 9;
         // Cycles through 0.3, 0.5, 0.7 and 0.9, so neighbours differ and each piece also changes
         // width at every step.
         pieces[k]->xScale = 0.3f + 0.2f * ((i + k) % 4);
       }
       s.ball->x += 20;
       if (i == 2) s.picture->removeSelf();
     },
     Change::Expect::Whole},  // the veil comes over everything at first
    {"wholeScreenChanges", [](Stage& s, int i) { rt().stage().x += 5; }, Change::Expect::Whole},
};

// The change's name becomes part of the test's name, so names must be unique and hold only
// letters, digits and underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Changes, PartialRedrawTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(ChangesInAWindow, WindowedPartialRedrawTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::test
