/*
 * Checks a game in which the player picks the picture that matches a written word: the word's
 * language, the order of answers, the pauses after right and wrong picks, and clean-up. The
 * fixture generates the layout from a number of items and of positions, and records the game's
 * result events in order. Tests skip the play button by calling nextIteration() after startGame(),
 * and send touches straight to the handlers by picture index. They rely on pObjects holding the
 * right picture first, whichever slot it is shown in.
 */
#include "core/booksystem/sceneitems/games/language/chooseimage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "core/libs/random.h"
#include "engine/input.h"
#include "engine/runtime.h"

namespace app::testing {
namespace {

class ChooseImageTest : public ItemsTest {
 protected:
  // Items "w1".."wN", each with an English and a Spanish word.
  std::unique_ptr<ChooseImage> make(int items, int positions, const std::string& objectsAttrs = "",
                                    const std::string& languages = R"(<languages primary="en" secondary="es"/>)") {
    std::string xml = R"(<item id="game" type="game" width="1332" height="960" iterations="5">)" + languages +
                      R"(<textstyle left="666" top="200" width="700" fontsize="80"/>)"
                      R"(<audiobutton width="100" height="100" left="1000" top="200">speaker.png</audiobutton>)"
                      R"(<objects )" + objectsAttrs + ">";
    for (int i = 1; i <= items; ++i)
      xml += R"(<item image="w)" + std::to_string(i) + R"(.png" width="200" height="200" audiofile="w)" +
             std::to_string(i) + R"(.mp3"><text><translation lang="en">word)" + std::to_string(i) +
             R"(</translation><translation lang="es">palabra)" + std::to_string(i) + "</translation></text></item>";
    xml += "</objects><itempositions>";
    // Slots stand at x 300, 600, 900 and so on, so a picture's x tells which slot it took.
    for (int i = 1; i <= positions; ++i)
      xml += R"(<position x=")" + std::to_string(300 * i) + R"(" y="560"/>)";
    xml += R"(</itempositions><playbutton width="300" height="300" left="666" top="480">play.png</playbutton></item>)";
    auto game = build<ChooseImage>(parse(xml), "game/", engine::Dir::Temporary, nullptr, "game");
    for (const char* name : {"gameIterationOK", "gameCompleted", "gameKO"})
      group->addEventListener(name, [this](engine::Event& e) {
        events.push_back(e.name);
        return false;
      });
    return game;
  }
  // Past the play button: the first iteration.
  void start(ChooseImage& game) {
    // A failed assertion here returns from this helper only; the calling test goes on.
    ASSERT_TRUE(game.startGame(std::optional<int>(1)));
    game.nextIteration();
  }
  // The handler is called directly, so the picture's place on the screen and anything covering it
  // play no part. The id stands for the finger.
  void touchPicture(ChooseImage& game, size_t index, const std::string& phase, int id = 1) {
    engine::Event e;
    e.name = "touch";
    e.phase = phase;
    e.id = id;
    game.onTouchObject(e, index);
  }
  void press(ChooseImage& game, size_t index) {
    touchPicture(game, index, "began");
    touchPicture(game, index, "ended");
  }
  // The place (from 1) of the right picture's item in the order given.
  int placeOfAnswer(const ChooseImage& game, const std::vector<const XmlElement*>& order) {
    for (size_t i = 0; i < order.size(); ++i)
      if (order[i]->child("text") == game.pObjects.front().pText) return static_cast<int>(i) + 1;
    return 0;
  }
  // Collects over all games of a test, as nothing clears it between them.
  std::vector<std::string> events;
};

TEST_F(ChooseImageTest, TheWordIsInTheOtherLanguageInCapitals) {
  struct Case {
    const char* app;
    const char* languages;
    const char* prefix;
  };
  // With a language pair, the word is in the one of the two that the app is not set to: app "es"
  // with en/es gives WORD. Without a pair, it is in the app's own language, so "es" gives PALABRA.
  const Case cases[] = {
      {"es", R"(<languages primary="en" secondary="es"/>)", "WORD"},
      {"en", R"(<languages primary="en" secondary="es"/>)", "PALABRA"},
      {"es", "", "PALABRA"},
      {"en", "", "WORD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.app) + " " + c.languages);
    gLocalize->setLanguage(c.app);
    auto game = make(3, 2, "", c.languages);
    start(*game);
    // Only the start is compared, since the number after it depends on which item became the
    // answer.
    EXPECT_EQ(game->word().rfind(c.prefix, 0), 0u) << game->word();
    EXPECT_EQ(game->pText->getText(), game->word());
    game->destroy();
  }
  // A lone translation is shown whatever its language.
  gLocalize->setLanguage("en");
  // Both items carry the same word, so the result does not depend on which of them is the answer.
  auto game = build<ChooseImage>(parse(R"(<item id="game" type="game"><languages primary="en" secondary="es"/>
      <textstyle left="666" top="200"/><objects><item image="a.png" width="10" height="10"><text>
      <translation lang="de">baum</translation></text></item><item image="b.png" width="10" height="10"><text>
      <translation lang="de">baum</translation></text></item></objects><itempositions><position x="1" y="1"/>
      <position x="2" y="2"/></itempositions></item>)"));
  game->nextIteration();
  EXPECT_EQ(game->word(), "BAUM");
  game->destroy();
}

TEST_F(ChooseImageTest, PlayOrderOfTheAnswers) {
  for (bool random : {false, true}) {
    SCOPED_TRACE(random ? "random" : "in order");
    seedRandom(3);
    auto game = make(4, 2, random ? R"(random="1")" : "");
    // Copied before the game starts, so that places refer to the order at build time even if the
    // game rearranges its own list.
    const std::vector<const XmlElement*> order = game->pObjectsXML;
    ASSERT_TRUE(game->startGame(std::optional<int>(1)));
    std::vector<int> places;
    for (int i = 0; i < 5; ++i) {
      game->nextIteration();
      places.push_back(placeOfAnswer(*game, order));
    }
    // In order, the answer moves on by the two slots and wraps: places 1, 3, then 1 again. The
    // random list belongs to seed 3 and to the exact sequence of draws, so an added or removed
    // draw in the game changes it.
    EXPECT_EQ(places, random ? (std::vector<int>{2, 1, 4, 3, 2}) : (std::vector<int>{1, 3, 1, 3, 1}));
    game->destroy();
  }
}

TEST_F(ChooseImageTest, FewerItemsThanSlotsShowEachOnce) {
  auto game = make(2, 3);
  // Too few items is logged once and is not fatal: the game still plays, with two pictures and one
  // slot left empty.
  EXPECT_EQ(countLogs("[ChooseImage] - Error"), 1);
  EXPECT_TRUE(logged("2 items for 3 positions"));
  start(*game);
  ASSERT_EQ(game->pObjects.size(), 2u);
  EXPECT_NE(game->pObjects[0].pText, game->pObjects[1].pText);
  game->destroy();
}

TEST_F(ChooseImageTest, TheAnswerCanStandInTheFirstSlot) {
  int first = 0;
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    seedRandom(seed);
    auto game = make(3, 2);
    start(*game);
    // 300 is the first slot. The bounds below ask only that the answer lands there for some of the
    // 30 seeds and not for all, so they do not hang on one particular shuffle.
    first += game->pObjects.front().image->x == 300;
    game->destroy();
  }
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 30);
}

TEST_F(ChooseImageTest, WrongBlocksForHalfASecondRightForTheWholeDelay) {
  seedRandom(5);
  auto game = make(3, 3);
  start(*game);
  const float x = game->pObjects[1].image->x;
  // Index 1 is a wrong picture and index 0 the right one, whatever slots they stand in.
  press(*game, 1);
  EXPECT_EQ(events, std::vector<std::string>{"gameKO"});
  press(*game, 0);  // blocked
  EXPECT_EQ(events.size(), 1u);
  advance(550);
  // An unchanged x shows that the wrong answer did not lay the pictures out again.
  EXPECT_EQ(game->pObjects[1].image->x, x);  // the same pictures
  press(*game, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"gameKO", "gameIterationOK"}));
  // A second after the right answer both kinds of press are still ignored. The next iteration must
  // have come by 2600 ms in all.
  advance(1000);
  press(*game, 1);
  press(*game, 0);
  EXPECT_EQ(events.size(), 2u);
  advance(1600);
  EXPECT_EQ(game->pIteration, 2);
  game->destroy();
}

TEST_F(ChooseImageTest, ElasticButtonsOffKeepsPicturesButNotTheSpeaker) {
  auto game = make(3, 2, R"(elasticbuttons="0")");
  start(*game);
  touchPicture(*game, 0, "began");
  EXPECT_FLOAT_EQ(game->pObjects[0].image->xScale, 1);
  touchPicture(*game, 0, "cancelled");
  // Outlasts the pause after a right answer, should the cancelled touch count as one, so that the
  // speaker is tried with the game open.
  advance(3000);
  engine::Event e;
  e.name = "touch";
  e.phase = "began";
  e.id = 2;
  game->onTouchAudioButton(e);
  // The speaker shrinks to 0.8 although elasticbuttons is off: the attribute sits on the objects
  // element and governs the pictures alone.
  EXPECT_FLOAT_EQ(game->pAudioButton->xScale, 0.8f);
  e.phase = "ended";
  game->onTouchAudioButton(e);
  advance(1100);
  EXPECT_FLOAT_EQ(game->pAudioButton->xScale, 1);
  game->destroy();
}

// Two fingers: the first answers, the second lets go while the game is finished.
TEST_F(ChooseImageTest, ASecondFingerSpringsBack) {
  auto game = make(3, 2);
  start(*game);
  touchPicture(*game, 0, "began", 1);
  // Both touches begin before either ends, so the second picture is already held down when the
  // first one finishes the round.
  touchPicture(*game, 1, "began", 2);
  touchPicture(*game, 0, "ended", 1);
  EXPECT_EQ(events, std::vector<std::string>{"gameIterationOK"});
  touchPicture(*game, 1, "ended", 2);
  EXPECT_EQ(events, std::vector<std::string>{"gameIterationOK"});
  // The late release gives no answer but must still free the finger's focus; otherwise its later
  // touches would keep going to this picture.
  EXPECT_EQ(engine::rt().input().focus(2), nullptr);
  advance(1100);
  EXPECT_FLOAT_EQ(game->pObjects[1].image->xScale, 1);
  EXPECT_FLOAT_EQ(game->pObjects[1].image->yScale, 1);
  game->destroy();
}

TEST_F(ChooseImageTest, ReplayGoesOnWithThePlayOrder) {
  auto game = make(5, 2);
  const std::vector<const XmlElement*> order = game->pObjectsXML;
  start(*game);
  EXPECT_EQ(placeOfAnswer(*game, order), 1);
  // Starting again does not rewind the play order. With two slots the first answer is item 1 and
  // the next is item 3, just as if the game had gone on.
  start(*game);
  EXPECT_EQ(placeOfAnswer(*game, order), 3);
  game->destroy();
}

TEST_F(ChooseImageTest, NothingFiresAfterDestroy) {
  auto game = make(3, 2);
  start(*game);
  // A right answer leaves the next iteration pending, and destroy() has to cancel it. The five
  // seconds run well past the time it was due.
  press(*game, 0);
  game->destroy();
  advance(5000);
  EXPECT_EQ(events, std::vector<std::string>{"gameIterationOK"});
  // Destroying twice must be harmless.
  game->destroy();
}

}  // namespace
}  // namespace app::testing
