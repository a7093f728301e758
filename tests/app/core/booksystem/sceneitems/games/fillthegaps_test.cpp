/*
 * Plays a game of dragging pieces into gaps and checks where they land, when a puzzle counts as
 * solved and which events follow. The fixture generates a puzzle list as XML, builds the game and
 * reads the list in; nextIteration with a puzzle number then lays out the pieces. There are two
 * modes: without a check button a drop is judged as it lands, with one the pieces wait for
 * checkResult. Start positions can leave some pieces solved from the outset. Delays are crossed by
 * moving the clock by hand, and their lengths matter to the expectations.
 */
#include "core/booksystem/sceneitems/games/sortandclassify/fillthegaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/games/game_events.h"
#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "core/libs/instructions/drag.h"
#include "core/libs/random.h"

namespace app::testing {
namespace {

using fillthegaps::Piece;

// Gaps along y = 300, 300 apart from x = 200; pieces start along y = 800
// below their gaps. Options add a check button, start positions, an
// emitter.
struct GapsItem {
  int pieces = 3;
  // Selects the mode: true means that drops raise no event until checkResult is called.
  bool check = false;
  std::optional<int> positions = std::nullopt;  // "originalpositions" with this many entries
  const char* particle = nullptr;  // the attributes of the emitter item
  int iterations = 1;
  int puzzles = 1;
};

class FillTheGapsTest : public ItemsTest {
 protected:
  // Puzzles are numbered from 1 for nextIteration and are alike here. Leaving positions unset
  // writes no originalpositions element and the pieces start loose, while 0 writes an empty
  // element and the game then solves all but one piece in advance.
  std::unique_ptr<FillTheGaps> make(const GapsItem& s) {
    std::string xml = R"(<item id="game" type="game" iterations=")" + std::to_string(s.iterations) + R"(">)";
    xml += R"(<sound><file id="snap">snap.wav</file><file id="wrong">wrong.wav</file>)"
           R"(<file id="completed">completed.wav</file><file id="pieceplaced">pieceplaced.wav</file></sound>)";
    if (s.check) xml += R"(<checkbutton left="1100" top="800" width="100" height="100">check.png</checkbutton>)";
    if (s.positions) {
      xml += "<originalpositions>";
      // The y of 900 differs from the pieces' own 800, so a test can tell which start a piece was
      // given. The x runs 100, 200, 300 and so on.
      for (int i = 0; i < *s.positions; ++i)
        xml += R"(<position x=")" + std::to_string(100 + 100 * i) + R"(" y="900"/>)";
      xml += "</originalpositions>";
    }
    if (s.particle)
      xml += std::string("<particle><item left=\"50\" top=\"60\" ") + s.particle +
             ">resource/particles/seabubbles.json</item></particle>";
    xml += "<puzzles>";
    for (int n = 0; n < s.puzzles; ++n) {
      xml += R"(<puzzle initscale="0.5"><base left="600" top="300" width="900" height="200">base.png</base><pieces>)";
      for (int i = 0; i < s.pieces; ++i) {
        const std::string x = std::to_string(200 + 300 * i);
        xml += R"(<item width="80" height="80" left=")" + x + R"(" top="300" originalleft=")" + x +
               R"(" originaltop="800">piece.png</item>)";
      }
      xml += "</pieces></puzzle>";
    }
    xml += "</puzzles></item>";
    pngTemp("piece.png");
    pngTemp("base.png");
    pngTemp("resource/common/check.png");
    for (const char* sound : {"snap.wav", "wrong.wav", "completed.wav", "pieceplaced.wav"}) writeTemp(sound, wavBytes(50));
    auto game = build<FillTheGaps>(parse(xml), "", engine::Dir::Temporary, nullptr, "game");
    group->x = 666;
    group->y = 480;
    recordGameEvents(*group, events);
    game->setLevel(1);
    game->getXMLPuzzles();
    return game;
  }
  // A finger from the piece's place to (x, y) of the frame.
  void drag(const Piece& p, float x, float y) {
    // Both ends are worked out before the first touch, because they depend on the image's place
    // and the image moves with the finger.
    const engine::Point from = p.image->parent()->localToContent(p.image->x, p.image->y);
    const engine::Point to = p.image->parent()->localToContent(x, y);
    touch(1, "began", from.x, from.y);
    touch(1, "moved", (from.x + to.x) / 2, (from.y + to.y) / 2);
    touch(1, "moved", to.x, to.y);
    touch(1, "ended", to.x, to.y);
    // Outlasts a failed drop's way home and the block that comes with it, so the next drag meets a
    // settled game.
    advance(600);
  }
  static Piece& piece(FillTheGaps& game, size_t i) { return *game.pPuzzlePieces.at(i); }
  static bool at(const Piece& p, float x, float y) {
    return std::abs(p.image->x - x) < 0.01f && std::abs(p.image->y - y) < 0.01f;
  }
  std::vector<std::string> events;
};

// The limit is strict: from its gap at 200 the piece snaps when dropped at 299 but not at 300.
// Another piece's gap counts for nothing in this mode, so a drop exactly on the one at 500 is a
// miss, 300 away from its own.
TEST_F(FillTheGapsTest, SnapModeSnapsOnlyIntoItsOwnGapBelow100) {
  struct Case {
    const char* name;
    float dx;           // from its own gap, along x
    bool onOtherGap;    // dropped on the next piece's gap
    bool snaps;
  };
  for (const Case& c : {Case{"99 from its gap", 99, false, true}, Case{"100 from its gap", 100, false, false},
                        Case{"on another gap", 0, true, false}}) {
    SCOPED_TRACE(c.name);
    events.clear();
    auto game = make({});
    game->nextIteration(1);
    Piece& p = piece(*game, 0);
    const Piece& other = piece(*game, 1);
    // Taken before the drag, so the miss is measured as one more play of the snap sound whatever
    // was played earlier.
    const int snaps = plays("snap");
    drag(p, c.onOtherGap ? other.solutionX : p.solutionX + c.dx, p.solutionY);
    EXPECT_EQ(p.solved, c.snaps);
    if (c.snaps) {
      EXPECT_TRUE(at(p, p.solutionX, p.solutionY));
      EXPECT_FLOAT_EQ(p.image->xScale, 1);
      EXPECT_EQ(game->pCurrentPiece, 2);
      EXPECT_EQ(events, std::vector<std::string>{"gameOK"});
      EXPECT_EQ(plays("pieceplaced"), 1);
    } else {
      EXPECT_TRUE(at(p, p.originalX, p.originalY));
      EXPECT_FLOAT_EQ(p.image->xScale, 0.5f);
      EXPECT_EQ(events, std::vector<std::string>{"gameKO"});
      EXPECT_EQ(plays("snap"), snaps + 1);
      EXPECT_EQ(game->pCurrentPiece, 1);
    }
    game->destroy();
  }
}

// pGameFinished doubles as the lock after a miss. The touches are sent by hand because drag would
// let 600 ms pass and the block would be over before the second piece is tried.
TEST_F(FillTheGapsTest, AMissBlocksTouchesFor100Ms) {
  auto game = make({});
  game->nextIteration(1);
  Piece& p = piece(*game, 0);
  Piece& next = piece(*game, 1);
  const engine::Point start = p.image->parent()->localToContent(p.originalX, p.originalY);
  touch(1, "began", start.x, start.y);
  touch(1, "moved", start.x + 150, start.y);
  touch(1, "ended", start.x + 150, start.y);
  EXPECT_TRUE(game->pGameFinished);
  advance(50);
  const engine::Point other = next.image->parent()->localToContent(next.originalX, next.originalY);
  const engine::Point gap = next.image->parent()->localToContent(next.solutionX, next.solutionY);
  touch(1, "began", other.x, other.y);
  touch(1, "moved", gap.x, gap.y);
  touch(1, "ended", gap.x, gap.y);
  EXPECT_FALSE(next.solved);  // still blocked
  EXPECT_TRUE(at(next, next.originalX, next.originalY));
  advance(600);
  EXPECT_FALSE(game->pGameFinished);
  drag(next, next.solutionX, next.solutionY);
  EXPECT_TRUE(next.solved);
  game->destroy();
}

// The number passed to nextIteration becomes the level and travels with the completion event, so
// puzzle 3 reports 3 although make set the level to 1.
TEST_F(FillTheGapsTest, SnapModeTheLastPieceWinsWithThePuzzleNumber) {
  auto game = make({.pieces = 2, .particle = R"(awake="0" wrong="0")", .puzzles = 3});
  game->nextIteration(3);
  EXPECT_EQ(game->pLevel, std::optional<int>(3));
  CompletionData done;
  group->addEventListener("gameCompleted", [&done](engine::Event& e) {
    if (auto p = e.fields.get<GameCompletedParams>(kGameCompletedParamsField)) done = *p;
    return false;
  });
  drag(piece(*game, 0), piece(*game, 0).solutionX, piece(*game, 0).solutionY);
  // Both emitter flags are 0, so it stays still after a first right piece and starts with the win.
  EXPECT_FALSE(game->pEmitter->effect.emitters.front()->isEmitting());
  drag(piece(*game, 1), piece(*game, 1).solutionX, piece(*game, 1).solutionY);
  EXPECT_TRUE(game->pGameFinished);
  EXPECT_EQ(plays("completed"), 1);
  EXPECT_TRUE(game->pEmitter->effect.emitters.front()->isEmitting());
  // The last piece raises gameIterationOK in place of a second gameOK.
  EXPECT_EQ(events, (std::vector<std::string>{"gameOK", "gameIterationOK"}));
  advance(800);  // 1400 ms after the drop
  EXPECT_EQ(events.size(), 2u);
  // Brings the total to 1600 ms after the drop, so completion has to arrive between 1400 and 1600
  // ms.
  advance(200);
  EXPECT_EQ(events.back(), "gameCompleted");
  EXPECT_EQ(done.level, std::optional<int>(3));
  game->destroy();
}

// The nearest gap decides: taken, the piece goes back although a free gap
// lies within 200.
TEST_F(FillTheGapsTest, CheckModeDropsIntoTheNearestFreeGapWithin200) {
  struct Case {
    const char* name;
    float x, y;          // the drop, in the frame
    bool firstGapTaken;  // piece 1 already sits in gap 1 (x 200)
    int into;            // the gap the dragged piece takes; -1 back home
  };
  // The limit is strict here too: a drop at y = 499 is 199 below the gap and goes in, one at y =
  // 500 is 200 below and goes home. A piece may enter a gap that is not its own, as at x = 210,
  // which is 10 from the gap at 200.
  for (const Case& c : {Case{"own gap", 500, 300, false, 1}, Case{"another free gap", 210, 300, false, 0},
                        Case{"199 from a free gap", 500, 499, false, 1}, Case{"200 from a free gap", 500, 500, false, -1},
                        Case{"nearest taken, a free one at 180", 350, 300, true, -1}}) {
    SCOPED_TRACE(c.name);
    auto game = make({.check = true});
    game->nextIteration(1);
    Piece& first = piece(*game, 0);
    Piece& p = piece(*game, 1);
    // Gap 1 at 200, gap 2 at 500: a drop at 350 + a hair is nearer gap 1.
    if (c.firstGapTaken) drag(first, first.solutionX, first.solutionY);
    // At 320 the drop is 120 from the taken gap at 200 and 180 from the free one at 500, so the
    // free gap is within reach but not the nearest.
    const float x = c.firstGapTaken ? 320 : c.x;
    drag(p, x, c.y);
    if (c.into < 0) {
      EXPECT_TRUE(at(p, p.originalX, p.originalY));
      EXPECT_EQ(p.pPlacedInto, nullptr);
    } else {
      Piece& gap = piece(*game, static_cast<size_t>(c.into));
      EXPECT_TRUE(at(p, gap.solutionX, gap.solutionY));
      // A Piece also stands for its own gap: pPlacedInto on the moved piece names the owner of the
      // gap it sits in, while pEmpty on that owner tells whether the gap is free. Both must change
      // together.
      EXPECT_EQ(p.pPlacedInto, &gap);
      EXPECT_FALSE(gap.pEmpty);
    }
    EXPECT_TRUE(events.empty());  // no judgement before the check
    events.clear();
    game->destroy();
  }
}

// Piece a sits right, b sits in the gap of c, and c is still at its start. The failed check moves
// b home and leaves a alone, so the next attempt needs no rework of right pieces.
TEST_F(FillTheGapsTest, TheCheckSendsWrongPiecesBackAndFreesTheirGaps) {
  auto game = make({.check = true});
  game->nextIteration(1);
  Piece &a = piece(*game, 0), &b = piece(*game, 1), &c = piece(*game, 2);
  drag(a, a.solutionX, a.solutionY);
  drag(b, c.solutionX, c.solutionY);  // in the wrong gap
  game->checkResult();
  advance(500);
  EXPECT_EQ(events, std::vector<std::string>{"gameKO"});
  EXPECT_TRUE(at(a, a.solutionX, a.solutionY));
  EXPECT_EQ(a.pPlacedInto, &a);
  EXPECT_TRUE(at(b, b.originalX, b.originalY));
  EXPECT_EQ(b.pPlacedInto, nullptr);
  EXPECT_TRUE(c.pEmpty);
  EXPECT_FALSE(game->pGameFinished);

  // Lifting a placed piece frees its gap too.
  drag(a, a.originalX, a.originalY);
  EXPECT_TRUE(a.pEmpty);
  for (Piece* p : {&a, &b, &c}) drag(*p, p->solutionX, p->solutionY);
  events.clear();
  game->checkResult();
  EXPECT_TRUE(game->pGameFinished);
  EXPECT_EQ(plays("completed"), 1);
  // The win is locked in at once but announced about 2000 ms later: nothing at 1900,
  // gameIterationOK by 2100. Without a check button the same event comes straight with the last
  // drop.
  advance(1900);
  EXPECT_TRUE(events.empty());
  advance(200);
  EXPECT_EQ(events, std::vector<std::string>{"gameIterationOK"});
  advance(2600);
  EXPECT_EQ(events.back(), "gameCompleted");
  game->destroy();
}

// Three pieces share one start position, so two are solved in advance and one stays loose. Those
// two must count as placed, or the check could not pass.
TEST_F(FillTheGapsTest, PreSolvedPiecesFillTheirGapsAndPassTheCheck) {
  auto game = make({.check = true, .positions = 1});
  game->nextIteration(1);
  std::vector<Piece*> loose;
  for (auto& p : game->pPuzzlePieces) {
    if (p->solved) {
      EXPECT_TRUE(at(*p, p->solutionX, p->solutionY));
      EXPECT_EQ(p->pPlacedInto, p.get());
      EXPECT_FALSE(p->pEmpty);
    } else {
      loose.push_back(p.get());
    }
  }
  ASSERT_EQ(loose.size(), 1u);
  // A pre-solved piece takes no touch, and its gap takes no other piece.
  Piece* solved = game->pPuzzlePieces[0]->solved ? game->pPuzzlePieces[0].get() : game->pPuzzlePieces[1].get();
  // With one loose piece among three, at least one of the first two is solved, so looking at those
  // two is enough to find it.
  drag(*loose[0], solved->solutionX, solved->solutionY);
  EXPECT_TRUE(at(*loose[0], 100, 900));
  drag(*solved, 700, 700);
  EXPECT_TRUE(at(*solved, solved->solutionX, solved->solutionY));

  drag(*loose[0], loose[0]->solutionX, loose[0]->solutionY);
  game->checkResult();
  advance(2100);
  EXPECT_EQ(events, std::vector<std::string>{"gameIterationOK"});
  game->destroy();
}

// Pieces without a position are solved in advance: 5 - 3 = 2. The counter of the current piece
// then starts at 3, one past the solved ones.
TEST_F(FillTheGapsTest, FivePiecesWithThreePositionsPreSolveTwoAtRandom) {
  std::set<std::vector<bool>> drawn;
  // Fixed seeds make the draws repeatable. Six of them are used because the pattern of solved
  // pieces has to differ at least once among them.
  for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    seedRandom(seed);
    auto game = make({.pieces = 5, .positions = 3});
    game->nextIteration(1);
    std::vector<bool> solved;
    std::vector<engine::Point> starts;
    for (auto& p : game->pPuzzlePieces) {
      solved.push_back(p->solved);
      if (p->solved) {
        EXPECT_TRUE(at(*p, p->solutionX, p->solutionY));
        EXPECT_FLOAT_EQ(p->image->xScale, 1);
      } else {
        starts.push_back({p->image->x, p->image->y});
        EXPECT_FLOAT_EQ(p->image->xScale, 0.5f);
      }
    }
    EXPECT_EQ(std::count(solved.begin(), solved.end(), true), 2);
    EXPECT_EQ(game->pCurrentPiece, 3);
    // The three positions, each taken once.
    std::set<float> xs;
    for (const engine::Point& s : starts) {
      EXPECT_FLOAT_EQ(s.y, 900);
      xs.insert(s.x);
    }
    // The set drops duplicates, so three distinct values from three loose pieces prove that no
    // position was given twice.
    EXPECT_EQ(xs, (std::set<float>{100, 200, 300}));
    drawn.insert(solved);
    game->destroy();
  }
  EXPECT_GT(drawn.size(), 1u);
}

// Five positions for three pieces leave nothing to solve in advance. With none, all three would be
// solved and there would be nothing to play, so one is kept loose and the case is logged.
TEST_F(FillTheGapsTest, PositionsBeyondTheirUseAndNoneAtAll) {
  struct Case {
    int positions;
    int presolved;
    bool logged;
  };
  for (const Case& c : {Case{5, 0, false}, Case{0, 2, true}}) {
    SCOPED_TRACE(c.positions);
    clearLogs();
    auto game = make({.pieces = 3, .positions = c.positions});
    game->nextIteration(1);
    int solved = 0;
    for (auto& p : game->pPuzzlePieces) solved += p->solved ? 1 : 0;
    EXPECT_EQ(solved, c.presolved);
    EXPECT_EQ(logged("one piece stays loose"), c.logged);
    // The one loose piece still wins the puzzle.
    for (auto& p : game->pPuzzlePieces)
      if (!p->solved) drag(*p, p->solutionX, p->solutionY);
    EXPECT_TRUE(game->pGameFinished);
    game->destroy();
  }
}

// The hint leads the first loose piece into its gap.
TEST_F(FillTheGapsTest, TheHintRunsFromTheFirstLoosePiece) {
  // Two pieces share one position, so the draw decides which of them is loose; several seeds give
  // both a chance to be the start of the hint.
  for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    seedRandom(seed);
    auto game = make({.pieces = 2, .positions = 1});
    game->nextIteration(1);
    auto* hint = dynamic_cast<instructions::Drag*>(game->pInstructions.get());
    ASSERT_NE(hint, nullptr);
    const Piece& loose = piece(*game, 0).solved ? piece(*game, 1) : piece(*game, 0);
    EXPECT_FLOAT_EQ(hint->pFrom.x, loose.image->x);
    EXPECT_FLOAT_EQ(hint->pFrom.y, loose.image->y);
    EXPECT_FLOAT_EQ(hint->pTo.x, loose.solutionX);
    EXPECT_FLOAT_EQ(hint->pTo.y, loose.solutionY);
    game->destroy();
  }
}

// A check with no pieces must not pass as a win just because no piece is wrong. The 3000 ms cover
// the delay with which a win would be announced.
TEST_F(FillTheGapsTest, NothingIsJudgedBeforeAPuzzleIsSetUp) {
  auto game = make({.check = true});
  game->checkResult();
  advance(3000);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(game->pGameFinished);
  // Neither an iteration without a number nor a number beyond the list sets anything up.
  game->nextIteration();
  // The list holds one puzzle, so 2 is beyond it; chooserCanPick applies the same limit.
  game->nextIteration(2);
  EXPECT_TRUE(game->pPuzzlePieces.empty());
  game->checkResult();
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(game->chooserCanPick({2, "2", {}}));
  EXPECT_TRUE(game->chooserCanPick({1, "1", {}}));
  game->destroy();
}

TEST_F(FillTheGapsTest, MoreIterationsAreOneAndLogged) {
  auto game = make({.iterations = 5});
  EXPECT_EQ(game->pIterations, 1);
  EXPECT_TRUE(logged("one puzzle per start"));
  game->destroy();
}

// With awake the emitter runs from set-up. With wrong alone it is still quiet 200 ms after the
// miss and running at 600 ms, so a miss starts it with a delay.
TEST_F(FillTheGapsTest, TheEmitterFollowsItsFlags) {
  struct Case {
    const char* attrs;
    bool atSetUp, duringMiss, afterMiss;
  };
  for (const Case& c : {Case{R"(awake="1" wrong="1")", true, true, true},
                        Case{R"(awake="0" wrong="1")", false, false, true},
                        Case{R"(awake="0" wrong="0")", false, false, false}}) {
    SCOPED_TRACE(c.attrs);
    auto game = make({.particle = c.attrs});
    game->nextIteration(1);
    ASSERT_TRUE(game->pEmitter);
    ASSERT_FALSE(game->pEmitter->effect.emitters.empty());
    const auto emitting = [&game] { return game->pEmitter->effect.emitters.front()->isEmitting(); };
    EXPECT_FLOAT_EQ(game->pEmitter->effect->x, 50);
    EXPECT_EQ(emitting(), c.atSetUp);
    Piece& p = piece(*game, 0);
    const engine::Point start = p.image->parent()->localToContent(p.originalX, p.originalY);
    // Sent by hand, since drag would advance 600 ms and skip past the first sample at 200 ms.
    touch(1, "began", start.x, start.y);
    touch(1, "moved", start.x + 300, start.y);
    touch(1, "ended", start.x + 300, start.y);
    advance(200);
    EXPECT_EQ(emitting(), c.duringMiss);
    advance(400);
    EXPECT_EQ(emitting(), c.afterMiss);
    game->destroy();
  }
}

// Solving the first puzzle before changing to the second also shows that the finished flag and the
// piece counter start over.
TEST_F(FillTheGapsTest, ANewPuzzleRemovesTheOldPiecesPictureAndEmitter) {
  auto game = make({.particle = R"(awake="1")", .puzzles = 2});
  game->nextIteration(1);
  for (auto& p : game->pPuzzlePieces) drag(*p, p->solutionX, p->solutionY);
  ASSERT_TRUE(game->pGameFinished);
  // These references are kept beside the game's own, so alive() can still be asked after the game
  // has replaced its members.
  const engine::Ref<engine::Image> oldPiece = piece(*game, 0).image, oldBase = game->pPuzzleBase;
  const engine::Ref<engine::DisplayObject> oldEmitter = game->pEmitter->effect.display;
  game->nextIteration(2);
  EXPECT_FALSE(oldPiece.alive());
  EXPECT_FALSE(oldBase.alive());
  EXPECT_FALSE(oldEmitter.alive());
  EXPECT_TRUE(game->pEmitter->effect.display.alive());
  EXPECT_EQ(game->pPuzzlePieces.size(), 3u);
  EXPECT_FALSE(game->pGameFinished);
  EXPECT_EQ(game->pCurrentPiece, 1);
  game->destroy();
}

}  // namespace
}  // namespace app::testing
