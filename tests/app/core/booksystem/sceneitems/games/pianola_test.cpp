/*
 * Checks the piano game, where notes fall towards a line and a tap is scored by its distance from
 * it. The scoring function is tested alone with a table of offsets. The other tests build a game
 * on real or temporary song files, start a song through the button's handler and then set note
 * positions, played flags or the score by hand to reach an ending quickly. Each ending arrives as
 * "gameCompleted", and the fixture keeps one flag for it, true for a defeat. Scores are fractions
 * of 1, while single changes are given in percent.
 */
#include "core/booksystem/sceneitems/games/music/pianola.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/items_fixture.h"

namespace app::testing {
namespace {

using app::pianola::Message;

// A positive d means the note is already past the line, a negative one that it has not reached it
// yet.
struct Case {
  double d;
  int percent;
  Message kind;
  const char* text;
  bool hit;
};

// A tap on the right key at offset d from the hit line.
TEST(PianolaJudge, ScoresEveryOffsetBand) {
  // The rows stand on both sides of each border. The message changes at distances of 10, 30 and
  // 70, and the percentage does not follow it exactly: 10 still earns 20, and 29 and 30 both earn
  // 19. Misses are not symmetric either: a late tap costs nothing up to 95, then 1 and 2 percent,
  // while an early one costs 3 at once and 4 from 106 on.
  const Case cases[] = {
      {0, 20, Message::VeryGood, "Perfect!", true},     {-9, 20, Message::VeryGood, "Perfect!", true},
      {10, 20, Message::WellDone, "Well Done!", true},  {-29, 19, Message::WellDone, "Well Done!", true},
      {30, 19, Message::NotBad, "Not Bad!", true},      {69, 17, Message::NotBad, "Not Bad!", true},
      {70, 0, Message::Wrong, "Too Late!", false},      {95, 0, Message::Wrong, "Too Late!", false},
      {96, -1, Message::Wrong, "Too Late!", false},     {145, -1, Message::Wrong, "Too Late!", false},
      {146, -2, Message::Wrong, "Too Late!", false},    {-70, -3, Message::Wrong, "Too Soon!", false},
      {-105, -3, Message::Wrong, "Too Soon!", false},   {-106, -4, Message::Wrong, "Too Soon!", false},
  };
  for (const Case& c : cases) {
    const app::pianola::HitJudgement j = app::pianola::judgeHit(c.d);
    EXPECT_EQ(j.percent, c.percent) << "d " << c.d;
    EXPECT_EQ(j.kind, c.kind) << "d " << c.d;
    EXPECT_EQ(std::string(j.text), c.text) << "d " << c.d;
    EXPECT_EQ(j.hit, c.hit) << "d " << c.d;
  }
}

// On the shipped keys, notes and songs of fidrel's book (first song "joy":
// keys 3 3 4 5 ..., one beat apart).
class PianolaTest : public ItemsTest {
 protected:
  std::unique_ptr<Pianola> make(const std::string& resourcePath = "books/fidrel/",
                                engine::Dir dir = engine::Dir::Resource, const std::string& puzzle = R"(tempo="10" autoplay="1")") {
    std::string keys;
    // The five keys stand 140 apart, from x 386 to 946, with key 3 in the middle at 666.
    for (int i = 1; i <= 5; ++i)
      keys += R"(<key width="130" height="200" left=")" + std::to_string(246 + 140 * i) + R"(" top="745" soundfile="pianola/sound/key)" +
              std::to_string(i) + R"(.mp3">pianola/key)" + std::to_string(i) + ".png</key>";
    std::string notes;
    for (int i = 1; i <= 5; ++i) notes += R"(<note width="90" height="90">pianola/note)" + std::to_string(i) + ".png</note>";
    const std::string xml = R"(<item id="game" type="game" width="1332" height="960">
        <playbutton width="200" height="200" left="666" top="480">playbutton.png</playbutton>
        <puzzles><puzzle level="1" )" + puzzle + R"(/></puzzles><keys>)" + keys +
                            R"(</keys><partiture blackdistance="150">)" + notes + R"(</partiture>
        <progressbar rotation="0" top="520" fromdeviceright="110"/>
        <scoremessage font="Montserrat-Bold" fontsize="44" wrongcolor="#c0392b"/></item>)";
    auto game = build<Pianola>(parse(xml), resourcePath, dir, nullptr, "game");
    group->addEventListener("gameCompleted", [this](engine::Event& e) {
      const auto params = e.fields.get<GameCompletedParams>(kGameCompletedParamsField);
      // A completion without parameters counts as a win.
      defeats.push_back(params && params->defeat);
      return false;
    });
    return game;
  }
  // Calls the handler directly and not through a touch on the screen, so a second press can be
  // sent even when the button is no longer showing.
  void release(Pianola& game) {
    engine::Event e;
    e.name = "touch";
    e.id = 7;
    e.phase = "began";
    game.onTouchPlayButton(e);
    e.phase = "ended";
    game.onTouchPlayButton(e);
  }
  void putNote(Pianola& game, size_t i, float y) { game.pNotes[i].image->y = y; }
  std::vector<bool> defeats;  // one per "gameCompleted"
};

TEST_F(PianolaTest, AHitNoteIsNotScoredAgain) {
  auto game = make();
  game->startGame(1);
  release(*game);
  ASSERT_FALSE(game->pNotes.empty());
  // The song opens with key 3 twice. The first note lies exactly on the line and earns 20 percent;
  // the second is 200 above it, too far to be hit. The second tap can therefore only cost 3
  // percent, from 0.2 to 0.17.
  putNote(*game, 0, Pianola::kLineY);
  putNote(*game, 1, Pianola::kLineY - 200);
  game->tapKey(3);
  EXPECT_NEAR(game->pScore, 0.2, 1e-4);
  game->tapKey(3);  // nothing else within reach: a wrong note
  EXPECT_NEAR(game->pScore, 0.17, 1e-4);
}

TEST_F(PianolaTest, ChangesInQuickSuccessionAddUpOnTheBar) {
  auto game = make();
  game->startGame(1);
  release(*game);
  // The changes come with no time between them, so each must build on the score and not on where
  // the moving bar stands: 20 + 20 - 3 = 37 percent.
  for (double p : {20.0, 20.0, -3.0}) game->changeScore(p);
  advance(400);
  EXPECT_NEAR(game->pScore, 0.37, 1e-4);
  EXPECT_NEAR(game->pBar->fraction(), 0.37, 1e-4);
}

TEST_F(PianolaTest, UntappedSongIsLostASecondAfterItsEnd) {
  auto game = make();
  game->startGame(1);
  release(*game);
  advance(20000);
  ASSERT_EQ(defeats, std::vector<bool>{true});
  EXPECT_EQ(game->pSongCursor, 0u);  // the same song next time
}

TEST_F(PianolaTest, ExactlyHalfAtTheEndIsADefeat) {
  auto game = make();
  game->startGame(1);
  release(*game);
  // Marking the notes as played keeps them from lowering the score as they pass, so it is still
  // exactly 0.5 at the end. A win needs more than that.
  for (auto& note : game->pNotes) note.played = true;  // nothing missed
  game->pScore = 0.5;
  advance(20000);
  EXPECT_EQ(defeats, std::vector<bool>{true});
}

TEST_F(PianolaTest, AWinComesAfterThePlaybackAndMovesToTheNextSong) {
  auto game = make();
  game->startGame(1);
  release(*game);
  for (auto& note : game->pNotes) note.played = true;
  game->pScore = 0.9;
  const float lastY = game->pNotes.back().image->y;
  // The notes move 10 per frame at 30 frames a second. A last note 1500 above the end needs 150
  // frames, or 5000 ms, and the extra 200 carry the test just past the moment the song ends but
  // not through the playback.
  advance((Pianola::kEndY - lastY) / 10 * 1000 / 30 + 200);
  EXPECT_TRUE(game->pGameFinished);
  EXPECT_TRUE(defeats.empty());  // still playing back
  advance(20000);
  EXPECT_EQ(defeats, std::vector<bool>{false});
  EXPECT_EQ(game->pSongCursor, 1u);
}

TEST_F(PianolaTest, OneSongStartPerShowingOfThePlayButton) {
  auto game = make();
  game->startGame(1);
  release(*game);
  release(*game);
  EXPECT_EQ(game->pIteration, 1);
}

TEST_F(PianolaTest, StepModeEndsWhenEveryNoteIsPlayed) {
  // The puzzle has no autoplay here. The taps follow each other without any time passing, so the
  // last one alone must finish the song.
  auto game = make("books/fidrel/", engine::Dir::Resource, R"(tempo="10")");
  game->startGame(1);
  release(*game);
  for (size_t i = 0; i < game->pNotes.size(); ++i) game->tapKey(game->pNotes[i].key);
  EXPECT_TRUE(game->pGameFinished);
  advance(30000);
  EXPECT_EQ(defeats, std::vector<bool>{false});
}

TEST_F(PianolaTest, MissingSongFileEndsAsADefeat) {
  auto game = make("", engine::Dir::Temporary);
  // The songs are looked up while the item is built, so the message is there before the game
  // starts.
  EXPECT_TRUE(logged("no song file"));
  game->startGame(1);
  release(*game);
  EXPECT_TRUE(defeats.empty());
  advance(Pianola::kDefeatDelayMs + 100);
  EXPECT_EQ(defeats, std::vector<bool>{true});
}

// Keys far outside int, fractions of keys and lengths that are not a
// length are dropped one by one (no cast of a number that does not fit).
TEST_F(PianolaTest, NotesThatAreNoNoteAreDropped) {
  // The file must exist before make(), which reads it.
  const std::string path = engine::rt().files().pathFor(Pianola::kSongFile, engine::Dir::Temporary);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The stream is a temporary, so the file is written out and closed at the end of this statement.
  std::ofstream(path) << R"({"odd": [[1e300, 1], [-1e300, 1], [2.5, 1], [0, 1], [6, 1], [1, -1], [1, 0], [1, 1e300],
                                      [1, "x"], [2, 1]]})";
  auto game = make("", engine::Dir::Temporary);
  ASSERT_EQ(game->pSongs.count("odd"), 1u);
  // Each entry is a key and a length in beats. Keys 0 and 6 lie just outside the five keys, and of
  // ten entries only the last one is left.
  EXPECT_EQ(game->pSongs["odd"], (std::vector<pianola::SongNote>{{2, 1.0}}));
  EXPECT_TRUE(logged("key 1e+300 is not a key; note dropped"));
  EXPECT_TRUE(logged("a note of 1e+300 beats; note dropped"));
}

}  // namespace
}  // namespace app::testing
