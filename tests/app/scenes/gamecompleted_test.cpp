#include "scenes/gamecompleted.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/bookmanager.h"
#include "core/booksystem/sceneitems/sceneitem.h"
#include "core/config.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "core/libs/xmlparser.h"
#include "core/usersmanagement/progressmanager.h"
#include "engine/transitions.h"
#include "menus_fixture.h"
#include "scenes/genericpopup.h"
#include "scenes/mainmenu.h"
#include "scenes/submenu.h"

namespace app {
namespace {

constexpr const char* kBookTestScene = "tests.bookscene";
constexpr const char* kStandaloneTestScene = "specialgames.tests.fakegame";
constexpr const char* kBookGameId = "pipes";     // a scene of nuba's book with its own sticker
constexpr const char* kStandaloneId = "maze";    // a standalone game with its own sticker

// What the fake games share: the levels they were started at, and a tween
// of their own started by each start, to see that the overlay's hiding
// does not cancel it.
struct StartLog {
  std::vector<int> levels;
  engine::Ref<engine::Group> group;
  void started(int level) {
    levels.push_back(level);
    if (!group) return;
    group->alpha = 1;
    engine::Tween fade;
    fade.set("alpha", 0.5f);
    fade.time = 500;
    engine::rt().transitions().to(group, std::move(fade));
  }
};

// An in-book game item: a scene item that is also a playable game.
class FakeBookGame : public SceneItem, public PlayableGame {
 public:
  explicit FakeBookGame(StartLog* log) : log_(log) {}
  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement&, const std::string&,
                                       std::optional<engine::Dir>, SceneItem*) override {
    pId = id;
    auto group = engine::makeGroup();
    pDisplayGroup = group;
    return group;
  }
  void startGame(int level) override { log_->started(level); }
  bool startGame(std::optional<int> level) override {
    startGame(level.value_or(1));
    return true;
  }

 private:
  StartLog* log_;
};

// A book scene holding one game item.
class FakeBookScene : public engine::Scene {
 public:
  explicit FakeBookScene(StartLog* log) : game(log), log_(log) {}
  void create(engine::SceneEvent&) override {
    XmlElement element("item");
    view()->insert(game.build("game", element, "", std::nullopt, nullptr));
    log_->group = game.pDisplayGroup;
  }
  FakeBookGame game;

 private:
  StartLog* log_;
};

// A standalone game screen: the scene object is the game.
class FakeStandaloneScene : public engine::Scene, public PlayableGame {
 public:
  explicit FakeStandaloneScene(StartLog* log) : log_(log) { pName = kStandaloneId; }
  void create(engine::SceneEvent&) override { log_->group = engine::newGroup(view()); }
  void startGame(int level) override { log_->started(level); }

 private:
  StartLog* log_;
};

class GameCompletedTest : public testing::MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    start(kMainMenuScene);
    runtime().scenes().registerScene(kBookTestScene, [this] {
      auto scene = std::make_unique<FakeBookScene>(&startLog);
      bookGame = &scene->game;
      return scene;
    });
    runtime().scenes().registerScene(kStandaloneTestScene, [this] {
      auto scene = std::make_unique<FakeStandaloneScene>(&startLog);
      standaloneGame = scene.get();
      return scene;
    });
    registerCounting(GameCompleted::kAlbumScene, &albumBuilds);
  }

  // Nuba's menu was opened, and the book scene of the game is shown.
  void openBookGame() {
    gLastSubmenu = "nuba";
    bookManager()->loadFromFile("scenes.xml", "books/nuba/");
    auto found = bookManager()->getSceneById(kBookGameId);
    ASSERT_TRUE(found);
    bookManager()->pCurrentScene = found->index;
    go(kBookTestScene);
    ASSERT_NE(bookGame, nullptr);
  }
  void openStandaloneGame() {
    gLastSubmenu = "quibb";
    bookManager()->loadFromFile("scenes.xml", "books/quibb/");
    go(kStandaloneTestScene);
    ASSERT_NE(standaloneGame, nullptr);
  }
  PlayableGame* game(bool inBook) {
    return inBook ? static_cast<PlayableGame*>(bookGame) : static_cast<PlayableGame*>(standaloneGame);
  }

  void finish(PlayableGame* g, std::optional<CompletionData> data = std::nullopt) {
    gProgressManager->gameCompleted(g, data);
  }
  GameCompleted* overlay() { return dynamic_cast<GameCompleted*>(runtime().scenes().overlay()); }
  bool backButtonVisible() { return gBackButton && gBackButton->pDisplayGroup && gBackButton->pDisplayGroup->isVisible; }

  // The catalogue's free stickers (no `locked`), in order.
  std::vector<std::string> freeStickers() {
    std::vector<std::string> out;
    auto root = newParser().loadFile(kStickerCatalogue);
    for (const XmlElement* item : root->child("stickers")->children("item"))
      if (!item->hasAttr("locked")) out.emplace_back(item->attrOr("id", ""));
    return out;
  }

  // The whole victory with a sticker: tray, sticker, then the panel.
  static constexpr double kPanelUpWithStickerMs = 2500 + 700 + 750 + 300 + 100;
  static constexpr double kPanelUpMs = 2500 + 300 + 100;

  StartLog startLog;
  FakeBookGame* bookGame = nullptr;
  FakeStandaloneScene* standaloneGame = nullptr;
  int albumBuilds = 0;
};

// The award of a win and the look of each ending, decided as the overlay
// is built: the game's own sticker at a first win, the next free one
// (counted) for a game completed before, none once they are used up, and
// for a defeat neither a sticker nor a call on the store.
TEST_F(GameCompletedTest, TheStickerAwardAndTheVersionShown) {
  const std::vector<std::string> free = freeStickers();
  ASSERT_GE(free.size(), 2u);
  struct Case {
    const char* label;
    bool completedBefore;
    std::optional<int> givenBefore;
    std::optional<CompletionData> data;
    std::optional<std::string> sticker;
    std::optional<int> givenAfter;
  };
  const Case cases[] = {
      {"first win", false, std::nullopt, std::nullopt, kBookGameId, std::nullopt},
      {"first win with a level", false, std::nullopt, CompletionData{false, 3}, kBookGameId, std::nullopt},
      {"a win after a completion", true, std::nullopt, std::nullopt, free[0], 1},
      {"the next win after that", true, 1, std::nullopt, free[1], 2},
      {"every free sticker given", true, static_cast<int>(free.size()), std::nullopt, std::nullopt,
       static_cast<int>(free.size()) + 1},
      {"a defeat", false, std::nullopt, CompletionData{true, std::nullopt}, std::nullopt, std::nullopt},
      {"a defeat of a game completed before", true, 4, CompletionData{true, 2}, std::nullopt, 4},
  };
  openBookGame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    gProgressManager->pData = nlohmann::json::object();
    if (c.completedBefore) gProgressManager->completeGame("nuba", kBookGameId);
    if (c.givenBefore) gProgressManager->pData["givenStickers"] = *c.givenBefore;
    const bool defeat = c.data && c.data->defeat;

    finish(bookGame, c.data);
    GameCompleted* o = overlay();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->pDefeat, defeat);
    EXPECT_EQ(o->pStickerId, c.sticker);
    EXPECT_EQ(static_cast<bool>(o->pStickerTray), c.sticker.has_value());
    EXPECT_EQ(static_cast<bool>(o->pTextGroup), !defeat) << "WELL DONE! on a win only";
    ASSERT_TRUE(o->pCharacter) << "nuba's skeleton, from the menu opened last";
    EXPECT_EQ(o->pCharacter->getCurrentAnimation(0), std::optional<std::string>(defeat ? "wrong" : "ok"));
    EXPECT_FLOAT_EQ(o->pCharacter->x, defeat ? 0.f : GameCompleted::kCharacterWinX);
    EXPECT_LT(o->pCharacter->xScale, 0) << "mirrored";
    EXPECT_EQ(o->pConfetti.size(), defeat ? 0u : 25u);

    const nlohmann::json& data = gProgressManager->pData;
    if (c.sticker) {
      EXPECT_EQ(gProgressManager->getStickerStatus(*c.sticker), "TOPLACE");
      EXPECT_EQ(o->pSticker->isVisible, false) << "hidden until it grows";
    } else {
      EXPECT_FALSE(data.contains("stickers"));
    }
    EXPECT_EQ(data.contains("givenStickers") ? std::optional<int>(data["givenStickers"].get<int>()) : std::nullopt,
              c.givenAfter);
    EXPECT_EQ(gProgressManager->isGameCompleted("nuba", kBookGameId), true) << "recorded after the award";

    advance(1000);
    if (defeat) EXPECT_EQ(o->pConfetti.size(), 0u) << "no confetti ever on a defeat";
    else EXPECT_GT(o->pConfetti.size(), 25u) << "one more piece per frame";
    runtime().scenes().hideOverlay();
    advance(100);
  }
  EXPECT_EQ(countLogs("Error"), 0);
}

// A sticker already placed keeps its state when it is awarded again.
TEST_F(GameCompletedTest, AStickerAlreadyPlacedKeepsItsStateAndStillShows) {
  openBookGame();
  gProgressManager->pData["stickers"] = {{kBookGameId, "PLACED"}};
  finish(bookGame);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_EQ(overlay()->pStickerId, std::optional<std::string>(kBookGameId));
  EXPECT_EQ(gProgressManager->getStickerStatus(kBookGameId), "PLACED");
}

// The victory's timeline with a sticker, the sounds on the way, and the tap
// on the tray that only counts once the sticker has begun to grow.
TEST_F(GameCompletedTest, TheVictoryWithAStickerAndTheTapThatOpensTheAlbum) {
  openBookGame();
  played();
  finish(bookGame);
  GameCompleted* o = overlay();
  ASSERT_NE(o, nullptr);
  EXPECT_FALSE(backButtonVisible()) << "the panel's back control does its job";
  EXPECT_TRUE(musicPlaying());
  EXPECT_TRUE(contains(played(), "resource/common/music/endgame.mp3 @2"));
  const float hiddenTrayY = o->pStickerTray->y;
  const float hiddenPanelY = o->pPlayAgainPanel->y;
  const engine::ContentArea& area = runtime().content();
  EXPECT_FLOAT_EQ(hiddenPanelY, area.height + GameCompleted::kPanelHeight / 2);

  advance(1300);
  EXPECT_FLOAT_EQ(o->pBigCloud->xScale, 1);
  EXPECT_TRUE(contains(played(), "resource/common/sound/crowd.mp3"));

  advance(1250);  // 2550: the tray rises, the voice says there is a sticker
  std::vector<std::string> sounds = played();
  bool voice = false;
  for (const auto& s : sounds) voice = voice || s.find("resource/speech/en/givesticker") == 0;
  EXPECT_TRUE(voice);

  advance(300);  // 2850: the tray is up, the sticker not yet growing: a tap does nothing
  EXPECT_FLOAT_EQ(o->pStickerTray->y, area.height - GameCompleted::kTrayShownAboveBottom);
  EXPECT_NE(o->pStickerTray->y, hiddenTrayY);
  EXPECT_FALSE(o->pStickerTappable);
  tapAt(centreOf(o->pStickerTray.get()));
  advance(100);
  ASSERT_EQ(overlay(), o);
  EXPECT_EQ(albumBuilds, 0);

  advance(300);  // 3250: the sticker grows
  EXPECT_TRUE(o->pSticker->isVisible);
  EXPECT_TRUE(o->pStickerTappable);
  EXPECT_TRUE(contains(played(), "resource/common/sound/gameok.mp3"));
  EXPECT_FLOAT_EQ(o->pPlayAgainPanel->y, hiddenPanelY) << "the panel waits for the sticker";

  advance(1100);
  EXPECT_FLOAT_EQ(o->pPlayAgainPanel->y, area.height / 2 + GameCompleted::kPanelShownDy);
  EXPECT_LE(o->pSticker->xScale, 1.f) << "pulsing between 0.9 and 1";
  EXPECT_GE(o->pSticker->xScale, 0.9f);

  tapAt(centreOf(o->pSticker.get()));
  EXPECT_TRUE(contains(played(), "resource/common/sound/tap.mp3"));
  advance(400);
  EXPECT_EQ(current(), GameCompleted::kAlbumScene);
  EXPECT_EQ(albumBuilds, 1);
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_TRUE(backButtonVisible());
  EXPECT_TRUE(startLog.levels.empty());
}

// Without a sticker the cheering goes on and the panel rises after 2500 ms;
// a defeat stops the music, plays the fanfare and encourages once the cloud
// has grown.
TEST_F(GameCompletedTest, TheVictoryWithoutAStickerAndTheDefeat) {
  const auto& area = runtime().content();
  openBookGame();
  gProgressManager->completeGame("nuba", kBookGameId);
  gProgressManager->pData["givenStickers"] = static_cast<int>(freeStickers().size());
  played();
  finish(bookGame);
  ASSERT_NE(overlay(), nullptr);
  ASSERT_FALSE(overlay()->pStickerTray);
  bool voice = false;
  for (const auto& s : played()) voice = voice || s.find("resource/speech/en/game_ok") == 0;
  EXPECT_TRUE(voice);
  advance(2400);
  EXPECT_FLOAT_EQ(overlay()->pPlayAgainPanel->y, area.height + GameCompleted::kPanelHeight / 2);
  advance(500);
  EXPECT_FLOAT_EQ(overlay()->pPlayAgainPanel->y, area.height / 2 + GameCompleted::kPanelShownDy);
  runtime().scenes().hideOverlay();

  played();
  finish(bookGame, CompletionData{true, std::nullopt});
  ASSERT_NE(overlay(), nullptr);
  EXPECT_FALSE(musicPlaying());
  EXPECT_TRUE(contains(played(), "resource/common/sound/losefanfare.mp3"));
  advance(1000);
  EXPECT_FALSE(contains(played(), "resource/speech/en/gamebetter.mp3 @3")) << "not before the cloud has grown";
  advance(300);
  EXPECT_TRUE(contains(played(), "resource/speech/en/gamebetter.mp3 @3"));
  advance(1600);
  EXPECT_FLOAT_EQ(overlay()->pPlayAgainPanel->y, area.height / 2 + GameCompleted::kPanelShownDy);
  EXPECT_EQ(countLogs("Error"), 0);
}

// Play again on either kind of game: the ads hook first, then the overlay
// hidden and startGame(1) on the same object, whose own tweens survive.
TEST_F(GameCompletedTest, PlayAgainGoesThroughTheAdsHookAndRestartsTheSameGameAtLevelOne) {
  for (bool inBook : {true, false}) {
    SCOPED_TRACE(inBook ? "in-book game" : "standalone game");
    auto ads = std::make_unique<testing::NotingAds>();
    testing::NotingAds* noted = ads.get();
    gAdsManager = std::move(ads);
    startLog.levels.clear();
    inBook ? openBookGame() : openStandaloneGame();
    const std::string screen = current();

    finish(game(inBook), CompletionData{false, 4});
    ASSERT_NE(overlay(), nullptr);
    advance(kPanelUpWithStickerMs);
    EXPECT_FALSE(backButtonVisible());
    tapAt(centreOf(overlay()->pReplayControl.get()));
    ASSERT_EQ(noted->calls.size(), 1u);
    EXPECT_EQ(noted->calls[0].type, "interstitial");
    EXPECT_EQ(noted->calls[0].placement, "startgame");
    EXPECT_EQ(overlay(), nullptr) << "hidden at once";
    EXPECT_EQ(startLog.levels, std::vector<int>{1});
    EXPECT_EQ(current(), screen) << "the game's own screen";
    EXPECT_TRUE(backButtonVisible());
    advance(600);
    ASSERT_TRUE(startLog.group);
    EXPECT_FLOAT_EQ(startLog.group->alpha, 0.5f) << "the game's start tween ran to its end";
  }
  EXPECT_EQ(countLogs("Error"), 0);
}

// An ad still open: a second tap starts nothing more, and once the overlay
// has gone (back key) the late continuation does nothing.
TEST_F(GameCompletedTest, OnePlayAgainPerShowingAndNothingAfterTheOverlayWent) {
  auto ads = std::make_unique<testing::NotingAds>();
  testing::NotingAds* noted = ads.get();
  noted->deferred = true;
  gAdsManager = std::move(ads);
  openBookGame();
  finish(bookGame);
  advance(kPanelUpWithStickerMs);
  const engine::Point replay = centreOf(overlay()->pReplayControl.get());
  tapAt(replay);
  tapAt(replay);
  EXPECT_EQ(noted->calls.size(), 1u);
  ASSERT_NE(overlay(), nullptr) << "the ad is showing";

  key("back");
  advance(400);
  EXPECT_EQ(current(), kSubMenuScene);
  ASSERT_TRUE(noted->pending);
  runtime().scenes().showOverlay(kGenericPopupScene);
  noted->pending();
  EXPECT_TRUE(startLog.levels.empty());
  EXPECT_EQ(current(), kSubMenuScene);
  EXPECT_EQ(runtime().scenes().overlayName(), kGenericPopupScene) << "another overlay is left alone";
}

// Without an ads hook play again does nothing; the way out still works.
TEST_F(GameCompletedTest, WithoutAnAdsHookPlayAgainDoesNothing) {
  gAdsManager.reset();
  openBookGame();
  finish(bookGame);
  advance(kPanelUpWithStickerMs);
  tapAt(centreOf(overlay()->pReplayControl.get()));
  ASSERT_NE(overlay(), nullptr);
  EXPECT_TRUE(startLog.levels.empty());
  tapAt(centreOf(overlay()->pBackControl.get()));
  advance(400);
  EXPECT_EQ(current(), kSubMenuScene);
}

// The back control and the device back key both lead to the character menu,
// from a book scene and from a standalone game; the back button shows again.
TEST_F(GameCompletedTest, BackControlAndBackKeyLeadToTheCharacterMenu) {
  struct Case {
    const char* label;
    bool inBook;
    bool key;
  };
  const Case cases[] = {
      {"back control, book scene", true, false},
      {"back key, book scene", true, true},
      {"back control, standalone game", false, false},
      {"back key, standalone game", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    c.inBook ? openBookGame() : openStandaloneGame();
    finish(game(c.inBook), CompletionData{true, std::nullopt});
    ASSERT_NE(overlay(), nullptr);
    EXPECT_FALSE(backButtonVisible());
    if (c.key) {
      key("back");
    } else {
      advance(kPanelUpMs);
      tapAt(centreOf(overlay()->pBackControl.get()));
    }
    advance(400);
    EXPECT_EQ(current(), kSubMenuScene);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_TRUE(backButtonVisible());
    EXPECT_TRUE(startLog.levels.empty());
  }
  EXPECT_EQ(countLogs("Error"), 0);
}

// A game destroyed while the overlay is open: play again hides the overlay
// and starts nothing.
TEST_F(GameCompletedTest, PlayAgainAfterTheGameWasDestroyed) {
  openBookGame();
  auto game = std::make_unique<FakeBookGame>(&startLog);
  finish(game.get());
  ASSERT_NE(overlay(), nullptr);
  EXPECT_TRUE(overlay()->pGameItem);
  game.reset();
  EXPECT_FALSE(overlay()->pGameItem);
  advance(kPanelUpWithStickerMs);
  tapAt(centreOf(overlay()->pReplayControl.get()));
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_TRUE(startLog.levels.empty());
  EXPECT_EQ(countLogs("[GameCompleted] - Error: the game is gone"), 1);
  EXPECT_TRUE(backButtonVisible());
}

// Hidden early: nothing of the showing fires afterwards (timers, voices).
TEST_F(GameCompletedTest, NothingOfAShowingRunsAfterItIsHidden) {
  openBookGame();
  finish(bookGame);
  advance(500);
  runtime().scenes().hideOverlay();
  played();
  advance(5000);
  for (const auto& s : played()) EXPECT_EQ(s.find("resource/speech/en/givesticker"), std::string::npos) << s;
  EXPECT_TRUE(backButtonVisible());
}

// The confetti stays within its bound and pieces leave past the fixed bounds.
TEST_F(GameCompletedTest, TheConfettiLevelsOffBelowItsBound) {
  openBookGame();
  finish(bookGame);
  size_t most = 0;
  for (int i = 0; i < 60; ++i) {
    advance(100);
    most = std::max(most, overlay()->pConfetti.size());
    for (const auto& p : overlay()->pConfetti.pieces()) {
      ASSERT_TRUE(p.shape);
      EXPECT_LE(p.shape->y, ConfettiRain::kMaxPos + 15);
    }
  }
  EXPECT_LT(most, static_cast<size_t>(ConfettiRain::kMaxPieces));
  EXPECT_GT(most, 60u);
}

// "WELL" and "DONE!" in each of the app's languages.
TEST_F(GameCompletedTest, TheCheerIsTranslated) {
  openBookGame();
  for (const std::string& language : gConfig->getAvailableLanguages()) {
    SCOPED_TRACE(language);
    gConfig->setLanguage(language);
    finish(bookGame);
    ASSERT_NE(overlay(), nullptr);
    engine::Group* texts = overlay()->pTextGroup.get();
    ASSERT_NE(texts, nullptr);
    ASSERT_EQ(texts->numChildren(), 2);
    const std::string well = dynamic_cast<AdvancedText*>(texts->child(0))->text();
    const std::string done = dynamic_cast<AdvancedText*>(texts->child(1))->text();
    if (language == "en") {
      EXPECT_EQ(well, "WELL");
      EXPECT_EQ(done, "DONE!");
    } else {
      EXPECT_NE(well, "WELL");
      EXPECT_NE(done, "DONE!");
      EXPECT_FALSE(well.empty());
    }
    runtime().scenes().hideOverlay();
  }
}

TEST_F(GameCompletedTest, StickerScale) {
  EXPECT_FLOAT_EQ(GameCompleted::stickerFinalScale(180), 1);
  EXPECT_FLOAT_EQ(GameCompleted::stickerFinalScale(270), 1);
  EXPECT_FLOAT_EQ(GameCompleted::stickerFinalScale(500), 0.5f);
}

// Screenshots of both versions, to be looked at.
TEST_F(GameCompletedTest, Screenshots) {
  openBookGame();
  finish(bookGame);
  advance(kPanelUpWithStickerMs + 500);
  ASSERT_TRUE(render());
  EXPECT_FALSE(screenshot("win.png").empty());
  runtime().scenes().hideOverlay();
  finish(bookGame, CompletionData{true, std::nullopt});
  advance(3000);
  ASSERT_TRUE(render());
  EXPECT_FALSE(screenshot("defeat.png").empty());
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// The game's screen is leaving, to be removed when its fade ends, and its
// completion comes during that fade: opening the overlay ends the fade and
// frees the game, so the store must have read the game before.
TEST_F(GameCompletedTest, ACompletionThatEndsItsScreensFadeReadsTheGameFirst) {
  openStandaloneGame();
  PlayableGame* g = standaloneGame;
  runtime().scenes().gotoScene(kMainMenuScene, engine::SceneOptions{"fade", 300, {}, false});
  runtime().scenes().removeScene(kStandaloneTestScene);  // waits for the fade
  advance(100);
  ASSERT_NE(runtime().scenes().find(kStandaloneTestScene), nullptr);
  standaloneGame = nullptr;
  finish(g);
  EXPECT_EQ(runtime().scenes().find(kStandaloneTestScene), nullptr) << "the fade ended, the game is gone";
  EXPECT_TRUE(gProgressManager->isGameCompleted("quibb", kStandaloneId).value_or(false));
  EXPECT_EQ(countLogs(std::string("game_completed\t{game_id=\"") + kStandaloneId + "\"}"), 1);
}

}  // namespace
}  // namespace app
