/*
 * Plays sequences of shapes in the whole game and checks what it makes of the shapes' events:
 * result pictures, hidden items, hints, mistakes and the change to the next shape or iteration.
 * The one-point "dot" completes on a single tap, which lets most tests skip the tracing and
 * concentrate on order and timing. A completion moves the shape index at once, but the next shape
 * appears only about two seconds later, so the tests advance the clock before they tap it.
 */
#include "core/booksystem/sceneitems/games/language/traceshapes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/games/band_mask.h"
#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "engine/runtime.h"

namespace app::testing {
namespace {

// Shapes with a mask band 60 high across a 240 by 100 box: "dot" is done by
// a touch on its one point, "band" has two points 120 apart.
class TraceShapesTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    ASSERT_TRUE(writeBandMask(temp("game/shapes/masks/band.png")));
    writeTemp("game/shapes/dot.json", R"({"id": "dot", "mask": "masks/band.png", "paths": [[{"x": 0, "y": 0}]]})");
    writeTemp("game/shapes/band.json",
              R"({"id": "band", "mask": "masks/band.png", "paths": [[{"x": -60, "y": 0}, {"x": 60, "y": 0}]]})");
  }

  // `puzzles` is the content of the puzzles element. With two iterations the first one ends in
  // gameIterationOK, so a test can look at the step between iterations.
  std::unique_ptr<TraceShapes> make(const std::string& puzzles, int iterations = 2) {
    auto game = build<TraceShapes>(
        parse(R"(<item id="game" type="game" width="1332" height="960" shapespath="shapes/" iterations=")" +
              std::to_string(iterations) +
              R"("><referencepoints><progresspoint width="70" height="70">p.png</progresspoint>)"
              R"(<endpoint>e.png</endpoint></referencepoints><puzzles>)" +
              puzzles + "</puzzles></item>"),
        "game/", engine::Dir::Temporary, nullptr, "game");
    for (const char* name : {"gameIterationOK", "gameCompleted", "gameKO"})
      group->addEventListener(name, [this](engine::Event& e) {
        events.push_back(e.name);
        return false;
      });
    return game;
  }
  // `left` and `top` give the centre of the shape, so a tap at exactly these frame coordinates
  // hits the dot's point at (0, 0).
  static std::string dot(int left, const std::string& inside = "") {
    return R"(<shape id="dot" width="240" height="100" left=")" + std::to_string(left) + R"(" top="300")" +
           (inside.empty() ? "/>" : ">" + inside + "</shape>");
  }
  static std::string hidden(const std::string& audio) {
    return R"(<hiddenitems audio=")" + audio +
           R"("><item type="image" id="h" left="600" top="700" width="10" height="10">h.png</item></hiddenitems>)";
  }
  // A touch at a point of the frame: the game's group stands at the stage's origin.
  void touchFrame(const std::string& phase, float x, float y) { touch(1, phase, x - 666, y - 480); }
  void tapFrame(float x, float y) {
    touchFrame("began", x, y);
    touchFrame("ended", x, y);
  }
  std::vector<std::string> events;
};

TEST_F(TraceShapesTest, ResultsHiddenItemsAndTheSequenceEnd) {
  auto game = make(R"(<puzzle resultleft="-500" resulttop="-400" resultxoffset="100" resultyoffset="10" resultscale="0.5">)"
                   R"(<reference left="1000" top="300" width="50" height="50">ref.png</reference>)" +
                   dot(300) + dot(600, hidden("middle.mp3")) + dot(900, hidden("end.mp3")) + "</puzzle>");
  ASSERT_TRUE(game->startGame(std::optional<int>(1)));
  ASSERT_NE(game->pReference, nullptr);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    // The dots stand at 300, 600 and 900, so round k taps its own shape. Their results step by the
    // two offsets: x is -500, -400, -300 and y is -400, -390, -380.
    tapFrame(300.0f + 300 * k, 300);
    ASSERT_EQ(game->pResultShapes.size(), static_cast<size_t>(k + 1));
    engine::Image* result = game->pResultShapes.back().get();
    EXPECT_FLOAT_EQ(result->x, -500.0f + 100 * k);
    EXPECT_FLOAT_EQ(result->y, -400.0f + 10 * k);
    EXPECT_FLOAT_EQ(result->xScale, 0.5f);
    // Hidden items show at once, in frame coordinates; the traced shape hides.
    EXPECT_EQ(game->pHiddenLayer != nullptr, k > 0);
    if (k > 0) {
      EXPECT_FALSE(game->pCurrentShape->pDisplayGroup->isVisible);
      EXPECT_TRUE(game->pHiddenLayer->pDisplayGroup->isShown());
    }
    // After the first two shapes, 2050 ms bring the next one in. After the last there is no such
    // wait: gameIterationOK comes between 150 and 250 ms.
    advance(k < 2 ? 2050 : 150);
    EXPECT_TRUE(events.empty());
  }
  advance(100);
  EXPECT_EQ(events, std::vector<std::string>{"gameIterationOK"});
  EXPECT_TRUE(game->pHiddenLayer);  // until the next sequence
  // Only one sequence exists, so the second iteration repeats it and must start without anything
  // left from the first.
  advance(2600);
  // The same sequence again: results and hidden items of the last one gone.
  EXPECT_EQ(game->pIteration, 2);
  EXPECT_TRUE(game->pResultShapes.empty());
  EXPECT_FALSE(game->pHiddenLayer);
  game->destroy();
}

TEST_F(TraceShapesTest, WithoutResultLeftOrReferenceNothingShows) {
  auto game = make(R"(<puzzle><reference left="1000" top="300" width="50" height="50">ref.png</reference>)" + dot(300) +
                   R"(</puzzle><puzzle resulttop="-400" resultxoffset="100" resultyoffset="10" resultscale="0.5">)" +
                   dot(300) + R"(</puzzle>)");
  ASSERT_TRUE(game->startGame(std::optional<int>(1)));
  EXPECT_NE(game->pReference, nullptr);
  // The second sequence has no reference, so the picture of the first must be removed. It has
  // offsets and a scale but no resultleft, and that alone turns the results off without an error.
  game->nextIteration();
  EXPECT_EQ(game->pReference, nullptr);
  tapFrame(300, 300);
  EXPECT_TRUE(game->pResultShapes.empty());
  game->destroy();
  // resultleft alone is not enough: logged, no results.
  clearLogs();
  auto partial = make(R"(<puzzle resultleft="-500">)" + dot(300) + "</puzzle>");
  ASSERT_TRUE(partial->startGame(std::optional<int>(1)));
  tapFrame(300, 300);
  EXPECT_TRUE(partial->pResultShapes.empty());
  EXPECT_TRUE(logged("[TraceShapes] - Error: resultleft needs"));
  partial->destroy();
}

TEST_F(TraceShapesTest, HintsOnlyInTheFirstIterationOfEachStart) {
  const std::string band = R"(<shape id="band" width="240" height="100" left="600" top="300"/>)";
  auto game = make("<puzzle>" + band + "</puzzle><puzzle>" + band + "</puzzle>", 3);
  ASSERT_TRUE(game->startGame(std::optional<int>(1)));
  const XmlElement* first = game->pCurrentXMLSequence;
  EXPECT_TRUE(game->pInstructions);
  game->nextIteration();
  // Hints depend on the iteration number, not on the sequence: the third iteration shows the first
  // sequence again, still without them. A new start sets the iteration back to 1 and they return.
  EXPECT_FALSE(game->pInstructions);
  game->nextIteration();
  EXPECT_EQ(game->pCurrentXMLSequence, first);  // the sequences start over
  EXPECT_FALSE(game->pInstructions);
  ASSERT_TRUE(game->startGame(std::optional<int>(1)));  // a replay
  EXPECT_EQ(game->pIteration, 1);
  EXPECT_TRUE(game->pInstructions);
  game->destroy();
}

TEST_F(TraceShapesTest, EachWrongTraceIsOneGameKO) {
  auto game = make(R"(<puzzle><shape id="band" width="240" height="100" left="600" top="300"/></puzzle>)");
  ASSERT_TRUE(game->startGame(std::optional<int>(1)));
  for (int round = 1; round <= 2; ++round) {
    // The band's centre is at 600, so its first point, 60 to the left, is at 540. The move to y =
    // 340 is 40 below the middle, where the band ends at 30 and the box at 50.
    touchFrame("began", 540, 300);
    touchFrame("moved", 560, 300);
    touchFrame("moved", 560, 340);  // in the box, out of the band
    // The touch is lifted off the band as well, but the trace is already wrong and must not be
    // counted twice.
    touchFrame("ended", 560, 340);
    EXPECT_EQ(events, std::vector<std::string>(static_cast<size_t>(round), "gameKO"));
    // Outlasts the one-second restart, so the first point is active again for the next round.
    advance(1100);
  }
  EXPECT_EQ(game->pIteration, 1);
  game->destroy();
}

// Only the current shape's first "completed" counts.
TEST_F(TraceShapesTest, LateAndRepeatedCompletionsAreIgnored) {
  auto game = make("<puzzle>" + dot(300) + dot(600) + "</puzzle>");
  ASSERT_TRUE(game->startGame(std::optional<int>(1)));
  engine::Event done;
  done.name = TraceableShape::kEvent;
  done.fields.set("type", std::string("completed"));
  tapFrame(300, 300);
  // The index already names the second shape, while pCurrentShape is still the first. A repeated
  // event from it must not skip a shape.
  EXPECT_EQ(game->pShapeIndex, 2);
  game->pCurrentShape->pDisplayGroup->dispatchEvent(done);
  EXPECT_EQ(game->pShapeIndex, 2);
  advance(2100);  // the second shape
  // The second argument is the place of the sending shape. It is 1 while the index is 2, so the
  // event is recognised as late and dropped.
  game->shapeCallback(done, 1);  // from the first
  EXPECT_EQ(game->pShapeIndex, 2);
  game->destroy();
}

TEST_F(TraceShapesTest, NothingRunsAfterDestroy) {
  auto game = make("<puzzle>" + dot(300) + dot(600) + "</puzzle>");
  ASSERT_TRUE(game->startGame(std::optional<int>(1)));
  tapFrame(300, 300);
  // The change to the second shape is pending at this point and must be cancelled with the game; a
  // later destroy() has to be harmless.
  game->destroy();
  advance(5000);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(game->pCurrentShape);
  game->destroy();
}

}  // namespace
}  // namespace app::testing
