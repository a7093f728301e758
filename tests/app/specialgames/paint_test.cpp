// The painting screen: its buttons by the completion test, its voice,
// leaving it, and a whole visit played by an autopilot.
#include "specialgames/paint/paint.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/specialgames/paint_fixture.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "engine/transitions.h"

namespace app::testing {
namespace {

class PaintScreenTest : public FreePaintingTest {
 protected:
  // Tools and options are counted from 1. A tool must be pressed before its options can be tapped.
  void pressTool(int i) {
    tapAt(centreOf(menu()->tool(i)->pButton.get()));
    advance(100);
  }
  void pressOption(int tool, int id) {
    tapAt(centreOf(menu()->option(tool, id)->object.get()));
    advance(100);
  }
  bool voiced(const std::vector<std::string>& sounds) {
    for (const auto& s : sounds)
      if (s.find("resource/speech/en/freepainting.mp3") != std::string::npos) return true;
    return false;
  }
};

TEST_F(PaintScreenTest, TheCheckButtonShowsUntilTheGameIsRecorded) {
  struct Case {
    const char* what;
    std::string progress;
    bool check;
  };
  // openPaint() sets gorvin as the last submenu, so a completion stored under fidrel must not hide
  // the button.
  const Case cases[] = {
      {"first visit", "", true},
      {"recorded", R"({"gorvin": {"freepainting": {"completed": true}}})", false},
      {"recorded under another book", R"({"fidrel": {"freepainting": {"completed": true}}})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PaintScreen* s = openPaint(c.progress);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(static_cast<bool>(s->pCheckButton), c.check);
    const engine::ContentArea& area = runtime().content();
    ASSERT_TRUE(s->pResetButton);
    // Both buttons are measured from the bottom of the content, the check button 120 units above
    // the reset button. On a height of 750 they lie at 570 and 690.
    EXPECT_EQ(s->pResetButton->x, area.width - gWideScreenCorrection - 60);
    EXPECT_EQ(s->pResetButton->y, area.height - 60);
    if (c.check) EXPECT_EQ(s->pCheckButton->y, area.height - 180);
    stopApp();
    // The app runs anew for each case, and the file is removed so that one case's progress cannot
    // reach the next.
    std::filesystem::remove(documentsDir() + "/" + kProgressFileName);
  }
}

TEST_F(PaintScreenTest, WithoutALastMenuTheCompletionTestLooksUnderGorvin) {
  ASSERT_NE(openPaint(R"({"gorvin": {"freepainting": {"completed": true}}})"), nullptr);
  // With no submenu remembered the lookup falls back to gorvin, where the record is. Naming fidrel
  // then shows that a remembered submenu takes precedence.
  gLastSubmenu.reset();
  EXPECT_TRUE(PaintScreen::completed());
  gLastSubmenu = "fidrel";
  EXPECT_FALSE(PaintScreen::completed());
}

TEST_F(PaintScreenTest, LeavingCancelsOnlyThePaintingsOwnTweens) {
  ASSERT_NE(openPaint(), nullptr);
  EXPECT_TRUE(voiced(played())) << "the intro voice once it has appeared";
  pressTool(7);
  pressOption(7, 1);  // a sticker, shrinking
  // The reference is taken while the sticker is still shrinking and must read as empty once the
  // screen has removed it.
  engine::Ref<engine::Group> sticker = canvas()->pStickers[0];
  // This rectangle belongs to no part of the painting, so its long tween shows whether leaving
  // cancels more than the screen's own. For the same reason the test has to remove it itself at
  // the end.
  auto other = engine::newRect(nullptr, 10, 10, 10, 10);
  engine::Tween slow;
  slow.time = 5000;
  slow.set("x", 500);
  const engine::TransitionHandle elsewhere = runtime().transitions().to(other, slow);
  tapAt(centreOf(gBackButton->pDisplayGroup.get()));
  advance(BackButton::kSpringBackMs + 400);
  EXPECT_EQ(current(), "scenes.submenu");
  EXPECT_TRUE(runtime().transitions().isActive(elsewhere)) << "someone else's tween runs on";
  EXPECT_EQ(screen<PaintScreen>(), nullptr);
  EXPECT_FALSE(sticker);
  other->removeSelf();
}

TEST_F(PaintScreenTest, AutopilotUsesEveryToolAndFinishesWithTheCheckButton) {
  ASSERT_NE(openPaint(), nullptr);
  played();
  // Every tool and each of its options in turn, with a stroke each.
  float row = 140;
  for (int t = 1; t <= static_cast<int>(menu()->pTools.size()); ++t) {
    const std::string type = menu()->tool(t)->pType;
    // These two tools do not draw strokes; they have their own steps further down.
    if (type == "paper" || type == "stickers") continue;
    pressTool(t);
    const int options = static_cast<int>(menu()->tool(t)->pOptions.size());
    // Option 0 stands for the tool as it is right after being pressed, before any option is
    // chosen.
    for (int o = 0; o <= options; ++o) {
      if (o > 0) pressOption(t, o);
      stroke({420, row}, {1100, row}, 7);
      row += 12;
      // Rows run from 140 to 692 in steps of 12, then start again at the top, which keeps the
      // strokes within the drawing area.
      if (row > 700) row = 140;
    }
  }
  EXPECT_FALSE(canvas()->pIsBlank);
  EXPECT_TRUE(canvas()->pLines.empty()) << "every stroke flattened";
  // Backgrounds: a question first, "No" then "Yes" for the house page.
  pressTool(1);
  pressOption(1, 6);
  // The strokes above left the canvas no longer blank, which is why choosing a page opens a
  // question at all.
  answer(false);
  EXPECT_FALSE(canvas()->pVectorBg);
  pressOption(1, 6);
  answer(true);
  ASSERT_TRUE(canvas()->pVectorBg);
  // A filled area.
  pressTool(3);
  pressOption(3, 4);
  pressTool(6);
  // This pointer is used again after the reset. That works because a reset hides the fills but
  // keeps the page's shapes.
  engine::DisplayObject* body = canvas()->pVectorBg->shapes[0].object.get();
  tapAt(centreOf(body));
  EXPECT_EQ(body->alpha, 1);
  // A sticker placed, dragged and closed, and one that stays.
  pressTool(7);
  pressOption(7, 1);
  // The new sticker shrinks into place first; its centre is taken once it has settled.
  advance(400);
  engine::Ref<engine::Group> first = canvas()->pStickers.back();
  const engine::Point at = centreOf(first.get());
  touch(1, "began", at.x, at.y);
  touch(1, "moved", at.x + 200, at.y + 100);
  touch(1, "ended", at.x + 200, at.y + 100);
  advance(300);
  // The newest sticker's record is the last one, so this closes the sticker just dragged.
  tapAt(centreOf(menu()->pStickerRecords.back()->close.get()));
  EXPECT_FALSE(first);
  pressOption(7, 2);
  advance(400);
  // Reset (Yes): blank, no sticker, the page's fill gone.
  tapAt(centreOf(paint()->pResetButton.get()));
  advance(100);
  answer(true);
  EXPECT_TRUE(canvas()->pIsBlank);
  EXPECT_TRUE(canvas()->pStickers.empty());
  EXPECT_EQ(body->alpha, 0);
  // The check button ends it as a win and awards the sticker once.
  tapAt(centreOf(paint()->pCheckButton.get()));
  advance(1000);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_FALSE(overlay()->pDefeat);
  EXPECT_EQ(overlay()->pStickerId.value_or(""), "freepainting");
  EXPECT_TRUE(gProgressManager->isGameCompleted("gorvin", "freepainting").value_or(false));
  // Play again: a blank painting, the voice again, no check button.
  advance(3000);
  played();
  ASSERT_TRUE(overlay()->pReplayControl);
  tapAt(centreOf(overlay()->pReplayControl.get()));
  advance(2000);
  PaintScreen* again = paint();
  ASSERT_NE(again, nullptr);
  // The win recorded above counts on replay too, so the new screen comes without the button.
  EXPECT_FALSE(again->pCheckButton);
  ASSERT_TRUE(again->pCanvas);
  EXPECT_TRUE(again->pCanvas->pIsBlank);
  EXPECT_TRUE(voiced(played()));
  size_t errors = 0;
  for (const auto& l : logs()) errors += l.find("Error") != std::string::npos;
  EXPECT_EQ(errors, 0u);
}

}  // namespace
}  // namespace app::testing
