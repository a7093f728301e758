#include "core/booksystem/actionsmanager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions_fixture.h"
#include "core/booksystem/bookmanager.h"
#include "core/booksystem/scenelayer.h"
#include "core/libs/xmlparser.h"
#include "core/globals.h"
#include "core/usersmanagement/progressmanager.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {
namespace {

using Lines = std::vector<std::string>;

class ActionsManagerTest : public testing::ActionsFixture {
 protected:
  void SetUp() override {
    ActionsFixture::SetUp();
    for (const char* id : {"fx", "music", "amb", "v1", "v2"}) {
      testing::writeFile(documentsDir() + "/" + id + ".wav", testing::wavBytes(300));
      ASSERT_TRUE(gSoundManager->preload(id, std::string(id) + ".wav", engine::Dir::Documents)) << id;
    }
    mixer->clearRecord();
  }
  // What a tap event at the point ran (without the touch phases of a real tap).
  Lines tapAt(float x, float y) {
    journal.clear();
    runtime().input().tap(x, y);
    return journal;
  }
};

// Each clause runs as if delivered by a trigger whose event carries the
// fields of a right game iteration.
TEST_F(ActionsManagerTest, ItemCallbacksReachTheItemOperations) {
  struct Case {
    const char* actions;
    Lines journal;
  };
  const Case cases[] = {
      {"x:(play,[a],[walk|100|idle])", {"a:play walk,100,idle"}},
      {"x:(playRandomLoop,[a],[blink|1|3|idle])", {"a:playRandomLoop blink,1,3,idle"}},
      {"x:(stop,[a])", {"a:stop"}},
      {"x:(startEmitter,[a]);x:(pauseEmitter,[a]);x:(stopEmitter,[a])",
       {"a:startEmitter", "a:pauseEmitter", "a:stopEmitter"}},
      // Looping unless the loop entry is false or absent.
      {"x:(setAnimation,[a],[walk])", {"a:setAnimation walk once"}},
      {"x:(setAnimation,[a],[walk|false])", {"a:setAnimation walk once"}},
      {"x:(setAnimation,[a],[walk|true])", {"a:setAnimation walk loop"}},
      {"x:(setAnimation,[a],[walk|1])", {"a:setAnimation walk loop"}},
      {"x:(setAnimation,[a])", {}},
      {"x:(addAnimation,[a],[jump|true|0.5])", {"a:addAnimation jump loop 0.50"}},
      {"x:(addAnimation,[a],[jump])", {"a:addAnimation jump once 0.00"}},
      {"x:(startGame,[a])", {"a:startGame default"}},
      {"x:(update,[a])", {"a:update 2/5"}},
      {"x:(reset,[a]);x:(resetText,[a])", {"a:reset", "a:reset"}},
      // Once per id, in order, the same id as often as it is named.
      {"x:(stop,[a|b|a])", {"a:stop", "b:stop", "a:stop"}},
      // No such object, no such operation, no such callback.
      {"x:(stop,[nobody|a])", {"a:stop"}},
      {"x:(stop,[scene])", {}},
      {"x:(stop,[])", {}},
      {"x:(explode,[a]);x:(Stop,[a]);x:(nextParagraph,[a]);x:(previousParagraph,[a]);x:(gotoPage,[a],[2])", {}},
  };
  testing::FakeItem& a = addItem("a");
  addItem("b");
  engine::Event event;
  event.name = "x";
  event.fields.set("iteration", 2).set("maxiterations", 5.0);
  for (const Case& c : cases) {
    journal.clear();
    run(&a, c.actions, &event);
    EXPECT_EQ(journal, c.journal) << c.actions;
  }
}

TEST_F(ActionsManagerTest, EventCallbacksNeedAnEvent) {
  addItem("a");
  journal.clear();
  // As in a sequence task: no event is delivered.
  run(nullptr, "x:(update,[a]);x:(notifyProgManager,[a])");
  EXPECT_EQ(journal, Lines{});
  // An event without the fields still reaches the item.
  engine::Event bare;
  run(nullptr, "x:(update,[a])", &bare);
  EXPECT_EQ(journal, Lines{"a:update none/none"});
}

TEST_F(ActionsManagerTest, LookupByIdTakesTheFirstRegistered) {
  auto& first = addItem("dup");
  addItem("dup");
  auto& anonymous = addItem("");
  ActionTarget sceneTwin;
  sceneTwin.pId = "scene";
  manager->addItem(&sceneTwin);
  EXPECT_EQ(manager->getItemById("dup"), &first);
  EXPECT_EQ(manager->getItemById("scene"), &scene);  // the scene object comes before every item
  EXPECT_EQ(manager->getItemById("missing"), nullptr);
  // The list written [] names no object, not even one without id.
  EXPECT_EQ(manager->getItemById(""), nullptr);
  journal.clear();
  run(&anonymous, "x:(stop);x:(stop,[])");
  EXPECT_EQ(journal, Lines{});
}

TEST_F(ActionsManagerTest, BoundActionsRunOnTheirTriggerAndStopTheTouch) {
  addItem("a", 100, 100);
  auto& b = addItem("b", 300, 100);
  auto& a = *items[0];
  manager->addActions(&scene, "tap:(reset,[b])");
  manager->addActions(&a, "tap:(play,[a],[one]);tap:(stop);touch:(startEmitter)");
  manager->addActions(&b, "custom:(stopEmitter)");
  manager->enableActions();
  manager->enableActions();  // binding twice binds once

  // Every action of the source on the trigger, in order; the tap stops at
  // the item and does not reach the scene beneath.
  EXPECT_EQ(tapAt(100, 100), (Lines{"a:play one", "a:stop"}));
  EXPECT_EQ(tapAt(700, 500), (Lines{"b:reset"}));
  // A touch action runs in every phase.
  journal.clear();
  touch(1, "began", 100, 100);
  touch(1, "moved", 130, 100);
  touch(1, "ended", 130, 100);
  EXPECT_EQ(journal, (Lines{"a:startEmitter", "a:startEmitter", "a:startEmitter"}));
  // Any trigger name binds.
  journal.clear();
  engine::Event custom;
  custom.name = "custom";
  EXPECT_TRUE(b.pDisplayGroup->dispatchEvent(custom));
  EXPECT_EQ(journal, Lines{"b:stopEmitter"});
  for (const ActionRecord& r : manager->pActions) EXPECT_NE(r.handler, 0u) << r.callback;
}

// Elastic and speech buttons take touches and taps for their own work; the
// actions bound to them must run all the same.
TEST_F(ActionsManagerTest, TapAndTouchReachTheActionsOfRealButtons) {
  addItem("rec", 5000, 5000);  // the actions note on it; out of reach of touches
  auto document = XmlParser().ParseXmlText(R"~(<layer>
      <item type="elasticbutton" id="eb" left="300" top="300" width="100" height="100"
            actions="tap:(play,[rec],[eb tap]);touch:(play,[rec],[eb touch])">eb.png</item>
      <item type="speechbutton" id="sb" left="700" top="300"
            actions="tap:(play,[rec],[sb tap]);touch:(play,[rec],[sb touch])">
        <pausedicon width="100" height="100">p.png</pausedicon>
        <playingicon width="100" height="100">q.png</playingicon>
      </item>
    </layer>)~");
  SceneLayer layer;
  engine::Group* built = layer.build(*document->child("layer"), "s", manager.get(), "resource/test/");
  ASSERT_NE(built, nullptr);
  stage().insert(built->shared_from_this());
  manager->addActions(&scene, "tap:(play,[rec],[scene tap]);touch:(play,[rec],[scene touch])");
  manager->enableActions();
  auto centre = [&](const char* id) {
    const engine::Bounds b = layer.getItemById(id)->item->pDisplayGroup->contentBounds();
    return engine::Point{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  };

  struct Case {
    const char* what;
    const char* id;
    bool withPhases;  // a whole touch; otherwise a tap event alone
    Lines journal;
  };
  const Case cases[] = {
      {"a tap alone on a never pressed elastic button", "eb", false, {"rec:play eb tap"}},
      {"a touch on an elastic button", "eb", true, {"rec:play eb touch", "rec:play eb touch", "rec:play eb tap"}},
      {"a tap alone on an elastic button pressed before", "eb", false, {"rec:play eb tap"}},
      {"a tap alone on a speech button", "sb", false, {"rec:play sb tap"}},
      {"a touch on a speech button", "sb", true, {"rec:play sb touch", "rec:play sb touch", "rec:play sb tap"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const engine::Point at = centre(c.id);
    journal.clear();
    if (c.withPhases) {
      touch(1, "began", at.x, at.y);
      if (std::string(c.id) == "eb") {
        EXPECT_FLOAT_EQ(layer.getItemById("eb")->item->pDisplayGroup->xScale, 0.8f) << "its own press still runs";
      }
      touch(1, "ended", at.x, at.y);
    } else {
      runtime().input().tap(at.x, at.y);
    }
    // Nothing reaches the scene beneath the buttons.
    EXPECT_EQ(journal, c.journal);
    advance(1500);
  }
  manager->disableActions();
  layer.destroy();
}

TEST_F(ActionsManagerTest, UnbindingRemovesEveryListenerOfTheSources) {
  auto& a = addItem("a", 100, 100);
  auto& quiet = addItem("quiet", 300, 100);  // no actions
  manager->addActions(&a, "tap:(stop)");
  manager->enableActions();
  int own = 0, other = 0;
  a.pDisplayGroup->addEventListener("tap", [&](engine::Event&) { return ++own, false; });
  quiet.pDisplayGroup->addEventListener("tap", [&](engine::Event&) { return ++other, false; });

  manager->disableActions();
  EXPECT_EQ(tapAt(100, 100), Lines{});
  EXPECT_EQ(own, 0);  // the source's own listener went as well
  tap(300, 100);
  EXPECT_EQ(other, 1);  // a group that is no source keeps its listeners
  EXPECT_EQ(manager->pActions.front().handler, 0u);

  manager->enableActions();  // and binding works again
  EXPECT_EQ(tapAt(100, 100), Lines{"a:stop"});
}

TEST_F(ActionsManagerTest, ShowAndHideFade) {
  auto& a = addItem("a");
  engine::Group& g = *a.pDisplayGroup;
  // tap:(hide) on an item hides the item; on the scene object the scene.
  run(&a, "tap:(hide)");
  advance(100);
  EXPECT_FALSE(g.isVisible);
  EXPECT_EQ(g.alpha, 0);
  EXPECT_TRUE(sceneGroup->isVisible);
  run(&scene, "tap:(hide)");
  advance(100);
  EXPECT_FALSE(sceneGroup->isVisible);
  run(&scene, "tap:(show)");
  advance(100);
  EXPECT_TRUE(sceneGroup->isVisible);
  EXPECT_EQ(sceneGroup->alpha, 1);

  // [300]: 300 ms after the default delay of 1 ms; visible at once. A
  // running tween of another property goes on.
  const double t0 = runtime().now();
  engine::Tween slide;
  slide.set("x", 500).time = 1000;
  engine::TransitionHandle sliding = runtime().transitions().to(a.pDisplayGroup, slide);
  run(&scene, "tap:(show,[a],[300])");
  EXPECT_TRUE(g.isVisible);
  runtime().frame(t0 + 1);
  runtime().frame(t0 + 151);
  EXPECT_NEAR(g.alpha, 0.5, 1e-4);
  runtime().frame(t0 + 301);
  EXPECT_EQ(g.alpha, 1);
  EXPECT_TRUE(runtime().transitions().isActive(sliding));

  // [200|100]: the fade waits 100 ms; hide makes invisible at its end only.
  const double t1 = runtime().now();
  run(&scene, "tap:(hide,[a],[200|100])");
  runtime().frame(t1 + 100);
  runtime().frame(t1 + 200);
  EXPECT_NEAR(g.alpha, 0.5, 1e-4);
  EXPECT_TRUE(g.isVisible);
  runtime().frame(t1 + 300);
  EXPECT_FALSE(g.isVisible);
  // A missing item: nothing, not even a log line.
  clearLogs();
  run(&scene, "tap:(show,[nobody]);tap:(hide,[nobody])");
  EXPECT_EQ(logs(), Lines{});
}

TEST_F(ActionsManagerTest, PlayTransitionRunsThePreset) {
  auto& a = addItem("a");
  auto& plain = addItem("plain");
  TransitionPreset preset;
  preset.x = 200;
  preset.alpha = 0.5f;
  preset.time = 100;
  preset.delay = 50;
  a.pTransitions["move"] = preset;

  struct Case {
    const char* actions;
    const char* log;  // nullptr: none
  };
  const Case failures[] = {
      {"x:(playTransition,[nobody],[move])", "Trying to play a transition of a non existing item: move"},
      {"x:(playTransition,[plain],[move])", "Item has no transitions: plain"},
      {"x:(playTransition,[scene],[move])", "Item has no transitions: scene"},
      {"x:(playTransition,[a],[jump])", "Item han no transition with id: jump"},
  };
  for (const Case& c : failures) {
    clearLogs();
    run(&scene, c.actions);
    EXPECT_EQ(countLogs(c.log), 1) << c.actions;
  }
  clearLogs();
  run(&scene, "x:(playTransition,[a],[move])");
  EXPECT_EQ(logs(), Lines{});
  advance(34);  // still in its delay
  EXPECT_EQ(a.pDisplayGroup->x, 0);
  advance(200);
  EXPECT_EQ(a.pDisplayGroup->x, 200);
  EXPECT_EQ(a.pDisplayGroup->alpha, 0.5f);
  EXPECT_EQ(plain.pDisplayGroup->x, 0);
}

TEST_F(ActionsManagerTest, StopTransitionsCancelsOnlyTheItemsOwnTweens) {
  auto& a = addItem("a");
  auto& b = addItem("b");
  engine::Tween slide;
  slide.set("x", 500).time = 1000;
  auto ofA = runtime().transitions().to(a.pDisplayGroup, slide);
  auto ofB = runtime().transitions().to(b.pDisplayGroup, slide);
  // Stands for the fade of the scene manager.
  auto ofScene = runtime().transitions().to(sceneGroup, slide);
  run(&scene, "x:(stopTransitions,[a])");
  EXPECT_FALSE(runtime().transitions().isActive(ofA));
  EXPECT_TRUE(runtime().transitions().isActive(ofB));
  EXPECT_TRUE(runtime().transitions().isActive(ofScene));
}

TEST_F(ActionsManagerTest, SoundCallbacksConvertTheirParameters) {
  struct Case {
    const char* actions;
    Lines mixer;
  };
  const Case cases[] = {
      // A callback that needs no item runs once for each id.
      {"x:(playFX,[],[fx])", {"Play fx@5"}},
      {"x:(playFX,[a|b],[fx])", {"Play fx@5", "Play fx@6"}},
      {"x:(playFX,[a|b])", {}},  // no sound: nothing plays (the id is empty)
      {"x:(playFX,[],[fx|true])", {"Play fx@5 loops=-1"}},
      {"x:(playFX,[],[fx|2])", {"Play fx@5 loops=2"}},
      {"x:(playFX,[],[fx|0|1])", {"Play fx@4"}},
      {"x:(playFX,[],[fx|0|1]);x:(playFX,[],[fx|0|1])", {"Play fx@4"}},  // exclusive while playing
      {"x:(playFX,[],[fx]);x:(stopFX,[])", {"Play fx@5"}},  // stopFX stops the effect channel only
      {"x:(playFX,[],[fx|0|1]);x:(stopFX,[])", {"Play fx@4", "Stop fx@4"}},
      {"x:(playMusic,[],[music|3])", {"Play music@2 loops=3"}},
      {"x:(playMusic,[],[music]);x:(pauseMusic,[]);x:(resumeMusic,[]);x:(stopMusic,[])",
       {"Play music@2", "Pause music@2", "Resume music@2", "Stop music@2"}},
      {"x:(playAmbience,[],[amb]);x:(pauseAmbience,[]);x:(resumeAmbience,[]);x:(stopAmbience,[])",
       {"Play amb@1 loops=-1", "Pause amb@1", "Resume amb@1", "Stop amb@1"}},
      // Not forced: a second spoken text waits for nothing, it is dropped.
      {"x:(playVoiceOff,[],[v1]);x:(playVoiceOff,[],[v2])", {"Play v1@3"}},
      {"x:(playVoiceOff,[],[v1]);x:(pauseVoiceOff,[]);x:(resumeVoiceOff,[]);x:(stopVoiceOff,[])",
       {"Play v1@3", "Pause v1@3", "Resume v1@3", "Stop v1@3"}},
      {"x:(playVoiceOffSequence,[],[v1|v2])", {"Play v1@3"}},
  };
  for (const Case& c : cases) {
    gSoundManager->pCurrentMusicId.reset();
    run(nullptr, c.actions);
    EXPECT_EQ(transcript(), c.mixer) << c.actions;
    // Leave every channel idle for the next case.
    for (int channel = 1; channel <= 8; ++channel) mixer->stop(channel);
    advance(34);
    mixer->clearRecord();
  }
  // The spoken texts of a sequence follow one another.
  run(nullptr, "x:(playVoiceOffSequence,[],[v1|v2])");
  advance(400);
  EXPECT_EQ(transcript(), (Lines{"Play v1@3", "End v1@3", "Play v2@3"}));
}

TEST_F(ActionsManagerTest, GotoSceneAndStartReading) {
  gBookManager = std::make_unique<BookManager>();
  run(nullptr, "x:(gotoScene,[],[elsewhere]);x:(startReading,[])");
  EXPECT_EQ(countLogs("[Book Manager] - Error: Scene not found: elsewhere"), 1);
  EXPECT_EQ(countLogs("there is no book-activities screen"), 1);
  gBookManager.reset();
}

TEST_F(ActionsManagerTest, NotifyProgManagerHandsTheCompletionOn) {
  gBookManager = std::make_unique<BookManager>();
  gBookManager->pId = "fidrel";
  gProgressManager = std::make_unique<ProgressManager>();
  auto& pong = addItem<testing::FakeGame>("pong");
  pong.pName = "pong";
  auto& chess = addItem<testing::FakeGame>("chess");
  chess.pName = "chess";
  auto& plain = addItem("plain");
  manager->addActions(&pong, "gameCompleted:(notifyProgManager)");
  manager->addActions(&chess, "gameCompleted:(notifyProgManager)");
  manager->addActions(&plain, "gameCompleted:(notifyProgManager)");
  manager->enableActions();

  engine::Event done;
  done.name = "gameCompleted";
  done.fields.set(kGameCompletedParamsField, GameCompletedParams(CompletionData{false, 3}));
  pong.pDisplayGroup->dispatchEvent(done);
  EXPECT_EQ(gProgressManager->isGameCompleted("fidrel", "pong"), true);
  EXPECT_EQ(gProgressManager->getGameLevel("fidrel", "pong"), 3);

  // A win without params; a bare CompletionData is taken as well.
  engine::Event win;
  win.name = "gameCompleted";
  chess.pDisplayGroup->dispatchEvent(win);
  EXPECT_EQ(gProgressManager->isGameCompleted("fidrel", "chess"), true);
  EXPECT_EQ(gProgressManager->getGameLevel("fidrel", "chess"), 0);
  engine::Event bare;
  bare.name = "gameCompleted";
  bare.fields.set(kGameCompletedParamsField, CompletionData{false, 2});
  chess.pDisplayGroup->dispatchEvent(bare);
  EXPECT_EQ(gProgressManager->getGameLevel("fidrel", "chess"), 2);

  // An item that is no game reports nothing.
  plain.pDisplayGroup->dispatchEvent(win);
  EXPECT_EQ(gProgressManager->pData["fidrel"].size(), 2u);
  gProgressManager.reset();
  gBookManager.reset();
}

// An action that tears the scene down (a change of scene, say) leaves
// nothing of it running: no later callback of the action, no listener.
TEST_F(ActionsManagerTest, TeardownDuringAnActionStopsIt) {
  for (bool deleteManager : {false, true}) {
    SCOPED_TRACE(deleteManager ? "manager deleted" : "manager destroyed");
    if (!manager) {
      manager = std::make_unique<ActionsManager>(&scene);
      manager->addItem(&scene);
    }
    auto& killer = addItem("killer", 100, 100);
    auto& other = addItem("other", 300, 100);
    killer.onReset = [&] {
      if (deleteManager) manager.reset();
      else manager->destroy();
    };
    manager->addActions(&killer, "tap:(reset,[killer|other]);tap:(stop,[other])");
    manager->addActions(&other, "tap:(stop)");
    manager->enableActions();
    int beneath = 0;
    sceneGroup->addEventListener("tap", [&](engine::Event&) { return ++beneath, false; });

    EXPECT_EQ(tapAt(100, 100), Lines{"killer:reset"});
    EXPECT_EQ(beneath, 0);
    // Listeners left bound do nothing once the manager is gone, and let the
    // touch through.
    EXPECT_EQ(tapAt(300, 100), Lines{});
    EXPECT_EQ(beneath, 1);
    sceneGroup->removeAllEventListeners();
    killer.pDisplayGroup->removeSelf();
    other.pDisplayGroup->removeSelf();
  }
}

}  // namespace
}  // namespace app
