#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/easing.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

using namespace engine;

namespace {

class TransitionsTest : public ::testing::Test {
 protected:
  Runtime runtime{RuntimeOptions{}};
  Ref<Rect> rect = newRect(nullptr, 0, 0, 100, 100);

  Transitions& tr() { return runtime.transitions(); }
  void frames(int n) { runtime.advance(n * kFrameMs); }

  // A tween of x that notes its callbacks in `calls`: s(tart), r(epeat),
  // c(omplete), x (cancel).
  static Tween watched(std::string& calls, float x, double time) {
    Tween t;
    t.set("x", x);
    t.time = time;
    t.onStart = [&calls](DisplayObject*) { calls += 's'; };
    t.onRepeat = [&calls](DisplayObject*) { calls += 'r'; };
    t.onComplete = [&calls](DisplayObject*) { calls += 'c'; };
    t.onCancel = [&calls](DisplayObject*) { calls += 'x'; };
    return t;
  }
};

}  // namespace

TEST_F(TransitionsTest, EndsExactlyOnTheEndValuesWhateverTheCurve) {
  const EasingFn curves[] = {nullptr, easing::inOutSine, easing::outBack, easing::outElastic, easing::outBounce,
                             easing::inExpo};
  for (EasingFn curve : curves) {
    rect->x = rect->y = rect->rotation = 0;
    rect->alpha = rect->xScale = 1;
    rect->setWidth(100);
    Tween t;
    t.set("x", 100).set("y", -50).set("alpha", 0.25f).set("xScale", 2).set("rotation", 33.3f).set("width", 37.1f);
    t.time = 510;  // not a whole number of frames
    t.easing = curve;
    tr().to(rect, t);
    frames(15);
    EXPECT_EQ(tr().count(), 1);
    frames(1);
    EXPECT_EQ(tr().count(), 0);
    EXPECT_EQ(rect->x, 100.0f);
    EXPECT_EQ(rect->y, -50.0f);
    EXPECT_EQ(rect->alpha, 0.25f);
    EXPECT_EQ(rect->xScale, 2.0f);
    EXPECT_EQ(rect->rotation, 33.3f);
    EXPECT_EQ(rect->width(), 37.1f);
  }
}

TEST_F(TransitionsTest, StartsAfterTheDelayFromTheValuesItFindsThen) {
  std::string calls;
  Tween t = watched(calls, 100, 100);
  t.delay = 100;
  tr().to(rect, t);
  frames(2);
  EXPECT_EQ(calls, "");
  rect->x = 40;  // moved during the delay
  frames(1);     // 100 ms
  EXPECT_EQ(calls, "s");
  EXPECT_FLOAT_EQ(rect->x, 40);
  frames(1);
  EXPECT_NEAR(rect->x, 60, 1e-3);  // a third of the way, linear
  frames(1);
  EXPECT_EQ(calls, "s");
  frames(1);
  EXPECT_EQ(calls, "sc");
  EXPECT_EQ(rect->x, 100.0f);
}

TEST_F(TransitionsTest, FromJumpsToTheGivenValuesAndComesBack) {
  rect->x = 50;
  Tween t;
  t.set("x", 0).set("alpha", 0);
  t.time = 100;
  t.delay = 50;
  tr().from(rect, t);
  EXPECT_EQ(rect->x, 0.0f);
  EXPECT_EQ(rect->alpha, 0.0f);
  frames(1);  // still in the delay
  EXPECT_EQ(rect->x, 0.0f);
  frames(4);
  EXPECT_EQ(rect->x, 50.0f);
  EXPECT_EQ(rect->alpha, 1.0f);
  EXPECT_EQ(tr().count(), 0);
}

TEST_F(TransitionsTest, IterationsRepeatAndTransitionBackReturns) {
  struct Case {
    int iterations;
    bool back;
    int sampleFrame;
    float sampleX;
    int runFrames;
    std::string calls;
    float endX;
    bool endless;
  };
  // x 0 -> 90 in 200 ms (6 frames) per iteration.
  const Case cases[] = {
      {1, false, 3, 45, 12, "sc", 90, false},
      {3, false, 7, 15, 24, "srrc", 90, false},  // each iteration starts again from 0
      {2, true, 3, 90, 24, "src", 0, false},     // the far end at half time
      {0, false, 7, 15, 60, "srrrrrrrrrr", 90, true},
      {-1, true, 4, 60, 60, "srrrrrrrrrr", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("iterations " + std::to_string(c.iterations) + (c.back ? " back" : ""));
    rect->x = 0;
    std::string calls;
    Tween t = watched(calls, 90, 200);
    t.iterations = c.iterations;
    t.transitionBack = c.back;
    TransitionHandle h = tr().to(rect, t);
    frames(c.sampleFrame);
    EXPECT_NEAR(rect->x, c.sampleX, 1e-3);
    frames(c.runFrames - c.sampleFrame);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(rect->x, c.endX);
    EXPECT_EQ(tr().isActive(h), c.endless);
    EXPECT_EQ(tr().cancelAll(), c.endless ? 1 : 0);
  }
}

namespace {
enum class By { Handle, Object, Tag, All };
}

TEST_F(TransitionsTest, CancelAndPauseSelectByHandleObjectTagOrAll) {
  struct Case {
    By by;
    std::string hit;  // of tweens A (rect, "a"), B (rect, "b"), C (other, "a")
  };
  const Case cases[] = {{By::Handle, "A"}, {By::Object, "AB"}, {By::Tag, "AC"}, {By::All, "ABC"}};
  Ref<Rect> other = newRect(nullptr, 0, 0, 10, 10);
  for (bool pausing : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(pausing ? "pause " : "cancel ") + c.hit);
      rect->x = rect->y = other->x = 0;
      std::string calls[3];
      Tween a = watched(calls[0], 100, 100), b = watched(calls[1], 0, 100), o = watched(calls[2], 100, 100);
      a.tag = o.tag = "a";
      b.tag = "b";
      b.values = {{"y", 100}};
      TransitionHandle ha = tr().to(rect, a);
      tr().to(rect, b);
      tr().to(other, o);
      auto act = [&](bool cancel, bool pause) {
        switch (c.by) {
          case By::Handle:
            return int(cancel ? tr().cancel(ha) : pause ? tr().pause(ha) : tr().resume(ha));
          case By::Object:
            return cancel ? tr().cancel(rect.get()) : pause ? tr().pause(rect.get()) : tr().resume(rect.get());
          case By::Tag: return cancel ? tr().cancelTag("a") : pause ? tr().pauseTag("a") : tr().resumeTag("a");
          case By::All: return cancel ? tr().cancelAll() : pause ? tr().pauseAll() : tr().resumeAll();
        }
        return -1;
      };
      frames(1);
      const int n = static_cast<int>(c.hit.size());
      const float moved[3] = {rect->x, rect->y, other->x};
      if (!pausing) {
        EXPECT_EQ(act(true, false), n);
        EXPECT_EQ(act(true, false), 0);
      } else {
        EXPECT_EQ(act(false, true), n);
        EXPECT_EQ(act(false, true), 0);
        frames(10);
        const float now[3] = {rect->x, rect->y, other->x};
        for (int i = 0; i < 3; ++i) {
          const bool hit = c.hit.find(char('A' + i)) != std::string::npos;
          EXPECT_EQ(now[i] == moved[i], hit) << char('A' + i);
        }
        EXPECT_EQ(act(false, false), n);
        EXPECT_EQ(act(false, false), 0);
      }
      frames(10);
      for (int i = 0; i < 3; ++i) {
        const bool hit = c.hit.find(char('A' + i)) != std::string::npos;
        EXPECT_EQ(calls[i], !pausing && hit ? "sx" : "sc") << char('A' + i);
      }
      EXPECT_EQ(tr().count(), 0);
    }
  }
}

TEST_F(TransitionsTest, PausedTweenResumesWithoutAJump) {
  Tween t;
  t.set("x", 300);
  t.time = 300;
  TransitionHandle h = tr().to(rect, t);
  frames(3);
  EXPECT_NEAR(rect->x, 100, 1e-3);
  EXPECT_TRUE(tr().pause(h));
  frames(30);
  EXPECT_NEAR(rect->x, 100, 1e-3);
  EXPECT_TRUE(tr().isActive(h));
  EXPECT_TRUE(tr().resume(h));
  frames(1);
  EXPECT_NEAR(rect->x, 133.333, 1e-2);
  frames(5);
  EXPECT_EQ(rect->x, 300.0f);
  EXPECT_FALSE(tr().isActive(h));

  // Paused in its delay: the delay left is kept too.
  std::string calls;
  Tween d = watched(calls, 0, 100);
  d.delay = 100;
  h = tr().to(rect, d);
  frames(1);
  tr().pause(h);
  frames(10);
  tr().resume(h);
  frames(1);
  EXPECT_EQ(calls, "");
  frames(1);
  EXPECT_EQ(calls, "s");
}

TEST_F(TransitionsTest, RemovedTargetEndsSilently) {
  std::string running, waiting;
  Tween t = watched(running, 100, 300);
  t.iterations = 2;
  tr().to(rect, t);
  Ref<Rect> other = newRect(nullptr, 0, 0, 10, 10);
  Tween d = watched(waiting, 100, 100);
  d.delay = 200;
  tr().to(other, d);
  frames(2);
  rect->removeSelf();
  other->removeSelf();
  EXPECT_EQ(tr().count(), 0);
  EXPECT_EQ(tr().cancelAll(), 0);
  frames(30);
  EXPECT_EQ(running, "s");
  EXPECT_EQ(waiting, "");
  EXPECT_FALSE(tr().to(rect, t));  // nothing to animate
  EXPECT_EQ(tr().count(), 0);
}

TEST_F(TransitionsTest, CallbacksMayRemoveCancelOrStartAnything) {
  // onComplete removes the target that a longer tween also animates.
  std::string longer;
  Tween fade;
  fade.set("alpha", 0);
  fade.time = 100;
  fade.onComplete = [](DisplayObject* o) { o->removeSelf(); };
  tr().to(rect, fade);
  tr().to(rect, watched(longer, 500, 500));
  frames(20);
  EXPECT_FALSE(rect.alive());
  EXPECT_EQ(longer, "s");
  EXPECT_EQ(tr().count(), 0);

  // onComplete chains a tween back; onStart of a third removes its target.
  Ref<Rect> box = newRect(nullptr, 0, 0, 10, 10);
  std::string back;
  Tween there;
  there.set("x", 100);
  there.time = 100;
  there.onComplete = [&](DisplayObject*) { tr().to(box, watched(back, 0, 100)); };
  tr().to(box, there);
  frames(3);
  EXPECT_EQ(box->x, 100.0f);
  frames(3);
  EXPECT_EQ(back, "sc");
  EXPECT_EQ(box->x, 0.0f);

  std::string gone;
  Tween vanish = watched(gone, 50, 100);
  vanish.onStart = [&](DisplayObject* o) {
    gone += 's';
    o->removeSelf();
  };
  Ref<Rect> third = newRect(nullptr, 0, 0, 10, 10);
  tr().to(third, vanish);
  frames(10);
  EXPECT_EQ(gone, "s");

  // onComplete cancels everything; onCancel of another does so again and
  // starts a tween, which outlives the sweep it was started in.
  std::string first, second, repeating;
  Tween quick = watched(first, 10, 50);
  quick.onComplete = [&](DisplayObject*) {
    first += 'c';
    EXPECT_EQ(tr().cancelAll(), 2);
  };
  Tween slow = watched(second, 10, 1000);
  slow.onCancel = [&](DisplayObject*) {
    second += 'x';
    tr().cancelAll();
    tr().to(box, watched(second, 20, 100));
  };
  Tween loop = watched(repeating, 10, 40);
  loop.iterations = 0;
  tr().to(box, loop);  // repeats in the frame quick completes in, before it
  tr().to(box, quick);
  tr().to(box, slow);
  frames(2);
  EXPECT_EQ(first, "sc");
  EXPECT_EQ(repeating, "srx");
  frames(5);
  EXPECT_EQ(second, "sxsc");
  EXPECT_EQ(box->x, 20.0f);

  std::string self;
  Tween selfStop = watched(self, 10, 40);
  selfStop.iterations = 3;
  TransitionHandle h;
  selfStop.onRepeat = [&](DisplayObject*) {
    self += 'r';
    EXPECT_TRUE(tr().cancel(h));
  };
  h = tr().to(box, selfStop);
  frames(10);
  EXPECT_EQ(self, "srx");
  EXPECT_EQ(tr().count(), 0);
}

TEST_F(TransitionsTest, UnknownPropertyIsLoggedAndSkipped) {
  std::vector<std::string> lines;
  setLogSink([&](const std::string& l) { lines.push_back(l); });
  rect->name = "box";
  Tween t;
  t.set("bogus", 1).set("x", 10);
  t.time = 100;
  tr().to(rect, t);
  setLogSink(stderrLogSink());
  frames(3);
  EXPECT_EQ(rect->x, 10.0f);
  EXPECT_EQ(lines, std::vector<std::string>{"[Transitions] - Error: no property bogus on box"});
}
