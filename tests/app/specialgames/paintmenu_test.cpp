/*
 * Drives the paint menu with simulated taps and touches, then checks the canvas's brush, colour
 * and stickers and the menu's own buttons and lists. The fixture's helpers find a tool or option
 * by its number, tap the centre of its object and let 100 ms pass, so a choice goes through hit
 * testing rather than a direct call. Tests open the paint screen first, because the helpers read
 * the menu and canvas it provides. The last test also builds a separate menu on its own canvas
 * from inline XML.
 */
#include "specialgames/paint/paintmenu.h"

#include <gtest/gtest.h>

#include "app/specialgames/paint_fixture.h"
#include "core/libs/xmlparser.h"

namespace app::testing {
namespace {

class PaintMenuTest : public FreePaintingTest {
 protected:
  void chooseTool(int i) {
    PaintMenu::Tool* t = menu()->tool(i);
    // A fatal assertion leaves only this helper, not the test that called it. It keeps the next
    // line from using a null tool.
    ASSERT_NE(t, nullptr);
    tapAt(centreOf(t->pButton.get()));
    advance(100);
  }
  void chooseOption(int tool, int id) {
    PaintMenu::Option* o = menu()->option(tool, id);
    ASSERT_NE(o, nullptr);
    tapAt(centreOf(o->object.get()));
    advance(100);
  }
  std::vector<bool> listsShown() {
    std::vector<bool> out;
    // A null group counts as not shown, so the result keeps one entry per group and index i stands
    // for tool i + 1.
    for (const auto& g : menu()->pOptionGroups) out.push_back(g && g->isVisible);
    return out;
  }
  bool sameColour(const engine::Color& c, const char* hex) {
    const engine::Color h = hex2rgb(std::string_view(hex));
    // The tolerance is finer than one step of a hex channel (1/255, about 0.004), so neighbouring
    // hex colours still differ. Alpha is not compared.
    return std::abs(c.r - h.r) < 1e-3 && std::abs(c.g - h.g) < 1e-3 && std::abs(c.b - h.b) < 1e-3;
  }
};

TEST_F(PaintMenuTest, ToolsSetTheBrushAndTheColourToolKeepsOnlyColourBrushes) {
  ASSERT_NE(openPaint(), nullptr);
  PaintCanvas& c = *canvas();
  PaintMenu& m = *menu();
  // The first selection: tool 1 with its list, its first option applied.
  EXPECT_EQ(m.pSelectedTool, 1);
  EXPECT_EQ(listsShown(), (std::vector<bool>{true, false, false, false, false, false, false}));
  EXPECT_EQ(c.pBrushType, "paper");
  EXPECT_EQ(c.pBackground->alpha, 1);
  EXPECT_TRUE(sameColour(c.pCanvasColor, "#ffffff"));
  struct Step {
    int tool, option;  // option 0: the tool alone
    const char* brush;
  };
  // The steps run in order on one open screen, and several expectations rest on the brush left by
  // the step before. Moving a row can therefore change what a later row should expect.
  const Step steps[] = {
      {4, 0, "neon"},      // special brushes: the first
      {3, 0, "pencil"},    // the colour tool turns neon into pencil
      {2, 4, "marker"},    // brushes: the marker
      {3, 0, "marker"},    // which the colour tool leaves
      {6, 0, "bucket"},    // no options
      {3, 0, "pencil"},    // bucket then colour: pencil
      {4, 7, "rainbow"},
      {5, 0, "eraser"},
      {4, 0, "rainbow"},  // the special brush list keeps its choice
      {7, 0, "rainbow"},  // stickers leave the brush
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.tool) + "/" + std::to_string(s.option));
    chooseTool(s.tool);
    if (s.option) chooseOption(s.tool, s.option);
    EXPECT_EQ(c.pBrushType, s.brush);
    std::vector<bool> expected(7, false);
    // Tool numbers start at 1 and the vector at 0: tool 4 expects only index 3 to be shown. A tool
    // without options, such as the bucket, expects no list at all.
    if (m.tool(s.tool)->hasOptions) expected[static_cast<size_t>(s.tool - 1)] = true;
    EXPECT_EQ(listsShown(), expected);
    EXPECT_TRUE(m.tool(s.tool)->pSelectedButton->isVisible);
    EXPECT_FALSE(m.tool(s.tool)->pButton->isVisible);
  }
}

TEST_F(PaintMenuTest, ASwatchSetsTheColourAndIsRememberedByItsTool) {
  ASSERT_NE(openPaint(), nullptr);
  PaintMenu& m = *menu();
  chooseTool(3);
  EXPECT_TRUE(sameColour(canvas()->pColor, "#3db7e4"));
  chooseOption(3, 2);
  EXPECT_TRUE(sameColour(canvas()->pColor, "#e8413c"));
  EXPECT_TRUE(sameColour(m.option(3, 2)->pBack->tint, PaintMenu::kChosenBack));
  EXPECT_TRUE(sameColour(m.option(3, 1)->pBack->tint, "#ffffff"));
  chooseTool(2);
  // The option still exists while its list is hidden, so the helper finds it and taps its place.
  // Had the hidden swatch reacted, tool 3 would come back with the fifth colour instead of the
  // second.
  chooseOption(3, 5);  // hidden list: the tap lands on the canvas
  chooseTool(3);
  EXPECT_TRUE(sameColour(canvas()->pColor, "#e8413c")) << "back to the tool's chosen swatch";
}

TEST_F(PaintMenuTest, StickersShrinkSnapMoveCloseAndGoWithAReset) {
  ASSERT_NE(openPaint(), nullptr);
  PaintCanvas& c = *canvas();
  PaintMenu& m = *menu();
  chooseTool(7);
  played();
  chooseOption(7, 1);
  ASSERT_EQ(c.pStickers.size(), 1u);
  // This handle turns false once the group is gone, which the last check relies on. The raw
  // pointer below gives no such sign and must not be used after the reset.
  engine::Ref<engine::Group> placed = c.pStickers[0];
  engine::Group* sticker = placed.get();
  EXPECT_GT(sticker->xScale, 1.5f) << "made large";
  EXPECT_FALSE(c.pIsBlank);
  advance(300);
  EXPECT_EQ(sticker->xScale, 1);
  bool snapped = false;
  // A match at position 0 makes this a prefix test, since a logged sound may carry more text after
  // its name.
  for (const std::string& sound : played()) snapped = snapped || sound.rfind(PaintMenu::kSnapSound, 0) == 0;
  EXPECT_TRUE(snapped) << "it snaps as it lands";
  std::shared_ptr<PaintMenu::Sticker> record = m.pStickerRecords.back();
  engine::Image* close = record->close.get();
  EXPECT_EQ(close->alpha, 0);
  // Dragged: the close control shows while touched and for 2 s after.
  const engine::Point at = centreOf(sticker);
  touch(1, "began", at.x, at.y);
  touch(1, "moved", at.x + 100, at.y - 50);
  advance(250);
  EXPECT_EQ(close->alpha, 1);
  touch(1, "ended", at.x + 100, at.y - 50);
  EXPECT_NEAR(sticker->x, 100, 1e-3);
  // 1900 ms is just short of the 2 s, so the control still shows. The next 400 ms bring the total
  // to 2300, enough for it to have gone.
  advance(1900);
  EXPECT_EQ(close->alpha, 1);
  advance(400);
  EXPECT_EQ(close->alpha, 0);
  tapAt(centreOf(close));
  advance(100);
  EXPECT_EQ(c.pStickers.size(), 1u) << "a hidden close control does nothing";
  EXPECT_TRUE(c.pLines.empty()) << "and the tap drew nothing";
  // A second sticker; the reset takes both.
  chooseOption(7, 2);
  advance(400);
  EXPECT_EQ(c.pStickers.size(), 2u);
  m.onResetCanvas();
  answer(true);
  EXPECT_TRUE(c.pStickers.empty());
  EXPECT_FALSE(placed) << "gone from the screen";
}

TEST_F(PaintMenuTest, TheCloseControlRemovesItsStickerWhileShown) {
  ASSERT_NE(openPaint(), nullptr);
  PaintCanvas& c = *canvas();
  chooseTool(7);
  chooseOption(7, 3);
  advance(400);
  engine::Ref<engine::Group> sticker = c.pStickers[0];
  const engine::Point at = centreOf(sticker.get());
  touch(1, "began", at.x, at.y);
  touch(1, "ended", at.x, at.y);
  // 300 ms after the release lies well inside the 2 s, so this tap finds the control showing and
  // removes the sticker.
  advance(300);
  tapAt(centreOf(menu()->pStickerRecords.back()->close.get()));
  EXPECT_TRUE(c.pStickers.empty());
  EXPECT_FALSE(sticker);
}

TEST_F(PaintMenuTest, ThePanelTakesTouchesAndTapsBeforeAnythingBeneath) {
  ASSERT_NE(openPaint(), nullptr);
  PaintCanvas& c = *canvas();
  chooseTool(6);  // bucket, no list: the bare panel
  // Something tappable beneath the panel, as a page's area would be.
  auto beneath = engine::newRect(c.pDisplayGroup.get(), 0, 0, 4000, 4000);
  beneath->isHitTestable = true;
  beneath->alpha = 0;
  // Placed at the back, the rectangle can count a tap only if the panel let it through.
  beneath->toBack();
  int taps = 0;
  beneath->addEventListener("tap", [&](engine::Event&) { return ++taps, true; });
  const engine::Point panel = centreOf(menu()->pOptionsBackground.get());
  tapAt(panel);
  EXPECT_EQ(taps, 0);
  // The brush is set directly because choosing a brush tool would open its list over the bare
  // panel. A drawing brush is needed, or the missing stroke would prove nothing about the panel.
  c.setBrushType("brush");
  touch(1, "began", panel.x, panel.y);
  touch(1, "moved", panel.x + 300, panel.y);
  touch(1, "ended", panel.x + 300, panel.y);
  EXPECT_TRUE(c.pIsBlank) << "no stroke starts on the panel";
  // A stroke that begins on the canvas goes on beneath the panel.
  touch(1, "began", panel.x + 300, panel.y);
  touch(1, "moved", panel.x, panel.y);
  EXPECT_FALSE(c.pIsBlank);
  touch(1, "ended", panel.x, panel.y);
  advance(100);
  EXPECT_TRUE(c.pLines.empty()) << "flattened like any other";
}

TEST_F(PaintMenuTest, ALoneToolAndALoneOptionAreListsOfOne) {
  ASSERT_NE(openPaint(), nullptr);
  auto doc = XmlParser().ParseXmlText(R"(<tools left="10" top="480"><background width="110"/>
      <optionsbackground left="125" width="150" height="700">optionsbackground.png</optionsbackground>
      <tool type="brush"><button left="0" top="0" width="80" height="80">tools/brushes.png</button>
        <buttonselected left="0" top="0" width="80" height="80">tools/brushes_sel.png</buttonselected>
        <options type="brush" left="0" top="0" yoffset="100">
          <option value="flatbrush" imageprefix="brushes/flatbrush" width="100" height="70"/></options></tool>
      </tools>)");
  const XmlElement* tools = doc->child("tools");
  ASSERT_NE(tools, nullptr);
  // Declared before the menu that holds a pointer to it, the canvas is destroyed after that menu.
  PaintCanvas own(PaintScreen::kResourcePath);
  PaintMenu lone(&own, PaintScreen::kResourcePath);
  lone.build(*tools);
  ASSERT_EQ(lone.pTools.size(), 1u);
  ASSERT_EQ(lone.pTools[0].pOptions.size(), 1u);
  // Nothing was tapped: build itself selects the only tool and applies its only option.
  EXPECT_EQ(own.pBrushType, "flatbrush");
  EXPECT_TRUE(lone.pOptionGroups[0]->isVisible);
}

}  // namespace
}  // namespace app::testing
