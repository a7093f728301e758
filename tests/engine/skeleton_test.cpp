/*
 * Checks skeleton reading, posing, mixing, events and drawing against numbers worked out by hand
 * from one small atlas and one small skeleton. The fixture parses both texts afresh before each
 * test and catches the log, so a test can also look for the message of a refused input. Low-level
 * tests pair a Skeleton with an AnimationState and step them by hand: update moves time, apply
 * writes the bones and slots, updateWorldTransform places them. View tests let the Runtime clock
 * do that stepping through runtime.advance. Drawing ends in a canvas that keeps its batches
 * instead of showing them.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/skeleton.h"

using namespace engine;

namespace {

// One 256 x 256 page; the regions are plain boxes.
const char* kAtlas = R"(
test.png
size: 256, 256
format: RGBA8888
filter: Linear, Linear
repeat: none
body
  rotate: false
  xy: 0, 0
  size: 40, 60
  orig: 40, 60
  offset: 0, 0
  index: -1
arm
  xy: 50, 0
  size: 30, 10
smile
  xy: 100, 0
  size: 20, 10
frown
  xy: 130, 0
  size: 20, 10
tail
  xy: 0, 100
  size: 64, 16
)";

// Bones: root, body (0, 10), arm (20, 30 on body), tail (-20, 0).
// Setup pose: body box x -20..20, y 0..60; face x -10..10, y 45..55;
// arm x 20..50, y 35..45; tail mesh x -52..-20, y -8..8.
const char* kSkeleton = R"json({
  "skeleton": {"spine": "3.8.99", "width": 102, "height": 68},
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "y": 10},
    {"name": "arm", "parent": "body", "x": 20, "y": 30, "length": 30},
    {"name": "tail", "parent": "root", "x": -20}
  ],
  "slots": [
    {"name": "body", "bone": "body", "attachment": "body"},
    {"name": "face", "bone": "body", "attachment": "smile"},
    {"name": "arm", "bone": "arm", "attachment": "arm", "color": "ff8080ff", "blend": "additive"},
    {"name": "tail", "bone": "tail", "attachment": "tail"}
  ],
  "skins": [
    {"name": "default", "attachments": {
      "body": {"body": {"y": 20, "width": 40, "height": 60}},
      "face": {"smile": {"y": 40, "width": 20, "height": 10}, "frown": {"y": 40, "width": 20, "height": 10}},
      "arm": {"arm": {"x": 15, "width": 30, "height": 10}},
      "tail": {"tail": {"type": "mesh", "uvs": [0, 0, 1, 0, 1, 1, 0, 1], "triangles": [0, 1, 2, 2, 3, 0],
        "vertices": [1, 3, -32, 8, 1,  2, 3, 0, 8, 0.5, 0, -20, 8, 0.5,  1, 0, -20, -8, 1,  1, 3, -32, -8, 1],
        "hull": 4, "width": 64, "height": 16}}
    }},
    {"name": "fancy", "attachments": {
      "face": {"smile": {"path": "frown", "y": 40, "width": 20, "height": 10}}
    }}
  ],
  "events": {"step": {"int": 1, "float": 0.5, "string": "a"}, "playFX": {"string": "yeey"}},
  "animations": {
    "curves": {"bones": {"arm": {"rotate": [
      {"angle": 0}, {"time": 1, "angle": 90, "curve": "stepped"},
      {"time": 2, "angle": 180, "curve": 0.25, "c2": 0.1, "c3": 0.25, "c4": 1}, {"time": 3, "angle": 90}]}}},
    "turn": {"bones": {"arm": {"rotate": [{"angle": 170}, {"time": 1, "angle": -170}]}}},
    "grow": {"bones": {"arm": {"scale": [{"x": 1, "y": 1}, {"time": 1, "x": 3, "y": 0.5, "curve": [0.5, 0, 0.5, 1]}, {"time": 2, "x": 1, "y": 1}]}}},
    "raise": {
      "bones": {"arm": {"translate": [{"y": 100}], "rotate": [{"angle": 40}]}},
      "slots": {"arm": {"color": [{"color": "00ff00ff"}]}}
    },
    "lower": {"bones": {"arm": {"translate": [{"y": -100}]}, "body": {"scale": [{"x": 2, "y": 2}]}}},
    "ok": {
      "bones": {"body": {"translate": [{"y": 0}, {"time": 0.5, "y": 20}, {"time": 1, "y": 0}]}},
      "events": [{"time": 0.5, "name": "step"}, {"time": 0.75, "name": "playFX"}]
    },
    "idle": {"bones": {"body": {"rotate": [{"angle": 0}, {"time": 1, "angle": 10}, {"time": 2, "angle": 0}]}}},
    "wrong": {
      "slots": {"face": {"attachment": [{"name": "frown"}]}, "body": {"color": [{"color": "ff0000ff"}]}},
      "bones": {"body": {"translate": [{"time": 0.5, "x": 5}]}}
    },
    "ticks": {
      "bones": {"root": {"rotate": [{"time": 1, "angle": 0}]}},
      "events": [{"name": "step"}, {"time": 0.25, "name": "step", "int": 7, "string": "b"}]
    },
    "reorder": {"drawOrder": [{"offsets": [{"slot": "body", "offset": 2}]}]}
  }
})json";

// Stands in for the image loader: it gives the size of the page and no pixels. 256 x 256 matches
// the size line of kAtlas, and texture coordinates such as 60 / 256 in the drawing test depend on
// it.
std::shared_ptr<const ImageSource> fakePage(const std::string& name) {
  auto s = std::make_shared<ImageSource>();
  s->path = name;
  s->width = 256;
  s->height = 256;
  return s;
}

// The last argument is the name that later messages carry, as in "test.json: no animation nope",
// so changing it breaks the log checks.
std::shared_ptr<SkeletonData> testData() {
  return readSkeletonJson(kSkeleton, Atlas::parse(kAtlas, "test.atlas", fakePage), "test.json");
}

// Keeps every triangle batch it is given.
class RecordingCanvas : public Canvas {
 public:
  // One drawTriangles call, which is one batch. The vertices and indices are copies, so they can
  // be examined after the draw has returned and its arrays are gone.
  struct Call {
    Texture* texture;
    BlendMode blend;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
  };
  // Gives the same FakeTexture for the same image source each time. Tests rely on that to tell by
  // pointer whether two batches use one page.
  Texture* texture(const ImageSource& s) override {
    auto& t = textures_[&s];
    // The map lookup above inserts an empty pointer for a source it has not met, so a null here
    // means a first request.
    if (!t) t = std::make_unique<FakeTexture>(s.width, s.height);
    return t.get();
  }
  // Text has no part in these tests, so a layout gets no texture.
  Texture* texture(const TextLayout&) override { return nullptr; }
  void drawTriangles(Texture* tex, const Vertex* v, int n, const int* idx, int ni, BlendMode blend) override {
    calls.push_back({tex, blend, std::vector<Vertex>(v, v + n), std::vector<int>(idx, idx + ni)});
  }
  // Three indices make one triangle, so the 12 indices of two boxes count as 4.
  int triangles() const {
    int n = 0;
    for (const Call& c : calls) n += static_cast<int>(c.indices.size()) / 3;
    return n;
  }
  std::vector<Call> calls;

 private:
  // Carries a size and nothing else. The canvas owns these objects, so the pointers in the
  // recorded calls are good for as long as the canvas lives.
  struct FakeTexture : Texture {
    FakeTexture(int w, int h) : w(w), h(h) {}
    int width() const override { return w; }
    int height() const override { return h; }
    int w, h;
  };
  // Keyed by address: an entry stands for its source while that source is alive, so the skeleton
  // data should outlive the canvas.
  std::map<const ImageSource*, std::unique_ptr<FakeTexture>> textures_;
};

// Turns an event into a short line such as "start raise", "event ok step" or "complete ticks 2",
// so that a whole history can be compared as one list.
std::string describe(const AnimationEvent& e) {
  // Indexed by the numeric value of AnimationEventType, so the words must stay in the order of
  // that enum.
  static const char* names[] = {"start", "interrupt", "end", "complete", "event"};
  std::string s = std::string(names[static_cast<int>(e.type)]) + " " + e.entry->animation->name;
  // The keyed event is read for this type alone; the other types are described without touching
  // e.event.
  if (e.type == AnimationEventType::Event) s += " " + e.event->data->name;
  if (e.type == AnimationEventType::Complete) s += " " + std::to_string(e.loopCount);
  return s;
}

// Shared ground of all the tests here: a runtime, a captured log and freshly parsed data. Each
// test gets its own fixture object, so a pose or log line cannot carry over.
class SkeletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the data is parsed, so that messages from the parsing are caught too.
    setLogSink([this](const std::string& line) { logs.push_back(line); });
    data = testData();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use data without
    // checking it.
    ASSERT_TRUE(data);
  }
  // The sink installed by SetUp holds a pointer to this fixture and has to be replaced before the
  // fixture goes away.
  void TearDown() override { setLogSink(stderrLogSink()); }

  // Searches the lines gathered since the test began or since it last cleared logs. A part of a
  // line is enough, so the checks can leave out prefixes.
  bool logged(const std::string& part) const {
    for (const auto& l : logs)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // Plays `anim` on a fresh skeleton for `time` seconds in one step.
  static void poseAt(Skeleton& sk, AnimationState& st, const char* anim, float time, bool loop = false) {
    // The order matters: update sets the track time, apply turns it into local bone and slot
    // values, and the last call derives the world positions from those.
    st.setAnimation(0, anim, loop);
    st.update(time);
    st.apply(sk);
    sk.updateWorldTransform();
  }

  // Declared first and therefore destroyed last, after logs. TearDown has put the default sink
  // back by then, so a line logged during its destruction does not reach a dead vector.
  Runtime runtime{RuntimeOptions{}};
  std::vector<std::string> logs;
  std::shared_ptr<SkeletonData> data;
};

}  // namespace

// Samples each curve kind between its keys, on a key and past the last one. The keys of "curves"
// are 0 at 0 s, 90 at 1 s, 180 at 2 s and 90 at 3 s, and the curve written on a key shapes the
// stretch that follows it.
TEST_F(SkeletonTest, TimelinesSampleEveryCurveKind) {
  struct Case {
    const char* anim;
    float time;
    float rotation, scaleX;
  };
  // The progress halfway between the keys at 2 s and 3 s. With about 0.8024 the arm should stand
  // at 180 - 90 * 0.8024, roughly 107.8 degrees.
  const float ease = bezierEase(0.25f, 0.1f, 0.25f, 1, 0.5f);
  const Case cases[] = {
      {"curves", 0, 0, 1},
      {"curves", 0.5f, 45, 1},                 // linear
      {"curves", 1.5f, 90, 1},                 // stepped: holds the key
      {"curves", 1.999f, 90, 1},
      {"curves", 2.5f, 180 - 90 * ease, 1},    // bezier
      {"curves", 3, 90, 1},
      {"curves", 10, 90, 1},                   // past the last key: held
      {"turn", 0.5f, 180, 1},                  // 170 -> -170 the short way
      {"grow", 0.5f, 0, 2},                    // linear scale
      {"grow", 1.5f, 0, 3 - 2 * bezierEase(0.5f, 0, 0.5f, 1, 0.5f)},  // 3.7 list curve
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.anim << " at " << c.time);
    // A new skeleton and state for each row keep the pose of the last row out of this one.
    Skeleton sk(data);
    AnimationState st(std::make_shared<AnimationStateData>(data));
    poseAt(sk, st, c.anim, c.time);
    Bone* arm = sk.findBone("arm");
    // Compares directions and not raw numbers: -180 + 720 = 540 and 180 + 720 = 900 both leave
    // 180. This is what lets "turn" arrive at the half turn from either side.
    EXPECT_NEAR(std::fmod(arm->rotation + 720, 360), std::fmod(c.rotation + 720, 360), 1e-3);
    EXPECT_NEAR(arm->scaleX, c.scaleX, 1e-4);
  }
  // The easing itself: the CSS "ease" curve, and control points on the diagonal.
  EXPECT_NEAR(ease, 0.8024f, 1e-3);
  // Control points on the diagonal make the easing a straight line, so the result equals the
  // input.
  EXPECT_NEAR(bezierEase(1 / 3.f, 1 / 3.f, 2 / 3.f, 2 / 3.f, 0.3f), 0.3f, 1e-4);
  // This curve is symmetric about its middle, so 0.5 must map to 0.5. It is also about ten times
  // as steep as the diagonal there, so a small error in solving for the time would show clearly.
  EXPECT_NEAR(bezierEase(0.9f, 0, 0.1f, 1, 0.5f), 0.5f, 1e-4);
}

// Mixes two animations that share one property and each key others alone. "raise" sets arm y, arm
// rotation and arm colour; "lower" sets arm y and body scale.
TEST_F(SkeletonTest, CrossfadeWeightsPropertiesByWhoKeysThem) {
  Skeleton sk(data);
  AnimationState st(std::make_shared<AnimationStateData>(data));
  std::vector<std::string> events;
  st.setListener([&](const AnimationEvent& e) { events.push_back(describe(e)); });
  poseAt(sk, st, "raise", 0);
  Bone* arm = sk.findBone("arm");
  Bone* body = sk.findBone("body");
  Slot* armSlot = sk.findSlot("arm");
  // Translate keys add to the setup pose: the arm sits at y 30 on the body, and 30 + 100 = 130.
  ASSERT_NEAR(arm->y, 130, 1e-4);
  ASSERT_NEAR(arm->rotation, 40, 1e-4);

  TrackEntry* lower = st.setAnimation(0, "lower", false);
  // Set on the entry before the next update, so the whole fade uses it. Steps of 0.125 s out of
  // 0.5 s then raise the mix by a quarter each.
  lower->mixDuration = 0.5f;
  // Keyed by both: from raise to lower. Only by raise: back to the setup
  // pose. Only by lower: in from the setup pose.
  for (float m : {0.25f, 0.5f, 0.75f, 1.f}) {
    SCOPED_TRACE(testing::Message() << "mix " << m);
    st.update(0.125f);
    st.apply(sk);
    // The target is 30 - 100 = -70. At a mix of 0.25 the arm stands at 130 - 200 * 0.25 = 80.
    EXPECT_NEAR(arm->y, 130 + (-70 - 130) * m, 1e-3);
    EXPECT_NEAR(arm->rotation, 40 * (1 - m), 1e-3);
    // Scale keys multiply a setup scale of 1, so the body grows from 1 towards 2; halfway it is at
    // 1.5.
    EXPECT_NEAR(body->scaleX, 1 + m, 1e-4);
    // "raise" holds green at 1 and the setup colour ff8080ff has 128 / 255, so green fades down to
    // the setup value as the mix grows.
    EXPECT_NEAR(armSlot->color.g, 1 + (128 / 255.f - 1) * m, 1e-4);
  }
  // Both hold a single key: a pass of no length completes at once.
  EXPECT_EQ(events, (std::vector<std::string>{"start raise", "complete raise 1", "interrupt raise", "start lower",
                                              "complete lower 1"}));
  // The step that brought the mix to 1 still kept "raise" as the entry mixed from. It takes one
  // more update to let it go and report its end.
  st.update(0.125f);
  st.apply(sk);
  EXPECT_EQ(events.back(), "end raise");
  EXPECT_EQ(st.current(0)->mixingFrom, nullptr);
  EXPECT_NEAR(arm->y, -70, 1e-4);
  EXPECT_NEAR(arm->rotation, 0, 1e-4);
}

// Without a mix time the new pose replaces the old one in a single step, yet the old entry still
// goes through interrupt and end.
TEST_F(SkeletonTest, ReplacingWithoutMixSnapsAndEndsTheOldEntry) {
  Skeleton sk(data);
  AnimationState st(std::make_shared<AnimationStateData>(data));
  std::vector<std::string> events;
  st.setListener([&](const AnimationEvent& e) { events.push_back(describe(e)); });
  poseAt(sk, st, "raise", 0.1f);
  st.setAnimation(0, "lower", false);  // no declared mix
  st.update(0.1f);
  st.apply(sk);
  EXPECT_NEAR(sk.findBone("arm")->y, -70, 1e-4);
  // "lower" has no rotation key, so the 40 degrees left by "raise" must go back to the setup value
  // and not linger.
  EXPECT_NEAR(sk.findBone("arm")->rotation, 0, 1e-4);
  // The end of the old entry is reported by an update after the one that made the switch.
  st.update(0.1f);
  st.apply(sk);
  EXPECT_EQ(events.back(), "end raise");

  // An entry replaced before it was ever shown ends at once.
  events.clear();
  st.setAnimation(0, "ok", false);
  // No update ran between the two calls, so "ok" has left no pose to fade from. The new entry
  // therefore mixes from "lower", the last one that was applied.
  st.setAnimation(0, "idle", true);
  EXPECT_EQ(events, (std::vector<std::string>{"interrupt lower", "start ok", "interrupt ok", "end ok", "start idle"}));
  EXPECT_EQ(st.current(0)->mixingFrom->animation->name, "lower");
}

// Runs a view on the runtime clock with a queued follow-up. "ok" lasts 1 s, with keyed events at
// 0.5 s and 0.75 s.
TEST_F(SkeletonTest, QueuedEntryFollowsWithTheDeclaredMixAndEventsInOrder) {
  auto view = newSkeletonView(nullptr, data);
  std::vector<std::string> events;
  std::vector<double> times;
  view->state().setListener([&](const AnimationEvent& e) {
    events.push_back(describe(e));
    // Stamps each event with the clock, at the same index as its text in events.
    times.push_back(runtime.now());
  });
  view->stateData().setMix("ok", "idle", 0.1f);
  view->state().setAnimation(0, "ok", false)->mixDuration = 0.1f;
  // A delay of 0 asks for the follow-up to be placed by the length of the entry before it: 1 s
  // less the 0.1 s mix gives 0.9 s.
  TrackEntry* idle = view->state().addAnimation(0, "idle", true, 0);
  ASSERT_TRUE(idle);
  EXPECT_NEAR(idle->delay, 0.9f, 1e-6);  // the end of "ok" less the declared mix
  idle->mixDuration = 0.1f;
  // "ok" keeps running while it fades out, so it is interrupted at about 0.9 s and still completes
  // at 1 s. That is why its complete comes after the start of "idle".
  runtime.advance(1500);
  EXPECT_EQ(events, (std::vector<std::string>{"start ok", "event ok step", "event ok playFX", "interrupt ok",
                                              "start idle", "complete ok 1", "end ok"}));
  // The first frame advances nothing: "ok" runs from the second frame on.
  EXPECT_NEAR(times[4], 900 + kFrameMs, kFrameMs + 1e-6);
  EXPECT_EQ(view->state().current(0)->animation->name, "idle");
}

// "ticks" lasts 1 s because of its single rotate key at 1 s, and has event keys at 0 s and 0.25 s.
TEST_F(SkeletonTest, CompletionsAndKeyedEventsCountEveryLoop) {
  Skeleton sk(data);
  AnimationState st(std::make_shared<AnimationStateData>(data));
  std::vector<int> completes;
  std::vector<std::string> values;
  st.setListener([&](const AnimationEvent& e) {
    if (e.type == AnimationEventType::Complete) completes.push_back(e.loopCount);
    if (e.type == AnimationEventType::Event)
      values.push_back(std::to_string(e.event->intValue) + e.event->stringValue + std::to_string(e.event->floatValue));
  });
  st.setAnimation(0, "ticks", true);
  for (int i = 0; i < 105; ++i) {  // 3.5 s at 30 frames a second
    st.update(1 / 30.f);
    st.apply(sk);
  }
  // 3.5 s hold three full passes; the fourth is cut off halfway and does not count.
  EXPECT_EQ(completes, (std::vector<int>{1, 2, 3}));
  // The fourth pass had already gone by both of its keys, which makes 4 * 2 = 8. The check is
  // fatal because the lines below index into the list.
  ASSERT_EQ(values.size(), 8u);  // passes 0 to 3, two keys each
  EXPECT_EQ(values[0], "1a" + std::to_string(0.5f));  // the event's own values
  // The key at 0.25 s gives an int and a string of its own but no float, so the float still comes
  // from the event.
  EXPECT_EQ(values[1], "7b" + std::to_string(0.5f));  // overridden by the key

  // Without looping it completes once and holds its last pose.
  completes.clear();
  st.setAnimation(0, "ok", false);
  // 90 steps make 3 s, three times the length of "ok", so an animation that wrapped round would
  // report more than one completion.
  for (int i = 0; i < 90; ++i) {
    st.update(1 / 30.f);
    st.apply(sk);
  }
  EXPECT_EQ(completes, (std::vector<int>{1}));
}

// Pausing has to freeze both the track time and the pose, and the paused time must not be made up
// for on resuming.
TEST_F(SkeletonTest, PauseHoldsThePoseAndResumeContinuesWithoutAJump) {
  auto view = newSkeletonView(nullptr, data);
  view->state().setAnimation(0, "idle", true);
  runtime.advance(500);
  // 500 ms hold 15 frames, of which 14 move the animation: about 0.467 s.
  const float t0 = view->state().current(0)->trackTime;
  const float r0 = view->skeleton().findBone("body")->rotation;
  EXPECT_NEAR(t0, 500 / 1000.f - 1 / 30.f, 1e-4);  // the first frame advanced nothing

  view->pause();
  runtime.advance(2000);
  // Two seconds of frames pass, and the time must be the same as before, not merely close.
  EXPECT_FLOAT_EQ(view->state().current(0)->trackTime, t0);
  EXPECT_FLOAT_EQ(view->skeleton().findBone("body")->rotation, r0);

  view->resume();
  // The first frame after resume advances nothing, like the first frame of a new view. If it
  // counted the time since the last one, the animation would leap over the pause.
  runtime.advance(kFrameMs);
  EXPECT_FLOAT_EQ(view->state().current(0)->trackTime, t0);
  runtime.advance(kFrameMs);
  EXPECT_NEAR(view->state().current(0)->trackTime, t0 + 1 / 30.f, 1e-5);
}

// Changing the track or removing the view from inside a listener must leave the update that raised
// the event in a usable state.
TEST_F(SkeletonTest, ListenersMayChangeAnimationsOrRemoveTheObject) {
  auto view = newSkeletonView(nullptr, data);
  std::vector<std::string> events;
  view->state().setListener([&](const AnimationEvent& e) {
    events.push_back(describe(e));
    // Two changes are chained: the completion of "ok" starts "wrong", and the start event of
    // "wrong", raised by that very call, queues "idle".
    if (e.type == AnimationEventType::Complete && e.entry->animation->name == "ok")
      view->state().setAnimation(0, "wrong", false);
    if (e.type == AnimationEventType::Start && e.entry->animation->name == "wrong")
      view->state().addAnimation(0, "idle", true, 0);
  });
  view->state().setAnimation(0, "ok", false);
  // "ok" completes shortly after 1 s, which leaves "wrong" under 0.2 s of its 0.5 s. It has been
  // applied but has not completed, so no completion is listed.
  runtime.advance(1200);
  EXPECT_EQ(events, (std::vector<std::string>{"start ok", "event ok step", "event ok playFX", "complete ok 1",
                                              "interrupt ok", "start wrong", "end ok"}));
  // The attachment and colour keys have no time and so stand at 0; they show from the first time
  // "wrong" is applied.
  EXPECT_EQ(view->skeleton().findSlot("face")->attachment->name, "frown");
  EXPECT_EQ(view->skeleton().findSlot("body")->color, (Color{1, 0, 0, 1}));
  // Long enough for "wrong" to reach its key at 0.5 s, after which the queued "idle" takes over.
  runtime.advance(1000);
  EXPECT_EQ(view->state().current(0)->animation->name, "idle");

  // Removed from inside its own event: nothing reaches it afterwards.
  int after = 0;
  bool removed = false;
  view->state().setListener([&](const AnimationEvent& e) {
    if (removed) ++after;
    if (e.type == AnimationEventType::Event || e.type == AnimationEventType::Complete) {
      view->removeSelf();
      // Set after removeSelf returns, so the count covers what arrives once the removal is done.
      removed = true;
    }
  });
  view->state().setAnimation(0, "ticks", true);
  // A weak reference does not keep the view alive, so it can show that the view was really freed.
  std::weak_ptr<DisplayObject> weak = view.weak();
  runtime.advance(3000);
  EXPECT_TRUE(removed);
  EXPECT_EQ(after, 0);
  // Fails if anything, such as a frame listener or the listener above, still owned the view.
  EXPECT_TRUE(weak.expired());
}

TEST_F(SkeletonTest, RemovalStopsTheClock) {
  auto group = newGroup();
  auto view = newSkeletonView(group.get(), data);
  view->state().setAnimation(0, "idle", true);
  runtime.advance(300);
  // Owns the view beyond its removal, so that its state can still be read.
  auto keep = view.lock();
  const float t = keep->state().current(0)->trackTime;
  group->removeSelf();  // takes the view with it
  runtime.advance(300);
  // The view is alive but off the stage, and its track time has to stand still.
  EXPECT_FLOAT_EQ(keep->state().current(0)->trackTime, t);
}

// Each lookup by an unknown name reports failure through its return value and leaves the current
// animation, skin and attachment as they were.
TEST_F(SkeletonTest, UnknownNamesLogAndChangeNothing) {
  Skeleton sk(data);
  AnimationState st(std::make_shared<AnimationStateData>(data));
  st.setAnimation(0, "idle", true);
  EXPECT_EQ(st.setAnimation(0, "nope", true), nullptr);
  EXPECT_EQ(st.addAnimation(0, "nope", true, 0), nullptr);
  EXPECT_EQ(st.current(0)->animation->name, "idle");
  EXPECT_TRUE(logged("[Skeleton] - Error: test.json: no animation nope"));
  // One known name is not enough: a mix needs both of its animations.
  EXPECT_FALSE(st.data().setMix("idle", "nope", 1));
  EXPECT_FALSE(sk.setSkin("nope"));
  EXPECT_FALSE(sk.setAttachment("face", "nope"));
  EXPECT_FALSE(sk.setAttachment("nope", "smile"));
  EXPECT_EQ(sk.findBone("nope"), nullptr);
  EXPECT_EQ(sk.findSlot("nope"), nullptr);
  EXPECT_EQ(sk.findSlot("face")->attachment->name, "smile");
}

// The text holds one usable bone chain and slot among features the reader leaves out, each of
// which must be named in the log.
TEST_F(SkeletonTest, ReaderSkipsUnsupportedFeaturesWithALogLine) {
  const char* json = R"json({
    "skeleton": {"spine": "3.8.99"},
    "bones": [{"name": "root"}, {"name": "b", "parent": "root", "transform": "noScale"}],
    "slots": [{"name": "s", "bone": "b", "attachment": "box", "dark": "000000"}],
    "ik": [{"name": "reach", "bones": ["b"], "target": "root"}],
    "skins": [{"name": "default", "attachments": {"s": {
      "box": {"width": 40, "height": 60, "path": "body"},
      "clip": {"type": "clipping", "end": "s", "vertexCount": 3, "vertices": [0, 0, 1, 0, 0, 1]},
      "lost": {"path": "nowhere"}
    }}}],
    "animations": {"a": {
      "bones": {"b": {"rotate": [{"angle": 5}], "wobble": [{"x": 1}]}},
      "deform": {"default": {}}
    }}
  })json";
  auto d = readSkeletonJson(json, Atlas::parse(kAtlas, "test.atlas", fakePage), "odd.json");
  ASSERT_TRUE(d);
  for (const char* part : {"[Skeleton] - Warning: odd.json: not supported, ignored: ik constraints",
                           "ignored: clipping attachments", "ignored: deform timelines",
                           "ignored: bone transform \"noScale\"", "ignored: dark slot colours",
                           "ignored: bone timeline \"wobble\"",
                           "attachment lost: region nowhere is not in the atlas"})
    EXPECT_TRUE(logged(part)) << part;
  // What is supported still reads.
  ASSERT_EQ(d->animations.size(), 1u);
  // The rotate timeline is the one left, as "wobble" and the deform block are dropped.
  EXPECT_EQ(d->animations[0].timelines.size(), 1u);
  Skeleton sk(d);
  // The attachment is called "box" but its path names the region "body", so it resolves although
  // the atlas has no region "box".
  ASSERT_TRUE(sk.findSlot("s")->attachment);
  // An ignored attachment kind is not stored, so asking for it gives null like an unknown name.
  EXPECT_EQ(sk.getAttachment("s", "clip"), nullptr);

  logs.clear();
  // No atlas is needed for these texts, as they are refused before an attachment could ask for a
  // region.
  EXPECT_FALSE(readSkeletonJson("{\"bones\": [", nullptr, "bad.json"));
  EXPECT_TRUE(logged("[Skeleton] - Error: bad.json: not valid JSON"));
  EXPECT_FALSE(readSkeletonJson("{\"slots\": []}", nullptr, "empty.json"));
  EXPECT_TRUE(logged("[Skeleton] - Error: empty.json: no bones"));
  // A number past any real skeleton refuses the file, wherever it stands.
  for (const char* bones : {R"([{"name": "root", "x": 2147483648}])", R"([{"name": "root", "rotation": -1e300}])"}) {
    logs.clear();
    // The first value, 2147483648, is one more than a 32-bit int can hold; the second is far past
    // the range of a float.
    EXPECT_FALSE(readSkeletonJson(std::string(R"({"bones": )") + bones + "}", nullptr, "huge.json")) << bones;
    EXPECT_TRUE(logged("[Skeleton] - Error: huge.json: a number is out of range")) << bones;
  }
  EXPECT_FALSE(loadSkeleton("nowhere/none.json", "nowhere/none.atlas", "nowhere/"));
  EXPECT_TRUE(logged("[Atlas] - Error: cannot read nowhere/none.atlas"));
}

// Here the skins are an object keyed by name instead of a list, and the draw order is spelled
// "draworder". A key with a null name clears the slot.
TEST_F(SkeletonTest, ReaderTakesTheOlderLayoutAndDropsBrokenKeys) {
  const char* json = R"json({
    "bones": [{"name": "root"}],
    "slots": [{"name": "a", "bone": "root", "attachment": "box"}, {"name": "b", "bone": "root"}],
    "skins": {"default": {"a": {"box": {"path": "body", "width": 10, "height": 10}}}},
    "animations": {
      "hide": {"slots": {"a": {"attachment": [{"time": 0.5, "name": null}]}},
               "draworder": [{"offsets": [{"slot": "a", "offset": 1}]}]},
      "jumbled": {"bones": {"root": {"rotate": [{"time": 1, "angle": 5}, {"time": 0.5, "angle": 1}]}}}
    }
  })json";
  auto d = readSkeletonJson(json, Atlas::parse(kAtlas, "test.atlas", fakePage), "old.json");
  ASSERT_TRUE(d);
  EXPECT_TRUE(logged("[Skeleton] - Error: old.json: animation keys out of time order"));
  // The animation itself stays and can be found; it is the timeline with keys at 1 s and then 0.5
  // s that is dropped.
  EXPECT_TRUE(d->findAnimation("jumbled")->timelines.empty());
  Skeleton sk(d);
  ASSERT_TRUE(sk.findSlot("a")->attachment);  // from the skins object
  AnimationState st(std::make_shared<AnimationStateData>(d));
  poseAt(sk, st, "hide", 0.25f);
  EXPECT_TRUE(sk.findSlot("a")->attachment);  // before its first key: the setup attachment
  // The draw order key has no time and so acts at 0. Moving "a" by one place turns a, b into b, a.
  EXPECT_EQ(sk.drawOrder[0]->data->name, "b");
  // 0.25 + 0.5 = 0.75 s, past the key at 0.5 s that takes the attachment away.
  st.update(0.5f);
  st.apply(sk);
  EXPECT_EQ(sk.findSlot("a")->attachment, nullptr);
}

TEST_F(SkeletonTest, SetupPoseBoundsAndMirroring) {
  Skeleton sk(data);
  Bounds b = sk.bounds();
  // The tail mesh sets the left and lower edges, the arm the right one and the body the upper one.
  EXPECT_NEAR(b.xMin, -52, 1e-4);
  EXPECT_NEAR(b.xMax, 50, 1e-4);
  EXPECT_NEAR(b.yMin, -8, 1e-4);
  EXPECT_NEAR(b.yMax, 60, 1e-4);
  Point offset, size;
  // The same box as a corner and a size: 50 + 52 = 102 wide and 60 + 8 = 68 high.
  sk.getBounds(offset, size);
  EXPECT_NEAR(offset.x, -52, 1e-4);
  EXPECT_NEAR(size.x, 102, 1e-4);
  EXPECT_NEAR(size.y, 68, 1e-4);
  EXPECT_FLOAT_EQ(data->width, 102);  // as the editor wrote it

  SkeletonView view(data);
  EXPECT_NEAR(view.width(), 102, 1e-4);
  EXPECT_NEAR(view.height(), 68, 1e-4);

  sk.scaleX = -1;
  // The mirroring reaches the bones through this call. It turns -52..50 into -50..52.
  sk.updateWorldTransform();
  b = sk.bounds();
  EXPECT_NEAR(b.xMin, -50, 1e-4);
  EXPECT_NEAR(b.xMax, 52, 1e-4);
}

// Each mesh vertex lists its number of bones, then bone index, x, y and weight for each of them,
// with x and y local to that bone.
TEST_F(SkeletonTest, WeightedMeshFollowsItsBones) {
  Skeleton sk(data);
  sk.findBone("tail")->rotation = 90;
  sk.updateWorldTransform();
  // Four vertices with an x and a y each.
  float v[8];
  ASSERT_EQ(sk.worldVertices(*sk.findSlot("tail"), v), 4);
  // The vertex is (-32, 8) on the tail bone. A quarter turn makes it (-8, -32), and the bone at
  // (-20, 0) moves it to (-28, -32).
  EXPECT_NEAR(v[0], -28, 1e-4);  // all on the tail: turned with it
  EXPECT_NEAR(v[1], -32, 1e-4);
  // The tail puts this vertex at (-28, 0) and the root at (-20, 8). Equal weights give the middle,
  // (-24, 4).
  EXPECT_NEAR(v[2], -24, 1e-4);  // half tail, half root
  EXPECT_NEAR(v[3], 4, 1e-4);
  EXPECT_NEAR(v[4], -20, 1e-4);  // all on the root: unmoved
  EXPECT_NEAR(v[5], -8, 1e-4);
}

TEST_F(SkeletonTest, SkinsAttachmentsAndDrawOrder) {
  Skeleton sk(data);
  Slot* face = sk.findSlot("face");
  EXPECT_EQ(face->attachment->region->name, "smile");
  // "fancy" has its own "smile" whose path is the region "frown", so the region name shows which
  // skin an attachment came from.
  ASSERT_TRUE(sk.setSkin("fancy"));
  EXPECT_EQ(face->attachment->region->name, "frown");  // same name, the new skin's
  EXPECT_EQ(sk.getAttachment("arm", "arm")->region->name, "arm");  // from the default skin
  ASSERT_TRUE(sk.setAttachment("face", ""));
  EXPECT_EQ(face->attachment, nullptr);
  // The setup attachment is looked up by name through the current skin, so "smile" comes back as
  // the version from "fancy".
  sk.setSlotsToSetupPose();
  EXPECT_EQ(face->attachment->region->name, "frown");

  AnimationState st(std::make_shared<AnimationStateData>(data));
  // An offset of 2 moves "body" from the first place to the third, and the other slots keep their
  // order.
  poseAt(sk, st, "reorder", 0);
  std::vector<std::string> order;
  for (Slot* s : sk.drawOrder) order.push_back(s->data->name);
  EXPECT_EQ(order, (std::vector<std::string>{"face", "arm", "body", "tail"}));
  TrackEntry* idle = st.setAnimation(0, "idle", true);
  idle->mixDuration = 0.2f;
  // Halfway through the 0.2 s mix. An order cannot be blended, and "idle" has no key for it, so
  // the setup order is already back.
  st.update(0.1f);
  st.apply(sk);
  EXPECT_EQ(sk.drawOrder[0]->data->name, "body");  // the order switches at once
}

// Reads one page in the older xy, size, orig, offset form and one in the newer bounds, offsets
// form; both must fill the same fields.
TEST_F(SkeletonTest, AtlasReadsBothLayoutsRotationAndOffsets) {
  const char* text = R"(
page.png
size: 200,100
filter: Linear,Linear
a
  rotate: true
  xy: 10, 20
  size: 30, 40
  orig: 50, 60
  offset: 5, 6
  index: -1

second.png
size: 100, 100
b
  bounds: 0, 0, 20, 10
  offsets: 2, 3, 24, 16
  rotate: 90
c
  bounds: 50, 50, 10, 10
  split: 1, 1, 1, 1
)";
  // Without a page loader the atlas still gives its pages and regions.
  auto atlas = Atlas::parse(text, "two.atlas", nullptr);
  ASSERT_EQ(atlas->pages.size(), 2u);
  ASSERT_EQ(atlas->regions.size(), 3u);
  const AtlasRegion& a = *atlas->findRegion("a");
  EXPECT_TRUE(a.rotate);
  EXPECT_EQ(a.originalWidth, 50);
  EXPECT_FLOAT_EQ(a.offsetY, 6);
  // Turned: 40 wide and 30 high in the page.
  EXPECT_FLOAT_EQ(a.u, 10 / 200.f);
  // The x of 10 plus the turned width of 40 is 50, and below, the y of 20 plus the turned height
  // of 30 is 50 too. Each is divided by its own page side.
  EXPECT_FLOAT_EQ(a.u2, 50 / 200.f);
  EXPECT_FLOAT_EQ(a.v2, 50 / 100.f);
  // Stored turned counter-clockwise: the picture's top-left is the area's bottom-left.
  Point tl = a.uv(0, 0), tr = a.uv(1, 0);
  EXPECT_FLOAT_EQ(tl.x, a.u);
  EXPECT_FLOAT_EQ(tl.y, a.v2);
  EXPECT_FLOAT_EQ(tr.x, a.u);
  EXPECT_FLOAT_EQ(tr.y, a.v);
  const AtlasRegion& b = *atlas->findRegion("b");
  EXPECT_EQ(b.page, 1);
  // An angle of 90 means the same as "true" in the older form.
  EXPECT_TRUE(b.rotate);
  // offsets lists x, y, original width and original height, so 16 is the last of its four numbers.
  EXPECT_EQ(b.originalHeight, 16);
  // Without offsets nothing was cut away, so the original size is the packed size.
  EXPECT_EQ(atlas->findRegion("c")->originalWidth, 10);
  EXPECT_EQ(atlas->findRegion("nope"), nullptr);

  // A number past any real atlas refuses its region, or every region of its page.
  auto huge = Atlas::parse(R"(
p.png
size: 100, 100
ok
  xy: 0, 0
  size: 10, 10
wide
  xy: 2147483647, 0
  size: 10, 10
tall
  bounds: 0, 0, 10, -1e40

q.png
size: 1e9, 100
lost
  xy: 0, 0
  size: 10, 10
)",
                           "huge.atlas", nullptr);
  // One bad number costs "wide" and "tall" just themselves, but a bad page size costs every region
  // on that page.
  ASSERT_EQ(huge->regions.size(), 1u);
  EXPECT_EQ(huge->regions[0].name, "ok");
  EXPECT_TRUE(logged("[Atlas] - Error: huge.atlas: region wide: the number 2147483647 is out of range, left out"));
  EXPECT_TRUE(logged("region tall: the number -1e40 is out of range"));
  EXPECT_TRUE(logged("page q.png: the number 1e9 is out of range, its regions are left out"));

  // A region attachment keeps the cut edges: 20 x 10 packed inside 24 x 16.
  RegionAttachment r;
  // Points into the atlas, which has to stay alive while the attachment is used.
  r.region = &b;
  r.width = 24;
  r.height = 16;
  // Works out the corners from the fields set above, so it has to come after them.
  r.update();
  // The 24 x 16 box is centred on the origin, so its lower left is (-12, -8). The cut edges shift
  // the picture to (-10, -5), and its far corner is then (10, 5).
  EXPECT_FLOAT_EQ(r.corners[0], -12 + 2);  // bottom-left
  EXPECT_FLOAT_EQ(r.corners[1], -8 + 3);
  EXPECT_FLOAT_EQ(r.corners[4], -12 + 2 + 20);  // top-right
  EXPECT_FLOAT_EQ(r.corners[5], -8 + 3 + 10);
}

TEST_F(SkeletonTest, DrawsRegionsAndMeshesWithSlotColoursAndBlendModes) {
  SkeletonView view(data);
  RecordingCanvas canvas;
  // Draws with no transform at half opacity, so positions are skeleton coordinates and alphas are
  // halved.
  view.draw(canvas, Matrix{}, 0.5f);
  // body + face share a batch; the additive arm and then the tail follow.
  ASSERT_EQ(canvas.calls.size(), 3u);
  // Four quads of two triangles: body, face, arm and tail.
  EXPECT_EQ(canvas.triangles(), 8);
  EXPECT_EQ(canvas.calls[0].blend, BlendMode::Normal);
  EXPECT_EQ(canvas.calls[0].indices.size(), 12u);
  EXPECT_EQ(canvas.calls[1].blend, BlendMode::Add);
  // Copied, since the list of calls is cleared further down.
  const Color arm = canvas.calls[1].vertices[0].color;
  EXPECT_NEAR(arm.g, 128 / 255.f, 1e-4);
  EXPECT_NEAR(arm.a, 0.5f, 1e-6);
  // Both batches use one page. The additive arm between them is what keeps the tail out of the
  // first batch.
  EXPECT_EQ(canvas.calls[0].texture, canvas.calls[2].texture);
  // The body's bottom-left corner, at the region's texture corner.
  const Vertex& bl = canvas.calls[0].vertices[0];
  EXPECT_FLOAT_EQ(bl.x, -20);
  EXPECT_FLOAT_EQ(bl.y, 0);
  EXPECT_FLOAT_EQ(bl.u, 0);
  // v runs down the page, so the lower edge of a 60 high region at the top of a 256 high page is
  // 60 / 256.
  EXPECT_FLOAT_EQ(bl.v, 60 / 256.f);

  // Mirrored by the world matrix, tinted, a slot hidden, the object's blend.
  canvas.calls.clear();
  view.skeleton().findSlot("face")->color.a = 0;
  view.skeleton().findSlot("body")->color = {1, 0, 0, 1};
  view.blendMode = BlendMode::Multiply;
  view.draw(canvas, Matrix::scale(-1, -1), 1);
  ASSERT_EQ(canvas.calls.size(), 3u);
  // A slot with no opacity adds no triangles, which leaves the body alone in the first batch: 2 *
  // 3 indices.
  EXPECT_EQ(canvas.calls[0].indices.size(), 6u);
  EXPECT_EQ(canvas.calls[0].blend, BlendMode::Multiply);
  EXPECT_EQ(canvas.calls[1].blend, BlendMode::Add);  // the slot's own mode wins
  // The corner at x -20 lands on 20 under the mirroring matrix.
  EXPECT_FLOAT_EQ(canvas.calls[0].vertices[0].x, 20);
  EXPECT_FLOAT_EQ(canvas.calls[0].vertices[0].y, 0);
  EXPECT_EQ(canvas.calls[0].vertices[0].color, (Color{1, 0, 0, 1}));
}
