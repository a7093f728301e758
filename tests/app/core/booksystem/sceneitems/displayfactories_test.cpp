/*
 * Exercises the factory functions for elastic buttons and for text with outline and shadow. The
 * button tests send touches at a button lying over a counting rectangle, which shows what the
 * button swallows and what it lets through, while virtual time moves its spring-back. The text
 * tests build a text from options and inspect the resulting children: their order, offsets and
 * colours, and which of them follow a later change of text or colour.
 */
#include "core/libs/displayfactories.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input.h"
#include "engine/runtime.h"
#include "items_fixture.h"

namespace app::testing {
namespace {

// A 100 by 100 button at (300, 300) in a parent group, over a rectangle
// that counts the touches and taps reaching it.
class ElasticButtonFactoryTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    pngTemp("ui/btn.png", 10, 10);
    // The rectangle spans 0 to 600 both ways around its centre and goes in before the button, so
    // it lies beneath it. Its listeners count first and then return true to mark the event as
    // handled.
    auto under = std::make_shared<engine::Rect>(600, 600);
    under->x = under->y = 300;
    under->addEventListener("touch", [this](engine::Event&) { return ++touchesBeneath, true; });
    under->addEventListener("tap", [this](engine::Event&) { return ++tapsBeneath, true; });
    stage().insert(under);
    parent = engine::newGroup();
    button = newElasticButton(parent.get(), "ui/btn.png", engine::Dir::Temporary, 100, 100, [this] { ++calls; });
    ASSERT_TRUE(button);
    button->x = button->y = 300;
  }
  // These handles do not keep an object on the display: they turn false once it is removed, which
  // the removal test relies on.
  engine::Ref<engine::Group> parent;
  engine::Ref<ElasticButton> button;
  int calls = 0, touchesBeneath = 0, tapsBeneath = 0;
};

TEST_F(ElasticButtonFactoryTest, MadeInTheParentCentredOnItsImage) {
  EXPECT_EQ(button->parent(), parent.get());
  EXPECT_TRUE(button->anchorChildren);
  ASSERT_TRUE(button->image());
  EXPECT_TRUE(button->image()->source()->valid());
  EXPECT_EQ(button->width(), 100);
  EXPECT_EQ(button->height(), 100);
  EXPECT_TRUE(button->isEnabled());
  ASSERT_TRUE(button->soundFX());
  EXPECT_EQ(name(button->soundFX()->path()), "tap");

  // Without a parent the button goes to the stage.
  auto loose = newElasticButton("resource/common/backbutton.png", 0, 0);
  ASSERT_TRUE(loose);
  EXPECT_EQ(loose->parent(), &stage());
  EXPECT_EQ(loose->width(), 101);  // natural size
}

TEST_F(ElasticButtonFactoryTest, PressSquashesReleaseCallsAtOnceAndSpringsBack) {
  touch(1, "began", 300, 300);
  // The squash is there at once, without any time passing.
  EXPECT_FLOAT_EQ(button->xScale, 0.8f);
  EXPECT_FLOAT_EQ(button->yScale, 0.7f);
  // The button takes the focus of this touch, so it still receives the moves and the release sent
  // from outside its bounds below.
  EXPECT_EQ(runtime().input().focus(1), button.get());
  EXPECT_EQ(plays("tap"), 0);
  touch(1, "moved", 420, 420);
  touch(1, "ended", 420, 420);  // lifted off the button: still counts
  // No time has been advanced since the release, so the callback ran inside it and did not wait
  // for the spring-back.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(plays("tap"), 1);
  EXPECT_EQ(runtime().input().focus(1), nullptr);
  advance(300);
  // Still on its way back at 300 ms, and at rest in full size by 1050 ms.
  EXPECT_NE(button->xScale, 1);
  advance(750);
  EXPECT_FLOAT_EQ(button->xScale, 1);
  EXPECT_FLOAT_EQ(button->yScale, 1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(touchesBeneath, 0);
  EXPECT_EQ(tapsBeneath, 0);
}

TEST_F(ElasticButtonFactoryTest, CancelledPressCallsBackToo) {
  touch(1, "began", 300, 300);
  touch(1, "cancelled", 300, 300);
  EXPECT_EQ(calls, 1);
}

TEST_F(ElasticButtonFactoryTest, NewPressStopsTheSpringBack) {
  tap(300, 300);
  advance(200);
  touch(1, "began", 300, 300);
  advance(1000);
  // The spring-back was stopped 200 ms in. Had it kept running, this second would have brought the
  // scale back to 1 under the finger.
  EXPECT_FLOAT_EQ(button->xScale, 0.8f);
  EXPECT_EQ(calls, 1);
  touch(1, "ended", 300, 300);
  EXPECT_EQ(calls, 2);
}

TEST_F(ElasticButtonFactoryTest, TapsAndTouchesStopAtAnEnabledButton) {
  tap(300, 300);
  EXPECT_EQ(touchesBeneath, 0);
  EXPECT_EQ(tapsBeneath, 0);
  tap(500, 500);  // beside it
  // One tap() sends a touch that begins and ends, then a tap: two touches and one tap for the
  // rectangle.
  EXPECT_EQ(touchesBeneath, 2);
  EXPECT_EQ(tapsBeneath, 1);
}

TEST_F(ElasticButtonFactoryTest, DisabledButtonLetsTouchesThroughAndNeverCalls) {
  button->setEnabled(false);
  touch(1, "began", 300, 300);
  touch(1, "ended", 300, 300);
  EXPECT_EQ(touchesBeneath, 2);
  EXPECT_EQ(tapsBeneath, 0);  // taps on the button stop there all the same
  EXPECT_EQ(calls, 0);
  EXPECT_FLOAT_EQ(button->xScale, 1);

  // Switched off while held: the press is dropped without a call.
  button->setEnabled(true);
  touch(2, "began", 300, 300);
  button->setEnabled(false);
  // Disabling has to give the focus back as well, or the rest of this touch would still go to the
  // button.
  EXPECT_EQ(runtime().input().focus(2), nullptr);
  touch(2, "ended", 300, 300);
  EXPECT_EQ(calls, 0);
}

TEST_F(ElasticButtonFactoryTest, CallbackAndSoundCanBeReplaced) {
  int other = 0;
  button->setCallback([&other] { ++other; });
  writeTemp("click.wav", wavBytes(50));
  button->changeSoundFX(runtime().audio()->loadSound(temp("click.wav").string()));
  tap(300, 300);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(other, 1);
  EXPECT_EQ(plays("click"), 1);
  EXPECT_EQ(plays("tap"), 0);

  // A null callback is allowed.
  button->setCallback(nullptr);
  tap(300, 300);  // sound and spring-back only
  EXPECT_EQ(plays("click"), 2);
}

TEST_F(ElasticButtonFactoryTest, RemovedButtonLeavesNothingPending) {
  button->setCallback([this] {
    ++calls;
    // The button goes away in the middle of its own release handling, so nothing after the
    // callback may rely on it still being there.
    button->removeSelf();  // a screen change from the callback
  });
  tap(300, 300);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(button);
  EXPECT_EQ(tapsBeneath, 1);  // the tap of that touch comes after the button went
  // Longer than a full spring-back, so a leftover animation step would run into the removed button
  // here.
  advance(1500);
  tap(300, 300);
  EXPECT_EQ(calls, 1);
  // Both touches come from the second tap, as the button took those of the first. The taps are one
  // from each.
  EXPECT_EQ(touchesBeneath, 2);
  EXPECT_EQ(tapsBeneath, 2);
}

class AdvancedTextTest : public ItemsTest {
 protected:
  // Gives the outline's children as texts, or an empty list when there is no outline. A child that
  // is not a text would show up as null.
  static std::vector<engine::Text*> copies(const AdvancedText& text) {
    std::vector<engine::Text*> out;
    if (auto* outline = text.outline().get())
      for (const auto& c : outline->children()) out.push_back(dynamic_cast<engine::Text*>(c.get()));
    return out;
  }
};

TEST_F(AdvancedTextTest, OutlineIsEightCopiesUnderTheMainText) {
  AdvancedTextOptions o;
  o.text = "42";
  o.fontSize = 40;
  o.stroke = AdvancedTextStroke{{0, 0.5f, 0, 1}, 3};
  auto text = newAdvancedText(o);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->parent(), &stage());
  EXPECT_TRUE(text->anchorChildren);
  ASSERT_TRUE(text->outline());
  EXPECT_TRUE(text->outline()->anchorChildren);
  const auto texts = copies(*text);
  ASSERT_EQ(texts.size(), 8u);
  // The copies come in a fixed order, the four sides first and then the corners, each offset
  // multiplied by the stroke width: with width 3, {1, -1} puts a copy at (3, -3).
  const float order[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(texts[i]->x, 3 * order[i][0]);
    EXPECT_EQ(texts[i]->y, 3 * order[i][1]);
    EXPECT_EQ(texts[i]->text(), "42");
    EXPECT_EQ(texts[i]->color.g, 0.5f);
  }
  // Child order is drawing order, so the outline has to come before the main text or it would
  // cover it.
  ASSERT_EQ(text->numChildren(), 2);
  EXPECT_EQ(text->child(0), text->outline().get());
  EXPECT_EQ(text->child(1), text->mainText().get());
  EXPECT_FALSE(text->shadow());
}

TEST_F(AdvancedTextTest, TextShadowLiesAtTheAngleAndDistance) {
  struct Case {
    std::optional<float> angle;
    float distance, x, y;
  };
  const float d = 5 * std::sqrt(0.5f);
  // The offset is distance times cosine for x and times sine for y, with y pointing down: 90
  // degrees and 4 give (0, 4), 180 degrees and 2 give (-2, 0). With no angle set, 45 degrees
  // applies, so distance 5 gives about 3.54 both ways.
  const Case cases[] = {{std::nullopt, 5, d, d}, {90, 4, 0, 4}, {180, 2, -2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    AdvancedTextOptions o;
    o.text = "Hi";
    AdvancedTextShadow s;
    s.color = {0.2f, 0.3f, 0.4f, 0.5f};
    s.distance = c.distance;
    if (c.angle) s.angle = *c.angle;
    o.shadow = s;
    o.stroke = AdvancedTextStroke{};
    auto text = newAdvancedText(o);
    auto* shadow = dynamic_cast<engine::Text*>(text->shadow().get());
    ASSERT_NE(shadow, nullptr);
    EXPECT_NEAR(shadow->x, c.x, 1e-4);
    EXPECT_NEAR(shadow->y, c.y, 1e-4);
    // The fourth part of the shadow's colour becomes the alpha of the object, while the other
    // three become its fill.
    EXPECT_FLOAT_EQ(shadow->alpha, 0.5f);
    EXPECT_FLOAT_EQ(shadow->color.b, 0.4f);
    // The shadow is the lowest child and the main text the highest, with the outline in between.
    EXPECT_EQ(text->child(0), shadow);
    EXPECT_EQ(text->child(text->numChildren() - 1), text->mainText().get());
    text->removeSelf();
  }
}

TEST_F(AdvancedTextTest, ShadowFromStrokeIsOnePicture) {
  ASSERT_NE(platform(), nullptr);  // capturing needs the renderer
  AdvancedTextOptions o;
  o.text = "7";
  o.fontSize = 60;
  o.stroke = AdvancedTextStroke{{1, 1, 1, 1}, 2};
  AdvancedTextShadow s;
  s.fromStroke = true;
  s.color = {1, 0, 0, 0.4f};
  o.shadow = s;
  auto text = newAdvancedText(o);
  auto* picture = dynamic_cast<engine::Image*>(text->shadow().get());
  ASSERT_NE(picture, nullptr);
  EXPECT_GT(picture->width(), text->mainText()->width());  // the outline's box
  EXPECT_FLOAT_EQ(picture->alpha, 0.4f);
  // Angle and distance are left at their defaults here, 45 degrees and 3, which gives about 2.12.
  EXPECT_NEAR(picture->x, 3 * std::sqrt(0.5f), 1e-4);
  ASSERT_EQ(text->numChildren(), 3);
  EXPECT_EQ(text->child(0), picture);
  EXPECT_EQ(text->child(1), text->outline().get());

  // changeText leaves the picture as it was and remakes the outline.
  auto oldOutline = text->outline();
  text->changeText("8");
  EXPECT_EQ(text->shadow().get(), picture);
  // The old handle turning false shows that the former outline was removed and not left under the
  // new one.
  EXPECT_FALSE(oldOutline);
  for (auto* copy : copies(*text)) EXPECT_EQ(copy->text(), "8");
  EXPECT_EQ(text->numChildren(), 3);
  EXPECT_EQ(text->child(2), text->mainText().get());
}

TEST_F(AdvancedTextTest, ChangeTextAndColourReachTheRightParts) {
  AdvancedTextOptions o;
  o.text = "3";
  o.stroke = AdvancedTextStroke{};
  o.shadow = AdvancedTextShadow{};
  auto text = newAdvancedText(o);
  text->changeText("2");
  EXPECT_EQ(text->text(), "2");
  EXPECT_EQ(text->mainText()->text(), "2");
  // A shadow made as text follows the change, unlike one captured as a picture.
  EXPECT_EQ(dynamic_cast<engine::Text*>(text->shadow().get())->text(), "2");
  for (auto* copy : copies(*text)) EXPECT_EQ(copy->text(), "2");
  EXPECT_EQ(text->child(text->numChildren() - 1), text->mainText().get());

  text->setFillColor(0.3f, 0.7f, 0.9f);
  EXPECT_FLOAT_EQ(text->mainText()->color.g, 0.7f);
  // Leaving out the alpha makes the colour opaque.
  EXPECT_FLOAT_EQ(text->mainText()->color.a, 1);
  // The new fill stops at the main text; outline and shadow keep their own colours.
  EXPECT_EQ(copies(*text)[0]->color.g, 0);
  EXPECT_EQ(dynamic_cast<engine::Text*>(text->shadow().get())->color.g, 0);
}

TEST_F(AdvancedTextTest, ShortFormPlacesItInTheParent) {
  auto parent = engine::newGroup();
  auto text = newAdvancedText(parent.get(), "1", "Montserrat-Bold", 300, 666, 480);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->parent(), parent.get());
  EXPECT_EQ(text->mainText()->options().font, "Montserrat-Bold");
  EXPECT_EQ(text->mainText()->options().fontSize, 300);
  // The given position is that of the text's centre, so it is compared with the middle of the
  // bounds, with a small tolerance for rounding.
  const engine::Bounds box = text->contentBounds();
  EXPECT_NEAR((box.xMin + box.xMax) / 2, 666, 0.01);
  EXPECT_NEAR((box.yMin + box.yMax) / 2, 480, 0.01);
  EXPECT_FALSE(text->outline());
  EXPECT_FALSE(text->shadow());
}

}  // namespace
}  // namespace app::testing
