/*
 * Drives a character's menu in the running app: which character it shows, the tiles of its layout,
 * how a tile starts its game, the marks of completed games and the spoken intro. A test starts on
 * the main menu, opens the submenu with a bookId and taps tiles; a tap leads after a delay to the
 * ads hook, whose continuation opens a standalone screen or a scene of the loaded book. State
 * outlives a single menu in globals such as gLastSubmenu, gSoundInstructions and gAdsManager, so
 * several tests set these by hand between visits.
 */
#include "scenes/submenu.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "core/booksystem/bookmanager.h"
#include "core/booksystem/sceneitems/sceneitem.h"
#include "core/config.h"
#include "core/libs/xmlparser.h"
#include "core/usersmanagement/progressmanager.h"
#include "menus_fixture.h"
#include "scenes/mainmenu.h"

namespace app {
namespace {

class SubMenuTest : public testing::MenusTest {
 protected:
  // Opens the menu through go(), whose 400 ms outlast the 300 ms fade, so the menu is settled on
  // return. The character is not checked here, which lets a test pass one that has no layout.
  void openMenu(const std::string& character) {
    if (current() == kSubMenuScene) go(kMainMenuScene);  // a visit builds the menu anew
    engine::Record params;
    params.set("bookId", character);
    go(kSubMenuScene, std::move(params));
  }
  // The ads hook the tests watch, in place of the no-ads manager.
  testing::NotingAds* watchAds() {
    // gAdsManager owns the hook; the raw pointer is good until the global is replaced or reset.
    // Each call starts a fresh, empty list of calls.
    auto ads = std::make_unique<testing::NotingAds>();
    auto* raw = ads.get();
    gAdsManager = std::move(ads);
    return raw;
  }
  SceneItem* tile(const std::string& id) { return item<SubMenu>(id); }
  // Lifts the finger on the tile; its callback runs 300 ms later.
  void tapTile(const std::string& id) {
    // Gives null when the menu is not the current screen or its layout lacks the id, and the test
    // then fails here with the id named.
    SceneItem* t = tile(id);
    ASSERT_NE(t, nullptr) << id;
    tapAt(centreOf(t->pDisplayGroup.get()));
  }
};

TEST_F(SubMenuTest, TheCharacterComesFromTheParameterElseTheLastMenuElseFidrel) {
  struct Case {
    const char* label;
    std::optional<std::string> lastSubmenu, bookId;
    std::string shown;
  };
  const Case cases[] = {
      {"from the main menu", std::nullopt, "gorvin", "gorvin"},
      {"the parameter wins", "nuba", "lirra", "lirra"},
      {"back navigation", "quibb", std::nullopt, "quibb"},
      {"before any menu", std::nullopt, std::nullopt, "fidrel"},
  };
  start(kMainMenuScene);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Set by hand for each row, as the visit before may have changed it.
    gLastSubmenu = c.lastSubmenu;
    engine::Record params;
    // Left out altogether when the row has none, since a missing parameter is what sends the menu
    // to the last character.
    if (c.bookId) params.set("bookId", *c.bookId);
    go(kSubMenuScene, std::move(params));
    ASSERT_NE(screen<SubMenu>(), nullptr);
    // (each case comes from the main menu)
    EXPECT_EQ(screen<SubMenu>()->pCharacter, c.shown);
    // A parameter is remembered as the last menu. Without one the value stays as it was, so in the
    // last row it is still empty although fidrel is shown.
    EXPECT_EQ(gLastSubmenu, c.bookId ? std::optional<std::string>(*c.bookId) : c.lastSubmenu);
    EXPECT_EQ(bookManager()->pId, c.shown) << "the character's book is loaded";
    for (const std::string& game : characterGames(c.shown)) EXPECT_NE(tile(game), nullptr) << game;
    go(kMainMenuScene);
  }
  EXPECT_EQ(countLogs("Error"), 0);
}

TEST_F(SubMenuTest, EveryCharacterLayoutHasATileForEachGameAndTheEightStandaloneTilesNameTheirScenes) {
  const std::map<std::string, std::string> standalone = {
      {"firefighter", "specialgames.firefighter.firefighter"}, {"arkanoid", "specialgames.arkanoid.arkanoid"},
      {"freepainting", "specialgames.paint.paint"},            {"spacequest", "specialgames.spacequest.spacequest"},
      {"series", "specialgames.crosswords.crosswords"},        {"tamagochi", "specialgames.tamagochi.tamagochi"},
      {"maze", "specialgames.mazes.fingerfollowmaze"},         {"finddinosaurs", "specialgames.paleontology.choosedino"},
  };
  start(kMainMenuScene);
  int tiles = 0;
  for (const char* character : kCharacterIds) {
    SCOPED_TRACE(character);
    openMenu(character);
    ASSERT_TRUE(render());
    screenshot(std::string(character) + ".png");
    for (const std::string& game : characterGames(character)) {
      SceneItem* t = tile(game);
      ASSERT_NE(t, nullptr) << game;
      EXPECT_EQ(t->pType, "elasticbutton");
      auto it = standalone.find(game);
      // A game that is not in the map must have no scene attribute: it is a scene of the
      // character's book, opened by the book manager.
      EXPECT_EQ(t->pItemXML->attrOr("scene", ""), it == standalone.end() ? "" : it->second) << game;
      ++tiles;
    }
  }
  // The loop checks just the games that characterGames() lists, so a game dropped from a list
  // would go unnoticed without this total.
  EXPECT_EQ(tiles, 20);
  EXPECT_EQ(countLogs("Error"), 0);
}

// The music stops as the tile's callback runs, before the ads hook is asked;
// the continuation opens the standalone screen with a 300 ms fade or the
// book's scene.
TEST_F(SubMenuTest, TilesStartTheirGamesThroughTheAdsHookWithTheMusicStopped) {
  int arkanoid = 0;
  start(kMainMenuScene);
  // Registered after the start, so that the counting scene stands in for the game's real screen
  // under the same name.
  registerCounting("specialgames.arkanoid.arkanoid", &arkanoid);

  openMenu("fidrel");
  // The hook is put in once the app runs and the menu is open, just before the tap, so its list
  // holds only what the tile causes.
  auto* ads = watchAds();
  ASSERT_TRUE(musicPlaying());
  tapTile("arkanoid");
  advance(290);
  EXPECT_TRUE(ads->calls.empty()) << "the tile waits 300 ms after the release";
  // 290 + 50 = 340 ms after the release: the callback ran at 300 and the fade it began is 40 ms
  // old, which is why a transition is still running below.
  advance(50);
  ASSERT_EQ(ads->calls.size(), 1u);
  EXPECT_EQ(ads->calls[0].type, "interstitial");
  EXPECT_EQ(ads->calls[0].placement, "startgame");
  EXPECT_FALSE(ads->calls[0].musicPlaying);
  EXPECT_TRUE(runtime().scenes().inTransition());
  // Brings the time to 640 ms, past the end of the fade at 600.
  advance(300);
  EXPECT_EQ(current(), "specialgames.arkanoid.arkanoid");
  EXPECT_EQ(arkanoid, 1);

  openMenu("fidrel");
  ads = watchAds();
  tapTile("pianola");
  advance(310);
  ASSERT_EQ(ads->calls.size(), 1u);
  EXPECT_FALSE(ads->calls[0].musicPlaying);
  // The pianola tile names no standalone screen, so its continuation goes to the book that the
  // menu loaded.
  EXPECT_EQ(bookManager()->getCurrentSceneName(), "pianola");
  EXPECT_EQ(bookManager()->pId, "fidrel");
}

TEST_F(SubMenuTest, ASecondTapWhileAGameStartsStartsNothingMore) {
  start(kMainMenuScene);
  openMenu("fidrel");
  auto* ads = watchAds();
  // The hook now keeps the continuation, so the start stays unfinished while the next two taps
  // arrive, one on another tile and one on the same.
  ads->deferred = true;  // an advertisement is showing
  tapTile("pianola");
  advance(310);
  tapTile("findit");
  advance(310);
  tapTile("pianola");
  advance(310);
  EXPECT_EQ(ads->calls.size(), 1u);
  ASSERT_TRUE(ads->pending);
  // Runs the continuation of the first tap; the scene that opens must be pianola, not the findit
  // tapped in between.
  ads->pending();
  EXPECT_EQ(bookManager()->getCurrentSceneName(), "pianola");
}

TEST_F(SubMenuTest, AStartThatFindsNothingLogsAndLeavesTheMenuUsable) {
  start(kMainMenuScene);
  openMenu("fidrel");
  auto* ads = watchAds();
  // A book without the tile's scene.
  bookManager()->pScenes.clear();
  // The hook goes on at once here, so the book manager looks for the scene, finds none and logs
  // it.
  tapTile("safari");
  advance(310);
  EXPECT_EQ(countLogs("[Book Manager] - Error: Scene not found: safari"), 1);
  EXPECT_EQ(current(), kSubMenuScene);
  tapTile("findit");
  advance(310);
  // The second call shows that a failed start does not block the tiles for good, unlike one that
  // is still waiting for its continuation.
  EXPECT_EQ(ads->calls.size(), 2u);

  // Destroys the hook, so the ads pointer must not be used from here on.
  gAdsManager.reset();
  tapTile("findit");
  advance(310);
  EXPECT_EQ(current(), kSubMenuScene) << "nothing starts without the ads hook";
  // The callback stops the music before it turns to the hook, so the menu is silent even though no
  // game starts.
  EXPECT_FALSE(musicPlaying());
}

TEST_F(SubMenuTest, CompletedGamesCarryTheMarkOnTheirTile) {
  start(kMainMenuScene);
  gProgressManager->completeGame("nuba", "pipes");
  // The same game name under another book shows that marks are looked up by book and game
  // together.
  gProgressManager->completeGame("fidrel", "pipes");  // another book: no mark on nuba's menu
  gProgressManager->completeGame("nuba", "firefighter", 3);
  openMenu("nuba");
  ASSERT_TRUE(render());
  screenshot("nuba-two-done.png");
  for (const std::string& game : characterGames("nuba")) {
    SCOPED_TRACE(game);
    engine::Group* group = tile(game)->pDisplayGroup.get();
    const bool done = game == "pipes" || game == "firefighter";
    auto* mark = group->findByName("gamedone");
    // Checks both ways: a completed game must have the mark and any other must not.
    ASSERT_EQ(mark != nullptr, done);
    if (!done) continue;
    // 110 units right of and below the tile's centre, the tile unmoved.
    const engine::Bounds tileBox = group->child(0)->contentBounds();
    const engine::Point tileCentre{(tileBox.xMin + tileBox.xMax) / 2, (tileBox.yMin + tileBox.yMax) / 2};
    const engine::Point markCentre = centreOf(mark);
    EXPECT_NEAR(markCentre.x - tileCentre.x, 110, 0.01);
    EXPECT_NEAR(markCentre.y - tileCentre.y, 110, 0.01);
    const XmlElement* xml = tile(game)->pItemXML;
    // The tile's left and top in the layout give its centre relative to the parent group, so
    // adding the mark must not have shifted it.
    EXPECT_NEAR(tileCentre.x, group->parent()->x + *xml->number("left"), 0.01) << "the tile stays on its place";
    EXPECT_NEAR(tileCentre.y, group->parent()->y + *xml->number("top"), 0.01);
    EXPECT_FLOAT_EQ(mark->width(), 70);
    EXPECT_FLOAT_EQ(mark->height(), 71);
  }
}

TEST_F(SubMenuTest, EachIntroIsSpokenOncePerRunAndTheNameIsCutWhenTheMenuOpens) {
  start(kMainMenuScene);
  // played() also clears the record, so this call drops the sounds of the start and each later one
  // sees only its own menu.
  played();
  openMenu("gorvin");
  EXPECT_TRUE(contains(played(), "resource/speech/en/submenu_gorvin.mp3 @3"));
  openMenu("quibb");
  EXPECT_TRUE(contains(played(), "resource/speech/en/submenu_quibb.mp3 @3"));
  openMenu("gorvin");
  // gorvin's intro was spoken on the first visit and gSoundInstructions remembers it, so this
  // visit stays quiet.
  EXPECT_FALSE(contains(played(), "resource/speech/en/submenu_gorvin.mp3 @3"));
  // Forgetting the spoken intros lets gorvin's play again, and the language set next decides which
  // folder the file comes from.
  gSoundInstructions.clear();
  gConfig->pLanguage = "it";
  openMenu("gorvin");
  EXPECT_TRUE(contains(played(), "resource/speech/it/submenu_gorvin.mp3 @3"));

  go(kMainMenuScene);
  gSoundInstructions.insert("lirra");  // no intro to replace the name
  gSoundManager->directPlayVoiceOff("name_lirra.mp3", "resource/speech/", true, "es");
  ASSERT_TRUE(mixer().isChannelPlaying(gSoundManager->pVoiceOffChannel));
  engine::Record params;
  params.set("bookId", std::string("lirra"));
  // Calls gotoScene directly, as go() would let 400 ms pass in which the name could end by itself.
  // With no time gone, only the opening menu can have silenced the channel.
  runtime().scenes().gotoScene(kSubMenuScene, engine::SceneOptions{"fade", 300, params, false});
  EXPECT_FALSE(mixer().isChannelPlaying(gSoundManager->pVoiceOffChannel));
}

// The menu's destroy comes after the screen it opened has started: it stops
// its own intro if that still speaks, and leaves any later voice alone.
TEST_F(SubMenuTest, ItsDestroyStopsItsOwnIntroAndNoOtherVoice) {
  start(kMainMenuScene);
  const int voice = gSoundManager->pVoiceOffChannel;
  openMenu("gorvin");
  ASSERT_TRUE(contains(played(), "resource/speech/en/submenu_gorvin.mp3 @3"));
  // Destroys the menu while its intro is still speaking.
  runtime().scenes().removeScene(kSubMenuScene);
  advance(40);
  EXPECT_FALSE(mixer().isChannelPlaying(voice)) << "its own intro is cut";

  // Another character is needed here, because gorvin's intro has been spoken in this run and would
  // not play again.
  openMenu("quibb");
  ASSERT_TRUE(contains(played(), "resource/speech/en/submenu_quibb.mp3 @3"));
  // The game's own intro, started before the menu goes.
  gSoundManager->directPlayVoiceOff("name_lirra.mp3", "resource/speech/", true, "es");
  // The later voice uses the same channel as the intro did, so a menu that simply stopped the
  // voice channel in its destroy would cut it.
  runtime().scenes().removeScene(kSubMenuScene);
  advance(40);
  EXPECT_TRUE(mixer().isChannelPlaying(voice)) << "the game's voice goes on";
}

TEST_F(SubMenuTest, AMenuWithoutLayoutLogsAndLoadsNothing) {
  start(kMainMenuScene);
  // Loads fidrel's book first, so that the id expected below can tell an untouched book from one
  // that was loaded.
  openMenu("fidrel");
  go(kMainMenuScene);
  // The main menu's music has to be off already, or the last music check could not show that the
  // failed menu starts none.
  gSoundManager->stopMusic();
  openMenu("nobody");
  EXPECT_EQ(countLogs("Error: Login XML file doesn't exist"), 1);
  EXPECT_EQ(bookManager()->pId, "fidrel") << "no book loaded";
  EXPECT_FALSE(musicPlaying());
  // The parameter is remembered even though its menu could not be built.
  EXPECT_EQ(gLastSubmenu, "nobody");
}

}  // namespace
}  // namespace app
