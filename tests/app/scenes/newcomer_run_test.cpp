// A first run as a child would play it, headless, from launch to a game and
// back, with a screenshot at every step (tests/output/NewcomerRun/...).
#include <gtest/gtest.h>

#include <string>

#include "core/booksystem/bookmanager.h"
#include "core/config.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "core/libs/navigationbuttons/chooselanguage.h"
#include "core/libs/navigationbuttons/optionsmenu.h"
#include "menus_fixture.h"
#include "scenes/mainmenu.h"
#include "scenes/submenu.h"

namespace app {
namespace {

class NewcomerRun : public testing::MenusTest {
 protected:
  void shot(const std::string& name) {
    ASSERT_TRUE(render());
    EXPECT_FALSE(screenshot(name + ".png").empty()) << name;
  }
};

TEST_F(NewcomerRun, FromLaunchThroughTheMenusIntoAGameAndBack) {
  StartOptions o;
  o.debug = true;
  startApp(o);
  advance(400);
  ASSERT_EQ(current(), "scenes.wbwsplash");
  advance(1000);
  shot("01-maker-splash");

  advance(3500);  // the maker's splash goes on by itself
  ASSERT_EQ(current(), "scenes.licensesplash");
  shot("02-series-splash");

  tapAt({runtime().content().width / 2, runtime().content().height / 2});
  advance(1000 + 400);
  ASSERT_EQ(current(), kMainMenuScene);
  shot("03-main-menu");
  EXPECT_FALSE(gBackButton->pDisplayGroup->isVisible);

  // The options menu, then the language chooser.
  OptionsMenu* options = screen<MainMenu>()->pOptionsMenu.get();
  ASSERT_NE(options, nullptr);
  tapAt(centreOf(options->pMainButton.get()));
  advance(400);
  EXPECT_FALSE(options->pIsFolded);
  shot("04-options-open");
  OptionsMenu::Button* language = options->entry("languagebutton");
  ASSERT_NE(language, nullptr);
  tapAt(centreOf(language->group.get()));
  advance(400);
  ASSERT_EQ(runtime().scenes().overlayName(), kChooseLanguageScene);
  shot("05-language-chooser");

  auto* chooser = dynamic_cast<ChooseLanguage*>(runtime().scenes().overlay());
  ASSERT_NE(chooser, nullptr);
  engine::Group* spanish = nullptr;
  for (const auto& b : chooser->buttons())
    if (b.code == "es") spanish = b.group.get();
  ASSERT_NE(spanish, nullptr);
  tapAt(centreOf(spanish));
  advance(2000);  // the reload and the new main menu
  ASSERT_EQ(current(), kMainMenuScene);
  EXPECT_EQ(gConfig->getLanguage(), "es");
  EXPECT_TRUE(contains(played(), "resource/speech/es/main_menu.mp3 @3"));
  shot("06-main-menu-in-spanish");

  // Fidrel's menu.
  SceneItem* fidrel = item<MainMenu>(MainMenu::buttonId("fidrel"));
  ASSERT_NE(fidrel, nullptr);
  tapAt(centreOf(fidrel->pDisplayGroup.get()));
  advance(1000 + 400);
  ASSERT_EQ(current(), kSubMenuScene);
  EXPECT_TRUE(contains(played(), "resource/speech/es/submenu_fidrel.mp3 @3"));
  EXPECT_TRUE(gBackButton->pDisplayGroup->isVisible);
  shot("07-fidrel-menu");

  // A game of the book, then back to the menu and on to the main menu.
  SceneItem* pianola = item<SubMenu>("pianola");
  ASSERT_NE(pianola, nullptr);
  tapAt(centreOf(pianola->pDisplayGroup.get()));
  advance(300 + 1500);
  EXPECT_EQ(bookManager()->getCurrentSceneName(), "pianola");
  shot("08-game");

  if (current() != kSubMenuScene) {
    tapAt(centreOf(gBackButton->pDisplayGroup.get()));
    advance(600 + 400);
    ASSERT_EQ(current(), kSubMenuScene);
  }
  shot("09-back-in-the-menu");
  tapAt(centreOf(gBackButton->pDisplayGroup.get()));
  advance(600 + 400);
  ASSERT_EQ(current(), kMainMenuScene);
  shot("10-main-menu-again");
}


// The same road in each of the eight languages, a different character each
// time: every screen, voice and picture on it must be there.
TEST_F(NewcomerRun, TheRoadToACharacterMenuAndBackRunsInEveryLanguage) {
  const char* languages[] = {"en", "es", "la", "de", "fr", "it", "pt", "ru"};
  const char* characters[] = {"nuba", "fidrel", "gorvin", "brindo", "quibb", "lirra", "nuba", "fidrel"};
  for (int i = 0; i < 8; ++i) {
    const std::string lang = languages[i], character = characters[i];
    SCOPED_TRACE(lang + " " + character);
    if (i > 0) {
      stopApp();
      restart();
      runtime().setAudio(engine::makeVirtualAudio());
      gLastSubmenu.reset();
    }
    clearLogs();
    StartOptions o;
    o.debug = true;
    o.language = lang;
    startApp(o);
    advance(400 + 3500 + 400);
    ASSERT_EQ(current(), "scenes.licensesplash");
    EXPECT_TRUE(contains(played(), "resource/speech/" + lang + "/app_intro.mp3 @3"));
    advance(10000 + 1000 + 600);  // no tap: the splash leaves by itself
    ASSERT_EQ(current(), kMainMenuScene);
    EXPECT_TRUE(contains(played(), "resource/speech/" + lang + "/main_menu.mp3 @3"));

    SceneItem* button = item<MainMenu>(MainMenu::buttonId(character));
    ASSERT_NE(button, nullptr);
    tapAt(centreOf(button->pDisplayGroup.get()));
    advance(1000 + 400);
    ASSERT_EQ(current(), kSubMenuScene);
    const std::vector<std::string> voices = played();
    EXPECT_TRUE(contains(voices, "resource/speech/es/name_" + character + ".mp3 @3"));
    EXPECT_TRUE(contains(voices, "resource/speech/" + lang + "/submenu_" + character + ".mp3 @3"));
    shot("menu-" + lang + "-" + character);

    key("back");
    advance(600 + 400);
    ASSERT_EQ(current(), kMainMenuScene);
    for (const std::string& line : logs()) {
      EXPECT_EQ(line.find("Error"), std::string::npos) << line;
      EXPECT_EQ(line.find("WARNING"), std::string::npos) << line;
    }
  }
}

}  // namespace
}  // namespace app
