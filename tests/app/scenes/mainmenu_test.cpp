/*
 * Drives the main menu by touches and keys and checks what it plays, which scene it opens and
 * when. A released character button speaks the name, locks the other buttons and opens that
 * character's menu after a second, with the choice kept in the global gLastSubmenu. Other globals
 * hold the introductions already spoken, the language and the back button, so the tests reset or
 * change these to set up a case.
 */
#include "scenes/mainmenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/booksystem/sceneitems/sceneitem.h"
#include "core/config.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "core/libs/navigationbuttons/optionsmenu.h"
#include "menus_fixture.h"
#include "scenes/submenu.h"

namespace app {
namespace {

class MainMenuTest : public testing::MenusTest {
 protected:
  engine::Group* button(const std::string& characterId) {
    // A character without a button gives null here, which the build test relies on to report the
    // missing id.
    SceneItem* i = item<MainMenu>(MainMenu::buttonId(characterId));
    return i ? i->pDisplayGroup.get() : nullptr;
  }
  bool backButtonVisible() { return gBackButton && gBackButton->pDisplayGroup->isVisible; }
};

TEST_F(MainMenuTest, BuildsItsButtonsHidesTheBackButtonAndPlaysTheMenuMusic) {
  start(kMainMenuScene);
  ASSERT_EQ(current(), kMainMenuScene);
  for (const char* id : kCharacterIds) EXPECT_NE(button(id), nullptr) << id;
  EXPECT_NE(item<MainMenu>(MainMenu::kAlbumButton), nullptr);
  ASSERT_TRUE(screen<MainMenu>()->pOptionsMenu);
  EXPECT_TRUE(screen<MainMenu>()->pOptionsMenu->pDisplayGroup);
  EXPECT_FALSE(backButtonVisible());
  EXPECT_EQ(gSoundManager->pCurrentMusicId, "maintheme");
  EXPECT_TRUE(musicPlaying());
  EXPECT_EQ(countLogs("[MainMenu] - Error"), 0);
}

// A release and a cancelled touch both count; the name is always the
// Spanish recording, and the character's menu follows a second later.
TEST_F(MainMenuTest, ACharacterButtonSaysTheNameAndOpensThatMenuASecondLater) {
  struct Case {
    const char* character;
    const char* phase;
    const char* language;
  };
  for (const Case& c : {Case{"lirra", "ended", "de"}, Case{"nuba", "cancelled", "en"}, Case{"quibb", "ended", "ru"}}) {
    SCOPED_TRACE(c.character);
    stopApp();
    // The global outlives the restarted app, so the previous round's character could otherwise
    // satisfy the check at the end of this one.
    gLastSubmenu.reset();
    start(kMainMenuScene, c.language);
    engine::Group* b = button(c.character);
    ASSERT_NE(b, nullptr);
    const engine::Point p = centreOf(b);
    // played() hands over the sounds since its last call. Calling it here drops those of the
    // start, leaving only what the press causes.
    played();

    press(p);
    EXPECT_FLOAT_EQ(b->xScale, 0.8f);
    EXPECT_FLOAT_EQ(b->yScale, 0.7f);
    release(p, c.phase);
    // The lock is set on release, before the delay runs, so no second button can be chosen while
    // the change is pending.
    EXPECT_FALSE(screen<MainMenu>()->pButtonsEnabled);
    const auto sounds = played();
    EXPECT_TRUE(contains(sounds, std::string("resource/speech/es/name_") + c.character + ".mp3 @3"));
    EXPECT_TRUE(contains(sounds, "resource/common/sound/tap.mp3"));

    // The clock stops 10 ms short of the second to show that nothing moves early. The next step
    // passes it by 10 ms and adds 300 for the fade.
    advance(990);
    EXPECT_EQ(current(), kMainMenuScene);
    advance(20 + 300);
    EXPECT_EQ(current(), kSubMenuScene);
    ASSERT_NE(screen<SubMenu>(), nullptr);
    EXPECT_EQ(screen<SubMenu>()->pCharacter, c.character);
    EXPECT_EQ(gLastSubmenu, c.character);
  }
}

TEST_F(MainMenuTest, OnceOneButtonIsReleasedTheOthersDoNothing) {
  start(kMainMenuScene);
  // Both centres are taken before the first tap, while neither button is squashed.
  const engine::Point nuba = centreOf(button("nuba")), fidrel = centreOf(button("fidrel"));
  tapAt(nuba);
  played();
  engine::Group* other = button("fidrel");
  press(fidrel, 2);
  EXPECT_FLOAT_EQ(other->xScale, 1) << "no squash";
  release(fidrel, "ended", 2);
  EXPECT_TRUE(played().empty());
  advance(1400);
  // The 1400 ms cover the delay and the fade, so a choice of the second button would have replaced
  // the first by now.
  EXPECT_EQ(gLastSubmenu, "nuba");
}

TEST_F(MainMenuTest, ThePressSpringsBackAndARemovedMenuNeverNavigates) {
  start(kMainMenuScene);
  engine::Group* b = button("gorvin");
  tapAt(centreOf(b));
  advance(500);
  EXPECT_GT(b->xScale, 0.8f);
  // The language reload or the back key may replace the menu before its timer.
  go("scenes.licensesplash");
  advance(1500);
  EXPECT_FALSE(gLastSubmenu.has_value());
  EXPECT_NE(current(), kSubMenuScene);
}

TEST_F(MainMenuTest, TheIntroIsSpokenAtTheFirstShowingOnlyUntilTheIntrosAreForgotten) {
  start(kMainMenuScene);
  EXPECT_TRUE(contains(played(), "resource/speech/en/main_menu.mp3 @3"));
  go(kSubMenuScene);
  // This second showing must stay silent, because the introduction is already noted in
  // gSoundInstructions.
  go(kMainMenuScene);
  EXPECT_FALSE(contains(played(), "resource/speech/en/main_menu.mp3 @3"));
  gSoundInstructions.clear();  // what the language reload does
  gConfig->pLanguage = "fr";
  // The menu is showing while the language changes, so it has to be left and entered again before
  // it can speak in French.
  go(kSubMenuScene);
  go(kMainMenuScene);
  EXPECT_TRUE(contains(played(), "resource/speech/fr/main_menu.mp3 @3"));
}

TEST_F(MainMenuTest, TheAlbumButtonBuildsTheAlbumAnewEachTime) {
  int albums = 0;
  start(kMainMenuScene);
  registerCounting(kAlbumScene, &albums);
  SceneItem* album = item<MainMenu>(MainMenu::kAlbumButton);
  ASSERT_NE(album, nullptr);
  for (int visit = 1; visit <= 2; ++visit) {
    tapAt(centreOf(album->pDisplayGroup.get()));
    advance(300 + 300 + 50);  // the button's delay, then the fade
    EXPECT_EQ(runtime().scenes().overlayName(), kAlbumScene);
    EXPECT_EQ(albums, visit);
    // The album has to be gone before the next round, since it would otherwise lie over the button
    // to be tapped.
    runtime().scenes().hideOverlay();
    advance(50);
  }
}

// The back button shows on a character menu and leads back; the device back
// key goes from a character menu to the main menu and from there to the
// series' splash.
TEST_F(MainMenuTest, BackButtonAndBackKeyBetweenTheMainMenuAndACharacterMenu) {
  start(kMainMenuScene);
  tapAt(centreOf(button("brindo")));
  advance(1400);
  ASSERT_EQ(current(), kSubMenuScene);
  EXPECT_TRUE(backButtonVisible());

  const engine::Point back = centreOf(gBackButton->pDisplayGroup.get());
  tapAt(back);
  advance(600 + 400);
  EXPECT_EQ(current(), kMainMenuScene);
  EXPECT_FALSE(backButtonVisible());

  // No character is passed here, so the submenu has to fall back on the one remembered from the
  // earlier tap.
  go(kSubMenuScene);
  EXPECT_EQ(screen<SubMenu>()->pCharacter, "brindo") << "the menu visited last";
  key("back");
  advance(400);
  EXPECT_EQ(current(), kMainMenuScene);

  key("back");
  advance(400);
  EXPECT_EQ(current(), "scenes.licensesplash");
  EXPECT_FALSE(backButtonVisible()) << "the menu's teardown leaves the splash's choice alone";
}

}  // namespace
}  // namespace app
