/*
 * Exercises the gate that asks for the product of two factors and runs a continuation once the
 * right product is typed and checked. It is built on an empty host screen, shown with a
 * continuation that counts its runs, and worked by taps or, for the random tapper, by calling the
 * keys' callbacks directly. As show() asks a random question, a test that needs known factors
 * calls ask() after it, while others read the answer from pSolution. Results are read from the
 * counters, the text items and the mixer's record.
 */
#include "scenes/parentalgate.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/elasticbuttonitem.h"
#include "core/booksystem/sceneitems/simpletext.h"
#include "core/booksystem/scenelayer.h"
#include "core/libs/random.h"
#include "startscreens_fixture.h"

namespace app {
namespace {

class ParentalGateTest : public testing::StartScreensTest {
 protected:
  // The host scene is registered after the base set-up, which makes the runtime, and before
  // start(), which opens it by name.
  void SetUp() override {
    StartScreensTest::SetUp();
    testing::registerEmptyScene("test.host");
    start("test.host");
    gate = ParentalGate::create(current()->view());
    ASSERT_TRUE(gate);
  }
  void TearDown() override {
    // The gate goes first, while the app and the runtime its display objects belong to are still
    // up.
    gate.reset();
    StartScreensTest::TearDown();
  }
  engine::Group* button(const std::string& id) {
    auto found = gate->pSceneLayer->getItemById(id);
    // An unknown id gives null, which press() turns into a test failure.
    return found ? found->item->pDisplayGroup.get() : nullptr;
  }
  std::string text(const std::string& id) {
    auto* item = gate->pSceneLayer->getItem<SimpleText>(id);
    // The marker keeps a missing item apart from an empty text, which is what "result" holds
    // before a digit is typed.
    return item ? item->getText() : "<none>";
  }
  // Presses the key the way a finger does: the squash button calls 300 ms
  // after the release.
  void pressKey(const std::string& id) {
    press(button(id));
    // 320 ms outlasts the key's 300 ms delay, so its effect is in place before the next key or
    // expectation.
    advance(320);
  }
  // Plays a string as key presses in order: "27c" presses button2, button7 and checkbutton.
  void type(const std::string& keys) {
    for (char k : keys) {
      if (k == 'c')
        pressKey("checkbutton");
      else if (k == 'x')
        pressKey("closebutton");
      else if (k == 'r')
        pressKey("resetbutton");
      else
        pressKey(std::string("button") + k);
    }
  }

  std::unique_ptr<ParentalGate> gate;
  int continued = 0;
};

TEST_F(ParentalGateTest, IsBuiltHiddenAndShowsOverTheScreenWithANewQuestion) {
  EXPECT_FALSE(gate->isShown());
  EXPECT_FALSE(gate->pActive);
  gate->show([this] { ++continued; });
  EXPECT_TRUE(gate->isShown());
  EXPECT_TRUE(gate->pActive);
  EXPECT_EQ(text("result"), "");
  const int a = std::stoi(text("operatora")), b = std::stoi(text("operatorb"));
  EXPECT_EQ(gate->pSolution, a * b);

  // The veil covers the content area; the layer is at 0.8 with its design
  // area's corner 540 left of and 350 above the centre.
  const engine::ContentArea& area = runtime().content();
  // The first child is drawn behind its siblings, where the veil has to be to leave the keys on
  // top.
  const engine::Bounds veil = gate->pDisplayGroup->child(0)->contentBounds();
  EXPECT_FLOAT_EQ(veil.xMin, 0);
  EXPECT_FLOAT_EQ(veil.yMin, 0);
  EXPECT_FLOAT_EQ(veil.xMax, area.width);
  EXPECT_FLOAT_EQ(veil.yMax, area.height);
  const engine::Group* layer = gate->pSceneLayer->pDisplayGroup.get();
  EXPECT_FLOAT_EQ(layer->xScale, 0.8f);
  const engine::Point corner = layer->localToContent(0, 0);
  EXPECT_FLOAT_EQ(corner.x, area.width / 2 - 540);
  EXPECT_FLOAT_EQ(corner.y, area.height / 2 - 350);
  ASSERT_TRUE(render());
  EXPECT_FALSE(screenshot("parentalgate.png").empty());
}

TEST_F(ParentalGateTest, KeySequences) {
  struct Case {
    const char* what;
    int a, b;
    std::string keys;  // digits; c check, x close, r new question
    int continued;     // runs of the continuation
    bool shown;        // afterwards
    std::string typed;
    int wrongSounds;
    bool sameQuestion;  // afterwards, the factors asked
  };
  // Row "92c" for 3 x 3: the 9 alone would be right, but it waits for the check; the 2 makes it
  // 92, so the check plays one wrong sound, empties the entry and asks anew.
  const Case cases[] = {
      {"right answer, checked", 3, 9, "27c", 1, false, "27", 0, true},
      {"right answer of one digit, checked", 3, 3, "9c", 1, false, "9", 0, true},
      {"a right answer waits for the check key", 3, 9, "27", 0, true, "27", 0, true},
      {"one digit of 9 waits too", 3, 3, "9", 0, true, "9", 0, true},
      {"a digit past the answer makes it wrong", 3, 3, "92c", 0, true, "", 1, false},
      {"wrong answer: a new question", 4, 5, "21c", 0, true, "", 1, false},
      {"a fourth digit is refused", 4, 5, "1234", 0, true, "123", 0, true},
      {"checking half an answer is wrong", 6, 7, "4c", 0, true, "", 1, false},
      {"checking nothing is wrong", 8, 8, "c", 0, true, "", 1, false},
      {"close: hidden, nothing runs", 5, 5, "2x", 0, false, "2", 0, true},
      {"keys of a closed gate do nothing", 5, 5, "x25c", 0, false, "", 0, true},
      {"new question", 9, 9, "8r", 0, true, "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    continued = 0;
    mixer->clearRecord();
    gate->show([this] { ++continued; });
    // Has to follow show(), whose own random question would otherwise replace these factors.
    gate->ask(c.a, c.b);
    type(c.keys);
    EXPECT_EQ(continued, c.continued);
    EXPECT_EQ(gate->isShown(), c.shown);
    // What a closed gate still holds as typed text is not tested, so the typed column counts only
    // for rows that end open.
    if (c.shown) {
      EXPECT_EQ(text("result"), c.typed);
    }
    EXPECT_EQ(countPlays("gamewrong"), c.wrongSounds);
    // Just the "1234" row ends with three digits typed, so it is the one row that expects the snap
    // sound, once.
    EXPECT_EQ(countPlays("gamesnap"), c.typed.size() == 3 ? 1 : 0);
    if (c.sameQuestion) {
      EXPECT_EQ(text("operatora"), std::to_string(c.a));
      EXPECT_EQ(text("operatorb"), std::to_string(c.b));
    } else {
      // The new factors are random and may happen to equal the old ones, so the test asks only
      // that the solution fits the factors displayed.
      EXPECT_EQ(gate->pSolution, std::stoi(text("operatora")) * std::stoi(text("operatorb")));
    }
    gate->hide();
  }
}

TEST_F(ParentalGateTest, EveryKeyTypesItsDigit) {
  gate->show([this] { ++continued; });
  for (int d = 0; d <= 9; ++d) {
    SCOPED_TRACE(d);
    // Asking again also empties the entry; without that the second round would read "01" and not
    // "1".
    gate->ask(9, 9);  // two digits: one key leaves it typed
    type(std::to_string(d));
    EXPECT_EQ(text("result"), std::to_string(d));
  }
  EXPECT_EQ(continued, 0);
}

TEST_F(ParentalGateTest, AfterClosingTheNextShowAsksANewQuestionAndRunsTheNewContinuation) {
  int first = 0, second = 0;
  gate->show([&] { ++first; });
  gate->ask(3, 4);
  type("1x");
  gate->show([&] { ++second; });
  EXPECT_EQ(text("result"), "");
  // Read after the second show(), so it answers the new question: factors 4 and 7 give "28c".
  const std::string answer = std::to_string(gate->pSolution) + "c";
  type(answer);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // A hidden gate takes no more answers.
  type(answer);
  EXPECT_EQ(second, 1);
}

TEST_F(ParentalGateTest, QuestionsAreProductsOfFactorsFromThreeToNine) {
  // A fixed seed makes the 800 factors drawn below the same on each run.
  seedRandom(11);
  gate->show({});
  std::set<int> factors;
  for (int i = 0; i < 400; ++i) {
    gate->reset();
    const int a = std::stoi(text("operatora")), b = std::stoi(text("operatorb"));
    ASSERT_EQ(gate->pSolution, a * b);
    factors.insert(a);
    factors.insert(b);
  }
  // Comparing whole sets checks both sides: no factor outside 3 to 9 turned up, and none of the
  // seven was left out.
  EXPECT_EQ(factors, (std::set<int>{3, 4, 5, 6, 7, 8, 9}));
}

// A child mashing the thirteen keys at random: the gate is opened again
// whenever it closes, 100 taps per child. Checking only on the check key
// keeps the pass rate near 0.2 % a question (checking by itself once
// enough digits are typed let about 45 % of such children through).
TEST_F(ParentalGateTest, ARandomTapperRarelyGetsThrough) {
  // The order matters: the three keys that end a question take indices 0 to 2, which the test
  // against kEndsAQuestion relies on.
  std::vector<std::string> keys{"checkbutton", "resetbutton", "closebutton"};
  for (int d = 0; d <= 9; ++d) keys.push_back("button" + std::to_string(d));
  std::vector<std::function<void()>*> calls;
  for (const std::string& id : keys) {
    gate->show({});
    auto* item = gate->pSceneLayer->getItem<ElasticButtonItem>(id);
    ASSERT_NE(item, nullptr) << id;
    // Calling through these pointers skips the tap and its 300 ms delay, which keeps up to 200,000
    // taps quick. They hold only as long as the gate keeps the same items.
    calls.push_back(&item->pCallback);
  }
  seedRandom(5);
  // The finger has its own generator, so its choice of keys does not use up numbers meant for the
  // questions.
  std::mt19937 finger(20260611);
  std::uniform_int_distribution<size_t> anyKey(0, keys.size() - 1);
  constexpr int kChildren = 2000, kTaps = 100;
  constexpr size_t kEndsAQuestion = 3;  // check, reset and close come first
  int through = 0, questions = 0;
  for (int child = 0; child < kChildren; ++child) {
    bool passed = false;
    gate->show([&] { passed = true; });
    for (int tap = 0; tap < kTaps && !passed; ++tap) {
      const size_t key = anyKey(finger);
      (*calls[key])();
      if (key < kEndsAQuestion) ++questions;
      // Reached after the close key; a wrong check leaves the gate open, and a pass ends the loop.
      if (!gate->isShown() && !passed) gate->show([&] { passed = true; });
    }
    if (passed) ++through;
    gate->hide();
  }
  const int passes = through;
  const double perChild = double(through) / kChildren, perQuestion = double(passes) / questions;
  RecordProperty("through_within_100_taps_percent", std::to_string(100 * perChild));
  RecordProperty("pass_per_question_percent", std::to_string(100 * perQuestion));
  // Three keys of thirteen end a question, so 100 taps make about 23 questions; at 0.2 % each that
  // is some 4.6 % of children, which leaves room below the 8 % limit.
  EXPECT_LT(perChild, 0.08) << through << " of " << kChildren;
  EXPECT_LT(perQuestion, 0.005) << passes << " of " << questions;
  // Guards the two limits above: a tapper who hardly asked any question would stay under them
  // without proving anything.
  EXPECT_GT(questions, kChildren * 10) << "the tapper asks many questions";
}

TEST_F(ParentalGateTest, TheVeilSwallowsTapsMeantForTheScreenBelow) {
  int below = 0;
  auto under = engine::newRect(current()->view(), 667, 375, 1334, 750);
  // The gate already sits in this view, so the new rectangle would lie over it without the
  // toBack() that follows.
  under->toBack();
  under->addEventListener("tap", [&](engine::Event&) {
    ++below;
    return true;
  });
  tap(40, 40);
  EXPECT_EQ(below, 1);
  gate->show({});
  tap(40, 40);
  EXPECT_EQ(below, 1);
  gate->hide();
  tap(40, 40);
  EXPECT_EQ(below, 2);
}

TEST_F(ParentalGateTest, DestroyedWithItsScreenNothingFiresLater) {
  gate->show([this] { ++continued; });
  gate->ask(3, 3);
  press(button("button9"));  // the call is 300 ms away
  gate->destroy();
  gate.reset();
  // 500 ms is past the key's delay, so a call still pending would come due here, after its gate is
  // gone.
  advance(500);
  EXPECT_EQ(continued, 0);
}

}  // namespace
}  // namespace app
