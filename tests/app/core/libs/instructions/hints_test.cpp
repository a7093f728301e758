#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/libs/instructions/accelerometer.h"
#include "core/libs/instructions/circulardrag.h"
#include "core/libs/instructions/cut.h"
#include "core/libs/instructions/drag.h"
#include "core/libs/instructions/tap.h"
#include "engine/runtime.h"
#include "engine/timers.h"
#include "engine/transitions.h"
#include "support/harness.h"

namespace app::instructions {
namespace {

namespace fs = std::filesystem;

class HintsTest : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    parent = engine::newGroup();
  }
  int tweens() { return runtime().transitions().count(); }
  // To a time of the clock (advance counts from the last frame).
  void advanceTo(double ms) { advance(ms - runtime().now()); }

  engine::Ref<engine::Group> parent;
};

// Where the drag icon stands: near `from`, near `to`, or in between.
enum class Where { From, To, Between };
Where where(const engine::Image& icon, engine::Point from, engine::Point to) {
  auto near = [&](engine::Point p) { return std::hypot(icon.x - p.x, icon.y - p.y) < 6; };
  if (near(from)) return Where::From;
  if (near(to)) return Where::To;
  return Where::Between;
}
enum class Seen { Transparent, Fading, Opaque };
Seen seen(float alpha) {
  if (alpha <= 0.001f) return Seen::Transparent;
  if (alpha >= 0.999f) return Seen::Opaque;
  return Seen::Fading;
}

TEST_F(HintsTest, DragLoopsThroughItsLegsAfterTheFirstDelay) {
  const engine::Point from{100, 200}, to{600, 400};
  auto drag = newDrag({.from = {from.x, from.y}, .to = to, .parent = parent.get()});
  ASSERT_TRUE(drag);
  auto& icon = *drag->pIcon;
  EXPECT_EQ(icon.parent(), parent.get());
  EXPECT_FALSE(icon.isVisible);
  EXPECT_EQ(icon.alpha, 0);
  EXPECT_EQ(icon.width(), 109);
  EXPECT_EQ(icon.height(), 110);
  EXPECT_EQ(icon.anchorX, 0);  // placed by its top-left corner
  EXPECT_EQ(icon.anchorY, 0);
  EXPECT_EQ(drag->pDisplayGroup.get(), &icon);

  drag->startAnimation(1000);
  EXPECT_TRUE(icon.isVisible);
  // Fade in 1000-1300, out 1300-2100, fade out 2100-2400, back 2400-3200,
  // then the next leg without delay: fade in 3200-3500, out 3500-4300.
  struct Step {
    double at;
    Seen alpha;
    Where place;
  };
  const Step steps[] = {
      {500, Seen::Transparent, Where::From}, {1150, Seen::Fading, Where::From},
      {1700, Seen::Opaque, Where::Between},  {2250, Seen::Fading, Where::To},
      {2800, Seen::Transparent, Where::Between}, {3350, Seen::Fading, Where::From},
      {3900, Seen::Opaque, Where::Between},  {4450, Seen::Fading, Where::To},
  };
  for (const Step& s : steps) {
    advanceTo(s.at);
    EXPECT_EQ(seen(icon.alpha), s.alpha) << "at " << s.at << " alpha " << icon.alpha;
    EXPECT_EQ(where(icon, from, to), s.place) << "at " << s.at << " x " << icon.x;
  }
  // The way out follows a quadratic ease in and out: at its middle it is half way.
  advanceTo(6100);  // the middle of the third way out (5700-6500)
  EXPECT_NEAR(icon.x, (from.x + to.x) / 2, 40);
}

TEST_F(HintsTest, DragWithBackVisibleStaysOpaqueAfterItsFirstFadeIn) {
  auto drag = newDrag({.from = {0, 0}, .to = engine::Point{300, 0}, .backvisible = true, .parent = parent.get()});
  drag->startAnimation();
  advance(350);
  bool moved = false;
  for (int i = 0; i < 50; ++i) {
    advance(100);
    ASSERT_FLOAT_EQ(drag->pIcon->alpha, 1) << "at " << 350 + 100 * (i + 1);
    moved = moved || drag->pIcon->x > 250;
  }
  EXPECT_TRUE(moved);
}

TEST_F(HintsTest, DragWithoutAFromStartsAtTheContentCentre) {
  auto drag = newDrag({.to = engine::Point{0, 0}});
  ASSERT_TRUE(drag);
  EXPECT_EQ(drag->pIcon->parent(), &stage());
  EXPECT_FLOAT_EQ(drag->pIcon->x, runtime().content().width / 2);
  EXPECT_FLOAT_EQ(drag->pIcon->y, runtime().content().height / 2);
  HintPoint onlyY;
  onlyY.y = 50;
  auto other = newDrag({.from = onlyY, .to = engine::Point{0, 0}});
  EXPECT_FLOAT_EQ(other->pFrom.x, runtime().content().width / 2);
  EXPECT_FLOAT_EQ(other->pFrom.y, 50);
}

TEST_F(HintsTest, HiddenDragFadesWhereItIsAndStaysStillUntilStartedAgain) {
  const engine::Point from{100, 100}, to{700, 100};
  auto drag = newDrag({.from = {from.x, from.y}, .to = to, .parent = parent.get()});
  auto& icon = *drag->pIcon;
  drag->startAnimation();
  advance(700);  // travelling out
  const float x = icon.x;
  ASSERT_GT(x, from.x + 20);
  drag->hide();
  advance(250);
  EXPECT_EQ(seen(icon.alpha), Seen::Fading);
  EXPECT_TRUE(icon.isVisible);
  advance(300);
  EXPECT_EQ(icon.alpha, 0);
  EXPECT_FALSE(icon.isVisible);
  advance(5000);
  EXPECT_EQ(icon.x, x);
  EXPECT_FALSE(icon.isVisible);
  EXPECT_EQ(tweens(), 0);

  drag->startAnimation();
  EXPECT_TRUE(icon.isVisible);
  EXPECT_EQ(icon.alpha, 0);
  EXPECT_EQ(where(icon, from, to), Where::From);
  advance(1200);
  EXPECT_EQ(where(icon, from, to), Where::To);
}

TEST_F(HintsTest, ChangedPositionsApplyFromTheNextLeg) {
  const engine::Point from{100, 100}, to{700, 100}, newTo{700, 500}, newFrom{50, 50};
  auto drag = newDrag({.from = {from.x, from.y}, .to = to, .parent = parent.get()});
  auto& icon = *drag->pIcon;
  drag->startAnimation();
  advanceTo(700);
  drag->changePositions(std::nullopt, newTo);
  advanceTo(1150);  // 1150: the way out ended on its old target
  EXPECT_EQ(where(icon, from, to), Where::To);
  advanceTo(2250);  // back where it started, then a new leg out
  EXPECT_EQ(where(icon, from, to), Where::From);
  advanceTo(3350);  // at the new target
  EXPECT_EQ(where(icon, from, newTo), Where::To);

  drag->changePositions(newFrom, std::nullopt);
  advanceTo(4350);  // the way back ends on the old start
  EXPECT_LT(std::hypot(icon.x - from.x, icon.y - from.y), 25);
  advanceTo(4550);  // and the next leg out starts from the new one
  EXPECT_EQ(where(icon, newFrom, newTo), Where::From);
}

TEST_F(HintsTest, CircularDragTurnsClockwiseAndKeepsTheIconUpright) {
  struct Case {
    float angle;
    engine::Point start, end;  // where the icon's centre is, from the centre
  };
  const Case cases[] = {
      {0, {100, 0}, {0, 100}},     // right of the centre to below it
      {-90, {0, -100}, {100, 0}},  // the default: above to the right
  };
  const engine::Point centre{500, 300};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    auto hint = newCircularDrag({.center = centre, .radius = 100, .angle = c.angle, .parent = parent.get()});
    ASSERT_TRUE(hint);
    auto& group = *hint->pGroup;
    auto& icon = *hint->pIcon;
    EXPECT_EQ(group.x, centre.x);
    EXPECT_EQ(icon.width(), 109);
    EXPECT_EQ(icon.height(), 96);
    EXPECT_FALSE(group.isVisible);
    EXPECT_EQ(group.alpha, 0);
    auto iconAt = [&] {
      const engine::Point p = icon.localToContent(0, 0);
      return engine::Point{p.x - centre.x, p.y - centre.y};
    };
    auto expectAt = [&](engine::Point want) {
      const engine::Point p = iconAt();
      EXPECT_NEAR(p.x, want.x, 1);
      EXPECT_NEAR(p.y, want.y, 1);
    };
    expectAt(c.start);

    const double t0 = runtime().now();
    hint->startAnimation();
    advanceTo(t0 + 650);  // half way round: still on the circle, looking upright
    EXPECT_FLOAT_EQ(group.alpha, 1);
    EXPECT_NEAR(std::hypot(iconAt().x, iconAt().y), 100, 1);
    EXPECT_NEAR(group.rotation + icon.rotation, 0, 0.01);
    EXPECT_GT(group.rotation, 10);
    EXPECT_LT(group.rotation, 80);
    advanceTo(t0 + 1150);  // arrived, fading out
    expectAt(c.end);
    EXPECT_EQ(seen(group.alpha), Seen::Fading);
    EXPECT_FLOAT_EQ(icon.rotation, -90);
    advanceTo(t0 + 2250);  // turned back, a new leg out
    expectAt(c.start);
    EXPECT_FLOAT_EQ(icon.rotation, 0);
    advanceTo(t0 + 3350);  // the loop repeats every 2200 ms
    expectAt(c.end);

    hint->hide();
    advance(550);
    EXPECT_FALSE(group.isVisible);
    const float rotation = group.rotation;
    advance(3000);
    EXPECT_EQ(group.rotation, rotation);
    hint->destroy();
  }
}

TEST_F(HintsTest, TapHandIsAlreadyTappingWhenItShows) {
  auto tap = newTap({.x = 300, .y = 200, .parent = parent.get()});
  ASSERT_TRUE(tap);
  auto& hand = *tap->pHand;
  EXPECT_EQ(hand.x, 300);
  EXPECT_EQ(hand.y, 200);
  EXPECT_EQ(hand.xScale, 1);
  EXPECT_EQ(hand.yScale, -1);
  EXPECT_FALSE(hand.isVisible);
  EXPECT_EQ(hand.alpha, 0);
  EXPECT_EQ(hand.getCurrentAnimation(), "animation");
  EXPECT_TRUE(hand.state().current(0)->loop);
  engine::newRect(parent.get(), 0, 0, 10, 10);  // something above the hand

  advance(400);
  EXPECT_GT(hand.state().current(0)->trackTime, 0.2f);
  tap->startAnimation();
  EXPECT_TRUE(hand.isVisible);
  EXPECT_EQ(hand.alpha, 1);
  EXPECT_EQ(parent->child(parent->numChildren() - 1), &hand);

  tap->setPosition(10, 20);
  EXPECT_EQ(hand.x, 10);
  EXPECT_EQ(hand.y, 20);
  tap->hide();
  EXPECT_FALSE(hand.isVisible);
  tap->show();
  EXPECT_TRUE(hand.isVisible);

  tap->destroy();
  EXPECT_EQ(parent->numChildren(), 1);
  EXPECT_FALSE(tap->pDisplayGroup);
  tap->startAnimation();  // harmless once destroyed
  tap->destroy();
}

TEST_F(HintsTest, CutDrawsAFadingTrailOnlyOnTheWayOut) {
  const engine::Point from{100, 100}, to{700, 300};
  auto cut = newCut({.from = {from.x, from.y}, .to = to, .parent = parent.get()});
  ASSERT_TRUE(cut);
  auto& group = *cut->pGroup;
  EXPECT_EQ(group.x, 0);
  EXPECT_EQ(cut->pIcon->x, from.x);
  cut->startAnimation();
  advanceTo(250);
  EXPECT_EQ(cut->trailLineCount(), 0);
  advanceTo(700);  // travelling out
  const int lines = cut->trailLineCount();
  EXPECT_GT(lines, 5);
  EXPECT_LE(lines, 5 * 9);  // each lives 250 ms: about eight frames of five
  EXPECT_EQ(group.child(group.numChildren() - 1), cut->pIcon.get());  // the icon over its trail
  bool thinned = false;
  for (const auto& child : group.children())
    if (auto* line = dynamic_cast<engine::Line*>(child.get()))
      thinned = thinned || (line->strokeWidth < 15 && line->strokeWidth > 0 && line->alpha < 1);
  EXPECT_TRUE(thinned);
  advanceTo(1400);  // arrived at 1100, the trail has faded
  EXPECT_EQ(cut->trailLineCount(), 0);
  EXPECT_EQ(group.numChildren(), 1);
  // The way back runs at an even pace, unseen.
  advanceTo(1800);  // half way back
  EXPECT_NEAR(cut->pIcon->x, (from.x + to.x) / 2, 40);
  EXPECT_EQ(cut->pIcon->alpha, 0);
  EXPECT_EQ(cut->trailLineCount(), 0);
  advanceTo(2800);  // the next way out draws again
  EXPECT_GT(cut->trailLineCount(), 0);

  cut->hide();
  advance(600);
  EXPECT_FALSE(group.isVisible);
  EXPECT_EQ(cut->trailLineCount(), 0);
}

TEST_F(HintsTest, TiltHintRocksAndGoesOnUnseenWhenHidden) {
  auto tilt = newAccelerometer({.animationtype = "ROTATION", .parent = parent.get()});
  ASSERT_TRUE(tilt);
  auto& icon = *tilt->pIcon;
  EXPECT_FLOAT_EQ(icon.x, runtime().content().width / 2);
  EXPECT_EQ(icon.width(), 244);
  EXPECT_FALSE(icon.isVisible);
  EXPECT_EQ(icon.alpha, 1);  // hidden, not transparent
  tilt->startAnimation();
  EXPECT_TRUE(icon.isVisible);
  advance(550);
  EXPECT_NEAR(icon.rotation, 30, 0.5);
  advance(1000);
  EXPECT_NEAR(icon.rotation, -30, 1.5);
  advance(1000);
  EXPECT_NEAR(icon.rotation, 30, 2.5);

  tilt->hide();
  advance(550);
  EXPECT_EQ(icon.alpha, 0);
  EXPECT_TRUE(icon.isVisible);
  const float rotation = icon.rotation;
  advance(400);
  EXPECT_NE(icon.rotation, rotation);  // the loop goes on unseen
  icon.alpha = 1;
  advance(100);
  EXPECT_EQ(icon.alpha, 1);
}

TEST_F(HintsTest, TiltHintOfAnotherTypeStretchesTowardsEachCornerInTurn) {
  auto tilt = newAccelerometer({.animationtype = "", .x = 400, .y = 300, .parent = parent.get()});
  auto& icon = *tilt->pIcon;
  tilt->startAnimation();
  std::vector<std::pair<int, int>> corners;
  for (int step = 0; step < 8; ++step) {
    advance(500);
    if (step % 2 == 0) {
      EXPECT_GT(icon.xScale, 1.05f) << step;
      corners.emplace_back(icon.x > 400 ? 1 : -1, icon.y > 300 ? 1 : -1);
    } else {
      EXPECT_NEAR(icon.xScale, 1, 0.02) << step;
      EXPECT_NEAR(icon.x, 400, 1) << step;
    }
  }
  const std::vector<std::pair<int, int>> expected = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
  EXPECT_EQ(corners, expected);
  EXPECT_GT(tweens(), 0);  // and round again
}

// Each kind started and destroyed at a moment of its loop leaves nothing.
TEST_F(HintsTest, DestroyLeavesNothingThatFires) {
  const bool framesHeardBefore = runtime().hasEventListener("enterFrame");
  using Make = std::function<std::unique_ptr<InstructionHint>(engine::Group*)>;
  const std::vector<std::pair<std::string, Make>> kinds = {
      {"tap", [](engine::Group* p) { return newTap({.parent = p}); }},
      {"drag", [](engine::Group* p) { return newDrag({.to = engine::Point{10, 10}, .parent = p}); }},
      {"circulardrag",
       [](engine::Group* p) { return newCircularDrag({.center = engine::Point{300, 300}, .radius = 50, .parent = p}); }},
      {"cut", [](engine::Group* p) { return newCut({.to = engine::Point{10, 10}, .parent = p}); }},
      {"accelerometer", [](engine::Group* p) { return newAccelerometer({.animationtype = "ROTATION", .parent = p}); }},
  };
  for (const auto& [name, make] : kinds) {
    for (double at : {0.0, 700.0, 1250.0, 1900.0}) {
      SCOPED_TRACE(name + " at " + std::to_string(at));
      auto hint = make(parent.get());
      ASSERT_TRUE(hint);
      hint->startAnimation();
      advance(at);
      if (at > 1000) hint->hide();
      hint->destroy();
      EXPECT_TRUE(hint->destroyed());
      EXPECT_EQ(parent->numChildren(), 0);
      EXPECT_EQ(tweens(), 0);
      EXPECT_EQ(runtime().timers().count(), 0);
      EXPECT_EQ(runtime().hasEventListener("enterFrame"), framesHeardBefore);
      hint->startAnimation();
      hint->hide();
      advance(3000);
      EXPECT_EQ(parent->numChildren(), 0);
    }
  }
}

// Owners may let go in other ways: the teardown cancels every tween, or the
// game's group goes first and the hint object later.
TEST_F(HintsTest, HintsSurviveTheirOwnersTeardownOrder) {
  auto drag = newDrag({.to = engine::Point{400, 400}, .parent = parent.get()});
  auto cut = newCut({.to = engine::Point{400, 400}, .parent = parent.get()});
  auto circle = newCircularDrag({.center = engine::Point{300, 300}, .radius = 50, .parent = parent.get()});
  drag->startAnimation();
  cut->startAnimation();
  circle->startAnimation();
  advance(700);
  runtime().transitions().cancelAll();  // ends every loop
  const float x = drag->pIcon->x;
  advance(3000);
  EXPECT_EQ(drag->pIcon->x, x);
  EXPECT_EQ(tweens(), 0);

  drag->startAnimation();
  cut->startAnimation();
  advance(700);
  parent->removeSelf();  // the display goes with the game's group
  advance(3000);
  EXPECT_EQ(tweens(), 0);
  drag.reset();
  cut.reset();
  circle.reset();
  advance(100);
}

TEST_F(HintsTest, RequiredParametersAreChecked) {
  EXPECT_FALSE(newDrag({.parent = parent.get()}));
  EXPECT_FALSE(newCut({.parent = parent.get()}));
  EXPECT_FALSE(newCircularDrag({.radius = 10, .parent = parent.get()}));
  EXPECT_FALSE(newCircularDrag({.center = engine::Point{1, 1}, .parent = parent.get()}));
  EXPECT_EQ(parent->numChildren(), 0);
  EXPECT_EQ(countLogs("[Instructions] - Error"), 4);
}

std::string emptyContent() {
  std::string pattern = (fs::temp_directory_path() / "nf-hints-XXXXXX").string();
  return mkdtemp(pattern.data());
}

class HintsWithoutContentTest : public engine::test::EngineTest {
 protected:
  HintsWithoutContentTest() : EngineTest(emptyContent()) {}
  ~HintsWithoutContentTest() override {
    std::error_code ec;
    fs::remove_all(contentDir(), ec);
  }
};

TEST_F(HintsWithoutContentTest, TapWithoutItsSkeletonIsNotMade) {
  const int children = stage().numChildren();
  EXPECT_FALSE(newTap());
  EXPECT_EQ(countLogs("[Instructions] - Error"), 1);
  EXPECT_EQ(stage().numChildren(), children);
}

}  // namespace
}  // namespace app::instructions
