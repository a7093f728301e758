/*
 * Checks the options menu on its own in an empty host scene: where it sits, how its entries unfold
 * and fold, and what pressing them does. The fixture starts the scene, make() puts a menu into
 * that scene's view, and the menu's callback appends each fold state it reports to a list the
 * tests compare. Much of the behaviour depends on time, so the tests press, advance the clock and
 * look at positions just before and after a deadline. Tests that make several menus reset the old
 * one first.
 */
#include "core/libs/navigationbuttons/optionsmenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../scenes/startscreens_fixture.h"
#include "core/soundmanager.h"

namespace app {
namespace {

class OptionsMenuTest : public testing::StartScreensTest {
 protected:
  // The base set-up has to run first, and the scene must be started before make(), which takes the
  // view of the current scene.
  void SetUp() override {
    StartScreensTest::SetUp();
    testing::registerEmptyScene("test.host");
    start("test.host");
  }
  // The menu goes before the base tears down, because its group hangs in the scene's view and its
  // callback captures this fixture.
  void TearDown() override {
    menu.reset();
    StartScreensTest::TearDown();
  }
  // Assigning would build the new menu before releasing the old one, hence the menu.reset() calls
  // in the tests. The list of folds is not emptied here, so a test that compares it over several
  // menus clears it itself.
  void make(std::vector<OptionsMenuEntry> entries = OptionsMenu::standardEntries(), std::string direction = "down") {
    menu = std::make_unique<OptionsMenu>(current()->view(), std::move(entries),
                                         [this](bool folded) { folds.push_back(folded); }, direction);
  }
  // Null for an entry the menu left out, so a lookup of a missing name can be checked.
  engine::Group* entryGroup(const std::string& file) {
    auto* e = menu->entry(file);
    return e ? e->group.get() : nullptr;
  }
  void pressMain() { press(menu->pMainButton.get()); }
  // Whether every entry rests hidden at the origin.
  bool folded() {
    for (auto& b : menu->pButtons)
      if (b.group->isVisible || b.group->y != 0) return false;
    return true;
  }

  std::unique_ptr<OptionsMenu> menu;
  // False is added when the menu unfolds and true when it starts to fold, before the entries have
  // reached the origin.
  std::vector<bool> folds;
};

TEST_F(OptionsMenuTest, SitsInTheBackButtonsCornerWithItsEntriesUnderTheButton) {
  for (auto [w, h] : {std::pair{1334, 750}, std::pair{2340, 1080}}) {
    SCOPED_TRACE(w);
    restartWith(w, h);
    // The host scene is registered and started again after each restart, since make() needs a
    // current scene.
    testing::registerEmptyScene("test.host");
    start("test.host");
    make();
    const engine::Group* g = menu->pDisplayGroup.get();
    EXPECT_FLOAT_EQ(g->x, runtime().content().width - gWideScreenCorrection - 60);
    EXPECT_FLOAT_EQ(g->y, 60);
    EXPECT_FLOAT_EQ(g->x, gBackButton->pDisplayGroup->x) << "the back button's place";
    EXPECT_EQ(g->child(g->numChildren() - 1), menu->pMainButton.get()) << "the button is drawn above the entries";
    EXPECT_FLOAT_EQ(menu->pMainButton->width(), 101);
    EXPECT_FLOAT_EQ(menu->pMainButton->height(), 96);
    ASSERT_EQ(menu->pButtons.size(), 2u);
    EXPECT_TRUE(menu->pIsFolded);
    EXPECT_TRUE(folded());
    // Entries are drawn at nine tenths of the main button: 101 * 0.9 = 90.9 and 96 * 0.9 = 86.4.
    EXPECT_NEAR(entryGroup("musicon")->width(), 90.9f, 0.01f);
    EXPECT_NEAR(entryGroup("musicon")->height(), 86.4f, 0.01f);
    ASSERT_TRUE(menu->pLanguageButtonLabel);
    EXPECT_EQ(menu->pLanguageButtonLabel->text(), "en");
    menu.reset();
  }
}

TEST_F(OptionsMenuTest, UnfoldsEntriesByDirectionAndLeavesOutShareAndRateOnOem) {
  struct Case {
    std::string direction;
    float first, second;
  };
  // Neighbours are 100 apart: downwards the first rests at 104 and the second at 204, upwards at 4
  // and -96. A direction the menu does not know is laid out like "up".
  for (const Case& c : {Case{"down", 104, 204}, Case{"up", 4, -96}, Case{"sideways", 4, -96}}) {
    SCOPED_TRACE(c.direction);
    // The two left out take no place in the row: music is fourth in this list but rests in the
    // second position.
    make({{"sharebutton", {}}, {"languagebutton", {}}, {"ratebutton", {}}, {"musicon", {}}}, c.direction);
    ASSERT_EQ(menu->pButtons.size(), 2u);
    EXPECT_FALSE(menu->entry("sharebutton"));
    pressMain();
    advance(350);
    EXPECT_TRUE(entryGroup("languagebutton")->isVisible);
    EXPECT_FLOAT_EQ(entryGroup("languagebutton")->y, c.first);
    EXPECT_FLOAT_EQ(entryGroup("musicon")->y, c.second);
    EXPECT_FLOAT_EQ(entryGroup("musicon")->x, 0);
    menu.reset();
  }
}

TEST_F(OptionsMenuTest, FoldsByItselfFiveSecondsAfterOpeningOrOneSecondAfterAnEntry) {
  struct Case {
    const char* what;
    double entryAt;  // -1: no entry pressed
    double foldsAt;  // from the unfolding
  };
  // An entry press replaces the running deadline with one a second later: 2000 + 1000 = 3000 comes
  // sooner than 5000, while 4900 + 1000 = 5900 comes later, so the first timer must no longer
  // fire.
  const Case cases[] = {
      {"left alone", -1, 5000},
      {"music pressed", 2000, 3000},
      {"music pressed late", 4900, 5900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make();
    folds.clear();
    pressMain();
    EXPECT_EQ(folds, std::vector<bool>{false});
    double t = 0;
    if (c.entryAt >= 0) {
      advance(c.entryAt);
      t = c.entryAt;
      press(entryGroup("musicon"));
    }
    // Looks 50 ms before the deadline and, after the next step, 50 ms past it. For the press at
    // 2000 this means 2950 and 3050.
    advance(c.foldsAt - 50 - t);
    EXPECT_FALSE(menu->pIsFolded);
    EXPECT_TRUE(entryGroup("musicon")->isVisible);
    advance(100);
    EXPECT_TRUE(menu->pIsFolded);
    EXPECT_EQ(folds, (std::vector<bool>{false, true}));
    // The state changes when folding starts; the entries need this further time to get back to the
    // origin.
    advance(300);
    EXPECT_TRUE(folded()) << "back at the origin and hidden";
    advance(6000);
    EXPECT_EQ(folds.size(), 2u) << "stays folded";
    menu.reset();
  }
}

TEST_F(OptionsMenuTest, TheButtonReversesAFoldHalfWayAndAnEntryPressedWhileFoldingNeverReopensIt) {
  make();
  pressMain();
  advance(150);
  const float halfWay = entryGroup("musicon")->y;
  EXPECT_GT(halfWay, 0);
  EXPECT_LT(halfWay, 204);
  pressMain();  // folds from where the entries are
  advance(100);
  EXPECT_LT(entryGroup("musicon")->y, halfWay);
  // An entry press normally sets a new one-second deadline. During a fold it must not, and the
  // wait of two seconds would show a reopening or a third report.
  press(entryGroup("musicon"));  // still visible while it folds
  advance(2000);
  EXPECT_TRUE(menu->pIsFolded);
  EXPECT_TRUE(folded());
  EXPECT_EQ(folds, (std::vector<bool>{false, true}));
}

TEST_F(OptionsMenuTest, PressesSquashAndSpringBackWithTheTapSound) {
  make();
  engine::Group* button = menu->pMainButton.get();
  // The centre is taken before the touch, because the squash changes the button's size.
  const engine::Bounds b = button->contentBounds();
  const float x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
  touch(1, "began", x, y);
  EXPECT_FLOAT_EQ(button->xScale, 0.8f);
  EXPECT_FLOAT_EQ(button->yScale, 0.7f);
  EXPECT_TRUE(menu->pIsFolded) << "acts when the finger is lifted";
  touch(1, "ended", x + 300, y + 300);  // lifted elsewhere: still counts
  EXPECT_FALSE(menu->pIsFolded) << "at once";
  EXPECT_EQ(countPlays("sound/tap"), 1);
  advance(1050);
  EXPECT_FLOAT_EQ(button->xScale, 1);
  EXPECT_FLOAT_EQ(button->yScale, 1);
}

TEST_F(OptionsMenuTest, MusicEntrySwitchesAndSavesTheMusicAndShowsItsState) {
  // Music has to be playing before the switch, or there would be nothing to pause and resume.
  gSoundManager->playMusic("maintheme", -1);
  make();
  auto* music = menu->entry("musicon");
  ASSERT_TRUE(music);
  EXPECT_TRUE(music->musicOn->isVisible);
  EXPECT_FALSE(music->musicOff->isVisible);
  pressMain();
  advance(400);
  // Drops what the mixer recorded so far, so the lists below hold just the effects of the two
  // presses; the second list still contains the first press.
  mixer->clearRecord();

  press(music->group.get());
  EXPECT_FALSE(gConfig->getMusicOn());
  EXPECT_NE(optionsFile().find("<music>false</music>"), std::string::npos) << optionsFile();
  EXPECT_FALSE(music->musicOn->isVisible);
  EXPECT_TRUE(music->musicOff->isVisible);
  EXPECT_EQ(played("maintheme"), std::vector<std::string>{"Pause maintheme@2"});

  press(music->group.get());
  EXPECT_TRUE(gConfig->getMusicOn());
  EXPECT_NE(optionsFile().find("<music>true</music>"), std::string::npos);
  EXPECT_TRUE(music->musicOn->isVisible);
  EXPECT_EQ(played("maintheme"), (std::vector<std::string>{"Pause maintheme@2", "Resume maintheme@2"}))
      << "goes on from where it was";

  // A menu made with music off shows it off.
  gConfig->setMusicOn(false);
  menu.reset();
  make();
  EXPECT_FALSE(menu->entry("musicon")->musicOn->isVisible);
  EXPECT_TRUE(menu->entry("musicon")->musicOff->isVisible);
}

TEST_F(OptionsMenuTest, LanguageEntryOpensTheChooserAndAnEntryCallbackReplacesTheAction) {
  int custom = 0;
  // An empty callback leaves the entry its built-in action, and a name without one, like "other",
  // is still given a button.
  make({{"languagebutton", {}}, {"musicon", [&] { ++custom; }}, {"other", {}}});
  EXPECT_EQ(menu->pButtons.size(), 3u);
  pressMain();
  advance(400);
  press(entryGroup("musicon"));
  EXPECT_EQ(custom, 1);
  EXPECT_TRUE(gConfig->getMusicOn()) << "the callback replaced the switch";
  press(entryGroup("other"));  // nothing happens, the menu folds later
  press(entryGroup("languagebutton"));
  advance(310);
  EXPECT_EQ(runtime().scenes().overlayName(), "core.libs.navigationbuttons.chooselanguage");
}

TEST_F(OptionsMenuTest, DestroyRemovesTheGroupAndStopsTheTimer) {
  make();
  pressMain();
  // This reference becomes null once the group is gone, which is how the removal is seen after
  // destroy().
  engine::Ref<engine::Group> group = menu->pDisplayGroup;
  menu->destroy();
  EXPECT_FALSE(group);
  // Longer than the five seconds after which an open menu folds, so a timer left running would
  // have added a true to the list.
  advance(6000);
  EXPECT_EQ(folds, std::vector<bool>{false});
}

}  // namespace
}  // namespace app
