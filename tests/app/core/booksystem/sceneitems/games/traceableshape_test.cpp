/*
 * Traces shapes with simulated touches and checks the events sent, the pieces drawn and the point
 * that is active next. Shape files and a mask are written to a temporary folder first, since
 * make() loads them, listens to the shape and starts the tracing. A touch down on the active
 * marker starts a trace and moves over later markers advance it. Leaving the band, lifting outside
 * it or heading backwards is wrong, and after about a second the shape goes back one point.
 * Several tests act inside that wait, where a pending restart meets new touches.
 */
#include "core/booksystem/sceneitems/games/language/traceshapes/traceableshape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/games/band_mask.h"
#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app::testing {
namespace {

// A 240 by 100 box whose mask is a band 60 high along y = 0. Path 1 runs
// along the band, path 2 a little below its middle.
class TraceableShapeTest : public ItemsTest {
 protected:
  static constexpr float kX = 400, kY = 300;  // where the box centre stands

  void SetUp() override {
    ItemsTest::SetUp();
    ASSERT_TRUE(writeBandMask(temp("game/shapes/masks/band.png")));
    // The band reaches 30 above and below the middle, so y = 45 is off the band but still inside
    // the box, whose half height is 50. The tests use 45 for a stray and stay within 25 for a good
    // trace.
    writeTemp("game/shapes/band.json",
              R"({"id": "band", "mask": "masks/band.png", "paths": [)"
              R"([{"x": -90, "y": 0}, {"x": -30, "y": 0}, {"x": 30, "y": 0}, {"x": 90, "y": 0}],)"
              R"([{"x": -60, "y": 15}, {"x": 60, "y": 15}]]})");
    writeTemp("game/shapes/dot.json", R"({"id": "dot", "mask": "masks/band.png", "paths": [[{"x": 0, "y": 0}]]})");
  }
  void TearDown() override {
    // As a member the shape would otherwise live until after ItemsTest::TearDown, when the fixture
    // it was built on has been taken down.
    shape.reset();
    ItemsTest::TearDown();
  }

  void make(const std::string& id = "band") {
    const XmlElement& element = parse(R"(<shape id=")" + id + R"(" width="240" height="100"/>)");
    const XmlElement& points = parse(R"(<referencepoints><progresspoint width="70" height="70">p.png</progresspoint>)"
                                     R"(<endpoint>e.png</endpoint></referencepoints>)");
    shape = std::make_unique<TraceableShape>(element, "shapes/", &points, "game/", engine::Dir::Temporary);
    shape->pDisplayGroup->x = kX;
    shape->pDisplayGroup->y = kY;
    stage().insert(shape->pDisplayGroup);
    // Joins type and cause into one string, so a "wrong" event with cause 2 is recorded as
    // "wrong2". The listener is added before init() and startTracing() so that nothing they send
    // is missed.
    shape->pDisplayGroup->addEventListener(TraceableShape::kEvent, [this](engine::Event& e) {
      events.push_back(e.fields.str("type") + (e.fields.has("cause") ? std::to_string(e.fields.get<int>("cause")) : ""));
      return false;
    });
    shape->init();
    shape->startTracing();
  }
  // Touches in the shape's frame.
  void down(float x, float y) { touch(1, "began", kX + x, kY + y); }
  void up(float x, float y) { touch(1, "ended", kX + x, kY + y); }
  void move(float x, float y) { touch(1, "moved", kX + x, kY + y); }
  // Moves in steps of at most `step` from (x0, y0) to (x1, y1), the start excluded.
  void moveAlong(float x0, float y0, float x1, float y1, float step = 10) {
    // At least one move is made even when both ends are equal. From -90 to 90 in steps of 10 gives
    // 18 moves, the last exactly on the end.
    const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(x1 - x0, y1 - y0) / step)));
    for (int k = 1; k <= n; ++k) move(x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n);
  }
  int pieces(int path = 1) const { return static_cast<int>(shape->pKidLines[static_cast<size_t>(path - 1)].size()); }
  engine::Color colour(int path = 1) const {
    // The path must have a piece already, as back() on an empty list is undefined. A piece is a
    // line or a circle, which keep their colour in different members.
    const auto& piece = shape->pKidLines[static_cast<size_t>(path - 1)].back();
    if (auto* line = dynamic_cast<engine::Line*>(piece.object.get())) return line->color;
    return dynamic_cast<engine::Circle*>(piece.object.get())->fill;
  }
  std::vector<std::string> take() {
    auto out = events;
    events.clear();
    return out;
  }
  using Events = std::vector<std::string>;

  std::unique_ptr<TraceableShape> shape;
  std::vector<std::string> events;
};

// The green channel alone tells the three states apart: about 0.13 while tracing, 0.004 when
// wrong, 0.54 when finished.
constexpr float kNormalGreen = 33.0f / 255, kWrongGreen = 1.0f / 255, kFinishGreen = 0.54f;

TEST_F(TraceableShapeTest, PathTracedAlongTheBand) {
  make();
  down(-90, 0);
  moveAlong(-90, 0, 90, 0);
  up(90, 0);
  // The touch down activates the second point, reaching it the third, reaching that the fourth,
  // and the fourth ends the path. That makes three activations for four points.
  EXPECT_EQ(take(), (Events{"startpath", "activatenextpoint", "activatenextpoint", "activatenextpoint",
                            "pathcompleted"}));
  EXPECT_FLOAT_EQ(colour().g, kFinishGreen);
  EXPECT_FALSE(shape->tracing());
  ASSERT_NE(shape->activeMarker(), nullptr);
  EXPECT_EQ(shape->pCurrentPath, 2);
  EXPECT_EQ(shape->pCurrentPoint, 1);
  EXPECT_TRUE(shape->activeMarker()->image->isVisible);
  advance(600);
  EXPECT_GT(shape->activeMarker()->image->xScale, 1.05f);  // pulsing
  // A move onto the next path's first point does nothing: it takes a touch down.
  down(0, 15);
  moveAlong(0, 15, -60, 15);
  EXPECT_TRUE(take().empty());
}

TEST_F(TraceableShapeTest, TouchesOffTheActiveMarkerStartNothing) {
  make();
  down(0, 0);
  moveAlong(0, 0, 60, 0);
  up(60, 0);
  down(-90, 0);
  touch(1, "cancelled", kX - 90, kY);  // a cancelled touch changes nothing either
  // Holds the events since make(), so the stroke from (0,0) left no trace of its own, although it
  // passed over the third point.
  EXPECT_EQ(take(), (Events{"startpath", "activatenextpoint"}));
  const int drawn = pieces();
  touch(1, "began", kX + 20, kY);
  // A lift at this place would be wrong, as it is off the band. The cancelled phase is not judged
  // and the trace stays open.
  touch(1, "cancelled", kX + 20, kY + 45);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(pieces(), drawn);
  EXPECT_TRUE(shape->tracing());
}

TEST_F(TraceableShapeTest, WrongTracesRestartFromTheCheckpoint) {
  struct Case {
    const char* name;
    bool lift;
    const char* event;
  };
  for (const Case c : {Case{"moved out", false, "wrong2"}, Case{"lifted out", true, "wrong1"}}) {
    SCOPED_TRACE(c.name);
    make();
    down(-90, 0);
    moveAlong(-90, 0, -70, 0);
    // The second point is at -30 and its marker is 70 wide: -70 is 40 away and misses it, -60 is
    // 30 away and reaches it. This count is therefore what must be left after the restart.
    const int atCheckpoint = pieces();  // the next move reaches the second point
    moveAlong(-70, 0, -20, 0);
    take();
    if (c.lift)
      up(-20, 45);
    else
      move(-20, 45);
    EXPECT_EQ(take(), Events{c.event});
    EXPECT_FLOAT_EQ(colour().g, kWrongGreen);
    EXPECT_FALSE(shape->tracing());
    advance(900);
    // The third point stays active during the wait. Between 900 and 1100 ms the shape steps back
    // to the second, removes what was drawn beyond it and restores the normal colour.
    EXPECT_EQ(shape->pCurrentPoint, 3);
    advance(200);
    EXPECT_EQ(take(), Events{"activatenextpoint"});
    EXPECT_EQ(shape->pCurrentPoint, 2);
    EXPECT_EQ(pieces(), atCheckpoint);
    EXPECT_FLOAT_EQ(colour().g, kNormalGreen);
    up(0, 0);
    shape->destroy();
  }
}

TEST_F(TraceableShapeTest, DirectionTestAfterThirtySamples) {
  // Back along the path: wrong once the heading is checked.
  make();
  down(-90, 0);
  move(-30, -25);  // reaches the second point from above
  take();
  // Steps of 1 give 25 samples down and 35 back to the left, enough to pass the thirtieth while
  // heading away from the third point. All of them lie on the band, so only the direction can be
  // wrong.
  moveAlong(-30, -25, -30, 0, 1);
  moveAlong(-30, 0, -65, 0, 1);
  EXPECT_EQ(take(), Events{"wrong3"});
  shape->destroy();

  // Exactly across the path passes.
  make();
  down(-90, 0);
  move(-30, -25);
  take();
  // Fifty samples straight down, so the check is reached, but the movement has no part against the
  // path's direction.
  moveAlong(-30, -25, -30, 25, 1);
  EXPECT_EQ(take(), Events{}) << shape->pCurrentPoint;
  EXPECT_TRUE(shape->tracing());
}

// The marker that held the listener loses it: after a restart one move
// over the next point reaches that point only.
TEST_F(TraceableShapeTest, RestartLeavesOneListener) {
  make();
  down(-90, 0);
  moveAlong(-90, 0, -20, 0);
  move(-20, 45);
  advance(1100);
  take();
  down(-30, 0);  // the checkpoint again
  moveAlong(-30, 0, 30, 0);
  // One activation from the touch on the checkpoint, one from reaching the third point. A listener
  // left over from before the restart would advance the shape a second time.
  EXPECT_EQ(take(), (Events{"startpath", "activatenextpoint", "activatenextpoint"}));
  EXPECT_EQ(shape->pCurrentPoint, 4);
  EXPECT_EQ(shape->pCurrentPath, 1);
}

TEST_F(TraceableShapeTest, MarkerTouchedDuringTheWait) {
  make();
  down(-90, 0);
  moveAlong(-90, 0, -20, 0);
  move(-20, 45);
  take();
  down(30, 0);  // the third point still pulses
  EXPECT_EQ(take(), (Events{"startpath", "activatenextpoint"}));
  const int drawn = pieces();
  advance(1100);
  // The touch had activated the fourth point, and the restart still runs and steps back one, to
  // the third. The new trace began there, so no piece is lost and tracing goes on.
  EXPECT_EQ(shape->pCurrentPoint, 3);
  EXPECT_EQ(pieces(), drawn);
  EXPECT_FLOAT_EQ(colour().g, kNormalGreen);
  EXPECT_TRUE(shape->tracing());
}

TEST_F(TraceableShapeTest, CompletionInTheWaitCancelsTheRestart) {
  make();
  down(-90, 0);
  moveAlong(-90, 0, 90, 0);
  up(90, 0);
  down(-60, 15);
  move(-60, 45);  // stray
  take();
  // The last point of the last path, touched while the restart is pending. Completing the shape
  // has to cancel that restart, or it would reopen a finished shape.
  down(60, 15);
  EXPECT_EQ(take(), (Events{"startpath", "completed"}));
  advance(1500);
  EXPECT_TRUE(take().empty());
  EXPECT_TRUE(shape->completed());
  EXPECT_EQ(shape->activeMarker(), nullptr);
  // On a completed shape a direct call does nothing as well.
  shape->restartShape();
  EXPECT_TRUE(take().empty());
}

TEST_F(TraceableShapeTest, TwoWrongsInOneWaitGoBackOnePoint) {
  make();
  down(-90, 0);
  moveAlong(-90, 0, -20, 0);
  move(-20, 45);  // wrong with the third point active
  down(30, 0);    // reached in the wait: the fourth is active
  move(30, 45);   // wrong again
  take();
  advance(1100);
  EXPECT_EQ(take(), Events{"activatenextpoint"});
  // Back from the fourth point to the third, not to the second: the two mistakes share one
  // restart, and the further wait shows that no other follows.
  EXPECT_EQ(shape->pCurrentPoint, 3);
  advance(2000);
  EXPECT_TRUE(take().empty());
}

TEST_F(TraceableShapeTest, OnePointShapeIsDoneOnTouchDown) {
  make("dot");
  down(0, 0);
  // The only point is both first and last, so the touch starts and completes the shape without a
  // move, a lift or an activation in between.
  EXPECT_EQ(take(), (Events{"startpath", "completed"}));
}

TEST_F(TraceableShapeTest, DestroyDuringTheWaitRunsNothing) {
  make();
  down(-90, 0);
  moveAlong(-90, 0, -20, 0);
  move(-20, 45);
  take();
  shape->destroy();
  advance(2000);
  EXPECT_TRUE(take().empty());
  // Besides the restart, the pulsing of the active marker must be gone; a transition left running
  // would still refer to the shape's display objects.
  EXPECT_EQ(engine::rt().transitions().count(), 0);
}

}  // namespace
}  // namespace app::testing
