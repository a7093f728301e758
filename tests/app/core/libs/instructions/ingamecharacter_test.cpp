#include "core/libs/instructions/ingamecharacter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/libs/xmlparser.h"
#include "engine/runtime.h"
#include "engine/transitions.h"
#include "support/harness.h"

namespace app {
namespace {

class InGameCharacterTest : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    parent = engine::newGroup();
  }
  std::unique_ptr<InGameCharacter> make(InGameCharacterParams p) {
    if (p.characterName.empty()) p.characterName = "nuba";
    p.parent = parent.get();
    return newInGameCharacter(p);
  }
  // The skeleton's natural size.
  static engine::Point size(const InGameCharacter& c) {
    engine::Point offset, size;
    c.pCharacter->getBounds(offset, size);
    return size;
  }
  static bool at(const InGameCharacter& c, float x, float y) {
    return std::abs(c.pDisplayGroup->x - x) < 0.5f && std::abs(c.pDisplayGroup->y - y) < 0.5f;
  }
  static bool shown(const InGameCharacter& c) { return at(c, c.pShowPositionX, c.pShowPositionY); }
  static bool hidden(const InGameCharacter& c) { return at(c, c.pHidePositionX, c.pHidePositionY); }

  // To a time of the clock (advance counts from the last frame).
  void advanceTo(double ms) { advance(ms - runtime().now()); }

  engine::Ref<engine::Group> parent;
};

TEST_F(InGameCharacterTest, SkeletonOfItsNameWaitsHiddenAndIdles) {
  auto c = make({.characterName = "nuba", .left = 100, .top = 480});
  ASSERT_TRUE(c);
  EXPECT_EQ(c->pCharacterName, "nuba");
  EXPECT_EQ(c->pDisplayGroup->parent(), parent.get());
  EXPECT_EQ(c->pCharacter->parent(), c->pDisplayGroup.get());
  EXPECT_EQ(c->pCharacter->getCurrentAnimation(), "idle");
  EXPECT_TRUE(hidden(*c));
  const engine::Point s = size(*c);
  EXPECT_GT(s.x, 50);
  EXPECT_GT(s.y, 100);
  EXPECT_EQ(std::abs(c->pCharacter->xScale), 1);  // natural size without a scale
  EXPECT_EQ(c->pCharacter->yScale, -1);
}

TEST_F(InGameCharacterTest, EveryCharacterOfTheSeriesHasASkeleton) {
  for (const char* name : {"nuba", "fidrel", "gorvin", "brindo", "quibb", "lirra"}) {
    auto c = make({.characterName = name, .x = 100});
    ASSERT_TRUE(c) << name;
    EXPECT_EQ(c->pCharacter->getCurrentAnimation(), "idle") << name;
    for (const char* animation : {"ok", "wrong"})
      EXPECT_TRUE(c->pCharacter->getAnimationDuration(animation)) << name << " " << animation;
  }
  EXPECT_EQ(countLogs("Error"), 0);
}

TEST_F(InGameCharacterTest, PositionsOfBothFormsAndEveryEntry) {
  const float W = runtime().content().width, H = runtime().content().height;
  ASSERT_EQ(H, 750);
  struct Case {
    const char* name;
    InGameCharacterParams params;
    // Expected with the skeleton's scaled size w, h.
    std::function<engine::Point(float w, float h)> show, hide;
    bool mirrored;
  };
  const std::vector<Case> cases = {
      {"screen, left", {.x = 200, .y = 500},
       [](float, float) { return engine::Point{200, 500}; },
       [&](float w, float h) { return engine::Point{-w, H + h}; }, true},
      {"screen, right, y from the content centre", {.x = 200, .appearFrom = "right"},
       [&](float, float) { return engine::Point{200, H / 2}; },
       [&](float w, float h) { return engine::Point{W + w, H + h}; }, false},
      {"screen, static", {.x = 200, .y = 500, .appearFrom = "static"},
       [](float, float) { return engine::Point{200, 500}; },
       [](float, float) { return engine::Point{200, 500}; }, false},
      {"centred, static is the left entry", {.left = 100, .top = 200, .appearFrom = "static"},
       [](float, float) { return engine::Point{100, 95}; },
       [](float w, float h) { return engine::Point{-666 - w, 480 + h}; }, true},
      {"centred, right at half size", {.scale = 0.5f, .left = -300, .top = 300, .appearFrom = "right"},
       [](float, float) { return engine::Point{-300, 195}; },
       [](float w, float h) { return engine::Point{666 + w, 480 + h}; }, false},
      {"centred, left from the content centre", {.top = 480},
       [&](float, float) { return engine::Point{W / 2, 375}; },
       [](float w, float h) { return engine::Point{-666 - w, 480 + h}; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto character = make(c.params);
    ASSERT_TRUE(character);
    const float s = c.params.scale.value_or(1);
    const engine::Point natural = size(*character);
    const engine::Point show = c.show(natural.x * s, natural.y * s);
    const engine::Point hide = c.hide(natural.x * s, natural.y * s);
    EXPECT_FLOAT_EQ(character->pShowPositionX, show.x);
    EXPECT_FLOAT_EQ(character->pShowPositionY, show.y);
    EXPECT_FLOAT_EQ(character->pHidePositionX, hide.x);
    EXPECT_FLOAT_EQ(character->pHidePositionY, hide.y);
    EXPECT_TRUE(hidden(*character));
    EXPECT_FLOAT_EQ(character->pCharacter->xScale, c.mirrored ? -s : s);
    EXPECT_FLOAT_EQ(character->pCharacter->yScale, -s);
  }
}

TEST_F(InGameCharacterTest, CentredFormStandsAtTopWhenTheContentIsFullHeight) {
  setWindowSize(1280, 960);
  ASSERT_EQ(runtime().content().height, 960);
  auto c = make({.left = 0, .top = 300});
  EXPECT_FLOAT_EQ(c->pShowPositionY, 300);
}

TEST_F(InGameCharacterTest, SlidesInHoldsAndSlidesOut) {
  struct Case {
    std::string animation;
    double leaves;
  };
  for (const Case& c : {Case{"ok", 2500}, Case{"wrong", 2000}}) {
    SCOPED_TRACE(c.animation);
    auto character = make({.left = 0, .top = 600});
    const double t0 = runtime().now();
    character->startAnimation(c.animation);
    EXPECT_EQ(character->pCharacter->getCurrentAnimation(), c.animation);
    EXPECT_TRUE(character->pCharacter->state().current(0)->loop);
    advanceTo(t0 + 150);
    EXPECT_FALSE(shown(*character));
    EXPECT_FALSE(hidden(*character));
    advanceTo(t0 + 350);
    EXPECT_TRUE(shown(*character));
    advanceTo(t0 + c.leaves - 50);  // just before it leaves
    EXPECT_TRUE(shown(*character));
    advanceTo(t0 + c.leaves + 150);  // leaving
    EXPECT_FALSE(shown(*character));
    EXPECT_FALSE(hidden(*character));
    advanceTo(t0 + c.leaves + 340);  // 300 ms after leaving began, and a frame
    EXPECT_TRUE(hidden(*character));
    advance(2000);
    EXPECT_TRUE(hidden(*character));
    EXPECT_EQ(character->pCharacter->getCurrentAnimation(), c.animation);  // loops on out of sight
  }
}

TEST_F(InGameCharacterTest, ACallDuringAShowRestartsItsHold) {
  auto c = make({.left = 0, .top = 600});
  c->startAnimation("ok");
  advanceTo(1000);
  c->startAnimation("wrong");
  EXPECT_EQ(c->pCharacter->getCurrentAnimation(), "wrong");
  advanceTo(2900);  // past the first call's leave, before the second's
  EXPECT_TRUE(shown(*c));
  advanceTo(3450);  // the second call's leave is over
  EXPECT_TRUE(hidden(*c));

  // A call while leaving slides back from where it is.
  c->startAnimation("ok");
  advance(2650);
  ASSERT_FALSE(shown(*c));
  c->startAnimation("ok");
  advance(350);
  EXPECT_TRUE(shown(*c));
}

TEST_F(InGameCharacterTest, StaticScreenCharacterNeverMovesAndKeepsItsAnimation) {
  auto c = make({.x = 300, .y = 400, .appearFrom = "static"});
  c->startAnimation("ok");
  for (int i = 0; i < 40; ++i) {
    advance(100);
    ASSERT_TRUE(at(*c, 300, 400));
  }
  EXPECT_EQ(c->pCharacter->getCurrentAnimation(), "ok");
}

TEST_F(InGameCharacterTest, DestroyEndsEverything) {
  const bool framesHeardBefore = runtime().hasEventListener("enterFrame");
  auto c = make({.left = 0, .top = 600});
  engine::Ref<SpineObject> skeleton = c->pCharacter;
  c->startAnimation("ok");
  advance(200);
  c->destroy();
  EXPECT_FALSE(skeleton);
  EXPECT_FALSE(c->pDisplayGroup);
  EXPECT_EQ(parent->numChildren(), 0);
  EXPECT_EQ(runtime().transitions().count(), 0);
  EXPECT_EQ(runtime().hasEventListener("enterFrame"), framesHeardBefore);
  c->startAnimation("wrong");  // harmless once destroyed
  c->destroy();
  advance(3000);
  EXPECT_EQ(parent->numChildren(), 0);

  // Let go without destroy: the destructor ends it.
  auto other = make({.left = 0, .top = 600});
  other->startAnimation("ok");
  advance(100);
  other.reset();
  EXPECT_EQ(parent->numChildren(), 0);
  EXPECT_EQ(runtime().transitions().count(), 0);
}

TEST_F(InGameCharacterTest, MissingSkeletonOrTopMakesNoCharacter) {
  EXPECT_FALSE(make({.characterName = "nobody", .x = 10}));
  EXPECT_FALSE(make({.left = 10}));  // centred form without top
  EXPECT_EQ(parent->numChildren(), 0);
  EXPECT_EQ(countLogs("[InGameCharacter] - Error"), 2);
}

TEST_F(InGameCharacterTest, ParametersFromAGameItemsCharacterElement) {
  auto root = newParser().ParseXmlText(
      R"(<game><character id="fidrel" scale="0.6" appearfrom="right" left="-400" top="250"/></game>)");
  const XmlElement* element = root->child("game")->child("character");
  ASSERT_NE(element, nullptr);
  const InGameCharacterParams p = InGameCharacterParams::fromXML(*element, parent.get());
  EXPECT_EQ(p.characterName, "fidrel");
  EXPECT_FLOAT_EQ(*p.scale, 0.6f);
  EXPECT_EQ(p.appearFrom, "right");
  EXPECT_FLOAT_EQ(*p.left, -400);
  EXPECT_FLOAT_EQ(*p.top, 250);
  EXPECT_FALSE(p.x);
  EXPECT_FALSE(p.y);
  EXPECT_EQ(p.parent, parent.get());
}

}  // namespace
}  // namespace app
