/*
 * Drives the scene manager through a real Runtime and checks which scene phases run, in what order
 * and with what event data. Scenes A, B, C, O and P are recorders: each phase appends its key to a
 * list, stores its event and may run a hook that makes a further request from inside the phase.
 * Tests ask for a change, move time on with advance, and compare the collected calls as one
 * string. Recorders write into containers owned by the fixture, so the runtime has to go before
 * those containers do. Many tests are tables that rebuild the runtime for each row, so that no row
 * sees the scenes of another.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scenes.h"
#include "engine/timers.h"
#include "engine/transitions.h"

using namespace engine;

namespace {

using Hook = std::function<void(SceneEvent&)>;

// Notes every phase as "NAME.phase" or "NAME.phase.will/did", keeps the
// last event of each, and runs a hook registered under the same key.
class RecordingScene : public Scene {
 public:
  // Holds references only, so the containers must outlive the scene, including its destroy phase.
  RecordingScene(std::vector<std::string>& calls, std::map<std::string, Hook>& hooks,
                 std::map<std::string, SceneEvent>& events)
      : calls_(calls), hooks_(hooks), events_(events) {}
  void create(SceneEvent& e) override { note("create", e); }
  // e.phase is will or did, which gives keys such as B.show.will.
  void show(SceneEvent& e) override { note("show." + e.phase, e); }
  void hide(SceneEvent& e) override { note("hide." + e.phase, e); }
  void destroy(SceneEvent& e) override { note("destroy", e); }

 private:
  void note(const std::string& what, SceneEvent& e) {
    const std::string key = sceneName() + "." + what;
    // The call is listed before the hook runs, so anything the hook sets off at once appears after
    // the phase that caused it.
    calls_.push_back(key);
    // A copy, so the event can be examined once the phase is over; a repeated phase replaces the
    // earlier one.
    events_[key] = e;
    auto it = hooks_.find(key);
    if (it != hooks_.end()) it->second(e);
  }
  std::vector<std::string>& calls_;
  std::map<std::string, Hook>& hooks_;
  std::map<std::string, SceneEvent>& events_;
};

class ScenesTest : public ::testing::Test {
 public:  // the table lambdas take the fixture
  // The sink is in place before the first runtime is built, and captures this, so the fixture must
  // outlive its use.
  ScenesTest() {
    setLogSink([this](const std::string& line) { logs.push_back(line); });
    fresh();
  }
  ~ScenesTest() override {
    // Destroying the runtime runs the remaining destroy phases, which still write to calls, events
    // and possibly logs. It therefore comes before the sink is put back and before the members
    // die.
    runtime.reset();
    setLogSink(stderrLogSink());
  }

  // A new runtime with the scenes A, B, C, O and P registered.
  void fresh() {
    // Old hooks go before the old runtime: its destroy phases would otherwise run hooks whose
    // captures may belong to a finished table row.
    hooks.clear();
    // The old runtime is destroyed before the new one is built; assignment alone would do it the
    // other way round and have two alive for a moment.
    runtime.reset();
    runtime = std::make_unique<Runtime>(RuntimeOptions{});
    for (const char* name : {"A", "B", "C", "O", "P"})
      scenes().registerScene(name, [this] { return std::make_unique<RecordingScene>(calls, hooks, events); });
    // Drops what the old runtime's teardown and the new one's start recorded, so each case begins
    // with empty lists.
    calls.clear();
    hooks.clear();
    events.clear();
    logs.clear();
  }

  SceneManager& scenes() { return runtime->scenes(); }
  // The defaults, no effect and no time, make the change complete within the call.
  void go(const std::string& name, const std::string& effect = "", double time = 0) {
    SceneOptions o;
    o.effect = effect;
    o.time = time;
    scenes().gotoScene(name, o);
  }
  void overlay(const std::string& name, const std::string& effect = "", double time = 0, bool modal = false) {
    SceneOptions o;
    o.effect = effect;
    o.time = time;
    o.isModal = modal;
    scenes().showOverlay(name, o);
  }
  // The calls so far, space-separated; clears them.
  std::string take() {
    std::string out;
    for (const auto& c : calls) out += (out.empty() ? "" : " ") + c;
    calls.clear();
    return out;
  }
  // Null when the scene has not been created or is already destroyed.
  Group* view(const std::string& name) {
    Scene* s = scenes().find(name);
    return s ? s->view() : nullptr;
  }
  // Compares whole lines, so the expected text includes the prefix.
  bool logged(const std::string& line) const {
    for (const auto& l : logs)
      if (l == line) return true;
    return false;
  }
  // A full-screen rect in a scene's view that counts the taps it receives.
  void countTaps(const std::string& name, int& count) {
    // Centred on (667, 375), the rect covers the 1334 by 750 content. The scene must exist
    // already: a null parent would put the rect on the stage instead of in the scene.
    auto r = newRect(view(name), 667, 375, 1334, 750);
    r->addEventListener("tap", [&count](Event&) {
      ++count;
      // Returning true marks the tap as handled, so it does not reach what lies below.
      return true;
    });
  }

  std::vector<std::string> logs;
  std::vector<std::string> calls;
  std::map<std::string, Hook> hooks;
  std::map<std::string, SceneEvent> events;
  // Declared last and thus destroyed first, in keeping with the references the scenes hold into
  // the members above.
  std::unique_ptr<Runtime> runtime;
};

}  // namespace

TEST_F(ScenesTest, ChangePhasesRunInOrderForEveryEffect) {
  struct Case {
    const char* effect;
    double time;
  };
  // A fade needs both a named effect and a time above 0. The rows with one of the two missing must
  // run all phases at once, like the plain change.
  for (const Case& c : {Case{"", 0}, Case{"", 300}, Case{"fade", 300}, Case{"crossFade", 300}, Case{"fade", 0}}) {
    SCOPED_TRACE(std::string(c.effect) + " " + std::to_string(c.time));
    fresh();
    go("A");
    EXPECT_EQ(take(), "A.create A.show.will A.show.did");
    go("B", c.effect, c.time);
    const bool fades = std::string(c.effect) != "" && c.time > 0;
    if (fades) {
      EXPECT_EQ(take(), "B.create B.show.will A.hide.will");
      EXPECT_TRUE(scenes().inTransition());
      // Stops 100 ms before the end, where no phase is due yet; the next 100 ms bring both did
      // phases.
      runtime->advance(c.time - 100);
      EXPECT_EQ(take(), "");
      runtime->advance(100);
    }
    // The leaving scene finishes first: hide did comes before show did in either form.
    EXPECT_EQ(take(), fades ? "A.hide.did B.show.did" : "B.create B.show.will A.hide.will A.hide.did B.show.did");
    EXPECT_FALSE(scenes().inTransition());
    EXPECT_EQ(scenes().currentName(), "B");
    EXPECT_EQ(scenes().previousName(), "A");
    // The left scene stays created, hidden.
    ASSERT_NE(view("A"), nullptr);
    EXPECT_FALSE(view("A")->isVisible);
    // The fade took A's alpha to 0. It is set back to 1 with the scene hidden, so that a later
    // instant change shows it in full.
    EXPECT_EQ(view("A")->alpha, 1.0f);
    EXPECT_TRUE(view("B")->isVisible);
    EXPECT_EQ(view("B")->alpha, 1.0f);
    // Going back reuses it: no second create.
    go("A", c.effect, c.time);
    // For the instant rows the phases have already run and this adds nothing, so one expected
    // string serves all rows.
    runtime->advance(c.time);
    EXPECT_EQ(take(), "A.show.will B.hide.will B.hide.did A.show.did");
  }
}

TEST_F(ScenesTest, FadesChangeAlphaFrameByFrameAndIgnoreTransitionCancels) {
  struct Case {
    const char* effect;
    float outAt[3], inAt[3];  // at a quarter, half and three quarters
  };
  // A fade uses the first half to take the old scene out and the second to bring the new one in:
  // after 200 of 800 ms A is at 1 - 2 * 0.25 = 0.5 and B still at 0. A crossFade moves both over
  // the whole time, so A is at 0.75 and B at 0.25.
  const Case cases[] = {{"fade", {0.5f, 0, 0}, {0, 0, 0.5f}}, {"crossFade", {0.75f, 0.5f, 0.25f}, {0.25f, 0.5f, 0.75f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    fresh();
    go("A");
    go("B", c.effect, 800);
    for (int i = 0; i < 3; ++i) {
      runtime->advance(200);
      // Cancelling every transition after each frame proves that the fade does not depend on them;
      // otherwise it would stop and the scene change would never end.
      runtime->transitions().cancelAll();
      EXPECT_NEAR(view("A")->alpha, c.outAt[i], 1e-4) << "quarter " << i + 1;
      EXPECT_NEAR(view("B")->alpha, c.inAt[i], 1e-4) << "quarter " << i + 1;
      EXPECT_TRUE(view("A")->isVisible);
      EXPECT_TRUE(scenes().inTransition());
    }
    runtime->advance(200);
    EXPECT_FALSE(scenes().inTransition());
    EXPECT_EQ(view("B")->alpha, 1.0f);
    EXPECT_FALSE(view("A")->isVisible);
  }
}

// The params are those of the request, so the leaving scene A gets them too, in its hide phases.
// They may hold plain values, a Ref and a function.
TEST_F(ScenesTest, ParamsReachEveryPhaseOfTheChange) {
  go("A");
  int called = 0;
  auto marker = newRect(nullptr, 0, 0, 10, 10);
  SceneOptions o;
  o.effect = "fade";
  o.time = 200;
  o.params.set("bookId", std::string("nuba")).set("level", 3).set("item", Ref<Rect>(marker));
  o.params.set("done", std::function<void()>([&called] { ++called; }));
  scenes().gotoScene("B", o);
  runtime->advance(200);
  for (const char* key : {"B.create", "B.show.will", "A.hide.will", "A.hide.did", "B.show.did"}) {
    SCOPED_TRACE(key);
    const Record& p = events[key].params;
    EXPECT_EQ(p.str("bookId"), "nuba");
    EXPECT_EQ(p.num("level"), 3);
    EXPECT_TRUE(p.get<Ref<Rect>>("item").is(marker.get()));
    ASSERT_NE(p.find<std::function<void()>>("done"), nullptr);
    // parent is set for overlays; in a change between scenes it stays null.
    EXPECT_EQ(events[key].parent, nullptr);
  }
  (*events["B.show.did"].params.find<std::function<void()>>("done"))();
  // The function was called through the copy kept in the event, and still reached the caller's
  // counter.
  EXPECT_EQ(called, 1);
}

// An overlay lives on top of the current scene without replacing it. Its events name the scene
// below as parent, and unlike a scene left by goto it is destroyed once hidden.
TEST_F(ScenesTest, OverlayPhasesSeeTheSceneBelowAndHidingDestroysIt) {
  go("A");
  take();
  SceneOptions o;
  o.effect = "fade";
  o.time = 600;
  o.params.set("data", 7);
  scenes().showOverlay("O", o);
  EXPECT_EQ(take(), "O.create O.show.will");
  EXPECT_EQ(scenes().overlayName(), "O");
  EXPECT_EQ(scenes().currentName(), "A");
  // The overlay's view lies above the scene's, inside the scenes' group.
  Group& g = scenes().group();
  // A higher index in the group is drawn later, so the overlay covers the scene.
  EXPECT_GT(g.indexOf(view("O")), g.indexOf(view("A")));
  runtime->advance(300);
  // Nothing has to fade out first, so the overlay uses the whole time: 300 of 600 ms gives 0.5.
  EXPECT_NEAR(view("O")->alpha, 0.5, 1e-4);
  runtime->advance(300);
  EXPECT_EQ(take(), "O.show.did");

  scenes().hideOverlay("fade", 300);
  EXPECT_EQ(take(), "O.hide.will");
  runtime->advance(300);
  // Destroy follows hide did directly, and from then on find returns null.
  EXPECT_EQ(take(), "O.hide.did O.destroy");
  EXPECT_EQ(scenes().overlayName(), "");
  EXPECT_EQ(scenes().find("O"), nullptr);
  EXPECT_TRUE(view("A")->isVisible);

  Scene* a = scenes().find("A");
  for (const char* key : {"O.create", "O.show.will", "O.show.did", "O.hide.will", "O.hide.did", "O.destroy"})
    EXPECT_EQ(events[key].parent, a) << key;
  EXPECT_EQ(events["O.create"].params.num("data"), 7);
  EXPECT_EQ(events["O.show.did"].params.num("data"), 7);

  // Hiding with nothing open does nothing.
  scenes().hideOverlay();
  EXPECT_EQ(take(), "");
}

TEST_F(ScenesTest, OpeningAnOverlayOrASceneClosesTheOpenOverlayFirst) {
  struct Case {
    const char* name;
    std::function<void(ScenesTest&)> act;
    const char* calls;
    const char* overlayAfter;
    const char* currentAfter;
  };
  // Every row begins with the open overlay's hide will, hide did and destroy, run without a fade,
  // before anything of the new request. Opening O again builds a fresh one. Removing A closes O
  // first, because the overlay stands on it, and leaves no current scene.
  const Case cases[] = {
      {"second overlay", [](ScenesTest& t) { t.overlay("P"); },
       "O.hide.will O.hide.did O.destroy P.create P.show.will P.show.did", "P", "A"},
      {"same overlay again", [](ScenesTest& t) { t.overlay("O"); },
       "O.hide.will O.hide.did O.destroy O.create O.show.will O.show.did", "O", "A"},
      {"goto", [](ScenesTest& t) { t.go("B", "fade", 300); },
       "O.hide.will O.hide.did O.destroy B.create B.show.will A.hide.will A.hide.did B.show.did", "", "B"},
      {"remove the scene below", [](ScenesTest& t) { t.scenes().removeScene("A"); },
       "O.hide.will O.hide.did O.destroy A.destroy", "", ""},
      {"remove the overlay", [](ScenesTest& t) { t.scenes().removeScene("O"); },
       "O.hide.will O.hide.did O.destroy", "", "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    go("A");
    overlay("O");
    take();
    c.act(*this);
    // Needed for the goto row, whose fade takes 300 ms; the other rows are already complete.
    runtime->advance(300);
    EXPECT_EQ(take(), c.calls);
    EXPECT_EQ(scenes().overlayName(), c.overlayAfter);
    EXPECT_EQ(scenes().currentName(), c.currentAfter);
  }
}

TEST_F(ScenesTest, ARequestDuringAFadeFinishesTheRunningChangeFirst) {
  struct Case {
    const char* name;
    std::function<void(ScenesTest&)> start;  // from scene A, no overlay
    std::function<void(ScenesTest&)> during;
    const char* calls;  // from the request on
  };
  // A running change is brought to its end at once, did phases included, before the new request
  // starts. The bar splits the calls made during the request from those its own fade makes later.
  // In the second row A must receive hide did before show will, and is not created again.
  const Case cases[] = {
      {"goto during goto", [](ScenesTest& t) { t.go("B", "fade", 600); },
       [](ScenesTest& t) { t.go("C", "crossFade", 600); },
       "A.hide.did B.show.did C.create C.show.will B.hide.will | B.hide.did C.show.did"},
      {"goto back to the leaving scene", [](ScenesTest& t) { t.go("B", "fade", 600); },
       [](ScenesTest& t) { t.go("A", "fade", 600); },
       "A.hide.did B.show.did A.show.will B.hide.will | B.hide.did A.show.did"},
      {"overlay during goto", [](ScenesTest& t) { t.go("B", "fade", 600); },
       [](ScenesTest& t) { t.overlay("O", "fade", 600); },
       "A.hide.did B.show.did O.create O.show.will | O.show.did"},
      {"goto during overlay fade-in", [](ScenesTest& t) { t.overlay("O", "fade", 600); },
       [](ScenesTest& t) { t.go("B", "fade", 600); },
       "O.show.did O.hide.will O.hide.did O.destroy B.create B.show.will A.hide.will | A.hide.did B.show.did"},
      {"hide during overlay fade-in", [](ScenesTest& t) { t.overlay("O", "fade", 600); },
       [](ScenesTest& t) { t.scenes().hideOverlay("fade", 600); },
       "O.show.did O.hide.will | O.hide.did O.destroy"},
      {"hide during overlay fade-out",
       [](ScenesTest& t) {
         // The overlay opens instantly, so the change that is interrupted in this row is its
         // fade-out. The second hide completes that one and then finds nothing open.
         t.overlay("O");
         t.scenes().hideOverlay("fade", 600);
       },
       [](ScenesTest& t) { t.scenes().hideOverlay("fade", 600); }, "O.hide.did O.destroy |"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    go("A");
    c.start(*this);
    // 200 of 600 ms: the first change is well under way when the request comes.
    runtime->advance(200);
    take();
    c.during(*this);
    // take clears the list, so what the next advance collects belongs to the second fade alone.
    std::string got = take() + " |";
    runtime->advance(600);
    const std::string rest = take();
    if (!rest.empty()) got += " " + rest;
    EXPECT_EQ(got, c.calls);
    EXPECT_FALSE(scenes().inTransition());
  }
}

TEST_F(ScenesTest, UnknownNamesAreLoggedAndChangeNothing) {
  const std::function<void(ScenesTest&)> requests[] = {
      [](ScenesTest& t) { t.go("nope", "fade", 300); },
      [](ScenesTest& t) { t.overlay("nope", "fade", 300); },
  };
  // The name has to be checked before anything is touched. A request that first closed the overlay
  // or finished the fade and then failed would leave a changed state behind.
  for (const auto& request : requests) {
    fresh();
    go("A");
    overlay("O");
    go("B", "fade", 600);  // closes O
    // Finishes the change to B at once, so B is current with P above it.
    overlay("P");
    runtime->advance(100);
    scenes().hideOverlay("fade", 600);
    take();
    request(*this);
    EXPECT_TRUE(logged("[Scenes] - Error: Unknown scene: nope"));
    EXPECT_EQ(take(), "");
    EXPECT_TRUE(scenes().inTransition());  // the running fade goes on
    EXPECT_EQ(scenes().currentName(), "B");
    // P is fading out but keeps its place as the overlay until that fade ends.
    EXPECT_EQ(scenes().overlayName(), "P");
  }
}

TEST_F(ScenesTest, GoingToTheCurrentSceneIsLoggedAndIgnored) {
  go("A");
  go("A", "fade", 300);
  EXPECT_EQ(take(), "A.create A.show.will A.show.did");
  EXPECT_FALSE(scenes().inTransition());
  EXPECT_TRUE(logged("[Scenes] - Error: Already on scene: A"));
  // Once removed it is built anew.
  scenes().removeScene("A");
  go("A");
  EXPECT_EQ(take(), "A.destroy A.create A.show.will A.show.did");
}

TEST_F(ScenesTest, RemoveHiddenKeepsTheCurrentSceneAndTheOverlay) {
  go("A");
  go("B");
  go("C");
  overlay("O");
  // A Ref does not keep the view alive, so it can show that destroying the scene released it.
  const Ref<Group> viewA = scenes().find("A")->viewRef();
  take();
  // Hidden means neither current nor open as the overlay; that leaves A and B.
  scenes().removeHidden();
  EXPECT_EQ(take(), "A.destroy B.destroy");
  EXPECT_EQ(scenes().find("A"), nullptr);
  EXPECT_EQ(scenes().find("B"), nullptr);
  EXPECT_FALSE(viewA.alive());
  EXPECT_EQ(scenes().group().numChildren(), 2);  // C and O
  EXPECT_EQ(scenes().currentName(), "C");
  EXPECT_EQ(scenes().overlayName(), "O");
  // Removing a scene that does not exist is silent.
  scenes().removeScene("B");
  scenes().removeScene("nope");
  EXPECT_EQ(take(), "");
}

TEST_F(ScenesTest, RemovalsOfScenesInAFadeWaitForItsEnd) {
  go("A");
  go("B");
  go("C");
  // Now C is leaving, A is coming and B is idle, so each kind of scene can be removed in turn.
  go("A", "fade", 300);  // C leaves, A comes
  take();
  scenes().removeHidden();
  // B has no part in the fade and goes at once, while C, though no longer current, has to wait.
  EXPECT_EQ(take(), "B.destroy");
  scenes().removeScene("A");
  EXPECT_EQ(take(), "");
  runtime->advance(300);
  // The fade ends properly for both scenes, then the delayed removals follow in the order they
  // were asked for: C from removeHidden, then A.
  EXPECT_EQ(take(), "C.hide.did A.show.did C.destroy A.destroy");
  EXPECT_EQ(scenes().currentName(), "");
  EXPECT_EQ(scenes().group().numChildren(), 0);
}

TEST_F(ScenesTest, RequestsFromInsideAPhaseRunWhenTheStepReturns) {
  struct Case {
    const char* name;
    const char* hookAt;
    std::function<void(SceneManager&)> request;
    const char* effect;
    const char* calls;  // after "go to A", "go to B"; "|" marks the end of the fade
    const char* currentAfter;
  };
  const auto goC = [](SceneManager& s) { s.gotoScene("C"); };
  // A request made inside a phase never cuts into the step that is running. A goto or an overlay
  // waits for the step, then finishes a fade in progress at once, so those rows show no calls
  // after the bar. A removal of a scene taking part does not hurry the fade but waits for its end.
  const Case cases[] = {
      {"goto from create", "B.create", goC, "",
       "B.create B.show.will A.hide.will A.hide.did B.show.did C.create C.show.will B.hide.will B.hide.did "
       "C.show.did |",
       "C"},
      {"goto from create during a fade", "B.create", goC, "fade",
       "B.create B.show.will A.hide.will A.hide.did B.show.did C.create C.show.will B.hide.will B.hide.did "
       "C.show.did |",
       "C"},
      {"goto from show did", "B.show.did", goC, "fade",
       "B.create B.show.will A.hide.will | A.hide.did B.show.did C.create C.show.will B.hide.will B.hide.did "
       "C.show.did",
       "C"},
      {"remove hidden from show will", "B.show.will", [](SceneManager& s) { s.removeHidden(); }, "fade",
       "B.create B.show.will A.hide.will | A.hide.did B.show.did A.destroy", "B"},
      {"leaving scene removes itself", "A.hide.will", [](SceneManager& s) { s.removeScene("A"); }, "",
       "B.create B.show.will A.hide.will A.hide.did B.show.did A.destroy |", "B"},
      {"coming scene removes itself", "B.create", [](SceneManager& s) { s.removeScene("B"); }, "fade",
       "B.create B.show.will A.hide.will | A.hide.did B.show.did B.destroy", ""},
      {"removal and a change from hide did", "A.hide.did",
       [](SceneManager& s) {
         // Two requests from one phase keep their order, so A.destroy comes before C.create.
         s.removeScene("A");
         s.gotoScene("C");
       },
       "", "B.create B.show.will A.hide.will A.hide.did B.show.did A.destroy C.create C.show.will B.hide.will "
           "B.hide.did C.show.did |",
       "C"},
      {"overlay from create", "B.create", [](SceneManager& s) { s.showOverlay("O"); }, "fade",
       "B.create B.show.will A.hide.will A.hide.did B.show.did O.create O.show.will O.show.did |", "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    go("A");
    take();
    SceneManager* s = &scenes();
    // Installed after fresh, which would have cleared it.
    hooks[c.hookAt] = [s, &c](SceneEvent&) { c.request(*s); };
    // The time is 300 in every row, but counts only where the effect is fade.
    go("B", c.effect, 300);
    std::string got = take() + " |";
    runtime->advance(300);
    const std::string rest = take();
    if (!rest.empty()) got += " " + rest;
    EXPECT_EQ(got, c.calls);
    EXPECT_EQ(scenes().currentName(), c.currentAfter);
  }
}

TEST_F(ScenesTest, AnOverlayThatHidesItselfFromItsShowIsGone) {
  go("A");
  take();
  // show did is the last phase of opening, so the hide runs right after it and sees a fully shown
  // overlay.
  hooks["O.show.did"] = [this](SceneEvent&) { scenes().hideOverlay(); };
  overlay("O");
  EXPECT_EQ(take(), "O.create O.show.will O.show.did O.hide.will O.hide.did O.destroy");
  EXPECT_EQ(scenes().overlayName(), "");
}

TEST_F(ScenesTest, TouchesAreBlockedDuringFadesOnly) {
  // The scenes lie at the bottom of the stage, under what the app puts there.
  auto button = newRect(nullptr, 60, 60, 100, 100);
  int buttonTaps = 0, tapsA = 0, tapsB = 0;
  button->addEventListener("tap", [&](Event&) {
    ++buttonTaps;
    return true;
  });
  // Child 0 is drawn first and is last to be offered a touch, so app objects put on the stage lie
  // above the scenes.
  EXPECT_EQ(runtime->stage().child(0), &scenes().group());
  go("A");
  countTaps("A", tapsA);
  go("B", "fade", 600);
  countTaps("B", tapsB);
  runtime->advance(300);
  // The block must also cover what is added above the scenes while the fade is running.
  auto late = newRect(nullptr, 600, 400, 100, 100);  // put on the stage mid-fade
  int lateTaps = 0;
  late->addEventListener("tap", [&](Event&) {
    ++lateTaps;
    return true;
  });
  // 400 of 600 ms have passed, so the taps that follow fall inside the fade.
  runtime->advance(100);
  runtime->input().tap(60, 60);
  runtime->input().tap(600, 400);
  // This point misses both small rects, so only a scene's full-screen rect could take the tap.
  runtime->input().tap(900, 500);
  EXPECT_EQ(buttonTaps + lateTaps + tapsA + tapsB, 0);
  // Reaches 600 ms; the same three taps must now arrive, which shows the earlier silence came from
  // the block and not from wrong positions.
  runtime->advance(200);
  runtime->input().tap(60, 60);
  runtime->input().tap(600, 400);
  runtime->input().tap(900, 500);
  EXPECT_EQ(buttonTaps, 1);
  EXPECT_EQ(lateTaps, 1);
  EXPECT_EQ(tapsB, 1);
  EXPECT_EQ(tapsA, 0);  // hidden
}

TEST_F(ScenesTest, ModalOverlaysSwallowTouchesMeantForTheSceneBelow) {
  for (bool modal : {false, true}) {
    SCOPED_TRACE(modal ? "modal" : "not modal");
    fresh();
    int tapsA = 0, tapsO = 0;
    go("A");
    countTaps("A", tapsA);
    overlay("O", "", 0, modal);
    // The card covers 567 to 767 across and 275 to 475 down, so the first tap hits it and the one
    // at (100, 600) misses.
    auto card = newRect(view("O"), 667, 375, 200, 200);
    card->addEventListener("tap", [&](Event&) {
      ++tapsO;
      return true;
    });
    runtime->input().tap(667, 375);
    runtime->input().tap(100, 600);
    EXPECT_EQ(tapsO, 1);
    // A tap beside the card passes through to A unless the overlay is modal. The tap on the card
    // is handled there and reaches A in neither case.
    EXPECT_EQ(tapsA, modal ? 0 : 1);
    scenes().hideOverlay();
    // With the overlay gone, the modal block has to be gone too: one more tap reaches A in both
    // rows.
    runtime->input().tap(100, 600);
    EXPECT_EQ(tapsA, modal ? 1 : 2);
  }
}

// The change itself still takes place; an effect that is not known costs the animation, not the
// navigation, and the 300 ms are not waited for.
TEST_F(ScenesTest, UnknownEffectsAreLoggedAndRunInstantly) {
  go("A");
  go("B", "slideLeft", 300);
  EXPECT_TRUE(logged("[Scenes] - Error: Unknown effect: slideLeft"));
  EXPECT_FALSE(scenes().inTransition());
  EXPECT_EQ(scenes().currentName(), "B");
}

TEST_F(ScenesTest, DestroyingTheRuntimeDestroysEveryScene) {
  go("A");
  go("B");
  go("C", "fade", 300);
  overlay("O", "fade", 300);  // finishes the change at once
  take();
  // A request from a destroy phase at teardown is dropped.
  SceneManager* s = &scenes();
  // The manager is captured by pointer because the hook runs while the runtime is being destroyed,
  // when the fixture's runtime pointer is not to be relied on.
  hooks["B.destroy"] = [s](SceneEvent&) { s->gotoScene("A"); };
  runtime.reset();
  // The overlay goes first, then the scenes from the newest to the oldest. No hide phases run at
  // teardown, and no second A is created by the hook.
  EXPECT_EQ(take(), "O.destroy C.destroy B.destroy A.destroy");
}

// A leaving scene's timers, tweens, app listeners and sound notices stop
// when it starts to hide, not when it is destroyed after the fade.
TEST_F(ScenesTest, NothingOfALeavingSceneRunsDuringItsFade) {
  std::vector<std::string> ran;
  bool leavingInHide = false;
  // The token must be usable already in create, where a scene would typically start its timers.
  hooks["A.create"] = [&](SceneEvent&) { EXPECT_TRUE(scenes().find("A")->lifetime().alive()); };
  hooks["A.hide.will"] = [&](SceneEvent&) { leavingInHide = scenes().find("A")->isLeaving(); };
  go("A");
  Scene* a = scenes().find("A");
  // Kept by value, so it can be asked after the scene has moved on to another token.
  const Lifetime life = a->lifetime();
  // Due after 100 ms, inside the coming 600 ms fade, so it would fire there if it were not tied to
  // the token.
  runtime->timers().performWithDelay(100, [&](const TimerEvent&) { ran.push_back("timer"); }, 1, life);
  auto dot = newRect(a->view(), 10, 10, 5, 5);
  Tween t;
  t.set("x", 100);
  t.time = 200;
  t.owner = life;
  t.onComplete = [&](DisplayObject*) { ran.push_back("tween"); };
  // Recorded as well, because the end of the owner must be silent: neither completion nor cancel
  // may be reported to a scene that is leaving.
  t.onCancel = [&](DisplayObject*) { ran.push_back("tween cancelled"); };
  runtime->transitions().to(dot, t);
  runtime->addEventListener("custom", [&](Event&) {
    ran.push_back("listener");
    return false;
  }, life);
  Event custom;
  custom.name = "custom";
  runtime->dispatchEvent(custom);
  // Proves that the listener works while the token is alive; without this, the later silence would
  // show nothing.
  EXPECT_EQ(ran, std::vector<std::string>{"listener"});
  ran.clear();

  go("B", "fade", 600);  // A's view stays for the whole fade
  EXPECT_TRUE(leavingInHide) << "the token ends before the hide runs";
  EXPECT_FALSE(life.alive());
  // Ten frames of 50 ms make 500 ms, past the timer's 100 and the tween's 200 but short of the
  // fade's end at 600.
  for (int i = 0; i < 10; ++i) runtime->advance(50);
  runtime->dispatchEvent(custom);
  // A tween still registered would report its cancel here.
  runtime->transitions().cancelAll();
  EXPECT_TRUE(ran.empty()) << ran.front();
  EXPECT_NE(scenes().find("A"), nullptr) << "A still exists, hidden";

  // Shown again, it gets a new token.
  go("A");
  EXPECT_TRUE(scenes().find("A")->lifetime().alive());
  // The old token stays dead, so work tied to the first showing cannot wake up in the second.
  EXPECT_FALSE(life.alive());
  scenes().removeScene("B");
  runtime->advance(50);
}
