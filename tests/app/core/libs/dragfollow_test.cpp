#include "core/libs/dragfollow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/runtime.h"
#include "support/harness.h"

namespace app {
namespace {

struct Step {
  int id;
  const char* phase;
  float x, y;
};

class DragFollowTest : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    frame = engine::newGroup();
  }
  // A 100 by 100 square centred at (x, y) of the parent.
  engine::Ref<engine::Rect> square(engine::Group* parent, float x, float y) {
    return engine::newRect(parent, x, y, 100, 100);
  }
  DragFollow follow(engine::DisplayObject& o, DragOptions options = {}) {
    DragCallbacks c;
    c.accepts = [this] { return accepting; };
    c.onPress = [this](engine::DisplayObject&) { log.push_back("press"); };
    c.onMove = [this](engine::DisplayObject&) { log.push_back("move"); };
    c.onRelease = [this](engine::DisplayObject&, const DragEnd& end) {
      log.push_back(end.cancelled ? "cancel" : "release");
      ends.push_back(end);
    };
    return makeDraggable(o, *frame, std::move(c), options);
  }
  void play(const std::vector<Step>& steps) {
    for (const Step& s : steps) touch(s.id, s.phase, s.x, s.y);
  }

  engine::Ref<engine::Group> frame;
  bool accepting = true;
  std::vector<std::string> log;
  std::vector<DragEnd> ends;
};

// Sequences on a square centred at (200, 200), pressed 20 right of and 30
// below its centre.
TEST_F(DragFollowTest, TouchSequences) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> log;
    float x, y;  // the square's centre afterwards
    bool focused;
  };
  const std::vector<Case> cases{
      {"drag keeps the offset", {{1, "began", 220, 230}, {1, "moved", 420, 330}, {1, "ended", 520, 130}},
       {"press", "move", "release"}, 500, 100, false},
      {"cancel ends like a release", {{1, "began", 220, 230}, {1, "moved", 320, 230}, {1, "cancelled", 320, 230}},
       {"press", "move", "cancel"}, 300, 200, false},
      {"a second finger is ignored",
       {{1, "began", 220, 230}, {2, "began", 210, 210}, {2, "moved", 600, 600}, {2, "ended", 600, 600},
        {1, "moved", 240, 230}},
       {"press", "move"}, 220, 200, true},
      {"a press beside it does nothing", {{1, "began", 400, 400}, {1, "moved", 500, 500}, {1, "ended", 500, 500}},
       {}, 200, 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sq = square(frame.get(), 200, 200);
    DragFollow drag = follow(*sq);
    log.clear();
    play(c.steps);
    EXPECT_EQ(log, c.log);
    EXPECT_FLOAT_EQ(sq->x, c.x);
    EXPECT_FLOAT_EQ(sq->y, c.y);
    EXPECT_EQ(runtime().input().focus(1) == sq.get(), c.focused);
    EXPECT_EQ(drag.dragging(), c.focused);
    if (c.focused) touch(1, "ended", 0, 0);
    sq->removeSelf();
  }
}

// The object grows when pressed: the anchor, not the other point, stays at
// the finger's offset.
TEST_F(DragFollowTest, AnchorKeepsItsOffsetWhileTheObjectScales) {
  for (DragAnchor anchor : {DragAnchor::Centre, DragAnchor::Origin}) {
    SCOPED_TRACE(anchor == DragAnchor::Centre ? "centre" : "origin");
    // A group at (300, 300) whose picture lies 40 to the right of its origin.
    auto piece = engine::newGroup(frame.get());
    piece->x = piece->y = 300;
    square(piece.get(), 40, 0);
    DragOptions options;
    options.anchor = anchor;
    DragCallbacks c;
    c.onPress = [](engine::DisplayObject& o) { o.xScale = o.yScale = 2; };
    DragFollow drag = makeDraggable(*piece, *frame, std::move(c), options);
    touch(1, "began", 330, 310);  // 30 right of the origin, 10 left of the centre
    touch(1, "moved", 530, 510);
    const engine::Bounds b = piece->contentBounds();
    if (anchor == DragAnchor::Origin) {
      EXPECT_FLOAT_EQ(piece->x, 500);
      EXPECT_FLOAT_EQ(piece->y, 500);
    } else {
      EXPECT_FLOAT_EQ((b.xMin + b.xMax) / 2, 540);
      EXPECT_FLOAT_EQ((b.yMin + b.yMax) / 2, 500);
    }
    touch(1, "ended", 530, 510);
    piece->removeSelf();
  }
}

TEST_F(DragFollowTest, ReleaseReportsFrameCoordinatesInsideANestedMovedGroup) {
  frame->x = 100;
  frame->y = 50;
  frame->xScale = frame->yScale = 0.5f;
  auto inner = engine::newGroup(frame.get());
  inner->x = 200;
  inner->y = 100;
  auto sq = square(inner.get(), 0, 0);  // content centre (200, 100)
  DragFollow drag = follow(*sq);
  play({{1, "began", 200, 100}, {1, "moved", 300, 150}, {1, "ended", 300, 150}});
  ASSERT_EQ(ends.size(), 1u);
  // (300, 150) in content is (400, 200) in the frame.
  EXPECT_FLOAT_EQ(ends[0].centre.x, 400);
  EXPECT_FLOAT_EQ(ends[0].centre.y, 200);
  EXPECT_FLOAT_EQ(ends[0].origin.x, 400);
  EXPECT_FLOAT_EQ(ends[0].finger.y, 200);
  // In its own parent it moved by the way of the finger over the frame scale.
  EXPECT_FLOAT_EQ(sq->x, 200);
  EXPECT_FLOAT_EQ(sq->y, 100);
}

TEST_F(DragFollowTest, RemovingTheObjectMidDragFreesTheFocus) {
  auto sq = square(frame.get(), 200, 200);
  auto below = square(frame.get(), 600, 600);
  below->toBack();
  DragFollow drag = follow(*sq);
  touch(1, "began", 200, 200);
  ASSERT_EQ(runtime().input().focus(1), sq.get());
  sq->removeSelf();
  EXPECT_EQ(runtime().input().focus(1), nullptr);
  EXPECT_FALSE(drag.dragging());
  touch(1, "moved", 600, 600);
  touch(1, "ended", 600, 600);
  EXPECT_EQ(log, std::vector<std::string>{"press"});
  drag.reset();
}

TEST_F(DragFollowTest, HandOverKeepsTheFingerOnTheNewObject) {
  auto source = square(frame.get(), 100, 100);
  engine::Ref<engine::Rect> piece;
  DragFollow pieceDrag;
  // The source makes a piece at its own place and hands it the finger.
  source->addEventListener("touch", [&](engine::Event& e) {
    if (e.phase != "began") return true;
    piece = square(frame.get(), 100, 100);
    pieceDrag = follow(*piece);
    handOver(*piece, e.id, {e.x, e.y});
    return true;
  });
  play({{3, "began", 110, 90}, {3, "moved", 410, 390}});
  ASSERT_TRUE(piece.alive());
  EXPECT_EQ(runtime().input().focus(3), piece.get());
  EXPECT_FLOAT_EQ(piece->x, 400);
  EXPECT_FLOAT_EQ(piece->y, 400);
  EXPECT_FLOAT_EQ(source->x, 100);
  touch(3, "ended", 410, 390);
  EXPECT_EQ(log, (std::vector<std::string>{"press", "move", "release"}));
  EXPECT_EQ(runtime().input().focus(3), nullptr);
}

// A hand-over between two draggable objects ends the first drag quietly.
TEST_F(DragFollowTest, HandOverFromADraggedObjectEndsItsDragWithoutARelease) {
  auto first = square(frame.get(), 100, 100);
  auto second = square(frame.get(), 500, 500);
  DragFollow a = follow(*first), b = follow(*second);
  touch(1, "began", 100, 100);
  handOver(*second, 1, {100, 100});
  EXPECT_FALSE(a.dragging());
  EXPECT_TRUE(b.dragging());
  touch(1, "moved", 200, 100);
  touch(1, "ended", 200, 100);
  EXPECT_FLOAT_EQ(first->x, 100);
  EXPECT_FLOAT_EQ(second->x, 600);
  EXPECT_EQ(log, (std::vector<std::string>{"press", "press", "move", "release"}));
}

TEST_F(DragFollowTest, RefusedPressesAndAResetHandleLeaveTheObjectAlone) {
  auto sq = square(frame.get(), 200, 200);
  DragFollow drag = follow(*sq);
  accepting = false;
  play({{1, "began", 200, 200}, {1, "moved", 300, 300}, {1, "ended", 300, 300}});
  EXPECT_TRUE(log.empty());
  accepting = true;
  touch(1, "began", 200, 200);
  drag.reset();  // mid-drag: the focus goes back
  EXPECT_EQ(runtime().input().focus(1), nullptr);
  play({{1, "moved", 300, 300}, {1, "ended", 300, 300}, {2, "began", 200, 200}, {2, "ended", 200, 200}});
  EXPECT_EQ(log, std::vector<std::string>{"press"});
  EXPECT_FLOAT_EQ(sq->x, 200);
}

}  // namespace
}  // namespace app
