/*
 * Tests the behaviour games share, by way of RoundsGame and the journal of what happens to it. A
 * game is built from XML, then startGame leads to the first iteration at once, to the custom
 * start, or to a wait for the play button. Answers send their event immediately and leave the next
 * step to a timer, which the tests reach by advancing the clock to just before and just after it
 * is due. The journal and the mixer's record keep growing, so tests clear them before the part
 * they look at. Destroying the game must cancel whatever is still pending.
 */
#include "core/booksystem/sceneitems/games/gameabstract.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "core/libs/instructions/tap.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "engine/timers.h"
#include "engine/transitions.h"
#include "rounds_game.h"

namespace app::testing {
namespace {

// A game of a 400 by 300 frame centred at (300, 200) of the content area, so
// the frame spans (100, 50) to (500, 350). Its own sounds "gameok",
// "gamecompleted" and "wrong" are short files of its resource path "game/"
// in the temporary directory.
class GameAbstractTest : public ItemsTest {
 protected:
  static constexpr float kX = 300, kY = 200;

  // The journal lives outside the fixture, so entries of an earlier test would remain without the
  // clearing. The file flip.wav is written to both the game's folder and the common one, which
  // lets the sound table test tell which folder was used.
  void SetUp() override {
    ItemsTest::SetUp();
    roundsJournal().clear();
    for (const char* s : {"ok", "done", "wrong", "flip"}) writeTemp(std::string("game/") + s + ".wav", wavBytes(200));
    writeTemp("resource/common/flip.wav", wavBytes(200));
    pngTemp("resource/common/check.png");
  }

  // These are the default children of make(). A test that passes its own children replaces them
  // and has to add sounds() again if it needs the answer sounds.
  static std::string sounds() {
    return R"(<sound><file id="gameok">ok.wav</file><file id="gamecompleted">done.wav</file>)"
           R"(<file id="wrong">wrong.wav</file></sound>)";
  }
  // The item element with these attributes and children.
  std::unique_ptr<RoundsGame> make(const std::string& attributes, const std::string& children = sounds()) {
    // The group is placed after the build. Its origin is the middle of the frame, because the game
    // group inside it is shifted by half the width and height.
    auto made = build<RoundsGame>(parse(R"(<item id="game" type="game" width="400" height="300" )" + attributes +
                                        ">" + children + "</item>"),
                                  "game/", engine::Dir::Temporary, nullptr, "game");
    if (group) {
      group->x = kX;
      group->y = kY;
    }
    return made;
  }
  std::vector<std::string> journal() const { return roundsJournal(); }
  void clearJournal() { roundsJournal().clear(); }
  bool journalHas(const std::string& entry) const {
    for (const auto& e : roundsJournal())
      if (e == entry) return true;
    return false;
  }
  // Uses the bounds on screen, so the result does not depend on the object's own origin or on the
  // groups it sits in.
  static engine::Point centreOf(const engine::DisplayObject& o) {
    const engine::Bounds b = o.contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }
};

// The frame: the game group at (-W/2, -H/2) holding the invisible W by H
// rectangle; buttons placed in frame coordinates.
TEST_F(GameAbstractTest, LaysOutTheFrameAndItsButtonsInFrameCoordinates) {
  auto game = make("", sounds() + R"(<checkbutton width="40" height="20" left="50" top="40">check.png</checkbutton>)"
                              R"(<playbutton width="60" height="60" left="200" top="150">genericbutton.png</playbutton>)");
  ASSERT_NE(game->pGameGroup.get(), nullptr);
  EXPECT_EQ(game->pType, "game");
  EXPECT_FLOAT_EQ(game->pGameGroup->x, -200);
  EXPECT_FLOAT_EQ(game->pGameGroup->y, -150);
  // The group stands at (300, 200) and the game group at (-200, -150) within it, so the frame's
  // corner falls at (100, 50).
  const engine::Bounds frame = game->pGameGroup->contentBounds();
  EXPECT_FLOAT_EQ(frame.xMin, 100);
  EXPECT_FLOAT_EQ(frame.yMin, 50);
  EXPECT_FLOAT_EQ(frame.xMax, 500);
  EXPECT_FLOAT_EQ(frame.yMax, 350);

  ASSERT_TRUE(game->pCheckButton);
  ASSERT_NE(game->pCheckButton->pDisplayGroup.get(), nullptr);
  EXPECT_EQ(game->pCheckButton->pId, "checkbutton");
  EXPECT_EQ(game->pCheckButton->pResourcePath, "resource/common/");
  EXPECT_EQ(game->pCheckButton->pDisplayGroup->parent(), game->pGameGroup.get());
  // The left and top attributes give a button's centre, not its corner: 100 + 50 = 150 and 50 + 40
  // = 90. The play button's 200 and 150 lead to (300, 200) in the same way.
  const engine::Point check = centreOf(*game->pCheckButton->pDisplayGroup);
  EXPECT_FLOAT_EQ(check.x, 150);
  EXPECT_FLOAT_EQ(check.y, 90);

  ASSERT_TRUE(game->hasPlayButton());
  EXPECT_TRUE(game->pBlackBg->isShown()) << "the veil shows from the build on";
  EXPECT_EQ(game->pBlackBg->parent(), group.get());
  EXPECT_EQ(group->indexOf(game->pBlackBg.get()), 1) << "above the game group";
  const engine::Point play = centreOf(*game->pPlayButton);
  EXPECT_FLOAT_EQ(play.x, 300);
  EXPECT_FLOAT_EQ(play.y, 200);
  // The XML gives no iterations attribute, so this is the default.
  EXPECT_EQ(game->pIterations, 5);
}

struct PuzzleCase {
  const char* name;
  std::string attributes;
  std::string puzzles;
  // The level passed to startGame, which selects among the puzzles; the puzzles' own levels are in
  // the XML.
  int level;
  int iterations;  // how many are played
  std::vector<std::string> played;
};

class PuzzleChoiceTest : public GameAbstractTest, public ::testing::WithParamInterface<PuzzleCase> {};

TEST_P(PuzzleChoiceTest, WalksThePuzzlesOfTheLevel) {
  const PuzzleCase& c = GetParam();
  auto game = make(c.attributes, c.puzzles);
  game->startGame(c.level);
  // Begins at 1 because startGame has already played the first iteration.
  for (int i = 1; i < c.iterations; ++i) game->nextIteration();
  std::vector<std::string> played;
  // An entry reads iteration, number and puzzle id, separated by colons, so the text after the
  // last colon is the id: "iteration:2:b" gives "b". Without a puzzle it is "none".
  for (const auto& e : journal())
    if (e.rfind("iteration:", 0) == 0) played.push_back(e.substr(e.rfind(':') + 1));
  EXPECT_EQ(played, c.played);
}

const std::string kTwoLevelThree = R"(<puzzles><puzzle id="a" level="3"/><puzzle id="b" level="3"/></puzzles>)";
const std::string kTwo = R"(<puzzles><puzzle id="a"/><puzzle id="b"/></puzzles>)";

// A puzzle without a level counts as level 1, which is why a and c are played at level 1 and b, of
// level 2, is skipped. A lone puzzle is used at any level, whereas with several of them and none
// of the level asked for there is no puzzle at all. When the list runs out it starts over. The
// random order of two puzzles is their reversal, so that case needs no seed.
INSTANTIATE_TEST_SUITE_P(
    Cases, PuzzleChoiceTest,
    ::testing::Values(
        PuzzleCase{"LonePuzzleWhateverItsLevel", "", R"(<puzzles><puzzle id="a" level="3"/></puzzles>)", 1, 3,
                   {"a", "a", "a"}},
        PuzzleCase{"NoPuzzleOfTheLevel", "", kTwoLevelThree, 1, 2, {"none", "none"}},
        PuzzleCase{"TheLevelsOwn", "", kTwoLevelThree, 3, 3, {"a", "b", "a"}},
        PuzzleCase{"CyclesThroughTwo", "", kTwo, 1, 5, {"a", "b", "a", "b", "a"}},
        PuzzleCase{"RandomTwoComeReversed", R"(random="1")", kTwo, 1, 3, {"b", "a", "b"}},
        PuzzleCase{"RandomLoneStays", R"(random="1")", R"(<puzzles><puzzle id="a"/></puzzles>)", 1, 2, {"a", "a"}},
        PuzzleCase{"MixedLevelsInDocumentOrder", "",
                   R"(<puzzles><puzzle id="a"/><puzzle id="b" level="2"/><puzzle id="c" level="1"/></puzzles>)", 1,
                   3, {"a", "c", "a"}},
        PuzzleCase{"NoPuzzlesElement", "", "", 1, 2, {"none", "none"}},
        PuzzleCase{"EmptyPuzzlesElement", "", "<puzzles/>", 1, 1, {"none"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameAbstractTest, StartsAndRestartsFromIterationZero) {
  auto game = make(R"(iterations="3")", sounds() + kTwo);
  EXPECT_TRUE(game->startGame(std::nullopt));
  // Without a level the game starts at level 1.
  EXPECT_EQ(game->pLevel, 1);
  EXPECT_EQ(journal(), (std::vector<std::string>{"startgame level=1 sceneName= module=test.rounds book=",
                                                 "iteration:1:a"}));
  game->nextIteration();
  EXPECT_EQ(game->pIteration, 2);

  clearJournal();
  // Neither puzzle of kTwo has a level, so level 2 finds none, while the iteration count begins
  // again at 1.
  game->startGame(2);
  EXPECT_EQ(game->pLevel, 2);
  EXPECT_EQ(game->pIteration, 1);
  EXPECT_EQ(journal(), (std::vector<std::string>{"startgame level=2 sceneName= module=test.rounds book=",
                                                 "iteration:1:none"}));
}

TEST_F(GameAbstractTest, CustomStartGameTakesThePlaceOfTheFirstIteration) {
  auto game = make("");
  game->pCustomStart = true;
  game->startGame(std::nullopt);
  // The long wait shows that no iteration follows by itself; after a custom start that is left to
  // the game.
  advance(5000);
  EXPECT_EQ(journal(), (std::vector<std::string>{"startgame level=1 sceneName= module=test.rounds book=", "custom"}));
}

// The answer looked at belongs to iteration rightsBefore + 1. An empty delay stands for the
// default kAnswerDelayMs, and the text in after is the whole journal entry expected once the delay
// is over.
struct AnswerCase {
  const char* name;
  int iterations;
  int rightsBefore;  // right answers given before the one looked at
  std::optional<double> delay;
  GameCompletedParams data;
  std::string sound;  // the game's own sound it plays
  std::string after;  // what follows the delay
};

class GoodAnswerTest : public GameAbstractTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(GoodAnswerTest, ReportsPlaysAndStepsOnAfterTheDelay) {
  const AnswerCase& c = GetParam();
  auto game = make("iterations=\"" + std::to_string(c.iterations) + "\"");
  game->startGame(std::nullopt);
  // Each earlier answer is given its full delay, so the next iteration has begun before the next
  // answer comes. The records are cleared afterwards to leave just the answer under test.
  for (int i = 0; i < c.rightsBefore; ++i) {
    game->answer(true);
    advance(GameAbstract::kAnswerDelayMs);
  }
  clearJournal();
  mixer->clearRecord();

  game->goodAnswer(c.delay, false, c.data);
  EXPECT_TRUE(game->pGameFinished);
  EXPECT_EQ(journal(), std::vector<std::string>{"gameIterationOK " + std::to_string(c.rightsBefore + 1) + "/" +
                                                std::to_string(c.iterations)});
  EXPECT_EQ(plays(c.sound), 1);
  EXPECT_EQ(plays("yeey"), 1) << "the praise";
  // Checks 20 ms on either side of the due time: with a delay of 1500 the clock stops at 1480,
  // where nothing may have happened yet, and at 1520, where the step must have run.
  advance(c.delay.value_or(GameAbstract::kAnswerDelayMs) - 20);
  EXPECT_EQ(journal().size(), 1u) << "nothing before the delay";
  advance(40);
  ASSERT_EQ(journal().size(), 2u);
  EXPECT_EQ(journal()[1], c.after);
}

// Whether the iteration is the last decides both the sound and the step: the fourth of five plays
// "ok" and goes on to iteration 5, the fifth plays "done" and completes. Completion data from the
// caller replaces the default win, as the last case shows with level 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoodAnswerTest,
    ::testing::Values(AnswerCase{"OneIterationCompletes", 1, 0, std::nullopt, std::nullopt, "done", "gameCompleted win"},
                      AnswerCase{"FourthOfFiveGoesOn", 5, 3, std::nullopt, std::nullopt, "ok", "iteration:5:none"},
                      AnswerCase{"FifthOfFiveCompletes", 5, 4, std::nullopt, std::nullopt, "done",
                                 "gameCompleted win"},
                      AnswerCase{"DelayAndLevelOfTheCaller", 2, 1, 1500.0, CompletionData{false, 3}, "done",
                                 "gameCompleted level=3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameAbstractTest, AWrongAnswerWithoutArgumentsSchedulesNothing) {
  auto game = make("");
  game->startGame(std::nullopt);
  // A long voice recording has to be running before the answer, otherwise its silence afterwards
  // would prove nothing.
  writeTemp("voice.wav", wavBytes(5000));
  gSoundManager->preload("voice", "voice.wav", engine::Dir::Temporary);
  gSoundManager->forcePlaySound("voice", gSoundManager->pVoiceOffChannel, 0);
  ASSERT_TRUE(mixer->isChannelActive(gSoundManager->pVoiceOffChannel));
  clearJournal();

  game->badAnswer();
  EXPECT_TRUE(game->pGameFinished);
  EXPECT_EQ(journal(), std::vector<std::string>{"gameKO"});
  EXPECT_EQ(plays("wrong"), 1);
  EXPECT_EQ(plays("losegame"), 1) << "the lose effect";
  EXPECT_FALSE(mixer->isChannelActive(gSoundManager->pVoiceOffChannel)) << "the voice stops";
  EXPECT_EQ(game->pIteration, 1) << "a wrong answer costs no iteration";
  // No callback was passed, so even after a long wait the journal holds just the gameKO entry.
  advance(10000);
  EXPECT_EQ(journal().size(), 1u);
}

TEST_F(GameAbstractTest, AWrongAnswerMayKeepPlayingAndCallBackLater) {
  auto game = make("");
  game->startGame(std::nullopt);
  int called = 0;
  // The last argument keeps the game open for further answers, so pGameFinished stays false. The
  // callback is due at 500 ms and is looked for at 480 and 520.
  game->badAnswer([&] { ++called; }, 500.0, true);
  EXPECT_FALSE(game->pGameFinished);
  advance(480);
  EXPECT_EQ(called, 0);
  advance(40);
  EXPECT_EQ(called, 1);
}

// A plain file comes from the game's folder and one marked as common from resource/common/. Any
// path attribute turns the common mark off, and its own value is not used: "blocked" resolves to
// game/flip.wav, not to elsewhere/. A file that does not exist gets no handler.
TEST_F(GameAbstractTest, ASoundTableFollowsTheFolderRule) {
  auto game = make("", R"(<sound>)"
                       R"(<file id="own">ok.wav</file>)"
                       R"(<file id="common" iscommonresource="1">flip.wav</file>)"
                       R"(<file id="blocked" iscommonresource="1" path="elsewhere/">flip.wav</file>)"
                       R"(<file id="twice">ok.wav</file><file id="twice">wrong.wav</file>)"
                       R"(<file id="missing">nothing.wav</file>)"
                       R"(</sound>)");
  auto pathOf = [&](const std::string& id) {
    auto it = game->pSoundHandlers.find(id);
    return it == game->pSoundHandlers.end() ? std::string("none") : it->second->path();
  };
  EXPECT_EQ(pathOf("own"), temp("game/ok.wav").string());
  EXPECT_EQ(pathOf("common"), temp("resource/common/flip.wav").string());
  EXPECT_EQ(pathOf("blocked"), temp("game/flip.wav").string()) << "a path only blocks the common folder";
  EXPECT_EQ(pathOf("twice"), temp("game/wrong.wav").string()) << "the later file replaces";
  EXPECT_EQ(pathOf("missing"), "none");
  mixer->clearRecord();
  // Playing an id without a handler does nothing, whether its file was missing or it was never
  // declared.
  game->playSound("missing");
  game->playSound("undeclared");
  EXPECT_TRUE(transcript().empty());
}

TEST_F(GameAbstractTest, PlaysTheGameMusicEndlesslyAtBuildAndStart) {
  // Loaded before the build because the build already starts the music. The transcript shows the
  // file's name, ingame2, and not the id ingame1 it was loaded under.
  gSoundManager->preload("ingame1", "resource/common/music/ingame2.mp3");
  auto game = make("");
  EXPECT_EQ(transcript(), std::vector<std::string>{"Play ingame2@2 loops=-1"});
  game->startGame(std::nullopt);
  EXPECT_EQ(transcript().size(), 1u) << "a playing music goes on";
}

// The play button at (300, 200) of the content area, 60 by 60.
class PlayButtonTest : public GameAbstractTest {
 protected:
  void SetUp() override {
    GameAbstractTest::SetUp();
    // A rectangle put on the stage before the game is built, centred at (667, 375) and 1334 by 750
    // in size. It counts the touches and taps that reach it, so beneath stays 0 as long as the
    // game swallows them.
    auto under = std::make_shared<engine::Rect>(1334, 750);
    under->x = 667;
    under->y = 375;
    under->addEventListener("touch", [this](engine::Event&) { return ++beneath, true; });
    under->addEventListener("tap", [this](engine::Event&) { return ++beneath, true; });
    stage().insert(under);
    game = make("", sounds() + R"(<playbutton width="60" height="60" left="200" top="150">genericbutton.png</playbutton>)");
    ASSERT_TRUE(game->hasPlayButton());
  }
  // Does not advance the clock, so the caller decides how much of the wait after the release to
  // let pass.
  void press() {
    touch(1, "began", 300, 200);
    touch(1, "ended", 300, 200);
  }
  std::unique_ptr<RoundsGame> game;
  int beneath = 0;
};

TEST_F(PlayButtonTest, TheFirstIterationWaitsForThePlayButton) {
  game->startGame(std::nullopt);
  EXPECT_EQ(journal().size(), 1u) << "only startgame";
  EXPECT_TRUE(game->pBlackBg->isShown());
  advance(1200);  // the pop-in
  touch(1, "began", 300, 200);
  EXPECT_FLOAT_EQ(game->pPlayButton->xScale, 0.8f);
  EXPECT_FLOAT_EQ(game->pPlayButton->yScale, 0.7f);
  // (450, 300) lies outside the button, which spans 270 to 330 by 170 to 230. The release there
  // still counts because the touch began on the button and stays with it.
  touch(1, "moved", 450, 300);
  touch(1, "ended", 450, 300);
  EXPECT_FALSE(game->pBlackBg->isVisible) << "hidden at the release";
  // The first iteration is due 1000 ms after the release, so it is absent at 980 and present at
  // 1020.
  advance(980);
  EXPECT_EQ(journal().size(), 1u);
  advance(40);
  EXPECT_EQ(journal().back(), "iteration:1:none");
  EXPECT_EQ(beneath, 0);
}

TEST_F(PlayButtonTest, ATouchBegunElsewhereDoesNothingAndTheVeilSwallowsEverything) {
  game->startGame(std::nullopt);
  advance(1200);
  touch(1, "began", 150, 100);  // on the veil
  // What matters is where a touch begins: a release over the button does not start the game when
  // the press was on the veil.
  touch(1, "ended", 300, 200);  // released on the button
  tap(150, 100);
  advance(3000);
  EXPECT_TRUE(game->pBlackBg->isShown());
  EXPECT_EQ(journal().size(), 1u);
  EXPECT_EQ(beneath, 0);
  // The veil covers just the frame, which ends at (500, 350), so a tap at (600, 400) reaches the
  // rectangle.
  tap(600, 400);  // outside the frame
  EXPECT_GT(beneath, 0);
}

TEST_F(PlayButtonTest, CustomStartComesFirstThenTheButtonPopsIn) {
  game->pCustomStart = true;
  game->startGame(std::nullopt);
  EXPECT_EQ(journal().back(), "custom");
  EXPECT_TRUE(game->pBlackBg->isShown());
  EXPECT_FLOAT_EQ(game->pPlayButton->xScale, GameAbstract::kPlayButtonHiddenScale);
  // The custom start has the stage to itself at first: at 480 ms the button is still at its hidden
  // scale, and by 1280 ms it has popped in to full size.
  advance(480);
  EXPECT_FLOAT_EQ(game->pPlayButton->xScale, GameAbstract::kPlayButtonHiddenScale);
  advance(800);
  EXPECT_FLOAT_EQ(game->pPlayButton->xScale, 1);
  EXPECT_FLOAT_EQ(game->pPlayButton->yScale, 1);
}

TEST_F(PlayButtonTest, APressCancelsThePendingStep) {
  game->startGame(std::nullopt);
  advance(1200);
  press();
  advance(1000);
  ASSERT_EQ(journal().back(), "iteration:1:none");
  game->answer(true);  // the next iteration is due in 2500 ms
  // The veil was hidden when the game began, so it is shown again by hand to make the button
  // reachable while the next step is pending. The wait of 3000 ms goes past the 2500 ms at which
  // iteration 2 would have come.
  game->pBlackBg->isVisible = true;
  touch(1, "began", 300, 200);
  advance(3000);
  EXPECT_EQ(journal().back(), "gameIterationOK 1/5") << "the press cancelled it";
}

TEST_F(PlayButtonTest, APressBeforeTheFirstStartStartsNothing) {
  // The button exists from the build on and reacts to the press, but before startGame there is no
  // game to begin.
  press();
  advance(3000);
  EXPECT_TRUE(journal().empty());
  EXPECT_TRUE(game->pBlackBg->isShown()) << "the veil waits for the start";
  EXPECT_FLOAT_EQ(game->pPlayButton->xScale, 1) << "the button springs back";
}

TEST_F(PlayButtonTest, ReplayShowsTheButtonAgain) {
  game->startGame(std::nullopt);
  advance(1200);
  press();
  advance(1000);
  game->startGame(1);
  EXPECT_TRUE(game->pBlackBg->isShown());
  EXPECT_FLOAT_EQ(game->pPlayButton->xScale, GameAbstract::kPlayButtonHiddenScale);
  // A restart resets the count to 0, and it stays there until the button is pressed, unlike a
  // start without a button, which goes straight to 1.
  EXPECT_EQ(game->pIteration, 0);
}

TEST_F(GameAbstractTest, AnIncompletePlayButtonIsLoggedAndTheGameStartsAtOnce) {
  // The top attribute is missing, and without it no button is made. The game must then not wait
  // for a press that cannot come.
  auto game = make("", R"(<playbutton width="60" height="60" left="200">genericbutton.png</playbutton>)");
  EXPECT_FALSE(game->hasPlayButton());
  EXPECT_TRUE(logged("playbutton"));
  game->startGame(std::nullopt);
  EXPECT_EQ(journal().back(), "iteration:1:none");
}

TEST_F(GameAbstractTest, TheCheckButtonRunsCheckResult) {
  auto game = make(R"(iterations="2")",
                   sounds() + R"(<checkbutton width="40" height="20" left="50" top="40">check.png</checkbutton>)");
  game->startGame(std::nullopt);
  clearJournal();
  // The button's centre on screen: (50, 40) in the frame plus the frame's corner at (100, 50). Its
  // callback runs after a delay, so the journal is read once that has passed.
  touch(1, "began", 150, 90);
  touch(1, "ended", 150, 90);
  advance(ElasticButtonItem::kCallbackDelayMs);
  EXPECT_EQ(journal(), (std::vector<std::string>{"check", "gameIterationOK 1/2"}));
}

TEST_F(GameAbstractTest, ARestartDropsTheEarlierGamesPendingCompletion) {
  auto game = make(R"(iterations="1")");
  game->startGame(std::nullopt);
  game->answer(true);  // the completion is due in 2500 ms
  advance(1000);
  clearJournal();
  // Restarts 1000 ms into the wait of 2500. If the old step survived, a completion would show up
  // 1500 ms later, well within the 5000 ms that follow.
  game->startGame(1);
  advance(5000);
  EXPECT_EQ(journal(), (std::vector<std::string>{"startgame level=1 sceneName= module=test.rounds book=",
                                                 "iteration:1:none"}));
}

TEST_F(GameAbstractTest, TheCharacterCheersAndReacts) {
  auto game = make("", sounds() + R"(<character id="nuba" scale="0.5" left="0" top="100" appearfrom="right"/>)");
  ASSERT_TRUE(game->pAnimatedCharacter);
  engine::Group* character = game->pAnimatedCharacter->pDisplayGroup.get();
  ASSERT_NE(character, nullptr);
  EXPECT_EQ(character->parent(), group.get()) << "counts from the frame's centre";
  EXPECT_FLOAT_EQ(character->x, game->pAnimatedCharacter->pHidePositionX) << "it waits hidden";
  game->startGame(std::nullopt);
  game->answer(true);
  // Halfway through the delay the character has already reached its show position, before the next
  // iteration begins. A wrong answer brings it there as well.
  advance(GameAbstract::kAnswerDelayMs / 2);
  EXPECT_FLOAT_EQ(character->x, game->pAnimatedCharacter->pShowPositionX);
  EXPECT_FLOAT_EQ(character->y, game->pAnimatedCharacter->pShowPositionY);
  advance(GameAbstract::kAnswerDelayMs);
  game->answer(false);
  advance(1000);
  EXPECT_FLOAT_EQ(character->x, game->pAnimatedCharacter->pShowPositionX);
}

// Nothing of a destroyed game fires: its steps (the last and the earlier
// ones), its check button's pending call, its hint's and character's tweens,
// its sounds.
TEST_F(GameAbstractTest, NothingOfADestroyedGameFires) {
  auto game = make(R"(iterations="3")",
                   sounds() + R"(<checkbutton width="40" height="20" left="50" top="40">check.png</checkbutton>)" +
                       R"(<character id="nuba" left="0" top="100"/>)");
  game->startGame(std::nullopt);
  int called = 0;
  game->badAnswer([&] { ++called; }, 2000.0, true);  // an earlier step, no longer in pTimer
  game->answer(true);                                  // the next iteration, in pTimer
  // The right answer has just set the flag. It is cleared by hand so that a finished game cannot
  // be the reason why the check below does not run.
  game->pGameFinished = false;
  touch(1, "began", 150, 90);
  touch(1, "ended", 150, 90);  // the check is due in 300 ms
  game->playSound("gameok");
  // Keeps a handle of its own, because destroy() empties the sound table and the sound must still
  // be reachable to ask whether it was disposed.
  engine::SoundHandle sound = game->pSoundHandlers.at("gameok");
  game->pInstructions = instructions::newTap({200.f, 150.f, game->pGameGroup.get()});
  // Makes sure tweens are running now; otherwise the count of 0 after destroy() would show
  // nothing.
  ASSERT_GT(runtime().transitions().count(), 0);
  clearJournal();
  mixer->clearRecord();

  game->destroy();
  EXPECT_TRUE(group->isRemoved());
  EXPECT_FALSE(game->pDisplayGroup.alive());
  EXPECT_FALSE(game->pInstructions);
  EXPECT_FALSE(game->pAnimatedCharacter);
  EXPECT_TRUE(game->pSoundHandlers.empty());
  EXPECT_TRUE(sound->disposed());
  EXPECT_EQ(runtime().transitions().count(), 0);
  bool stopped = false;
  // Looks for a line that begins with the stop of ok.wav, on any channel. The record was cleared
  // just before destroy(), so such a line comes from there.
  for (const auto& line : transcript()) stopped |= line.rfind("Stop ok@", 0) == 0;
  EXPECT_TRUE(stopped) << "a sound still playing is stopped";

  // Outlasts all that was pending: the check at 300 ms, the callback at 2000 and the next
  // iteration at 2500.
  advance(10000);
  EXPECT_TRUE(journal().empty());
  EXPECT_EQ(called, 0);
  // Calls that come after the destruction are refused quietly: startGame returns false, and the
  // answers neither report an event nor schedule a callback.
  EXPECT_FALSE(game->startGame(std::optional<int>(1)));
  game->goodAnswer();
  game->badAnswer([&] { ++called; }, 10.0);
  game->destroy();  // twice is harmless
  advance(1000);
  EXPECT_TRUE(journal().empty());
  EXPECT_EQ(called, 0);
}

}  // namespace
}  // namespace app::testing
