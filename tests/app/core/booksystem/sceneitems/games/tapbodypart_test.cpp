/*
 * Plays the game that shows a word and waits for a tap on the matching part of a picture, judged
 * by the puzzle's mask. make() builds it from inline XML, with puzzle() writing the single
 * entries, and the tests then call startGame() and pressPlay(), since the first question comes
 * only after the play button. Taps go through tapFrame() in frame coordinates, and results are
 * read from the events, the shown word and the mixer's record of voices.
 */
#include "core/booksystem/sceneitems/games/nature/tapbodypart.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "core/booksystem/sceneitems/itemregistry.h"
#include "core/config.h"
#include "core/globals.h"

namespace app::testing {
namespace {

// On nuba's pictures and masks: the head's mask lies around (666, 210) of
// the frame, the hand's around (375, 485).
class TapBodyPartTest : public ItemsTest {
 protected:
  // The extra XML goes in before the puzzles, and an empty puzzles argument stands for the two
  // default ones. With the default five iterations there are fewer puzzles than rounds.
  std::unique_ptr<TapBodyPart> make(const std::string& extra = "", int iterations = 5,
                                    const std::string& puzzles = "") {
    const std::string xml =
        R"(<item id="game" type="game" width="1332" height="960" iterations=")" + std::to_string(iterations) +
        R"(">
             <playbutton width="200" height="200" left="666" top="480">playbutton.png</playbutton>
             <textstyle left="980" top="200" width="360" fontsize="72"/>)" +
        extra + "<puzzles>" + (puzzles.empty() ? defaultPuzzles() : puzzles) + "</puzzles></item>";
    auto game = build<TapBodyPart>(parse(xml), "books/nuba/", engine::Dir::Resource, nullptr, "game");
    for (const char* name : {"gameIterationOK", "gameCompleted", "gameKO"})
      group->addEventListener(name, [this](engine::Event& e) {
        events.push_back(e.name);
        return false;
      });
    return game;
  }
  // The part's name gives both the mask and the voice file, so tests can tell puzzles apart by
  // either. An empty Spanish word falls back to the English one.
  static std::string puzzle(const std::string& part, const std::string& background, const std::string& en,
                            const std::string& es = "") {
    return R"(<puzzle level="1" background="tapbodyparts/)" + background + R"(.jpg" mask="tapbodyparts/mask_)" + part +
           R"(.png" audiofile="bodypart_)" + part + R"(.mp3" refx="100" refy="100"><text><translation lang="en">)" +
           en + R"(</translation><translation lang="es">)" + (es.empty() ? en : es) +
           "</translation></text></puzzle>";
  }
  // One word is in capitals and the other in small letters, yet the tests expect Head and Hand:
  // the game sets the case itself.
  static std::string defaultPuzzles() {
    return puzzle("head", "body1", "HEAD", "CABEZA") + puzzle("hand", "body1", "hand", "mano");
  }
  // The first wait is for the button, which is tapped at the middle of its bounds on screen; the
  // second is for the first question. Without this call a started game has no word to check.
  void pressPlay(TapBodyPart& game) {
    advance(1300);
    const engine::Bounds b = game.pPlayButton->contentBounds();
    tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    advance(1100);
  }
  void tapFrame(TapBodyPart& game, float x, float y) {
    const engine::Point p = game.pGameGroup->localToContent(x, y);
    tap(p.x, p.y);
  }
  // Plays of files whose path ends with the tail.
  int voicesPlayed(const std::string& tail) const {
    int n = 0;
    for (const engine::AudioRecord& r : mixer->record())
      if (r.action == engine::AudioRecord::Action::Play && r.file.size() >= tail.size() &&
          r.file.compare(r.file.size() - tail.size(), tail.size(), tail) == 0)
        ++n;
    return n;
  }
  std::vector<std::string> events;
};

TEST_F(TapBodyPartTest, RightOnlyInsideTheMaskAndTapsWaitAfterAnAnswer) {
  ASSERT_NE(dynamic_cast<TapBodyPart*>(newGameOfModule("nature.tapbodypart").get()), nullptr);
  auto game = make();
  game->startGame(std::optional<int>(1));
  pressPlay(*game);
  ASSERT_EQ(game->pIteration, 1);
  EXPECT_EQ(game->pText->getText(), "Head");
  // This point lies in the hand's mask, but the head is asked, so it counts as wrong.
  tapFrame(*game, 375, 485);  // on the picture, outside the head
  EXPECT_EQ(events, (std::vector<std::string>{"gameKO"}));
  advance(2000);
  tapFrame(*game, 666, 210);
  EXPECT_EQ(events.size(), 1u) << "no tap within 2500 ms of a wrong one";
  // 2600 ms after the wrong tap the wait is over, which also shows that the blocked tap at 2000
  // did not start it again.
  advance(600);
  tapFrame(*game, 666, 210);
  EXPECT_EQ(events.back(), "gameIterationOK");
  tapFrame(*game, 666, 210);
  EXPECT_EQ(events.size(), 2u) << "none after a right one";
  advance(2600);
  EXPECT_EQ(game->pText->getText(), "Hand");
  tapFrame(*game, 375, 485);
  EXPECT_EQ(events.back(), "gameIterationOK");
  game->destroy();
}

TEST_F(TapBodyPartTest, PrimaryLanguagePicksTheWordAndVoice) {
  gConfig->pLanguage = "es";
  auto spanish = make();
  spanish->startGame(std::optional<int>(1));
  pressPlay(*spanish);
  EXPECT_EQ(spanish->pText->getText(), "Cabeza");
  spanish->destroy();
  // The configured language is still es here, so the book's own primary language has to win over
  // it.
  auto english = make(R"(<languages primary="en"/>)");
  english->startGame(std::optional<int>(1));
  clearLogs();
  pressPlay(*english);
  EXPECT_EQ(english->pText->getText(), "Head");
  EXPECT_EQ(voicesPlayed("speech/en/bodypart_head.mp3"), 1);
  english->destroy();
}
// Three of six asked: the first three of the level, those sharing a
// picture one after the other.
TEST_F(TapBodyPartTest, AsksTheFirstIterationsPuzzlesGroupedByPicture) {
  // The choice comes before the grouping. A, B and C are taken, then C moves up beside A because
  // both use body1; E and F use body1 too but are not among the first three.
  const std::string six = puzzle("head", "body1", "A") + puzzle("nose", "body2", "B") + puzzle("hand", "body1", "C") +
                          puzzle("ear", "body2", "D") + puzzle("foot", "body1", "E") + puzzle("leg", "body1", "F");
  auto game = make("", 3, six);
  game->startGame(std::optional<int>(1));
  std::vector<std::string> asked;
  for (const XmlElement* p : game->pXMLPuzzles) asked.push_back(p->attrOr("mask", ""));
  EXPECT_EQ(asked, (std::vector<std::string>{"tapbodyparts/mask_head.png", "tapbodyparts/mask_hand.png",
                                             "tapbodyparts/mask_nose.png"}));
  game->destroy();
}

// A replay from the overlay leaves one picture and one tap area, and the
// word's tap replays its voice while the game is not finished.
TEST_F(TapBodyPartTest, ReplayKeepsOnePictureAndTheWordReplaysItsVoice) {
  auto game = make("", 1);
  game->startGame(std::optional<int>(1));
  pressPlay(*game);
  const auto count = [&game] { return game->pGameGroup->numChildren(); };
  // The number of children during play is the measure for the replay: a picture or tap area left
  // over from the first game would raise it.
  const int playing = count();
  const engine::Bounds word = game->pText->pDisplayGroup->contentBounds();
  tap((word.xMin + word.xMax) / 2, (word.yMin + word.yMax) / 2);
  EXPECT_EQ(voicesPlayed("speech/en/bodypart_head.mp3"), 2) << "the question's and the tap's";
  // The word lies away from the head's mask, so a tap that went on to the picture would show up
  // here as gameKO.
  EXPECT_TRUE(events.empty()) << "the word's tap goes no further";
  tapFrame(*game, 666, 210);
  ASSERT_EQ(events.back(), "gameIterationOK");
  tap((word.xMin + word.xMax) / 2, (word.yMin + word.yMax) / 2);
  EXPECT_EQ(voicesPlayed("speech/en/bodypart_head.mp3"), 2) << "not while finished";
  advance(2600);
  ASSERT_EQ(events.back(), "gameCompleted");
  game->startGame(std::optional<int>(1));
  pressPlay(*game);
  EXPECT_EQ(count(), playing) << "one picture and one tap area after the replay";
  game->destroy();
}

// Mended: a level without puzzles starts nothing and says so; a puzzle
// without a word shows an empty one; fewer puzzles than iterations cycle.
TEST_F(TapBodyPartTest, MissingPuzzlesAndWordsAreHandled) {
  auto none = make("", 5, R"(<puzzle level="2" background="tapbodyparts/body1.jpg"/><puzzle level="2"/>)");
  none->startGame(std::optional<int>(1));
  EXPECT_TRUE(logged("[Tap the body part] - Error: no puzzle for level 1"));
  EXPECT_FALSE(none->pPicture.get());
  none->destroy();

  // Three iterations over two puzzles ask the first, the second and the first again. The first has
  // a mask but no text, so it can be answered although its word is empty.
  auto cycling = make("", 3,
                      R"(<puzzle level="1" background="tapbodyparts/body1.jpg" mask="tapbodyparts/mask_head.png"/>)" +
                          puzzle("hand", "body1", "hand"));
  cycling->startGame(std::optional<int>(1));
  pressPlay(*cycling);
  EXPECT_EQ(cycling->pText->getText(), "");
  tapFrame(*cycling, 666, 210);
  advance(2600);
  EXPECT_EQ(cycling->pText->getText(), "Hand");
  tapFrame(*cycling, 375, 485);
  advance(2600);
  EXPECT_EQ(cycling->pIteration, 3);
  EXPECT_EQ(cycling->pText->getText(), "") << "back to the first puzzle";
  cycling->destroy();
}

TEST_F(TapBodyPartTest, WithoutAPlayButtonItSaysTheGameCannotBegin) {
  // Built by hand because make() always adds a play button. The error is already logged by the
  // build, without any startGame().
  build<TapBodyPart>(parse(R"(<item id="game" type="game"><puzzles>)" + defaultPuzzles() + "</puzzles></item>"),
                     "books/nuba/", engine::Dir::Resource, nullptr, "game")
      ->destroy();
  EXPECT_TRUE(logged("[Tap the body part] - Error: no usable playbutton"));
}

}  // namespace
}  // namespace app::testing
