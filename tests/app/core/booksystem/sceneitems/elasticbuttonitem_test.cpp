/*
 * Tests the button that a book declares as an item, pressed over a rectangle that counts what gets
 * past it. A press squashes the item's group and takes the focus; a release plays the sound,
 * starts the spring-back and schedules the callback for a little later. Much of the file covers
 * that gap, in which a new press, a destroyed item or a removed group must cancel the call.
 */
#include "core/booksystem/sceneitems/elasticbuttonitem.h"

#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/runtime.h"
#include "items_fixture.h"

namespace app::testing {
namespace {

// A 100 by 100 button at (300, 300) over a rectangle that counts the touches
// and taps reaching it.
class ElasticButtonTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    pngTemp("ui/btn.png");
    auto under = std::make_shared<engine::Rect>(600, 600);
    under->x = under->y = 300;
    under->addEventListener("touch", [this](engine::Event&) { return ++beneath, true; });
    under->addEventListener("tap", [this](engine::Event&) { return ++beneath, true; });
    stage().insert(under);
    writeTemp("tap.wav", wavBytes(50));
    // Preloaded under the name the item plays on release; the sound goes through the sound
    // manager, so the name has to be known there.
    gSoundManager->preload("tap", "tap.wav", engine::Dir::Temporary);
    button = build<ElasticButtonItem>(parse(R"(<item type="elasticbutton" width="100" height="100">btn.png</item>)"),
                                      "ui/");
    ASSERT_TRUE(button->pMainImage);
    // Placed after the build, and through the group: the item squashes and focuses this group, not
    // its image.
    group->x = group->y = 300;
    button->setCallback([this] { ++calls; });
  }
  std::unique_ptr<ElasticButtonItem> button;
  int calls = 0, beneath = 0;
};

TEST_F(ElasticButtonTest, PressSquashesReleaseSpringsBackAndCallsLater) {
  group->xScale = 0.5f;  // as a layer may place it
  touch(1, "began", 300, 300);
  // The squash sets fixed scales and does not multiply the present ones: 0.5 becomes 0.8, not 0.4.
  // The spring-back likewise ends at 1 and not at the former 0.5.
  EXPECT_FLOAT_EQ(group->xScale, 0.8f);
  EXPECT_FLOAT_EQ(group->yScale, 0.7f);
  EXPECT_EQ(runtime().input().focus(1), group.get());
  touch(1, "moved", 310, 305);
  EXPECT_FLOAT_EQ(group->xScale, 0.8f);
  touch(1, "ended", 310, 305);
  EXPECT_EQ(runtime().input().focus(1), nullptr);
  // The call falls between 250 and 350 ms after the release.
  advance(250);
  EXPECT_EQ(calls, 0);
  advance(100);
  EXPECT_EQ(calls, 1);
  advance(1000);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(group->xScale, 1);
  EXPECT_FLOAT_EQ(group->yScale, 1);
  EXPECT_EQ(beneath, 0);
}

TEST_F(ElasticButtonTest, PlaysTheTapEffectOnRelease) {
  touch(1, "began", 300, 300);
  EXPECT_EQ(plays("tap"), 0);
  touch(1, "ended", 300, 300);
  EXPECT_EQ(plays("tap"), 1);
}

TEST_F(ElasticButtonTest, NewPressCancelsThePendingCall) {
  tap(300, 300);
  // Just before the pending call is due.
  advance(250);
  touch(1, "began", 300, 300);
  advance(1000);
  EXPECT_EQ(calls, 0);
  EXPECT_FLOAT_EQ(group->xScale, 0.8f);  // the spring-back was cancelled too
  touch(1, "ended", 300, 300);
  advance(350);
  EXPECT_EQ(calls, 1);
}

TEST_F(ElasticButtonTest, ReleaseAnywhereCounts) {
  for (const char* phase : {"ended", "cancelled"}) {
    SCOPED_TRACE(phase);
    // Reset for each phase, as both rounds share one button.
    calls = 0;
    touch(1, "began", 300, 300);
    touch(1, "moved", 900, 700);
    touch(1, phase, 900, 700);
    advance(350);
    EXPECT_EQ(calls, 1);
  }
  EXPECT_EQ(beneath, 0);
}

TEST_F(ElasticButtonTest, SwallowsTouchesAndTapsYetLetsTheGroupsOwnTapListenersRun) {
  int groupTaps = 0;
  group->addEventListener("tap", [&](engine::Event&) { return ++groupTaps, true; });  // as an action binds
  tap(300, 300);
  // The item stops the tap from going further down, yet must not keep it from other listeners on
  // the same group.
  EXPECT_EQ(groupTaps, 1);
  EXPECT_EQ(beneath, 0);
  runtime().input().tap(300, 300);  // a tap without a touch
  EXPECT_EQ(beneath, 0);
  tap(500, 500);  // beside the button
  EXPECT_GT(beneath, 0);
}

TEST_F(ElasticButtonTest, WithoutCallbackOrSoundManagerReleaseIsQuiet) {
  button->setCallback(nullptr);
  // The global is null from here on, so the release has to do without a sound.
  gSoundManager.reset();
  tap(300, 300);
  advance(1500);
  EXPECT_FLOAT_EQ(group->xScale, 1);
}

TEST_F(ElasticButtonTest, NothingFiresAfterDestroy) {
  touch(1, "began", 300, 300);
  touch(1, "ended", 300, 300);
  advance(100);
  // Taken in the middle of the spring-back. Finding the same value two seconds later proves that
  // destroy stopped the animation where it was.
  const float squashed = group->xScale;
  button->destroy();
  EXPECT_FALSE(button->pMainImage);
  EXPECT_FALSE(button->pCallback);
  button.reset();  // the layer lets its items go; the group stays with its holder
  advance(2000);
  EXPECT_EQ(calls, 0);
  EXPECT_FLOAT_EQ(group->xScale, squashed);
  tap(300, 300);  // nothing of the item is reached
  EXPECT_FALSE(group->isRemoved());
}

TEST_F(ElasticButtonTest, DestroyWhilePressedReleasesTheFocus) {
  touch(1, "began", 300, 300);
  button->destroy();
  EXPECT_EQ(runtime().input().focus(1), nullptr);
  touch(1, "ended", 300, 300);
  advance(500);
  // The release comes after destroy and must not schedule a call.
  EXPECT_EQ(calls, 0);
}

TEST_F(ElasticButtonTest, RemovingTheGroupDropsThePendingCall) {
  tap(300, 300);
  // The item itself is still alive and not destroyed here; losing its group alone has to be enough
  // to drop the call.
  group->removeSelf();
  advance(500);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace app::testing
