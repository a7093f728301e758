/*
 * Plays the wood puzzle through touches and simulated time and checks where pieces land, which
 * events and sounds follow, and how boards succeed each other. A test builds a game from generated
 * XML, which also hooks its events into a list and starts the first board. It then looks pieces up
 * by number and drags them, each drag running long enough for the piece to come to rest. Piece
 * numbers follow the places from 1, while a decoy answers to -1. The event list grows over a whole
 * test, so a test that plays several games and checks events clears it between them.
 */
#include "core/booksystem/sceneitems/games/sortandclassify/woodpuzzle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/games/game_events.h"
#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "core/booksystem/sceneitems/itemregistry.h"
#include "core/libs/random.h"

namespace app::testing {
namespace {

using woodpuzzle::Piece;

// Places along y = 300, start positions along y = 700; kinds k1, k2, ...
// (k1 with a shadow 10 to the right and below), kind k 80 + k wide.
class WoodPuzzleTest : public ItemsTest {
 protected:
  // Positions are spread 200 apart from x = 200, so three start positions lie at 200, 400 and 600.
  // The picture and sound files are written before the build that refers to them, and the event
  // recorder is attached before the game starts, so that nothing from the first board is missed.
  std::unique_ptr<WoodPuzzle> make(int places, int starts, int kinds, int iterations = 3) {
    std::string xml = R"(<item id="game" type="game" iterations=")" + std::to_string(iterations) +
                      R"("><sound><file id="snap">snap.wav</file><file id="wrong">wrong.wav</file></sound><finalpositions>)";
    for (int i = 0; i < places; ++i) xml += R"(<position x=")" + std::to_string(200 + 200 * i) + R"(" y="300"/>)";
    xml += "</finalpositions><initpositions>";
    for (int i = 0; i < starts; ++i) xml += R"(<position x=")" + std::to_string(200 + 200 * i) + R"(" y="700"/>)";
    xml += "</initpositions><items>";
    for (int k = 1; k <= kinds; ++k) {
      const std::string file = "wood/k" + std::to_string(k) + ".png";
      pngTemp(file);
      // Each kind has its own width.
      xml += R"(<item width=")" + std::to_string(80 + k) + R"(" height="80"><file>)" + file + "</file>" +
             (k == 1 ? R"(<shadow left="10" top="10" width="80" height="80">wood/k1.png</shadow>)" : "") + "</item>";
    }
    xml += "</items></item>";
    writeTemp("snap.wav", wavBytes(50));
    writeTemp("wrong.wav", wavBytes(50));
    auto game = build<WoodPuzzle>(parse(xml), "", engine::Dir::Temporary, nullptr, "game");
    group->x = 666;
    group->y = 480;
    recordGameEvents(*group, events);
    game->startGame(std::optional<int>(1));
    return game;
  }
  // Gives the first piece with that number, or null when the board has none. The pointer belongs
  // to the current board and has to be looked up again after the next board is set up.
  static Piece* pieceNumbered(WoodPuzzle& game, int number) {
    for (auto& p : game.pPuzzlePieces)
      if (p->pId == number) return p.get();
    return nullptr;
  }
  // The finger grabs the piece 5 right of and below its start position and is released with the
  // same offset, so the piece itself is dropped exactly on (x, y). The 600 ms afterwards let it
  // snap or travel back, so callers see its resting position.
  void dragPiece(const Piece& p, float x, float y) {
    touch(1, "began", p.originalX + 5, p.originalY + 5);
    touch(1, "moved", x + 5, y + 5);
    touch(1, "ended", x + 5, y + 5);
    advance(600);
  }
  std::vector<std::string> events;
};

TEST_F(WoodPuzzleTest, IsRegisteredUnderItsModuleName) {
  EXPECT_NE(dynamic_cast<WoodPuzzle*>(newSceneItem("sortandclassify.woodpuzzle").get()), nullptr);
}

TEST_F(WoodPuzzleTest, DropsSnapOnlyOnTheirOwnPlaceWithin100) {
  struct Case {
    const char* name;
    float dx;            // from its own place, along x
    bool onOtherPlace;   // dropped exactly on another piece's place
    bool placed;
  };
  // The limit is exclusive: 99 away is placed, 100 is sent back. The two places lie 200 apart, so
  // a drop on the other one is also too far from the piece's own.
  for (const Case& c : {Case{"99 from its place", 99, false, true}, Case{"100 from its place", 100, false, false},
                        Case{"on another place", 0, true, false}}) {
    SCOPED_TRACE(c.name);
    events.clear();
    auto game = make(2, 2, 2);
    Piece& piece = *pieceNumbered(*game, 1);
    const Piece& other = *pieceNumbered(*game, 2);
    // The play counts cover the whole transcript, earlier cases included, so only the difference
    // from here on says anything about this drop.
    const int snaps = plays("snap"), wrongs = plays("wrong");
    if (c.onOtherPlace)
      dragPiece(piece, other.solutionX, other.solutionY);
    else
      dragPiece(piece, piece.solutionX + c.dx, piece.solutionY);
    EXPECT_EQ(piece.pPlaced, c.placed);
    if (c.placed) {
      EXPECT_FLOAT_EQ(piece.group->x, piece.solutionX);
      EXPECT_TRUE(events.empty());
    } else {
      EXPECT_FLOAT_EQ(piece.group->x, piece.originalX);
      EXPECT_FLOAT_EQ(piece.group->y, piece.originalY);
      EXPECT_EQ(events, std::vector<std::string>{"gameKO"});
      // The way back ends with the snap sound too, so that sound alone does not mean a piece was
      // placed.
      EXPECT_EQ(plays("snap"), snaps + 1);
      EXPECT_EQ(plays("wrong"), wrongs);  // no wrong-answer feedback
      EXPECT_FALSE(game->pGameFinished);
    }
    EXPECT_FLOAT_EQ(piece.group->xScale, 1);
    game->destroy();
  }
}

TEST_F(WoodPuzzleTest, TheShadowHidesOnArrivalOnly) {
  seedRandom(2);
  auto game = make(1, 1, 1);
  Piece& piece = *pieceNumbered(*game, 1);
  ASSERT_TRUE(piece.pShadow.alive());
  EXPECT_FLOAT_EQ(piece.pShadow->x, 10);
  dragPiece(piece, piece.solutionX + 300, piece.solutionY);
  EXPECT_TRUE(piece.pShadow->isVisible);
  touch(1, "began", piece.originalX, piece.originalY);
  // This time the piece is grabbed without an offset and dropped 20 beside its place, well within
  // 100, so it is accepted and glides the rest of the way.
  touch(1, "moved", piece.solutionX + 20, piece.solutionY);
  touch(1, "ended", piece.solutionX + 20, piece.solutionY);
  EXPECT_TRUE(piece.pShadow->isVisible);  // still on its way
  advance(150);
  EXPECT_FALSE(piece.pShadow->isVisible);
  game->destroy();
}

TEST_F(WoodPuzzleTest, AFullBoardWinsASecondLaterAndTheNextBoardFollows) {
  auto game = make(2, 2, 2, 2);
  for (int n : {1, 2}) {
    Piece& p = *pieceNumbered(*game, n);
    dragPiece(p, p.solutionX, p.solutionY);
  }
  // The board counts as finished as soon as the last piece is placed, but its event is still to
  // come: nothing 600 ms after the drop, one event at 1100 ms.
  EXPECT_TRUE(game->pGameFinished);
  EXPECT_TRUE(events.empty());
  advance(500);
  EXPECT_EQ(events, std::vector<std::string>{"gameIterationOK"});
  advance(2600);
  EXPECT_EQ(game->pIteration, 2);
  EXPECT_FALSE(game->pGameFinished);
  game->destroy();
}

// The kind of each piece, by its picture, board after board.
TEST_F(WoodPuzzleTest, KindsCycleAcrossBoardsWithAndWithoutDecoys) {
  struct Case {
    const char* name;
    int places, starts, kinds;
    std::vector<std::vector<int>> boards;  // cursor steps of the cycle, from 0
  };
  // The cycle runs on across boards: with five kinds, board 1 takes 0, 1, 2 and board 2 takes 3, 4
  // and wraps to 0. With three kinds and three start positions plain cycling would repeat 0, 1, 2
  // on each board; the extra step makes board 2 begin at 1 and board 3 at 2.
  const std::vector<Case> cases{
      {"three places, five kinds", 3, 3, 5, {{0, 1, 2}, {3, 4, 0}, {1, 2, 3}}},
      {"two places and a decoy, five kinds", 2, 3, 5, {{0, 1, 2}, {3, 4, 0}, {1, 2, 3}}},
      // Start positions as many as the kinds: one more step after the decoys.
      {"two places and a decoy, three kinds", 2, 3, 3, {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto game = make(c.places, c.starts, c.kinds, 3);
    for (size_t b = 0; b < c.boards.size(); ++b) {
      SCOPED_TRACE("board " + std::to_string(b + 1));
      ASSERT_EQ(game->pPuzzlePieces.size(), c.boards[b].size());
      for (size_t i = 0; i < c.boards[b].size(); ++i) {
        const Piece& p = *game->pPuzzlePieces[i];
        EXPECT_EQ(p.isDecoy(), static_cast<int>(i) >= c.places);
        // The piece's picture is the last child of its group.
        auto* image = dynamic_cast<engine::Image*>(p.group->child(p.group->numChildren() - 1));
        ASSERT_NE(image, nullptr);
        // The picture files all look the same, so the width tells the kinds apart: 81 for the
        // first, 82 for the second and so on.
        EXPECT_FLOAT_EQ(image->width(),
                        static_cast<float>(game->pItemsXML[static_cast<size_t>(c.boards[b][i])]->numberOr("width", 0)));
      }
      // The pause before a win takes effect is longer than the 600 ms of the last drag, so the
      // list of pieces is not replaced while this loop walks over it. The longer wait below then
      // brings in the next board.
      for (auto& p : game->pPuzzlePieces)
        if (!p->isDecoy()) dragPiece(*p, p->solutionX, p->solutionY);
      advance(3600);
    }
    game->destroy();
  }
}

TEST_F(WoodPuzzleTest, DecoysNeverPlaceAndStartsStayInOrder) {
  auto game = make(2, 3, 4);
  Piece* decoy = pieceNumbered(*game, -1);
  ASSERT_NE(decoy, nullptr);
  // Decoys take the start positions left over after the real pieces: with two places the third
  // start, 200 + 2 * 200 = 600, is the decoy's.
  EXPECT_FLOAT_EQ(decoy->originalX, 600);
  for (int n : {1, 2}) EXPECT_FLOAT_EQ(pieceNumbered(*game, n)->originalX, 200 * n);
  // These are the two places of the board. The decoy is refused on both, and the second drag finds
  // it back at its start position.
  dragPiece(*decoy, 200, 300);
  dragPiece(*decoy, 400, 300);
  EXPECT_FALSE(decoy->pPlaced);
  EXPECT_EQ(events, (std::vector<std::string>{"gameKO", "gameKO"}));
  for (int n : {1, 2}) {
    Piece& p = *pieceNumbered(*game, n);
    dragPiece(p, p.solutionX, p.solutionY);
  }
  EXPECT_TRUE(game->pGameFinished);  // the decoy does not count
  game->destroy();
}

TEST_F(WoodPuzzleTest, FewerStartPositionsThanPlacesUsesAsManyPlaces) {
  // Three places with two starts leave one piece without a start, so the board shrinks to two
  // places and two pieces and the mismatch is logged.
  auto game = make(3, 2, 3, 1);
  EXPECT_TRUE(logged("2 init positions for 3 final positions"));
  EXPECT_EQ(game->pFinalPositions.size(), 2u);
  EXPECT_EQ(game->pPuzzlePieces.size(), 2u);
  EXPECT_EQ(game->pFinalPieces.size(), 2u);
  game->destroy();
}

}  // namespace
}  // namespace app::testing
