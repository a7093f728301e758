// Push button (press, release, cancel, disabled, label) and scroll view
// (drag, momentum, ends, taps through to the content, clipping).
#include "engine/canvas_recorder.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/widgets.h"
#include "support/harness.h"

namespace engine::test {
namespace {

class WidgetsTest : public EngineTest {
 protected:
  std::string writeImage(const std::string& name, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> px;
    for (int i = 0; i < 20 * 10; ++i) px.insert(px.end(), {r, g, b, 255});
    const std::string path = tempDir() + "/" + name;
    EXPECT_TRUE(savePng(path, 20, 10, px.data()));
    return path;
  }
  // A 100 x 50 button at (200, 200) that records what it is told.
  Ref<PushButton> button(Group* parent = nullptr, bool images = true) {
    ButtonOptions o;
    o.id = "ok";
    o.width = 100;
    o.height = 50;
    if (images) {
      o.defaultFile = writeImage("normal.png", 0, 0, 255);
      o.overFile = writeImage("over.png", 255, 0, 0);
    }
    o.label = "OK";
    o.labelColor = {1, 1, 1, 1};
    o.labelOverColor = {1, 1, 0, 1};
    o.onPress = [this](Event&) { ++presses; };
    o.onRelease = [this](Event&) { ++releases; };
    o.onEvent = [this](Event& e) { phases += e.phase + " "; };
    return newPushButton(parent, o, 200, 200);
  }
  int presses = 0, releases = 0;
  std::string phases;
};

const Image* shown(const PushButton& b) {
  for (const auto& c : b.children())
    if (auto* img = dynamic_cast<const Image*>(c.get()); img && img->isVisible) return img;
  return nullptr;
}

TEST_F(WidgetsTest, ButtonPressesFollowTheFingerAndReleaseOnlyOnIt) {
  auto b = button();
  ASSERT_TRUE(b);
  const Image* normal = shown(*b);
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(b->width(), 100);

  touch(1, "began", 180, 190);
  EXPECT_TRUE(b->isPressed());
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(runtime().input().focus(1), b.get());
  EXPECT_NE(shown(*b), normal);  // the pressed image
  touch(1, "moved", 400, 200);   // off the button
  EXPECT_FALSE(b->isPressed());
  EXPECT_EQ(shown(*b), normal);
  touch(1, "moved", 240, 215);  // back on it
  EXPECT_TRUE(b->isPressed());
  touch(1, "ended", 240, 215);
  EXPECT_EQ(releases, 1);
  EXPECT_FALSE(b->isPressed());
  EXPECT_EQ(runtime().input().focus(1), nullptr);
  EXPECT_EQ(phases, "began moved moved ended ");

  // Let go elsewhere, or taken away: no release.
  phases.clear();
  touch(1, "began", 200, 200);
  touch(1, "moved", 200, 400);
  touch(1, "ended", 200, 400);
  touch(2, "began", 200, 200);
  touch(2, "cancelled", 200, 200);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(presses, 3);
  EXPECT_EQ(phases, "began moved cancelled began cancelled ");
  EXPECT_FALSE(b->isPressed());
}

TEST_F(WidgetsTest, ADisabledButtonLetsTouchesThrough) {
  int below = 0;
  auto under = newRect(nullptr, 200, 200, 300, 300);
  under->addEventListener("touch", [&](Event&) {
    ++below;
    return true;
  });
  auto b = button();
  b->setEnabled(false);
  EXPECT_FALSE(b->isEnabled());
  tap(200, 200);
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(below, 2);

  b->setEnabled(true);
  touch(1, "began", 200, 200);
  EXPECT_EQ(presses, 1);
  b->setEnabled(false);  // while held: let go quietly
  EXPECT_FALSE(b->isPressed());
  EXPECT_EQ(runtime().input().focus(1), nullptr);
  touch(1, "ended", 200, 200);
  EXPECT_EQ(releases, 0);
  EXPECT_EQ(phases, "began ");
}

TEST_F(WidgetsTest, ButtonLabelAreaAndTaps) {
  auto parent = newGroup();
  int taps = 0;
  parent->addEventListener("tap", [&](Event&) {
    ++taps;
    return true;
  });
  auto b = button(parent.get(), false);  // label only
  const Text* label = nullptr;
  for (const auto& c : b->children())
    if (auto* t = dynamic_cast<const Text*>(c.get())) label = t;
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "OK");
  b->setLabel("Go on");
  EXPECT_EQ(b->label(), "Go on");
  EXPECT_EQ(label->text(), "Go on");
  EXPECT_EQ(label->color, (Color{1, 1, 1, 1}));

  touch(1, "began", 155, 180);  // a corner, far from the label's letters
  EXPECT_TRUE(b->isPressed());
  EXPECT_EQ(label->color, (Color{1, 1, 0, 1}));
  touch(1, "ended", 155, 180);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(taps, 1);  // the tap goes on to the ancestors
  tap(260, 200);       // outside
  EXPECT_EQ(taps, 1);
}

TEST_F(WidgetsTest, AButtonRemovedByItsReleaseHearsNothingMore) {
  ButtonOptions o;
  o.width = o.height = 40;
  Ref<PushButton> b;
  int events = 0;
  o.onRelease = [&](Event&) { b->removeSelf(); };
  o.onEvent = [&](Event&) { ++events; };
  b = newPushButton(nullptr, o, 100, 100);
  tap(100, 100);
  EXPECT_FALSE(b);
  EXPECT_EQ(events, 1);  // the began only
}

class ScrollViewTest : public WidgetsTest {
 protected:
  // A 200 x 300 view with its top-left corner at (100, 100) holding ten rows
  // of 60 (content 600 high).
  void SetUp() override {
    WidgetsTest::SetUp();
    ScrollViewOptions o;
    o.width = 200;
    o.height = 300;
    o.background = Color{0.2f, 0.2f, 0.2f, 1};
    view = newScrollView(nullptr, o, 100, 100);
    view->anchorX = view->anchorY = 0;
    for (int i = 0; i < 10; ++i) {
      auto row = newRect(&view->content(), 100, 30 + 60 * i, 200, 60);
      row->name = "row" + std::to_string(i);
      rows.push_back(row);
    }
  }
  float contentY() { return view->getContentPosition().y; }
  // Drags from y0 to y1 in `steps` moves, one engine frame apart.
  void drag(float y0, float y1, int steps, bool release = true) {
    touch(1, "began", 200, y0);
    for (int i = 1; i <= steps; ++i) {
      advance(kFrameMs);
      touch(1, "moved", 200, y0 + (y1 - y0) * i / steps);
    }
    if (release) touch(1, "ended", 200, y1);
  }
  Ref<ScrollView> view;
  std::vector<Ref<Rect>> rows;
};

TEST_F(ScrollViewTest, LimitsAndScrollToPosition) {
  EXPECT_EQ(view->topLimit(), 0);
  EXPECT_EQ(view->bottomLimit(), -300);
  view->scrollToPosition(-1000);
  EXPECT_EQ(contentY(), -300);
  view->scrollToPosition(50);
  EXPECT_EQ(contentY(), 0);

  bool done = false;
  view->scrollToPosition(-200, 300, [&] { done = true; });
  advance(150);
  EXPECT_LT(contentY(), -100);  // eased out: past half way at half time
  EXPECT_GT(contentY(), -200);
  advance(200);
  EXPECT_TRUE(done);
  EXPECT_EQ(contentY(), -200);

  // Paddings: room above the content at the top and below it at the bottom.
  ScrollViewOptions o;
  o.width = 100;
  o.height = 100;
  o.topPadding = 15;
  o.bottomPadding = 50;
  auto padded = newScrollView(nullptr, o);
  newRect(&padded->content(), 50, 100, 100, 200);  // 0..200
  EXPECT_EQ(padded->getContentPosition().y, 15);
  EXPECT_EQ(padded->bottomLimit(), 100 - 50 - 200);
  // Content shorter than the view does not scroll.
  auto small = newScrollView(nullptr, o);
  newRect(&small->content(), 50, 10, 100, 20);
  EXPECT_EQ(small->bottomLimit(), 15);
}

TEST_F(ScrollViewTest, DraggingPastTheSlopScrollsWithTheFinger) {
  touch(1, "began", 200, 350);
  touch(1, "moved", 200, 340);  // within the slop
  EXPECT_EQ(contentY(), 0);
  EXPECT_FALSE(view->isDragging());
  touch(1, "moved", 200, 320);
  EXPECT_TRUE(view->isDragging());
  EXPECT_EQ(runtime().input().focus(1), view.get());
  touch(1, "moved", 200, 220);
  EXPECT_EQ(contentY(), -100);
  touch(1, "moved", 200, 700);  // focus holds outside the view
  EXPECT_EQ(contentY(), 0 + (700 - 320) * 0.5f);  // past the top: half as far
  touch(1, "moved", 200, 320);
  EXPECT_EQ(contentY(), 0);
  touch(1, "ended", 200, 320);
  EXPECT_FALSE(view->isDragging());
  EXPECT_EQ(runtime().input().focus(1), nullptr);
}

TEST_F(ScrollViewTest, AFlingCarriesOnAndEndsWithinTheRange) {
  drag(350, 250, 4);  // 100 units in 4 frames: 0.75 units a ms
  const float released = contentY();
  EXPECT_FLOAT_EQ(released, -75);  // the drag counts from where it crossed the slop
  advance(kFrameMs);
  const float next = contentY();
  EXPECT_LT(next, released - 10);
  advance(300);
  EXPECT_LT(contentY(), next);
  advance(3000);
  EXPECT_FALSE(view->isMoving());
  const float rest = contentY();
  EXPECT_LT(rest, -150);
  EXPECT_GE(rest, -300);

  // A hard fling towards the end overshoots and springs back to it.
  drag(380, 120, 2);
  advance(kFrameMs * 3);
  EXPECT_LT(contentY(), -300);
  advance(3000);
  EXPECT_EQ(contentY(), -300);
  EXPECT_FALSE(view->isMoving());

  // A finger that rests before letting go leaves the content still.
  view->scrollToPosition(-100);
  drag(200, 260, 3, false);
  advance(300);
  touch(1, "ended", 200, 260);
  const float held = contentY();
  advance(1000);
  EXPECT_EQ(contentY(), held);
}

TEST_F(ScrollViewTest, PulledPastTheTopItSpringsBack) {
  drag(150, 350, 4, false);
  EXPECT_GT(contentY(), 50);
  advance(500);
  touch(1, "ended", 200, 350);
  advance(kFrameMs * 3);
  EXPECT_GT(contentY(), 0);
  advance(2000);
  EXPECT_EQ(contentY(), 0);
}

TEST_F(ScrollViewTest, TapsReachTheContentButDragsDoNot) {
  int tapped = 0;
  std::string rowTouches;
  rows[2]->addEventListener("tap", [&](Event&) {
    ++tapped;
    return true;
  });
  rows[2]->addEventListener("touch", [&](Event& e) {
    rowTouches += e.phase + " ";
    return false;  // watches without consuming
  });
  tap(200, 100 + 150);  // row 2 spans 120..180 of the content
  EXPECT_EQ(tapped, 1);
  EXPECT_EQ(rowTouches, "began ");

  rowTouches.clear();
  drag(250, 200, 3);
  EXPECT_EQ(tapped, 1);
  EXPECT_EQ(rowTouches, "began cancelled ");

  // Scrolled: the tap lands on what is now under the finger.
  view->scrollToPosition(-60);
  tap(200, 250);  // row 3 now
  EXPECT_EQ(tapped, 1);
  tap(200, 190);
  EXPECT_EQ(tapped, 2);
}

TEST_F(ScrollViewTest, AButtonInTheContentHandsAVerticalDragToTheView) {
  auto b = button(&view->content());
  b->x = 100;
  b->y = 60;  // at (200, 160) on screen
  touch(1, "began", 200, 160);
  EXPECT_TRUE(b->isPressed());
  touch(1, "moved", 202, 150);
  EXPECT_TRUE(b->isPressed());
  touch(1, "moved", 202, 140);
  EXPECT_FALSE(b->isPressed());
  EXPECT_TRUE(view->isDragging());
  EXPECT_EQ(runtime().input().focus(1), view.get());
  touch(1, "moved", 202, 100);
  EXPECT_EQ(contentY(), -40);
  touch(1, "ended", 202, 100);
  EXPECT_EQ(releases, 0);
  EXPECT_EQ(phases, "began moved cancelled ");
}

TEST_F(ScrollViewTest, ContentIsDrawnClippedToTheView) {
  newRect(nullptr, 600, 600, 10, 10);  // outside the view
  CanvasRecorder canvas;
  runtime().draw(canvas);
  ASSERT_GE(canvas.calls.size(), 12u);  // background, ten rows, the outside rect
  for (size_t i = 0; i + 1 < canvas.calls.size(); ++i) {
    EXPECT_EQ(canvas.calls[i].clipDepth, 1);
    EXPECT_FLOAT_EQ(canvas.calls[i].clip.xMin, 100);
    EXPECT_FLOAT_EQ(canvas.calls[i].clip.yMin, 100);
    EXPECT_FLOAT_EQ(canvas.calls[i].clip.xMax, 300);
    EXPECT_FLOAT_EQ(canvas.calls[i].clip.yMax, 400);
  }
  EXPECT_EQ(canvas.calls.back().clipDepth, 0);
  EXPECT_TRUE(canvas.clips.empty());
}

TEST_F(ScrollViewTest, LockedOrRemovedItStaysStill) {
  view->setIsLocked(true);
  drag(350, 250, 4);
  EXPECT_EQ(contentY(), 0);
  view->setIsLocked(false);

  drag(350, 250, 2);
  std::shared_ptr<ScrollView> held = view.lock();
  view->removeSelf();
  EXPECT_FALSE(runtime().hasEventListener("enterFrame"));
  const float y = held->getContentPosition().y;
  advance(1000);
  EXPECT_EQ(held->getContentPosition().y, y);
}

}  // namespace
}  // namespace engine::test
