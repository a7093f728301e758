#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "actions_fixture.h"
#include "core/booksystem/actionsmanager.h"
#include "core/libs/xmlparser.h"
#include "engine/runtime.h"
#include "engine/timers.h"

namespace app {
namespace {

using Lines = std::vector<std::string>;

// Tasks note "id@ms" (ms since the test began) through the fake items a, b
// and c. The clock runs one frame per millisecond, so every step lands on
// the millisecond it is due.
class SequencesTest : public testing::ActionsFixture {
 protected:
  void SetUp() override {
    ActionsFixture::SetUp();
    start = runtime().now();
    for (const char* id : {"a", "b", "c"}) {
      addItem(id).note = [this](const std::string& line) {
        journal.push_back(line.substr(0, line.find(':')) + "@" + std::to_string(elapsed()));
      };
    }
  }
  int elapsed() { return static_cast<int>(std::lround(runtime().now() - start)); }
  // Runs frames up to `ms` after the start of the test.
  void until(int ms) {
    for (int t = elapsed() + 1; t <= ms; ++t) runtime().frame(start + t);
  }
  void load(const std::string& sequences) {
    documents.push_back(newParser().ParseXmlText("<sequences>" + sequences + "</sequences>"));
    manager->addSequences(documents.back()->child("sequences"));
  }
  // A task that notes the item's id when it runs.
  static std::string task(const char* id, int time) {
    return "<task actions=\"x:(stop,[" + std::string(id) + "])\" time=\"" + std::to_string(time) + "\"/>";
  }
  static std::string abc(const std::string& loopAttribute) {
    return "<sequence id=\"s\"" + loopAttribute + ">" + task("a", 400) + task("b", 100) + task("c", 50) + "</sequence>";
  }
  Sequence& seq(const std::string& id = "s") { return manager->pSequences.at(id); }
  Lines take() {
    Lines out;
    out.swap(journal);
    return out;
  }

  double start = 0;
  std::vector<std::unique_ptr<XmlElement>> documents;
};

TEST_F(SequencesTest, PassesFollowTheTimesAndTheLoopCount) {
  const Lines onePass = {"a@0", "b@100", "c@150"};
  const Lines twoPasses = {"a@0", "b@100", "c@150", "a@550", "b@650", "c@700"};
  struct Case {
    const char* loop;
    Lines journal;
  };
  const Case cases[] = {
      {" loop=\"2\"", twoPasses},
      {"", onePass},
      {" loop=\"1\"", onePass},
      {" loop=\"many\"", onePass},
      {" loop=\"3\"", {"a@0", "b@100", "c@150", "a@550", "b@650", "c@700", "a@1100", "b@1200", "c@1250"}},
      {" loop=\"0\"", {"a@0", "b@100", "c@150", "a@550", "b@650", "c@700", "a@1100", "b@1200", "c@1250",
                       "a@1650", "b@1750", "c@1800"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loop);
    load(abc(c.loop));
    start = runtime().now();
    journal.clear();
    manager->playSequence("s");
    until(2000);
    if (std::string(c.loop) == " loop=\"0\"") {
      EXPECT_TRUE(seq().pTimer);  // endless until stopped
      manager->stopSequence("s");
      EXPECT_FALSE(seq().pTimer);
      EXPECT_EQ(seq().pIndex, 1u);
    }
    EXPECT_EQ(take(), c.journal);
    // The run has ended: idle, rewound, no pass counted.
    EXPECT_FALSE(seq().pTimer);
    EXPECT_EQ(seq().pIndex, 1u);
    EXPECT_EQ(seq().pCurrentLoop, 0);
  }
}

TEST_F(SequencesTest, OneTaskEndlessLoop) {
  load("<sequence id=\"s\" loop=\"0\">" + task("a", 500) + "</sequence>");
  manager->playSequence("s");
  until(1600);
  EXPECT_EQ(take(), (Lines{"a@0", "a@500", "a@1000", "a@1500"}));
}

TEST_F(SequencesTest, PauseHaltsUntilTheNextStart) {
  load("<sequence id=\"s\" loop=\"1\">" + task("a", 0) + "<task actions=\"pause\"/>" + task("b", 700) +
       task("c", 300) + "</sequence>");
  manager->playSequence("s");
  until(999);
  EXPECT_EQ(take(), Lines{"a@0"});
  EXPECT_FALSE(seq().pTimer);
  EXPECT_EQ(seq().pIndex, 2u);  // on the pause
  // Stopping a sequence halted before a pause keeps its place.
  manager->stopSequence("s");
  EXPECT_EQ(seq().pIndex, 2u);

  until(1000);
  manager->playSequence("s");  // B at once, C 300 ms after it
  until(1999);
  EXPECT_EQ(take(), (Lines{"b@1000", "c@1300"}));
  EXPECT_FALSE(seq().pTimer);
  EXPECT_EQ(seq().pIndex, 1u);

  until(2000);
  manager->playSequence("s");  // the next start runs A again
  until(3000);
  EXPECT_EQ(take(), Lines{"a@2000"});
}

TEST_F(SequencesTest, StartingAndStoppingARunningSequence) {
  load(abc(" loop=\"2\""));
  manager->playSequence("s");
  until(120);
  manager->playSequence("s");  // already running: nothing changes
  until(160);
  EXPECT_EQ(take(), (Lines{"a@0", "b@100", "c@150"}));

  // Stop during the second pass, start again: the first task at once, and
  // the pass completed before the stop still counts.
  until(600);
  manager->stopSequence("s");
  EXPECT_EQ(seq().pIndex, 1u);
  EXPECT_EQ(seq().pCurrentLoop, 1);
  until(1000);
  manager->playSequence("s");
  until(3000);
  EXPECT_EQ(take(), (Lines{"a@550", "a@1000", "b@1100", "c@1150"}));
  EXPECT_EQ(seq().pCurrentLoop, 0);
}

TEST_F(SequencesTest, PausesAtTheEdges) {
  // A first task that is a pause: each start steps over it and runs one
  // pass, whatever the loop count.
  load("<sequence id=\"first\" loop=\"0\"><task actions=\"pause\"/>" + task("a", 100) + task("b", 100) +
       "</sequence>");
  for (int run = 0; run < 2; ++run) {
    manager->playSequence("first");
    until(elapsed() + 1000);
  }
  EXPECT_EQ(take(), (Lines{"a@0", "b@100", "a@1000", "b@1100"}));

  // A pause in the last position: the run halts before it, then every start
  // logs and runs nothing.
  load("<sequence id=\"last\">" + task("a", 0) + task("b", 100) + "<task actions=\"pause\"/></sequence>");
  start = runtime().now();
  manager->playSequence("last");
  until(500);
  EXPECT_EQ(take(), (Lines{"a@0", "b@100"}));
  clearLogs();
  manager->playSequence("last");
  EXPECT_EQ(countLogs("Warning: Last task of a sequence cannot be pause"), 1);
  EXPECT_EQ(seq("last").pIndex, 4u);
  manager->playSequence("last");
  manager->playSequence("last");
  EXPECT_EQ(countLogs("No current task assigned. Maybe pause task in last position?"), 2);
  until(1000);
  EXPECT_EQ(take(), Lines{});

  // Two pauses in a row halt as one, and the task after them runs at once.
  load("<sequence id=\"double\">" + task("a", 0) + "<task actions=\"pause\"/><task actions=\"pause\"/>" +
       task("b", 500) + "</sequence>");
  start = runtime().now();
  manager->playSequence("double");
  until(100);
  manager->playSequence("double");
  until(1000);
  EXPECT_EQ(take(), (Lines{"a@0", "b@100"}));
}

TEST_F(SequencesTest, RegistrationAndBadIds) {
  clearLogs();
  load("<sequence id=\"empty\"/>"                                  // no tasks: not registered
       "<sequence id=\"s\">" + task("a", 0) + "</sequence>"
       "<sequence id=\"s\">" + task("b", 0) + "</sequence>"        // replaces the first
       "<sequence id=\"notime\"><task actions=\"x:(stop,[c])\"/><task/></sequence>");
  EXPECT_EQ(manager->pSequences.count("empty"), 0u);
  EXPECT_EQ(countLogs("Task without time in sequence notime"), 2);
  manager->playSequence("empty");
  manager->stopSequence("nope");
  EXPECT_EQ(countLogs("Sequence doesn't exist: empty"), 1);
  EXPECT_EQ(countLogs("Sequence doesn't exist: nope"), 1);
  manager->addSequences(nullptr);

  manager->playSequence("s");
  until(10);
  EXPECT_EQ(take(), Lines{"b@0"});
  // A task without time waits no longer than a frame; one without actions
  // is a silent wait that ends the pass.
  manager->playSequence("notime");
  until(20);
  EXPECT_EQ(take(), Lines{"c@10"});
  EXPECT_FALSE(seq("notime").pTimer);
}

TEST_F(SequencesTest, TaskClausesNameTheirAffectedList) {
  testing::writeFile(documentsDir() + "/fx.wav", testing::wavBytes(300));
  ASSERT_TRUE(gSoundManager->preload("fx", "fx.wav", engine::Dir::Documents));
  mixer->clearRecord();
  // Without a list the sequencer's default is empty: nothing runs. With []
  // a callback that needs no item runs once; with [a] an item callback.
  load("<sequence id=\"s\"><task time=\"0\" actions=\"x:(playFX);x:(stop)\"/>"
       "<task time=\"0\" actions=\"x:(playFX,[],[fx]);x:(stop,[a])\"/></sequence>");
  manager->playSequence("s");
  until(100);
  EXPECT_EQ(transcript(), Lines{"Play fx@5"});
  EXPECT_EQ(take(), Lines{"a@1"});
}

TEST_F(SequencesTest, SequencesStartAndStopEachOtherByAction) {
  load("<sequence id=\"s\" loop=\"0\">" + task("a", 300) + "</sequence>"
       "<sequence id=\"t\" loop=\"0\">" + task("b", 300) + "</sequence>"
       "<sequence id=\"go\"><task time=\"0\" actions=\"x:(playSequence,[],[s]);x:(playSequence,[],[t])\"/></sequence>"
       "<sequence id=\"halt\"><task time=\"0\" actions=\"x:(stopAllSequences,[])\"/></sequence>");
  auto& trigger = *items[0];
  manager->addActions(&trigger, "tap:(playSequence,[],[go]);gameOK:(playSequence,[],[halt])");
  manager->enableActions();
  engine::Event tapEvent;
  tapEvent.name = "tap";
  trigger.pDisplayGroup->dispatchEvent(tapEvent);
  until(400);
  engine::Event ok;
  ok.name = "gameOK";
  trigger.pDisplayGroup->dispatchEvent(ok);
  until(1500);
  EXPECT_EQ(take(), (Lines{"a@0", "b@0", "a@300", "b@300"}));
  EXPECT_FALSE(seq("s").pTimer);
  EXPECT_FALSE(seq("t").pTimer);
}

// A sequence's own step cannot start it again; a stop among its actions
// ends the run once the step is done.
TEST_F(SequencesTest, ActionsOnTheirOwnSequence) {
  load("<sequence id=\"again\" loop=\"2\"><task time=\"100\" actions=\"x:(stop,[a]);x:(playSequence,[],[again])\"/>" +
       task("b", 100) + "</sequence>"
       "<sequence id=\"self\" loop=\"0\"><task time=\"100\" actions=\"x:(stop,[a])\"/>"
       "<task time=\"100\" actions=\"x:(stopSequence,[],[self]);x:(stop,[c])\"/>" + task("b", 100) + "</sequence>"
       "<sequence id=\"ping\"><task time=\"0\" actions=\"x:(playSequence,[],[pong]);x:(stop,[a])\"/></sequence>"
       "<sequence id=\"pong\"><task time=\"0\" actions=\"x:(playSequence,[],[ping]);x:(stop,[b])\"/></sequence>");
  manager->playSequence("again");
  until(1000);
  EXPECT_EQ(take(), (Lines{"a@0", "b@100", "a@200", "b@300"}));

  start = runtime().now();
  manager->playSequence("self");
  until(1000);
  EXPECT_EQ(take(), (Lines{"a@0", "c@100"}));
  EXPECT_FALSE(seq("self").pTimer);
  EXPECT_EQ(seq("self").pIndex, 1u);
  manager->playSequence("self");
  EXPECT_EQ(take(), Lines{"a@1000"});
  manager->stopSequence("self");

  // Two sequences that start each other run each once, no deeper.
  start = runtime().now();
  manager->playSequence("ping");
  until(500);
  EXPECT_EQ(take(), (Lines{"b@0", "a@0"}));
}

// Whatever tears the scene down during a step (a change of scene among a
// task's actions) ends everything of it: no later action, step or timer.
TEST_F(SequencesTest, TeardownDuringAStep) {
  for (bool deleteManager : {false, true}) {
    SCOPED_TRACE(deleteManager ? "manager deleted" : "manager destroyed");
    if (!manager) manager = std::make_unique<ActionsManager>(&scene);
    manager->destroy();
    auto& killer = addItem("killer");
    killer.note = {};
    addItem("a").note = items[0]->note;
    addItem("b").note = items[0]->note;
    killer.onReset = [this, deleteManager] {
      if (deleteManager) manager.reset();
      else manager->destroy();
    };
    documents.clear();
    load("<sequence id=\"other\" loop=\"0\">" + task("b", 50) + "</sequence>"
         "<sequence id=\"s\" loop=\"0\">" + task("a", 100) +
         "<task time=\"100\" actions=\"x:(playSequence,[],[other]);x:(reset,[killer]);x:(stop,[a])\"/>" +
         task("a", 100) + "</sequence>");
    start = runtime().now();
    journal.clear();
    manager->playSequence("s");
    until(1000);
    EXPECT_EQ(take(), (Lines{"a@0", "b@100"}));
    EXPECT_EQ(runtime().timers().count(), 0);
  }
}

TEST_F(SequencesTest, DestroyCancelsPendingSteps) {
  load(abc(" loop=\"0\""));
  manager->playSequence("s");
  until(120);
  manager->destroy();
  EXPECT_EQ(runtime().timers().count(), 0);
  until(2000);
  EXPECT_EQ(take(), (Lines{"a@0", "b@100"}));
  EXPECT_TRUE(manager->pSequences.empty());
}

}  // namespace
}  // namespace app
