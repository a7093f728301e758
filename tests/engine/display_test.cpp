#include <gtest/gtest.h>

#include "engine/display.h"
#include "engine/input.h"
#include "engine/runtime.h"

using namespace engine;

namespace {

class DisplayTest : public ::testing::Test {
 protected:
  Runtime runtime{RuntimeOptions{}};
  Group& stage() { return runtime.stage(); }
};

void expectBounds(const Bounds& b, float x0, float y0, float x1, float y1) {
  EXPECT_NEAR(b.xMin, x0, 1e-3);
  EXPECT_NEAR(b.yMin, y0, 1e-3);
  EXPECT_NEAR(b.xMax, x1, 1e-3);
  EXPECT_NEAR(b.yMax, y1, 1e-3);
}

}  // namespace

TEST_F(DisplayTest, ContentBoundsFollowAnchorsScalesAndRotation) {
  struct Case {
    float anchorX, anchorY, xScale, yScale, rotation;
    float x0, y0, x1, y1;
  };
  // A 100 x 50 rect at (200, 100).
  const Case cases[] = {
      {0.5f, 0.5f, 1, 1, 0, 150, 75, 250, 125},
      {0, 0, 1, 1, 0, 200, 100, 300, 150},
      {1, 1, 1, 1, 0, 100, 50, 200, 100},
      {0.5f, 0.5f, 2, 1, 0, 100, 75, 300, 125},
      {0, 0, -1, 1, 0, 100, 100, 200, 150},  // mirrored about its anchor
      {0.5f, 0.5f, 1, 1, 90, 175, 50, 225, 150},
      {0, 0, 1, 1, 90, 150, 100, 200, 200},
  };
  for (const Case& c : cases) {
    auto r = newRect(nullptr, 200, 100, 100, 50);
    r->anchorX = c.anchorX;
    r->anchorY = c.anchorY;
    r->xScale = c.xScale;
    r->yScale = c.yScale;
    r->rotation = c.rotation;
    SCOPED_TRACE(testing::Message() << "anchor " << c.anchorX << "," << c.anchorY << " scale " << c.xScale
                                    << " rotation " << c.rotation);
    expectBounds(r->contentBounds(), c.x0, c.y0, c.x1, c.y1);
    r->removeSelf();
  }
}

TEST_F(DisplayTest, NestedGroupsComposeAndConvertBothWays) {
  auto outer = newGroup();
  outer->x = 100;
  outer->y = 50;
  outer->xScale = outer->yScale = 2;
  auto inner = newGroup(outer.get());
  inner->x = 10;
  inner->rotation = 90;
  auto r = newRect(inner.get(), 5, 0, 4, 2);
  Point p = r->localToContent(0, 0);
  EXPECT_NEAR(p.x, 120, 1e-3);
  EXPECT_NEAR(p.y, 60, 1e-3);
  Point back = r->contentToLocal(p.x, p.y);
  EXPECT_NEAR(back.x, 0, 1e-3);
  EXPECT_NEAR(back.y, 0, 1e-3);
  expectBounds(r->contentBounds(), 118, 56, 122, 64);
}

TEST_F(DisplayTest, AnchoredGroupCentresItsContent) {
  auto g = newGroup();
  g->anchorChildren = true;
  g->x = 500;
  g->y = 400;
  newRect(g.get(), 0, 0, 100, 100)->anchorX = 0;  // content spans 0..100 x -50..50
  expectBounds(g->contentBounds(), 450, 350, 550, 450);
  g->anchorX = 0;
  g->anchorY = 0;
  expectBounds(g->contentBounds(), 500, 400, 600, 500);
  // A plain group ignores anchors.
  auto plain = newGroup();
  newRect(plain.get(), 0, 0, 10, 10);
  plain->anchorX = 0;
  expectBounds(plain->contentBounds(), -5, -5, 5, 5);
}

TEST_F(DisplayTest, InsertOrderToFrontToBackAndMoveBetweenGroups) {
  auto a = newGroup(), b = newGroup();
  auto r1 = newRect(a.get(), 0, 0, 1, 1), r2 = newRect(a.get(), 0, 0, 1, 1), r3 = newRect(a.get(), 0, 0, 1, 1);
  EXPECT_EQ(a->indexOf(r1.get()), 0);
  r1->toFront();
  EXPECT_EQ(a->indexOf(r1.get()), 2);
  r3->toBack();
  EXPECT_EQ(a->indexOf(r3.get()), 0);
  b->insert(r2.lock());  // moving keeps the object alive
  EXPECT_TRUE(r2.alive());
  EXPECT_EQ(r2->parent(), b.get());
  EXPECT_EQ(a->numChildren(), 2);
  a->insert(0, r2.lock());
  EXPECT_EQ(a->indexOf(r2.get()), 0);
  a->insert(a.lock());  // into itself: refused
  EXPECT_EQ(a->parent(), &stage());
}

TEST_F(DisplayTest, RefsEmptyWhenRemovedWithTheirGroup) {
  auto g = newGroup();
  auto inner = newGroup(g.get());
  auto r = newRect(inner.get(), 0, 0, 10, 10);
  g->removeSelf();
  EXPECT_FALSE(g.alive());
  EXPECT_FALSE(inner.alive());
  EXPECT_FALSE(r.alive());
  EXPECT_EQ(r.get(), nullptr);
  EXPECT_FALSE(static_cast<bool>(g));
}

TEST_F(DisplayTest, EveryListenerRunsInOrderAndOneHandles) {
  auto r = newRect(nullptr, 0, 0, 10, 10);
  std::vector<int> calls;
  r->addEventListener("custom", [&](Event&) { calls.push_back(1); return false; });
  r->addEventListener("custom", [&](Event&) { calls.push_back(2); return true; });
  r->addEventListener("custom", [&](Event&) { calls.push_back(3); return false; });
  r->addEventListener("other", [&](Event&) { calls.push_back(9); return false; });
  Event e;
  e.name = "custom";
  EXPECT_TRUE(r->dispatchEvent(e));
  // A listener that handles the event does not hide it from the others.
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}

TEST_F(DisplayTest, ListenerMayChangeListenersOrRemoveItsObject) {
  auto g = newGroup();
  auto r = newRect(g.get(), 0, 0, 10, 10);
  int later = 0, added = 0;
  ListenerId self = 0;
  self = r->addEventListener("ping", [&](Event&) {
    r->removeEventListener(self);
    r->addEventListener("ping", [&](Event&) { ++added; return false; });
    return false;
  });
  r->addEventListener("ping", [&](Event&) {
    g->removeSelf();  // tears down the whole group from inside
    return false;
  });
  r->addEventListener("ping", [&](Event&) { ++later; return false; });
  Event e;
  e.name = "ping";
  r->dispatchEvent(e);
  EXPECT_FALSE(r.alive());
  EXPECT_EQ(later, 0);  // a removed object hears nothing more
  EXPECT_EQ(added, 0);
}

class TouchTest : public DisplayTest {
 protected:
  std::vector<std::string> log;
  Ref<Rect> makeTarget(const std::string& name, Group* parent, float x, float y, bool handles) {
    auto r = newRect(parent, x, y, 100, 100);
    r->name = name;
    r->addEventListener("touch", [this, name, handles](Event& e) {
      log.push_back(name + ":" + e.phase);
      return handles;
    });
    return r;
  }
};

TEST_F(TouchTest, TopDownAndChildBeforeAncestor) {
  auto bottom = makeTarget("bottom", nullptr, 100, 100, false);
  auto g = newGroup();
  g->addEventListener("touch", [this](Event& e) { log.push_back("group:" + e.phase); return false; });
  auto top = makeTarget("top", g.get(), 100, 100, false);
  runtime.input().touch(1, "began", 100, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"top:began", "group:began", "bottom:began"}));
}

TEST_F(TouchTest, HandledStopsAndInvisibleNeedsHitTestable) {
  auto bottom = makeTarget("bottom", nullptr, 100, 100, false);
  auto top = makeTarget("top", nullptr, 100, 100, true);
  runtime.input().touch(1, "began", 100, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"top:began"}));
  log.clear();
  top->isVisible = false;
  runtime.input().touch(2, "began", 100, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"bottom:began"}));
  log.clear();
  top->isHitTestable = true;
  runtime.input().touch(3, "began", 100, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"top:began"}));
  log.clear();
  runtime.input().touch(4, "began", 400, 400);  // misses both
  EXPECT_TRUE(log.empty());
}

TEST_F(TouchTest, FocusKeepsATouchAndIsReleasedWhenItsObjectGoes) {
  auto a = makeTarget("a", nullptr, 100, 100, false);
  auto b = makeTarget("b", nullptr, 400, 100, false);
  a->addEventListener("touch", [&](Event& e) {
    if (e.phase == "began") runtime.input().setFocus(a.get(), e.id);
    return true;
  });
  runtime.input().touch(7, "began", 100, 100);
  runtime.input().touch(7, "moved", 400, 100);  // over b, but focused on a
  EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:moved"}));
  log.clear();
  a->removeSelf();
  EXPECT_EQ(runtime.input().focus(7), nullptr);
  runtime.input().touch(7, "moved", 400, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"b:moved"}));
}

TEST_F(TouchTest, SeveralTouchesKeepTheirOwnIdsAndFocus) {
  auto a = makeTarget("a", nullptr, 100, 100, false);
  auto b = makeTarget("b", nullptr, 400, 100, false);
  std::vector<int> ids;
  for (auto* o : {static_cast<DisplayObject*>(a.get()), static_cast<DisplayObject*>(b.get())}) {
    o->addEventListener("touch", [&, o](Event& e) {
      if (e.phase == "began") runtime.input().setFocus(o, e.id);
      ids.push_back(e.id);
      return true;
    });
  }
  runtime.input().touch(1, "began", 100, 100);
  runtime.input().touch(2, "began", 400, 100);
  runtime.input().touch(1, "moved", 400, 100);
  runtime.input().touch(2, "moved", 100, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"a:began", "b:began", "a:moved", "b:moved"}));
  runtime.input().touch(1, "ended", 400, 100);
  EXPECT_EQ(runtime.input().focus(1), nullptr);
  EXPECT_EQ(runtime.input().focus(2), b.get());
}

TEST_F(TouchTest, RemovalDuringDispatchSkipsTheRemoved) {
  auto bottom = makeTarget("bottom", nullptr, 100, 100, false);
  auto top = makeTarget("top", nullptr, 100, 100, false);
  top->addEventListener("touch", [&](Event&) {
    bottom->removeSelf();
    top->removeSelf();
    return false;
  });
  runtime.input().touch(1, "began", 100, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"top:began"}));
}

TEST_F(TouchTest, QuickPressMakesTapsAndDoubleTaps) {
  auto r = newRect(nullptr, 100, 100, 100, 100);
  std::vector<int> taps;
  r->addEventListener("tap", [&](Event& e) { taps.push_back(e.numTaps); return true; });
  auto press = [&](float x) {
    runtime.input().touch(1, "began", x, 100);
    runtime.advance(50);
    runtime.input().touch(1, "ended", x, 100);
  };
  press(100);
  runtime.advance(100);
  press(102);
  runtime.advance(2000);
  press(100);
  EXPECT_EQ(taps, (std::vector<int>{1, 2, 1}));
  // A drag is not a tap.
  runtime.input().touch(2, "began", 60, 100);
  runtime.input().touch(2, "moved", 130, 100);
  runtime.input().touch(2, "ended", 130, 100);
  EXPECT_EQ(taps.size(), 3u);
}

TEST_F(TouchTest, ConcavePolygonAndCircleHitOnlyTheirShape) {
  // An L shape: the notch at the top right is outside.
  auto poly = newPolygon(nullptr, 0, 0, {{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 100}, {0, 100}});
  poly->anchorX = poly->anchorY = 0;
  EXPECT_TRUE(poly->hitTest(25, 75));
  EXPECT_TRUE(poly->hitTest(75, 25));
  EXPECT_FALSE(poly->hitTest(75, 75));
  EXPECT_EQ(poly->triangles().size(), 12u);  // four triangles
  auto c = newCircle(nullptr, 500, 500, 50);
  EXPECT_TRUE(c->hitTest(530, 530));
  EXPECT_FALSE(c->hitTest(545, 545));
}

TEST_F(TouchTest, LineHitsAlongItsStrokeNotItsBox) {
  // An open square outline, 10 wide, scaled 2: the inside stays free.
  auto line = newLine(nullptr, {0, 0}, {100, 0});
  line->append({100, 100});
  line->append({0, 100});
  line->strokeWidth = 10;
  line->x = 200;
  line->y = 100;
  line->xScale = line->yScale = 2;
  struct Case {
    float x, y;
    bool hit;
  };
  const Case cases[] = {
      {300, 100, true},    // on the top side
      {300, 112, true},    // within half the width (5) plus the slop, scaled
      {300, 118, false},   // beyond it
      {300, 200, false},   // the middle of the box
      {400, 200, true},    // on the right side
      {200, 200, false},   // the missing side back to the start
      {200, 300, true},    // the last point
  };
  for (const Case& c : cases) EXPECT_EQ(line->hitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
  // A tap inside it reaches what lies beneath.
  auto under = newRect(nullptr, 300, 200, 100, 100);
  under->toBack();
  int taps = 0;
  under->addEventListener("tap", [&](Event&) { return ++taps, true; });
  runtime.input().tap(300, 200);
  EXPECT_EQ(taps, 1);
}

TEST(ContentArea, ScreenShapes) {
  struct Case {
    int w, h;
    float width, height;
  };
  const Case cases[] = {
      {2048, 1536, 1280, 960},  // 4:3
      {1920, 1080, 1334, 750},  // 16:9
      {2340, 1080, 1625, 750},  // 19.5:9
      {1280, 800, 1280, 800},   // 16:10
      {1700, 1000, 1275, 753},  // r exactly 1.7
      {1080, 1920, 1334, 750},  // portrait window: long side is the width
  };
  for (const Case& c : cases) {
    ContentArea a = ContentArea::forWindow(c.w, c.h);
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    EXPECT_EQ(a.width, c.width);
    EXPECT_EQ(a.height, c.height);
    // Letterboxed: the whole content area fits the window.
    EXPECT_LE(a.width * a.scale, c.w + 0.01f);
    EXPECT_LE(a.height * a.scale, c.h + 0.01f);
  }
}
