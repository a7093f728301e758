/*
 * Opens the painting screen the way a player does and gives tests the means to draw on it and read
 * the result. Touches go in through stroke(), backgrounds through plain() and picture(), and
 * colours come back through pixel() and sample(), which render first. The accessors look up the
 * current screen on each call and give null when it is not the painting, so openPaint() has to
 * come first. The pointers belong to the screen and must not be kept after leaving it.
 */
#pragma once
// Free painting opened from gorvin's tile (progress under "gorvin"), seeded,
// on the 1334 x 750 window (one pixel a content unit), with strokes drawn
// by touches at chosen segment lengths.
#include <cmath>
#include <string>
#include <vector>

#include "app/specialgames/standalone_fixture.h"
#include "core/helpers.h"
#include "core/libs/random.h"
#include "engine/particles.h"
#include "scenes/genericpopup.h"
#include "specialgames/paint/paint.h"
#include "specialgames/paint/paintcanvas.h"
#include "specialgames/paint/paintmenu.h"

namespace app::testing {

class FreePaintingTest : public StandaloneTest {
 protected:
  void SetUp() override {
    StandaloneTest::SetUp();
    ASSERT_NE(platform(), nullptr) << "the capture needs a canvas";
  }

  PaintScreen* openPaint(const std::string& progress = "") {
    // The progress has to be on disk before start() so that the app opens with it. An empty string
    // writes nothing, which stands for a first visit.
    if (!progress.empty()) writeDocument(kProgressFileName, progress);
    gLastSubmenu = "gorvin";
    start("scenes.submenu");
    SceneItem* tile = item<SubMenu>("freepainting");
    if (!tile) return nullptr;
    tapAt(centreOf(tile->pDisplayGroup.get()));
    advance(700);
    // Seeding comes after the screen has appeared, so random numbers used up on the way there do
    // not shift those the strokes draw.
    seedRandom(7);
    engine::setParticleSeed(7);
    PaintScreen* s = screen<PaintScreen>();
    EXPECT_TRUE(s && s->pCanvas && s->pMenu) << "the layout builds";
    // A missing menu is reported as a failure but still returns the screen; only a missing screen
    // or canvas gives null.
    return s && s->pCanvas ? s : nullptr;
  }
  PaintScreen* paint() { return screen<PaintScreen>(); }
  PaintCanvas* canvas() { return paint() && paint()->pCanvas ? paint()->pCanvas.get() : nullptr; }
  PaintMenu* menu() { return paint() && paint()->pMenu ? paint()->pMenu.get() : nullptr; }

  // A stroke from `from` to `to` in moves of `segment` units, lifted at the
  // end, then 100 ms for its flattening (two frames at least).
  void stroke(engine::Point from, engine::Point to, float segment, int id = 1, bool lift = true, double after = 100) {
    touch(id, "began", from.x, from.y);
    const float length = std::hypot(to.x - from.x, to.y - from.y);
    // The number of moves is rounded, so the real segment can differ a little: 400 units at 6 give
    // 67 moves of 5.97. No time passes between moves.
    const int steps = std::max(1, static_cast<int>(std::round(length / segment)));
    for (int k = 1; k <= steps; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(steps);
      touch(id, "moved", from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
    }
    // Without the lift the marks stay pending for inspection, and the caller must send the "ended"
    // touch itself.
    if (!lift) return;
    touch(id, "ended", to.x, to.y);
    advance(after);
  }
  void plain(const std::string& colour) {
    // changeBackground() acts at once, without the question that setVectorialBackground() may ask.
    PaintBackground b;
    b.value = "blank";
    b.color = colour;
    canvas()->changeBackground(b);
  }
  void picture() {
    PaintBackground b;
    b.value = "picture1.jpg";
    b.isPicture = true;
    canvas()->changeBackground(b);
  }
  engine::test::Pixel pixel(float x, float y) {
    render();
    return pixelAt(static_cast<int>(x), static_cast<int>(y));
  }
  static engine::test::Pixel rgb(const std::string& hex) {
    // Drops the leading # and splits the hex number into bytes: "#2030ff" becomes 32, 48, 255.
    const unsigned v = static_cast<unsigned>(std::stoul(hex.substr(1), nullptr, 16));
    return {static_cast<int>(v >> 16), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255), 255};
  }
  // The mean difference per channel over a grid of the region.
  std::vector<engine::test::Pixel> sample(const engine::Bounds& b, int step = 3) {
    render();
    // The grid is read row by row, so two samples of the same region and step match index by index
    // in meanDiff().
    std::vector<engine::test::Pixel> out;
    for (int y = static_cast<int>(b.yMin); y < static_cast<int>(b.yMax); y += step)
      for (int x = static_cast<int>(b.xMin); x < static_cast<int>(b.xMax); x += step) out.push_back(pixelAt(x, y));
    return out;
  }
  static double meanDiff(const std::vector<engine::test::Pixel>& a, const std::vector<engine::test::Pixel>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
      sum += std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b);
    // The sum covers three channels per pixel, alpha left out. Two pixels, one of them differing
    // by 30 in red alone, give 30 / 6 = 5.
    return a.empty() ? 0 : sum / (3.0 * static_cast<double>(a.size()));
  }
  GenericPopup* popup() { return dynamic_cast<GenericPopup*>(runtime().scenes().overlay()); }
  // Answers the open confirmation popup.
  void answer(bool yes) {
    // The handlers are called directly, not through a tap. The failed assertion for a missing
    // popup ends this helper only; the test itself carries on.
    GenericPopup* p = popup();
    ASSERT_NE(p, nullptr);
    advance(400);
    if (yes)
      p->onOkButton();
    else
      p->onCancelButton();
    advance(400);
  }
};

}  // namespace app::testing
