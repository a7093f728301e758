/*
 * Checks what surrounds the standalone games: what entering a game shows or starts, how its end is
 * recorded, and where the back controls and the reload scene lead. Tests start the app with
 * startOnFidrel, passing stored progress as JSON where they need it, and only then register scenes
 * or open a game. They act through taps, keys and scene changes and read back the stored level,
 * logs, sounds and current scene. Most run Arkanoid; two small games defined here cover a game
 * that starts level 1 at once and one that is removed while its result is being handled.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/specialgames/standalone_fixture.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "specialgames/reloadscene.h"
#include "specialgames/standalonegame.h"

namespace app::testing {
namespace {

constexpr const char* kTestGameScene = "specialgames.tests.levelled";
constexpr const char* kTestChooser = "specialgames.tests.levelpopup";

// A levelled game whose entry starts level 1 at once.
constexpr StandaloneGameRow kTestRow{kTestGameScene,
                                     "testlevelled",
                                     "fidrel",
                                     3,
                                     kTestChooser,
                                     StandaloneGameRow::Entry::LevelOneAtOnce,
                                     "ingame1",
                                     "",
                                     StandaloneGameRow::Intro::WithoutStoredLevel,
                                     kTestGameScene};

// Draws nothing and only records the levels it is told to start. The list is borrowed from the
// fixture, so it can be read whatever becomes of the scene.
class TestGame : public StandaloneGame {
 public:
  explicit TestGame(std::vector<int>* started) : StandaloneGame(kTestRow), started_(started) {}

 protected:
  void buildScreen(engine::SceneEvent&) override {}
  void startLevel(int level) override { started_->push_back(level); }

 private:
  std::vector<int>* started_;
};

class ShellTest : public StandaloneTest {
 protected:
  void registerTestGame() {
    runtime().scenes().registerScene(kTestGameScene, [this] { return std::make_unique<TestGame>(&started); });
    LevelPopupMember member;
    member.sceneName = kTestChooser;
    member.entries = levelPopupGrid(3, 3, {-200, 0}, {200, 0}, false);
    // These two names must match the keys in the stored JSON and in kTestRow. Otherwise the
    // chooser would look up other progress than the case has set.
    member.progressBook = "fidrel";
    member.progressGame = "testlevelled";
    member.afterPick = levelPopupStartThroughAds();
    registerLevelPopup(runtime().scenes(), member);
  }
  void pressBackButton() {
    ASSERT_TRUE(gBackButton && gBackButton->pDisplayGroup);
    tapAt(centreOf(gBackButton->pDisplayGroup.get()));
    // Waits out the button's spring-back and 400 ms more, so that the scene change can finish
    // before the caller checks it.
    advance(BackButton::kSpringBackMs + 400);
  }
  std::vector<int> started;
};

struct EntryCase {
  const char* name;
  const char* progress;
  bool fromTile;  // else the test game
  bool veil;
  std::vector<int> chooserActive;  // empty: no chooser
  std::vector<int> startedAtOnce;
  const char* voice;  // expected to play, or "" for none of the intro voices
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in EntryCase's namespace.
// Without it a failure would print the struct's raw bytes.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class ShellEntryTest : public ShellTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(ShellEntryTest, EntryFollowsTheStoredLevel) {
  const EntryCase& c = GetParam();
  startOnFidrel(c.progress);
  registerTestGame();
  // Drops the sounds of starting up, so that the list read after entry holds only what the entry
  // played.
  played();
  if (c.fromTile)
    openArkanoidFromTile();
  else
    go(kTestGameScene);
  const std::vector<std::string> sounds = played();

  // The cast goes to the shared base, so the same checks serve Arkanoid and the test game.
  auto* shell = dynamic_cast<StandaloneGame*>(runtime().scenes().current());
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(shell->pStartVeil.alive(), c.veil);
  EXPECT_EQ(shell->pPlayButton.alive(), c.veil);
  EXPECT_EQ(activeLevels(), c.chooserActive);
  EXPECT_EQ(started, c.startedAtOnce);
  const std::string intro = "resource/speech/en/arkanoid.mp3 @3";
  const std::string prompt = "resource/speech/en/chooselevel.mp3 @3";
  // Comparing both results with the expected voice also catches an extra one: with "" neither may
  // have played.
  EXPECT_EQ(contains(sounds, intro), std::string(c.voice) == "arkanoid.mp3");
  EXPECT_EQ(contains(sounds, prompt), std::string(c.voice) == "chooselevel.mp3");
  if (std::string(c.voice) == "arkanoid.mp3") {
    // The menu's own voice handling must not cut the intro as it goes.
    advance(1000.0 / 30);
    EXPECT_TRUE(mixer().isChannelPlaying(gSoundManager->pVoiceOffChannel));
  }
}

// The chooser offers the stored levels and one more: level 3 stored gives 1 to 4, level 1 stored
// gives 1 and 2. The names become part of the test names, so they must be unique and hold no
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Entries, ShellEntryTest,
    ::testing::Values(EntryCase{"ArkanoidFirstEntry", "", true, true, {}, {}, "arkanoid.mp3"},
                      EntryCase{"ArkanoidLevelStored", R"({"fidrel": {"arkanoid": {"completed": true, "level": 3}}})",
                                true, false, {1, 2, 3, 4}, {}, "chooselevel.mp3"},
                      EntryCase{"LevelOneAtOnce", "", false, false, {}, {1}, ""},
                      EntryCase{"LevelOneGameWithLevelStored",
                                R"({"fidrel": {"testlevelled": {"completed": true, "level": 1}}})", false, false,
                                {1, 2}, {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, PlayAgainAfterAFirstWinPassesTheReentrySceneAndOffersTheNextLevel) {
  startOnFidrel();
  openArkanoidFromTile();
  Arkanoid* first = game();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->endGame(CompletionData{false, 1}));
  ASSERT_NE(overlay(), nullptr);
  EXPECT_EQ(storedLevel(), 1);

  overlay()->restartGame(1);
  std::vector<std::string> seen;
  // Thirty steps of 1/30 s cover one second. Looking after each step catches the reload scene,
  // which soon gives way to the game, and repeats of the same scene are recorded once.
  for (int i = 0; i < 30; ++i) {
    advance(1000.0 / 30);
    if (seen.empty() || seen.back() != current()) seen.push_back(current());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{kReloadScene, Arkanoid::kSceneName}));
  ASSERT_NE(game(), nullptr);
  EXPECT_EQ(activeLevels(), upTo(2));
  EXPECT_FALSE(game()->pStartVeil.alive());
}

TEST_F(ShellTest, EndGameRecordsOncePerVisit) {
  startOnFidrel();
  openArkanoidFromTile();
  ASSERT_NE(game(), nullptr);
  clearLogs();
  EXPECT_TRUE(game()->endGame(CompletionData{true, std::nullopt}));
  // This second result must be refused whole: had it counted, the stored level would be 4 rather
  // than 0.
  EXPECT_FALSE(game()->endGame(CompletionData{false, 4}));
  EXPECT_EQ(countLogs("game_completed"), 1);
  EXPECT_TRUE(completed());
  EXPECT_EQ(storedLevel(), 0);
  EXPECT_EQ(game()->pName, "arkanoid");
}

TEST_F(ShellTest, ALossKeepsTheStoredLevel) {
  startOnFidrel(R"({"fidrel": {"arkanoid": {"completed": true, "level": 3}}})");
  openArkanoidFromTile();
  advance(1200);
  tapAt(entryCentre(2));
  advance(700);
  ASSERT_NE(game(), nullptr);
  ASSERT_EQ(game()->pLevel, 2);
  // The first value, true, marks a defeat, and no level comes with it. Level 2 was played, yet the
  // stored 3 must stay.
  ASSERT_TRUE(game()->endGame(CompletionData{true, std::nullopt}));
  EXPECT_EQ(storedLevel(), 3);
  EXPECT_TRUE(overlay()->pDefeat);
}

// A game whose screen the overlay's showing ends: the fade it finishes
// carries out the game's pending removal.
class DyingGame : public engine::Scene, public PlayableGame {
 public:
  void startGame(int) override {}
};

TEST_F(ShellTest, TheProgressStoreReadsTheGameBeforeTheOverlayMayEndIt) {
  startOnFidrel();
  const std::string name = "specialgames.tests.dying";
  runtime().scenes().registerScene(name, [] { return std::make_unique<DyingGame>(); });
  go(name);
  auto* dying = dynamic_cast<DyingGame*>(runtime().scenes().current());
  ASSERT_NE(dying, nullptr);
  dying->pName = "dyinggame";
  runtime().scenes().gotoScene("scenes.mainmenu", engine::SceneOptions{"fade", 300, {}, false});
  advance(100);
  // Only 100 ms of the 300 ms fade have passed, so the removal stays pending. The overlay that
  // gameCompleted brings up then finishes the fade and destroys the game, so the raw pointer must
  // not be used after that call.
  runtime().scenes().removeScene(name);
  gProgressManager->gameCompleted(dying, CompletionData{false, 2});
  advance(100);
  EXPECT_EQ(runtime().scenes().find(name), nullptr);
  EXPECT_EQ(gProgressManager->getGameLevel("fidrel", "dyinggame"), 2);
}

TEST_F(ShellTest, WithTheChooserOpenTheBackKeyClosesItAndTheBackButtonLeaves) {
  startOnFidrel(R"({"fidrel": {"arkanoid": {"completed": true, "level": 2}}})");
  openArkanoidFromTile();
  ASSERT_NE(chooser(), nullptr);
  key("back");
  advance(100);
  EXPECT_EQ(chooser(), nullptr);
  EXPECT_EQ(current(), Arkanoid::kSceneName);
  // Level 0 and the Init state show that closing the chooser picked no level.
  EXPECT_EQ(game()->pLevel, 0);
  EXPECT_EQ(game()->pState, Arkanoid::State::Init);

  go("scenes.submenu");
  openArkanoidFromTile();
  ASSERT_NE(chooser(), nullptr);
  pressBackButton();
  EXPECT_EQ(current(), "scenes.submenu");
  EXPECT_EQ(runtime().scenes().overlayName(), "");
}

TEST_F(ShellTest, ReentrySceneRebuildsItsSceneOrFallsBackToTheMenu) {
  struct Case {
    const char* name;
    std::optional<std::string> scene;
    std::string lands;
    bool logged;
  };
  // The app is started and stopped within each pass, so no scene or log entry carries over to the
  // next case.
  for (const Case& c : {Case{"given", std::string(Arkanoid::kSceneName), Arkanoid::kSceneName, false},
                        Case{"missing", std::nullopt, "scenes.submenu", true},
                        Case{"unregistered", std::string("specialgames.nothing.here"), "scenes.submenu", true}}) {
    SCOPED_TRACE(c.name);
    startOnFidrel();
    go(Arkanoid::kSceneName);  // something to leave from
    clearLogs();
    engine::Record params;
    // For the "missing" case the parameter is left out altogether, not set to an empty string.
    if (c.scene) params.set("scene", *c.scene);
    go(kReloadScene, params);
    advance(400);
    EXPECT_EQ(current(), c.lands);
    EXPECT_EQ(countLogs("[Reload Scene] - Error") > 0, c.logged);
    stopApp();
  }
}

}  // namespace
}  // namespace app::testing
