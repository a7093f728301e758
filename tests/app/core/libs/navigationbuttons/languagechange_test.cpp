/*
 * Drives the language chooser from the splash scene by simulated presses, and checks what a pick
 * does to the config, the options file, the log and the scenes. A test starts the splash, then
 * opens the chooser through the options menu, since pick() reads the buttons of the overlay that
 * is open. Another language goes through a reload scene into the main menu, while the language in
 * use just closes the overlay. Time passes in steps of advance(), so the checks between two steps
 * pin down when something happens.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../scenes/startscreens_fixture.h"
#include "core/libs/navigationbuttons/chooselanguage.h"
#include "core/libs/navigationbuttons/languagereload.h"
#include "core/libs/navigationbuttons/optionsmenu.h"
#include "scenes/licensesplash.h"

namespace app {
namespace {

class LanguageChangeTest : public testing::StartScreensTest {
 protected:
  // Null both when no overlay is open and when the overlay is of another type, so the tests also
  // use it to ask whether the chooser is open.
  ChooseLanguage* chooser() { return dynamic_cast<ChooseLanguage*>(runtime().scenes().overlay()); }
  // Opens the chooser from the splash's options menu, as a finger does.
  void openChooser() {
    auto* splash = dynamic_cast<LicenseSplash*>(current());
    ASSERT_TRUE(splash);
    OptionsMenu* menu = splash->optionsMenu();
    press(menu->pMainButton.get());
    // The entries need this time to unfold before the language entry can be pressed at its resting
    // place.
    advance(350);
    press(menu->entry("languagebutton")->group.get());
    advance(310);
    ASSERT_TRUE(chooser());
  }
  // The first button with the code is pressed and ends the search; a code without a button fails
  // the test instead of passing unnoticed.
  void pick(const std::string& code) {
    for (const auto& b : chooser()->buttons())
      if (b.code == code) return press(b.group.get());
    FAIL() << "no button for " << code;
  }
};

TEST_F(LanguageChangeTest, TheChooserListsTheOfferedLanguagesFourToARow) {
  start("scenes.licensesplash");
  openChooser();
  const auto& buttons = chooser()->buttons();
  const char* names[] = {"English",  "Español",  "Español (Latino)", "Deutsch",
                         "Français", "Italiano", "Português",        "русский"};
  // An ASSERT, because the loop below uses the button index to read names, which holds eight
  // entries.
  ASSERT_EQ(buttons.size(), 8u);
  const engine::ContentArea& area = runtime().content();
  // The grid's content is centred on the screen: 3 steps of 270 wide and one of 150 high.
  for (size_t i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(buttons[i].code, gConfig->getAvailableLanguages()[i]);
    EXPECT_EQ(languageName(buttons[i].code), names[i]);
    const engine::Bounds b = buttons[i].group->contentBounds();
    // The leftmost centre lies 1.5 steps of 270, which is 405, left of the middle. Button 5 is in
    // column 1 and row 1, so its centre is 135 left of the middle and 75 below it.
    EXPECT_NEAR((b.xMin + b.xMax) / 2, area.width / 2 - 405 + float(i % 4) * 270, 0.5f);
    EXPECT_NEAR((b.yMin + b.yMax) / 2, area.height / 2 - 75 + float(i / 4) * 150, 0.5f);
  }
  // Turkish has a display name although no button is expected for it.
  EXPECT_EQ(languageName("tr"), "Türk");
  auto* title = dynamic_cast<engine::Text*>(chooser()->view()->findByName("title"));
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), "Language");
  ASSERT_TRUE(render());
  EXPECT_FALSE(screenshot("chooselanguage.png").empty());
}

TEST_F(LanguageChangeTest, PickingTheLanguageInUseClosesAtOnceAndAnotherWritesThreeTimes) {
  struct Case {
    const char* code;
    int writes;
    bool reload;
  };
  for (const Case& c : {Case{"en", 0, false}, Case{"fr", 3, true}}) {
    SCOPED_TRACE(c.code);
    restartWith(1334, 750);
    mainMenuVisits.clear();
    start("scenes.licensesplash");
    openChooser();
    // A file that cannot be written: each write is one log line.
    gConfig->setFileName("no/such/folder/options.cfg");
    clearLogs();
    pick(c.code);
    EXPECT_EQ(countLogs("Cannot save file"), c.writes);
    // Checked before any time passes: "en" must have removed the overlay already, while "fr" must
    // still show it.
    EXPECT_EQ(runtime().scenes().overlayName().empty(), !c.reload) << "closed at once, without a fade";
    EXPECT_EQ(gConfig->getLanguage(), c.code);
    advance(1000);
    EXPECT_EQ(currentName(), c.reload ? "scenes.mainmenu" : "scenes.licensesplash");
  }
}

TEST_F(LanguageChangeTest, AnotherLanguageOnTheSplashReloadsIntoTheMainMenuInThatLanguage) {
  start("scenes.licensesplash");
  // Puts an entry in the set, so that the zero counted at the main menu visit shows that the
  // reload emptied it.
  gSoundInstructions.insert("mainmenu");
  openChooser();
  const double picked = runtime().now();
  pick("de");
  EXPECT_NE(optionsFile().find("<language>de</language>"), std::string::npos) << optionsFile();
  EXPECT_EQ(gConfig->getTextLanguage(), "de");
  EXPECT_EQ(gConfig->getVoiceLanguage(), "de");

  // 200 ms later a 200 ms fade to the reload, then a 200 ms fade on.
  advance(150);
  // At 150 ms the pick is still waiting; at 250 ms, after the next step, the fade must be running.
  EXPECT_NE(currentName(), kLanguageReloadScene);
  EXPECT_FALSE(runtime().scenes().inTransition());
  advance(100);
  EXPECT_TRUE(runtime().scenes().inTransition());
  // Steps of a thirtieth of a second let the reload scene be seen while it is current; the limit
  // of 1000 ms ends the loop if the main menu never comes.
  while (runtime().now() < picked + 1000 && mainMenuVisits.empty()) {
    advance(1000.0 / 30);
    if (currentName() == kLanguageReloadScene) {
      EXPECT_FALSE(backButtonVisible());
    }
  }
  ASSERT_EQ(mainMenuVisits.size(), 1u);
  // The tolerance of 40 ms is a little more than one step of the loop, about 33 ms.
  EXPECT_NEAR(mainMenuVisits[0].atMs - picked, 400, 40) << "the reload appears 400 ms after the pick";
  EXPECT_EQ(mainMenuVisits[0].soundInstructions, 0u) << "the introductions play again";
  EXPECT_EQ(mainMenuVisits[0].language, "de") << "the translations follow the new language";
  EXPECT_FALSE(mainMenuVisits[0].backButtonVisible);
  advance(300);
  EXPECT_EQ(currentName(), "scenes.mainmenu") << "not back to the splash";
  EXPECT_FALSE(runtime().scenes().find("scenes.licensesplash")) << "discarded, to be built anew";
  EXPECT_FALSE(runtime().scenes().find(kLanguageReloadScene));
  auto* menu = dynamic_cast<testing::StandInMainMenu*>(current());
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->menu->pLanguageButtonLabel->text(), "de");
  EXPECT_EQ(tr("Language"), "Sprache");

  // Back to the splash: built anew, it speaks German.
  key("back");
  advance(400);
  ASSERT_EQ(currentName(), "scenes.licensesplash");
  // One German introduction shows that the splash was built with the new voice language and did
  // not start its speech twice.
  EXPECT_EQ(countPlays("speech/de/app_intro"), 1);
  EXPECT_EQ(countLogs("Error"), 0);
}

TEST_F(LanguageChangeTest, CloseButtonAndBackKeyCloseTheChooserWithoutAChange) {
  start("scenes.licensesplash");
  openChooser();
  auto* close = chooser()->view()->findByName("closebutton");
  press(close);
  advance(50);
  EXPECT_TRUE(chooser()) << "closes 100 ms after the release";
  advance(100);
  EXPECT_FALSE(chooser());

  // openChooser() presses the main button, which would fold a menu that is still open instead of
  // unfolding it.
  advance(1500);  // the menu has folded
  openChooser();
  key("back");
  EXPECT_FALSE(chooser()) << "the back key closes it at once";
  EXPECT_FALSE(runtime().quitRequested()) << "and does not quit the splash under it";
  EXPECT_EQ(gConfig->getLanguage(), "en");
  advance(12000);
  EXPECT_EQ(currentName(), "scenes.mainmenu");
}

TEST_F(LanguageChangeTest, OnlyTheFirstPickCounts) {
  start("scenes.licensesplash");
  openChooser();
  gConfig->setFileName("no/such/folder/options.cfg");
  clearLogs();
  pick("it");
  // The chooser is still open after the first pick, so this press reaches a real button. Three
  // failed writes in total, not six, show that it changed nothing.
  pick("ru");
  EXPECT_EQ(countLogs("Cannot save file"), 3);
  advance(1000);
  EXPECT_EQ(gConfig->getLanguage(), "it");
  EXPECT_EQ(mainMenuVisits.size(), 1u);
}

}  // namespace
}  // namespace app
