/*
 * Checks the progress bar's picture, its fill level over time, its star bursts and its clean-up.
 * The fill and the cap on top of it move in parallel tweens, and most tests compare the two after
 * letting simulated time pass. Updates start from the level the bar shows at that moment, so tests
 * usually reset it first to begin from empty. Levels are read from the vertical scale of the fill,
 * from almost 0 to 1.
 */
#include "core/booksystem/sceneitems/progressbar.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/booksystem/sceneitems/itemregistry.h"
#include "engine/runtime.h"
#include "engine/scenes.h"
#include "engine/transitions.h"
#include "items_fixture.h"

namespace app::testing {
namespace {

class ProgressBarTest : public ItemsTest {
 protected:
  // The resource path and base directory given here hold none of the bar's images, so a bar that
  // loads shows that it ignores both. The check is an EXPECT because an ASSERT cannot be used in a
  // function that returns a value.
  std::unique_ptr<ProgressBar> makeBar(const std::string& xml = "<item/>") {
    auto bar = build<ProgressBar>(parse(xml), "books/any/", engine::Dir::Temporary, nullptr, "bar");
    EXPECT_TRUE(bar->pBar);
    return bar;
  }
  // The star bursts: everything above the frame.
  int bursts() const { return group ? group->numChildren() - 3 : 0; }
  // The cap's height inside the group, whose origin is the centre of the 606 high bar: 303 - 606 *
  // fill. That gives -303 when full, 0 when half full and nearly 303 when empty.
  float capY(const ProgressBar& bar) const { return bar.pBarTop->y; }
};

TEST_F(ProgressBarTest, BuildsAFullBarFromTheCommonImages) {
  auto bar = makeBar();
  ASSERT_TRUE(group);
  EXPECT_EQ(bar->pType, "progressbar");
  EXPECT_EQ(bar->pId, "bar");
  EXPECT_FALSE(group->anchorChildren);
  EXPECT_FLOAT_EQ(group->xScale, 0.95f);
  EXPECT_FLOAT_EQ(group->yScale, 0.95f);
  ASSERT_EQ(group->numChildren(), 3);

  // Background, masked fill group, frame; the images from the resource
  // directory, whatever resource path and base directory build was given.
  const char* files[] = {ProgressBar::kBackgroundFile, nullptr, ProgressBar::kFrameFile};
  // Child 1 is skipped because it is the group of the fill, not an image; it is checked separately
  // below.
  for (int i : {0, 2}) {
    SCOPED_TRACE(files[i]);
    auto* image = dynamic_cast<engine::Image*>(group->child(i));
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->source()->valid());
    EXPECT_EQ(image->width(), 98);
    EXPECT_EQ(image->height(), 606);
    EXPECT_EQ(image->x, 0);
    EXPECT_EQ(image->y, 0);
  }
  EXPECT_EQ(group->child(1), bar->pBarGroup.get());
  ASSERT_TRUE(bar->pBarGroup->mask());
  EXPECT_TRUE(bar->pBarGroup->mask()->valid());

  EXPECT_FLOAT_EQ(bar->pBar->yScale, 1);
  EXPECT_EQ(bar->pBar->width(), 98);
  EXPECT_EQ(bar->pBar->pEndSize, 606);
  // The fill's lower edge sits 303 below the centre, half of 606. The bounds are in stage
  // coordinates, so the expected value has to go through the group's 0.95 scale as well.
  EXPECT_NEAR(bar->pBar->contentBounds().yMax, group->localToContent(0, 303).y, 1e-3);
  ASSERT_TRUE(bar->pBarTop);
  EXPECT_TRUE(bar->pBarTop->source()->valid());
  EXPECT_EQ(bar->pBarTop->height(), 23);
  EXPECT_FLOAT_EQ(capY(*bar), -303);
  EXPECT_FALSE(logged("Error"));
}

TEST_F(ProgressBarTest, DrawsTheFillOverTheBackgroundInsideTheMask) {
  auto bar = makeBar();
  group->x = 400;
  group->y = 375;
  bar->pShowParticles = false;  // no stars over the pixels looked at
  bar->reset();
  // Half full, the fill covers the lower half of the bar. The pixel 150 below the centre must then
  // show the fill and the one 150 above it the background.
  bar->update(1, 2);
  advance(400);
  const engine::test::Pixel fill{253, 182, 31, 255}, background{90, 74, 58, 255};
  EXPECT_TRUE(engine::test::near(pixelAt(400, 375 + 150), fill, 8)) << ::testing::PrintToString(pixelAt(400, 525));
  EXPECT_TRUE(engine::test::near(pixelAt(400, 375 - 150), background, 8))
      << ::testing::PrintToString(pixelAt(400, 225));
}

TEST_F(ProgressBarTest, ElementSizesTheFillOnly) {
  auto bar = makeBar(R"(<item width="60" height="300"/>)");
  EXPECT_EQ(bar->pBar->width(), 60);
  EXPECT_EQ(bar->pBar->height(), 300);
  EXPECT_EQ(bar->pBar->pEndSize, 300);
  EXPECT_FLOAT_EQ(bar->pBar->y, 150);  // its bottom edge, 150 below the centre
  EXPECT_EQ(dynamic_cast<engine::Image*>(group->child(0))->height(), 606);
  bar->reset();
  bar->update(1, 2);
  advance(300);
  // The cap follows the fill's own size: half of 300 above the bottom edge at 150 is 0.
  EXPECT_FLOAT_EQ(capY(*bar), 0);
}

TEST_F(ProgressBarTest, UpdateTweensToTheShareAtMostFull) {
  struct Case {
    std::optional<double> count, total;
    float fill;
  };
  // Missing numbers count as full, 3 of 2 is cut to 1, and 0 of 0 leaves the bar empty instead of
  // dividing by zero.
  const Case cases[] = {
      {std::nullopt, std::nullopt, 1}, {3, 2, 1}, {1, 4, 0.25f}, {2, 5, 0.4f}, {0, 0, ProgressBar::kEmpty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count.value_or(-1) << " of " << c.total.value_or(-1));
    auto bar = makeBar();
    bar->reset();
    EXPECT_FLOAT_EQ(bar->pBar->yScale, ProgressBar::kEmpty);
    bar->update(c.count, c.total);
    advance(100);
    // The empty case starts at its target, so there is no movement to catch half way.
    if (c.fill > 0.1f) {
      EXPECT_LT(bar->pBar->yScale, c.fill);  // still on its way
    }
    advance(250);
    EXPECT_FLOAT_EQ(bar->pBar->yScale, c.fill);
    // With 2 of 5 the fill is 0.4 and the cap stands at 303 - 242.4 = 60.6.
    EXPECT_FLOAT_EQ(capY(*bar), 303 - 606 * c.fill);
    bar->destroy();
  }
}

TEST_F(ProgressBarTest, QuarterPutsTheCapAQuarterUp) {
  auto bar = makeBar();
  bar->reset();
  bar->update(1, 4);
  advance(400);
  EXPECT_FLOAT_EQ(303 - capY(*bar), 151.5f);
}

TEST_F(ProgressBarTest, UpdatePercentMovesByAShareKeptInRange) {
  auto bar = makeBar();
  // The argument is in percent of the full bar and is added to the current level, so -150 from
  // full falls below the range and stops at kLowest.
  bar->updatePercent(-150);
  advance(400);
  EXPECT_FLOAT_EQ(bar->pBar->yScale, ProgressBar::kLowest);
  EXPECT_EQ(bursts(), 0);

  bar->reset();
  bar->updatePercent(10);
  advance(400);
  // 10 percent on top of the empty level: the tiny scale that reset leaves is kept and added to,
  // not rounded away.
  EXPECT_FLOAT_EQ(bar->pBar->yScale, 0.1001f);
  bar->updatePercent(2000);
  advance(400);
  EXPECT_FLOAT_EQ(bar->pBar->yScale, 1);
  EXPECT_FLOAT_EQ(capY(*bar), -303);
  EXPECT_EQ(bursts(), 0);
}

TEST_F(ProgressBarTest, ResetAndNewUpdatesStopTheCapWithTheFill) {
  auto bar = makeBar();
  bar->reset();
  bar->update(1, 1);
  advance(100);
  // Reset in mid-flight must end both tweens. The 400 ms that follow would let a surviving one
  // pull the fill or the cap back up.
  bar->reset();
  advance(400);
  EXPECT_FLOAT_EQ(bar->pBar->yScale, ProgressBar::kEmpty);
  EXPECT_FLOAT_EQ(capY(*bar), 303 - 606 * ProgressBar::kEmpty);

  bar->update(1, 1);
  advance(100);
  // The same holds for a new update: it replaces the running one, so the bar ends at the lower
  // bound and not at full.
  bar->updatePercent(-100);
  advance(400);
  EXPECT_FLOAT_EQ(bar->pBar->yScale, ProgressBar::kLowest);
  EXPECT_FLOAT_EQ(capY(*bar), 303 - 606 * ProgressBar::kLowest);
}

TEST_F(ProgressBarTest, EveryUpdateBurstsStarsWhereTheFillRisesFrom) {
  auto bar = makeBar();
  bar->reset();
  bar->update(1, 2);
  ASSERT_EQ(bursts(), 1);
  // A burst sits at the level the fill starts from, not at its target, so the first one appears at
  // the bottom.
  EXPECT_FLOAT_EQ(group->child(3)->y, 303 - 606 * ProgressBar::kEmpty);
  EXPECT_EQ(group->child(3)->x, 0);

  advance(100);  // part way: the second update starts from here
  const float level = bar->pBar->yScale;
  EXPECT_GT(level, ProgressBar::kEmpty);
  EXPECT_LT(level, 0.5f);
  bar->update(1, 1);
  ASSERT_EQ(bursts(), 2);
  EXPECT_FLOAT_EQ(group->child(4)->y, 303 - 606 * level);
  advance(50);
  // The second update goes on from the level reached and does not drop back to empty first.
  EXPECT_GE(bar->pBar->yScale, level);
  advance(300);
  EXPECT_FLOAT_EQ(bar->pBar->yScale, 1);
  EXPECT_EQ(bursts(), 2);  // they stay until the bar goes
}

TEST_F(ProgressBarTest, LayoutActionsReachItThroughTheItemContract) {
  // The item comes from the registry and is built by hand here, since the fixture's build creates
  // a known class itself.
  SceneItemPtr item = newItemOfType("progressbar");
  ASSERT_NE(dynamic_cast<ProgressBar*>(item.get()), nullptr);
  group = item->build("bar", parse("<item/>"), "", std::nullopt, nullptr);
  ASSERT_TRUE(group);
  stage().insert(group);
  auto& bar = static_cast<ProgressBar&>(*item);
  EXPECT_TRUE(item->reset());
  EXPECT_FLOAT_EQ(bar.pBar->yScale, ProgressBar::kEmpty);
  EXPECT_TRUE(item->update(2, 4));
  advance(400);
  EXPECT_FLOAT_EQ(bar.pBar->yScale, 0.5f);
  // The base call reports false for an action the bar does not offer, while reset and update
  // report true.
  EXPECT_FALSE(item->stopAnimation());
  item->destroy();
}

TEST_F(ProgressBarTest, DestroyStopsItsOwnTweensOnly) {
  // Two screens; the second fades in while the bar goes, with a tween of
  // its own (the next screen is built before the old one is destroyed).
  class Screen : public engine::Scene {};
  auto& scenes = runtime().scenes();
  scenes.registerScene("one", [] { return std::make_unique<Screen>(); });
  scenes.registerScene("two", [] { return std::make_unique<Screen>(); });
  scenes.gotoScene("one");
  engine::SceneOptions fade;
  fade.effect = "fade";
  fade.time = 400;
  scenes.gotoScene("two", fade);

  auto bar = makeBar();
  bar->reset();
  bar->update(1, 2);
  auto other = engine::newRect(nullptr, 0, 0, 10, 10);
  engine::Tween slide;
  slide.set("x", 500);
  slide.time = 1000;
  runtime().transitions().to(other, slide);
  advance(150);

  // The scene fade is still running but does not appear in this count, so the three are the tweens
  // named below.
  EXPECT_EQ(runtime().transitions().count(), 3) << "the fill, its cap and the other";
  bar->destroy();
  EXPECT_EQ(runtime().transitions().count(), 1) << "the other tween runs on";
  EXPECT_TRUE(group->isRemoved());
  EXPECT_EQ(group->numChildren(), 0);
  EXPECT_FALSE(bar->pDisplayGroup);
  EXPECT_LT(other->x, 500);

  // Now 550 ms after the fade began, past its 400: it could complete although the bar went in the
  // middle of it.
  advance(400);
  EXPECT_FALSE(scenes.inTransition());
  EXPECT_EQ(scenes.currentName(), "two");
  ASSERT_NE(scenes.current(), nullptr);
  EXPECT_TRUE(scenes.current()->view()->isVisible);
  EXPECT_FLOAT_EQ(scenes.current()->view()->alpha, 1);
  advance(600);
  EXPECT_FLOAT_EQ(other->x, 500);

  // A destroyed bar takes calls and does nothing.
  bar->reset();
  bar->update(1, 1);
  bar->updatePercent(10);
  bar->destroy();
  advance(400);
}

}  // namespace
}  // namespace app::testing
