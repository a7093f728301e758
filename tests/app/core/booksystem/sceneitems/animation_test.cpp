/*
 * Builds animation items from XML on small generated sheets and reads the sprite's state at chosen
 * moments of virtual time. Playing, delayed playing, follow-ons and random loops are triggered
 * through action records or direct calls, then the clock is advanced to just before or after an
 * expected change. The last tests check that an item that is destroyed, dropped or built without
 * its sheets leaves nothing running and still accepts calls.
 */
#include "core/booksystem/sceneitems/animation.h"

#include <gtest/gtest.h>

#include <set>

#include "core/booksystem/actions.h"
#include "core/libs/random.h"
#include "engine/runtime.h"
#include "engine/timers.h"
#include "items_fixture.h"

namespace app::testing {
namespace {

// Two sheets of twenty 4 by 4 frames under "anim/"; sequences at 10 frames
// a second: "jump" plays once in 500 ms, "idle" twice in 400 ms each,
// "walk" once in 500 ms.
class AnimationTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    pngTemp("anim/sheet.png", 80, 4);
    pngTemp("anim/other.png", 80, 4);
    writeTemp("anim/sheet.json", R"({"width": 4, "height": 4, "numFrames": 20})");
    writeTemp("anim/other.json", R"({"width": 4, "height": 4, "numFrames": 20})");
  }
  // Sheet ids need not match file names: "second" stands for other.png. The sheetdata values leave
  // out the .json ending of the files written in SetUp.
  static std::string xml(const std::string& attrs, const std::string& sequences) {
    return "<item type=\"animation\" " + attrs +
           R"(><spritesheets><spritesheet id="main" image="sheet.png" sheetdata="sheet"/>)"
           R"(<spritesheet id="second" image="other.png" sheetdata="other"/></spritesheets><sequences>)" +
           sequences + "</sequences></item>";
  }
  static constexpr const char* kSequences =
      R"(<sequence name="jump" start="1" framecount="5" loopcount="1" sheet="main"/>)"
      R"(<sequence name="idle" start="6" framecount="4" loopcount="2" sheet="main"/>)"
      R"(<sequence name="walk" start="11" framecount="5" loopcount="1" sheet="second"/>)";
  std::unique_ptr<AnimationItem> make(const std::string& attrs = R"(framessecond="10")",
                                      const std::string& sequences = kSequences) {
    auto item = build<AnimationItem>(parse(xml(attrs, sequences)), "anim/");
    // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value. A
    // test that goes on to use the sprite would dereference an empty handle if this failed.
    EXPECT_TRUE(item->pMainSprite);
    return item;
  }
  // Parameters go by position: sequence, delay and follow-on for a single play; sequence, lower
  // bound, upper bound and follow-on for a random loop. An empty string keeps a place without
  // giving a value, as in "jump", "", "idle".
  static ActionRecord action(std::vector<std::string> params) {
    ActionRecord r;
    for (auto& p : params) r.params.emplace_back(std::move(p));
    return r;
  }
  const engine::Sprite& sprite(const AnimationItem& item) const { return *item.pMainSprite; }
};

TEST_F(AnimationTest, SequenceTimeIsOnePassAtItsFrameRate) {
  struct Case {
    const char* itemAttrs;
    const char* seqAttrs;
    double ms;
  };
  // Twenty frames at the item's 10 a second take 2000 ms. A rate on the sequence wins over the
  // item's, so 20 a second gives 1000 ms. With neither, 15 a second applies, about 1333 ms.
  const Case cases[] = {
      {R"(framessecond="10")", "", 2000},
      {R"(framessecond="10")", R"(framessecond="20")", 1000},
      {"", "", 20 * 1000.0 / 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.itemAttrs) + " / " + c.seqAttrs);
    auto item = make(c.itemAttrs, std::string(R"(<sequence name="all" start="1" framecount="20" sheet="main" )") +
                                      c.seqAttrs + "/>");
    ASSERT_TRUE(item->pMainSprite);
    ASSERT_EQ(sprite(*item).sequences().size(), 1u);
    EXPECT_DOUBLE_EQ(sprite(*item).sequences()[0].time, c.ms);
    item->destroy();
  }
}

TEST_F(AnimationTest, SheetsAndSequencesAsDeclared) {
  auto item = make(R"(framessecond="10")",
                   R"(<sequence name="lost" framecount="2" sheet="nowhere"/>)"
                   R"(<sequence name="walk" start="11" framecount="5" loopcount="3" loopdirection="bounce" sheet="second"/>)"
                   R"(<sequence name="jump" start="1" framecount="5" sheet="main"/>)");
  EXPECT_EQ(item->pType, "animation");
  EXPECT_EQ(item->pImageSheets.inOrder.size(), 2u);
  ASSERT_EQ(item->pImageSheets.byId.count("main"), 1u);
  ASSERT_EQ(item->pImageSheets.byId.count("second"), 1u);
  EXPECT_EQ(item->pImageSheets.inOrder[0], item->pImageSheets.byId["main"]);
  // The first sequence that names a loaded sheet gives the sprite's sheet.
  EXPECT_EQ(item->pDefaultImageSheet, item->pImageSheets.byId["second"]);
  // The sequence whose sheet is unknown keeps its place in both lists, so names and sprite
  // sequences still match by index; it just has a null sheet.
  EXPECT_EQ(item->pSequencesName, (std::vector<std::string>{"lost", "walk", "jump"}));
  const auto& seqs = sprite(*item).sequences();
  ASSERT_EQ(seqs.size(), 3u);
  EXPECT_EQ(seqs[0].sheet, nullptr);
  EXPECT_EQ(seqs[1].start, 11);
  EXPECT_EQ(seqs[1].count, 5);
  EXPECT_EQ(seqs[1].loopCount, 3);
  EXPECT_EQ(seqs[1].loopDirection, engine::LoopDirection::Bounce);
  EXPECT_EQ(seqs[2].sheet, item->pImageSheets.byId["main"]);
  // Without the attributes the loop count is 0 and the direction is forward.
  EXPECT_EQ(seqs[2].loopCount, 0);
  EXPECT_EQ(seqs[2].loopDirection, engine::LoopDirection::Forward);
  EXPECT_TRUE(group->anchorChildren);
  EXPECT_EQ(item->pMainSprite->parent(), group.get());
}

TEST_F(AnimationTest, AutoplayStartsAtBuildWithoutFollowOn) {
  auto item = make(R"(framessecond="10" autoplay="jump")");
  EXPECT_TRUE(sprite(*item).isPlaying());
  EXPECT_EQ(sprite(*item).sequence(), "jump");
  EXPECT_FALSE(item->pNextSequence);
  // "jump" ends at 500 ms; afterwards the sprite stands still but keeps the sequence's name.
  advance(600);
  EXPECT_FALSE(sprite(*item).isPlaying());
  EXPECT_EQ(sprite(*item).sequence(), "jump");
}

TEST_F(AnimationTest, PlayDoesNothingWhileTheSpritePlays) {
  auto item = make(R"(framessecond="10" autoplay="jump")");
  advance(100);
  const int frame = sprite(*item).frame();
  // The call reports true although it is ignored. The unchanged name and frame show that the
  // running sequence was neither replaced nor restarted.
  EXPECT_TRUE(item->playAnimation(action({"walk"})));
  EXPECT_EQ(sprite(*item).sequence(), "jump");
  EXPECT_EQ(sprite(*item).frame(), frame);
}

TEST_F(AnimationTest, DelayedPlayStartsLaterWhateverStartedMeanwhile) {
  auto item = make();
  item->playAnimation(action({"walk", "500"}));
  advance(200);
  EXPECT_FALSE(sprite(*item).isPlaying());
  item->startAnimation("idle");
  // Now at 450 ms, "idle" has been running since 200 ms and would go on until 1000 ms.
  advance(250);
  EXPECT_EQ(sprite(*item).sequence(), "idle");
  advance(100);
  // The delay ran out at 500 ms and "walk" took over from a playing sprite, which an undelayed
  // play would not do. At 550 ms it is 50 ms old and, at 100 ms a frame, still on its first frame.
  EXPECT_EQ(sprite(*item).sequence(), "walk");
  EXPECT_TRUE(sprite(*item).isPlaying());
  EXPECT_EQ(sprite(*item).frame(), 1);
}

TEST_F(AnimationTest, FollowOnPlaysOnceByItsOwnLoopCount) {
  auto item = make();
  item->playAnimation(action({"jump", "", "idle"}));
  EXPECT_EQ(sprite(*item).sequence(), "jump");
  EXPECT_EQ(item->pNextSequence, "idle");
  // "jump" is over at 500 ms and "idle" then runs its two passes of 400 ms, to about 1300 ms. The
  // checks fall at 550, 1050 and 1450 ms.
  advance(550);
  EXPECT_EQ(sprite(*item).sequence(), "idle");
  EXPECT_TRUE(sprite(*item).isPlaying());
  // Cleared as soon as the follow-on starts, so that its own end does not start it again.
  EXPECT_FALSE(item->pNextSequence);
  advance(500);
  EXPECT_TRUE(sprite(*item).isPlaying());  // its second loop
  advance(400);
  EXPECT_FALSE(sprite(*item).isPlaying());
  EXPECT_EQ(sprite(*item).sequence(), "idle");
}

TEST_F(AnimationTest, StartingAnotherSequenceReplacesTheFollowOn) {
  auto item = make();
  item->playAnimation(action({"jump", "", "idle"}));
  advance(100);
  item->startAnimation("walk");
  // "walk" runs from 100 to 600 ms. At 800 ms a follow-on kept from "jump" would already show
  // "idle".
  advance(700);
  EXPECT_EQ(sprite(*item).sequence(), "walk");
  EXPECT_FALSE(sprite(*item).isPlaying());
}

TEST_F(AnimationTest, RandomLoopIntervalIsDrawnAboveTheLowerBound) {
  seedRandom(7);
  std::set<int> seen;
  // With 2000 draws from three possible values, 2001, 2002 and 2003, each is practically certain
  // to turn up, and the seed makes the outcome repeatable.
  for (int i = 0; i < 2000; ++i) {
    const int v = AnimationItem::randomLoopInterval(2000, 2003);
    ASSERT_GT(v, 2000);
    ASSERT_LE(v, 2003);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 3u);
  // When the range is empty the upper bound itself comes back, also with the bounds reversed: 5000
  // and 2000 give 2000.
  EXPECT_EQ(AnimationItem::randomLoopInterval(3000, 3000), 3000);
  EXPECT_EQ(AnimationItem::randomLoopInterval(5000, 2000), 2000);
}

TEST_F(AnimationTest, RandomLoopRestartsAtEveryTickAndStopOnlyPauses) {
  auto item = make();
  // Equal bounds fix the interval at 1000 ms, so the checks at 960 and 1040 ms lie on either side
  // of the first tick.
  item->playAnimationRandomLoop(action({"jump", "1000", "1000", "idle"}));
  advance(960);
  EXPECT_FALSE(sprite(*item).isPlaying());
  advance(80);
  EXPECT_TRUE(sprite(*item).isPlaying());
  EXPECT_EQ(sprite(*item).sequence(), "jump");
  EXPECT_EQ(item->pNextSequence, "idle");
  advance(100);
  item->stopAnimation();
  EXPECT_FALSE(sprite(*item).isPlaying());
  advance(900);
  // The clock is at 2040 ms. Stopping at 1140 ms halted the sprite but not the loop, so the tick
  // at 2000 ms started "jump" again from its first frame.
  EXPECT_TRUE(sprite(*item).isPlaying());
  EXPECT_EQ(sprite(*item).sequence(), "jump");
  EXPECT_EQ(sprite(*item).frame(), 1);
}

TEST_F(AnimationTest, RandomLoopWithoutBothBoundsIsLogged) {
  auto item = make();
  item->playAnimationRandomLoop(action({"jump", "1000"}));
  EXPECT_TRUE(logged("[Animation Item] - Error: playRandomLoop needs a sequence and two bounds"));
  // Without an upper bound nothing may be scheduled, not even a single play.
  EXPECT_EQ(runtime().timers().count(), 0);
}

TEST_F(AnimationTest, NothingPendingReachesADestroyedItem) {
  auto item = make();
  item->playAnimation(action({"walk", "300"}));
  item->playAnimationRandomLoop(action({"jump", "200", "200"}));
  item->playAnimationRandomLoop(action({"idle", "250", "250"}));  // replaces the handle, not the loop
  // A second handle to the same sprite: it turns false only if destroy removes the sprite itself
  // and does not merely clear the item's member.
  auto spriteRef = item->pMainSprite;
  item->destroy();
  EXPECT_FALSE(spriteRef);
  EXPECT_FALSE(item->pMainSprite);
  EXPECT_TRUE(item->pImageSheets.inOrder.empty());
  EXPECT_TRUE(group->isRemoved());
  // Past the pending times of 200, 250 and 300 ms.
  advance(1000);
  EXPECT_EQ(runtime().timers().count(), 0);
  // Actions can still arrive after destroy; they must cope with the missing sprite and report true
  // as usual.
  EXPECT_TRUE(item->playAnimation(action({"walk"})));
  EXPECT_TRUE(item->stopAnimation());

  // An item dropped without destroy leaves nothing that calls it.
  auto second = make();
  second->playAnimationRandomLoop(action({"jump", "200", "200"}));
  second->playAnimation(action({"jump", "", "idle"}));
  second.reset();
  // No expectation follows: a timer or sprite listener that still pointed at the item would use
  // freed memory during this second.
  advance(1000);
}

TEST_F(AnimationTest, MissingSheetFilesGiveAnEmptyItem) {
  // Built directly, because make() expects a sprite and would fail the test here.
  auto item = build<AnimationItem>(
      parse(R"(<item><spritesheets><spritesheet id="main" image="none.png" sheetdata="none"/></spritesheets>)"
            R"(<sequences><sequence name="jump" framecount="5" sheet="main"/></sequences></item>)"),
      "anim/");
  ASSERT_TRUE(group);
  EXPECT_FALSE(item->pMainSprite);
  EXPECT_TRUE(logged("[Animation Item] - Error: Sprite sheet \"main\" not loaded"));
  EXPECT_TRUE(logged("[Animation Item] - Error: No sequence names a loaded sprite sheet"));
  EXPECT_TRUE(item->playAnimation(action({"jump"})));
  item->startAnimation("jump");
  item->destroy();
}

}  // namespace
}  // namespace app::testing
