/*
 * Builds text items from small XML snippets and checks what they put into their display group: the
 * main text, an optional shadow and an optional outline of eight shifted copies. The make helper
 * parses and builds, after which the tests compare the fixture's group with the item's own
 * handles. Child order matters, because later children are drawn over earlier ones. Some tests
 * then change the text or colour and check which parts follow. The last test gets its item by type
 * name and follows it past destroy.
 */
#include "core/booksystem/sceneitems/simpletext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/booksystem/sceneitems/itemregistry.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "items_fixture.h"

namespace app::testing {
namespace {

class SimpleTextTest : public ItemsTest {
 protected:
  std::unique_ptr<SimpleText> make(const std::string& xml) { return build<SimpleText>(parse(xml), "books/any/"); }
  // Gives an empty list when the item has no outline. A child that is not a text goes in as
  // nullptr rather than being skipped, so the size still counts it and a caller can detect it.
  static std::vector<engine::Text*> copies(const SimpleText& item) {
    std::vector<engine::Text*> out;
    if (auto* border = item.pBorderGroup.get())
      for (const auto& c : border->children()) out.push_back(dynamic_cast<engine::Text*>(c.get()));
    return out;
  }
};

// Content may give any number; none may size a bitmap without bound.
TEST_F(SimpleTextTest, SizesFromContentAreClampedAndLogged) {
  struct Case {
    const char* xml;
    float fontSize, width, stroke, shadowDistance;
    const char* log;
  };
  // The first four numbers are the values after clamping; a setting that the row leaves out shows
  // its default. Width is held to 0 to 8192, the font size to 0 to 512, and stroke and shadow
  // distance to -100 to 100. So a width of -30 becomes 0, while the same row keeps font size 14
  // and distance 5.
  const Case cases[] = {
      {R"(<item id="t" width="100000000"/>)", 14, 8192, 0, 5,
       "[Simple Text] - Error: width 100000000 is out of bounds (0 to 8192), using 8192 (item \"t\")"},
      {R"(<item width="-30"/>)", 14, 0, 0, 5, "width -30 is out of bounds"},
      {R"(<item fontsize="1e9"/>)", 512, 500, 0, 5, "fontsize 1000000000 is out of bounds (0 to 512)"},
      {R"(<item stroke="2147483648"/>)", 14, 500, 100, 5, "stroke 2147483648 is out of bounds (-100 to 100)"},
      {R"(<item shadow="1" shadowdistance="-1e12"/>)", 14, 500, 0, -100, "shadowdistance -1e+12 is out of bounds (-100 to 100), using -100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    // Lines from an earlier row must not satisfy this row's log check.
    clearLogs();
    auto item = make(c.xml);
    EXPECT_EQ(item->pFontSize, c.fontSize);
    EXPECT_EQ(item->pWidth, c.width);
    EXPECT_EQ(item->pStroke, c.stroke);
    EXPECT_EQ(item->pShadowDistance, c.shadowDistance);
    EXPECT_TRUE(logged(c.log));
    const engine::TextLayout& layout = item->pMultiLineText->layout();
    // The bound is 268,435,456 elements, the greatest width squared times 4. Starting from size_t
    // keeps both sides of the comparison unsigned.
    EXPECT_LE(layout.pixels.size(), size_t{8192} * 8192 * 4);
    item->destroy();
  }
}

TEST_F(SimpleTextTest, ReadsTheSettingsWithTheirDefaults) {
  struct Case {
    const char* xml;
    const char* text;
    float fontSize, width;
    engine::TextAlign align;
    std::string font;
  };
  // Without any translated text the item shows "0". A lone translation is taken whatever its
  // language, as with "Hallo". Among several, the English one wins here, and if none matches the
  // text is empty rather than "0". A # in the text becomes a line break.
  const Case cases[] = {
      {"<item/>", "0", 14, 500, engine::TextAlign::Center, ""},
      {"<item><translation/></item>", "0", 14, 500, engine::TextAlign::Center, ""},
      {R"(<item fontsize="30" width="200" align="left" font="DejaVuSans-Bold">)"
       R"(<translation lang="de">Hallo</translation></item>)",
       "Hallo", 30, 200, engine::TextAlign::Left, "DejaVuSans-Bold"},
      {R"(<item align="right"><translation lang="fr">Oui</translation><translation lang="en">Yes</translation></item>)",
       "Yes", 14, 500, engine::TextAlign::Right, ""},
      {R"(<item><translation lang="fr">Oui</translation><translation lang="de">Ja</translation></item>)", "", 14, 500,
       engine::TextAlign::Center, ""},
      {R"(<item><translation lang="en">one#two</translation><translation lang="de">x</translation></item>)",
       "one\ntwo", 14, 500, engine::TextAlign::Center, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    auto item = make(c.xml);
    ASSERT_TRUE(group);
    EXPECT_TRUE(group->anchorChildren);
    EXPECT_EQ(item->getText(), c.text);
    ASSERT_TRUE(item->pMultiLineText);
    const engine::TextOptions& o = item->pMultiLineText->options();
    EXPECT_EQ(o.text, c.text);
    EXPECT_EQ(o.fontSize, c.fontSize);
    EXPECT_EQ(o.width, c.width);
    EXPECT_EQ(o.align, c.align);
    EXPECT_EQ(o.font, c.font);
    EXPECT_EQ(group->numChildren(), 1);  // no shadow, no outline
    EXPECT_FALSE(item->pMultiLineTextShadow);
    EXPECT_FALSE(item->pBorderGroup);
    item->destroy();
  }
}

// The colour is read as red, green, blue, alpha: ff gives 1, 80 gives 128 / 255, 00 gives 0. The
// final 40 is dropped, so the main text stays opaque.
TEST_F(SimpleTextTest, ColourFillsTheMainTextWithoutItsAlpha) {
  auto item = make(R"(<item color="#ff800040"><translation>x</translation></item>)");
  const engine::Color c = item->pMultiLineText->color;
  EXPECT_FLOAT_EQ(c.r, 1);
  EXPECT_NEAR(c.g, 128 / 255.f, 1e-6);
  EXPECT_FLOAT_EQ(c.b, 0);
  EXPECT_FLOAT_EQ(c.a, 1);
}

TEST_F(SimpleTextTest, ShadowIsABlackCopyAtTheAngleAndDistance) {
  struct Case {
    const char* attrs;
    bool shadow;
    float x, y;
  };
  // The default shadow uses distance 5 at 45 degrees, so both offsets are 5 times the root of 0.5,
  // about 3.54. The angle turns from the x axis towards positive y: 90 degrees gives (0, 5).
  const float d45 = 5 * std::sqrt(0.5f);
  // The value "1" switches the shadow on; another number such as 2, or a word, leaves it off.
  const Case cases[] = {
      {R"(shadow="1")", true, d45, d45},
      {R"(shadow="1" shadowangle="90")", true, 0, 5},
      {R"(shadow="1" shadowangle="0" shadowdistance="10")", true, 10, 0},
      {R"(shadow="2")", false, 0, 0},
      {R"(shadow="yes")", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    auto item = make(std::string("<item ") + c.attrs + R"( color="#ffffff"><translation>Hi</translation></item>)");
    // An assertion, because the block below dereferences the shadow handle. The cast turns the
    // handle into a plain bool for the comparison.
    ASSERT_EQ(static_cast<bool>(item->pMultiLineTextShadow), c.shadow);
    if (c.shadow) {
      engine::Text* shadow = item->pMultiLineTextShadow.get();
      EXPECT_NEAR(shadow->x, c.x, 1e-4);
      EXPECT_NEAR(shadow->y, c.y, 1e-4);
      EXPECT_FLOAT_EQ(shadow->alpha, 0.3f);
      // The main text is white in these snippets, so a red part of 0 shows that the shadow does
      // not take the item's colour at build time.
      EXPECT_EQ(shadow->color.r, 0);
      EXPECT_EQ(shadow->text(), "Hi");
      EXPECT_EQ(group->child(0), shadow);  // under the main text
      EXPECT_EQ(group->child(group->numChildren() - 1), item->pMultiLineText.get());
    }
    item->destroy();
  }
}

TEST_F(SimpleTextTest, StrokeMakesEightCopiesInTheOutlineColour) {
  struct Case {
    const char* attrs;
    float s;
    engine::Color color;
  };
  // A stroke of 0 and one that is no number both mean no outline group at all. The outline is
  // opaque black by default and, unlike the main text, keeps the alpha of its colour: 80 gives 128
  // / 255.
  const Case cases[] = {
      {R"(stroke="0")", 0, {}},
      {R"(stroke="wide")", 0, {}},
      {R"(stroke="3")", 3, {0, 0, 0, 1}},
      {R"(stroke="2" strokecolor="#ff000080")", 2, {1, 0, 0, 128 / 255.f}},
  };
  // Unit offsets in child order, the four sides before the four corners. They are multiplied by
  // the stroke without shortening the diagonals, so with stroke 2 the fifth copy lies at (2, 2).
  const float order[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    auto item = make(std::string("<item ") + c.attrs + R"(><translation>Hi</translation></item>)");
    if (c.s == 0) {
      EXPECT_FALSE(item->pBorderGroup);
      EXPECT_EQ(group->numChildren(), 1);
      continue;
    }
    ASSERT_TRUE(item->pBorderGroup);
    EXPECT_TRUE(item->pBorderGroup->anchorChildren);
    const auto texts = copies(*item);
    ASSERT_EQ(texts.size(), 8u);
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(i);
      ASSERT_NE(texts[i], nullptr);
      EXPECT_EQ(texts[i]->x, order[i][0] * c.s);
      EXPECT_EQ(texts[i]->y, order[i][1] * c.s);
      EXPECT_EQ(texts[i]->text(), "Hi");
      EXPECT_FLOAT_EQ(texts[i]->color.r, c.color.r);
      EXPECT_FLOAT_EQ(texts[i]->color.a, c.color.a);
    }
    // The main text has to stay the last child, or the outline copies would cover it.
    EXPECT_EQ(group->child(group->numChildren() - 1), item->pMultiLineText.get());
  }
}

TEST_F(SimpleTextTest, StackIsShadowOutlineMainText) {
  auto item = make(R"(<item shadow="1" stroke="2"><translation>Hi</translation></item>)");
  ASSERT_EQ(group->numChildren(), 3);
  EXPECT_EQ(group->child(0), item->pMultiLineTextShadow.get());
  EXPECT_EQ(group->child(1), item->pBorderGroup.get());
  EXPECT_EQ(group->child(2), item->pMultiLineText.get());
}

TEST_F(SimpleTextTest, ChangeTextReachesShadowAndOutline) {
  auto item = make(R"(<item shadow="1" stroke="2" width="300"><translation>Hi</translation></item>)");
  // A text change has to reach the stored options as well as the visible parts, and must leave the
  // layout alone: the width of 300 is checked again below.
  item->changeText("Score: 12");
  EXPECT_EQ(item->getText(), "Score: 12");
  EXPECT_EQ(item->pMultiLineText->text(), "Score: 12");
  EXPECT_EQ(item->pMultiLineTextShadow->text(), "Score: 12");
  EXPECT_EQ(item->pOptions.text, "Score: 12");
  // The helper reads the outline handle anew, so this sees the copies that exist after the change.
  for (auto* copy : copies(*item)) EXPECT_EQ(copy->text(), "Score: 12");
  EXPECT_EQ(copies(*item).size(), 8u);
  EXPECT_EQ(item->pMultiLineText->options().width, 300);
  ASSERT_EQ(group->numChildren(), 3);  // the old outline went
  EXPECT_EQ(group->child(2), item->pMultiLineText.get());

  // No value means an empty text here, not the "0" that an item without a translation starts with.
  item->changeText(std::nullopt);
  EXPECT_EQ(item->getText(), "");
  EXPECT_EQ(item->pMultiLineText->text(), "");
  for (auto* copy : copies(*item)) EXPECT_EQ(copy->text(), "");
}

TEST_F(SimpleTextTest, SetTextColorKeepsTheShadowOpacityAndTheOutlineColour) {
  auto item = make(R"(<item shadow="1" stroke="2" strokecolor="#0000ff"><translation>Hi</translation></item>)");
  // The shadow is black after the build and takes the new colour here. Its faintness comes from
  // alpha, which is separate from the colour and stays at 0.3, and the outline keeps its own blue.
  item->setTextColor(1, 0, 0);
  EXPECT_EQ(item->pMultiLineText->color.r, 1);
  EXPECT_EQ(item->pMultiLineTextShadow->color.r, 1);
  EXPECT_FLOAT_EQ(item->pMultiLineTextShadow->alpha, 0.3f);
  for (auto* copy : copies(*item)) {
    EXPECT_EQ(copy->color.r, 0);
    EXPECT_EQ(copy->color.b, 1);
  }
}

TEST_F(SimpleTextTest, LongTextWrapsAtTheDefaultWidth) {
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word ";
  auto item = make("<item fontsize=\"20\"><translation>" + words + "</translation></item>");
  // The temporary item lives until the end of this statement, so its height is read while it still
  // exists.
  const float oneLine = make(R"(<item fontsize="20"><translation>word</translation></item>)")->pMultiLineText->height();
  // The half unit above the default width of 500 leaves room for rounding. More than twice the
  // height of one line proves that the forty words wrapped.
  EXPECT_LE(item->pMultiLineText->width(), 500.5f);
  EXPECT_GT(item->pMultiLineText->height(), 2 * oneLine);
}

TEST_F(SimpleTextTest, CentredOnItsPositionAndGoneAfterDestroy) {
  SceneItemPtr made = newItemOfType("simpletext");
  auto* item = dynamic_cast<SimpleText*>(made.get());
  ASSERT_NE(item, nullptr);
  // The item comes from the registry through its base pointer, so the group has to be stored in
  // the fixture by hand.
  group = made->build("label", parse(R"(<item stroke="2"><translation>Hello</translation></item>)"), "",
                      std::nullopt, nullptr);
  ASSERT_TRUE(group);
  stage().insert(group);
  group->x = 400;
  group->y = 300;
  // The outline reaches equally far on opposite sides, so it widens the box without moving its
  // centre.
  const engine::Bounds box = group->contentBounds();
  EXPECT_NEAR((box.xMin + box.xMax) / 2, 400, 0.01);
  EXPECT_NEAR((box.yMin + box.yMax) / 2, 300, 0.01);

  // Copies of the handles taken before destroy. They turn false afterwards, which shows that
  // holding such a handle does not keep the object in existence.
  auto main = item->pMultiLineText;
  auto border = item->pBorderGroup;
  made->destroy();
  EXPECT_FALSE(main);
  EXPECT_FALSE(border);
  EXPECT_TRUE(group->isRemoved());
  EXPECT_FALSE(made->pDisplayGroup);
  item->changeText("after");  // nothing left to reach
  item->setTextColor(1, 1, 1);
}

}  // namespace
}  // namespace app::testing
