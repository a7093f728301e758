#include "scenes/parentalgate.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/simpletext.h"
#include "core/booksystem/scenelayer.h"
#include "core/libs/random.h"
#include "startscreens_fixture.h"

namespace app {
namespace {

class ParentalGateTest : public testing::StartScreensTest {
 protected:
  void SetUp() override {
    StartScreensTest::SetUp();
    testing::registerEmptyScene("test.host");
    start("test.host");
    gate = ParentalGate::create(current()->view());
    ASSERT_TRUE(gate);
  }
  void TearDown() override {
    gate.reset();
    StartScreensTest::TearDown();
  }
  engine::Group* button(const std::string& id) {
    auto found = gate->pSceneLayer->getItemById(id);
    return found ? found->item->pDisplayGroup.get() : nullptr;
  }
  std::string text(const std::string& id) {
    auto* item = gate->pSceneLayer->getItem<SimpleText>(id);
    return item ? item->getText() : "<none>";
  }
  // Presses the key the way a finger does: the squash button calls 300 ms
  // after the release.
  void pressKey(const std::string& id) {
    press(button(id));
    advance(320);
  }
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
  const Case cases[] = {
      {"right answer", 3, 9, "27", 1, false, "27", 0, true},
      {"right answer of one digit", 3, 3, "9", 1, false, "9", 0, true},
      {"wrong answer: a new question", 4, 5, "21", 0, true, "", 1, false},
      {"a first digit waits", 6, 7, "4", 0, true, "4", 0, true},
      {"checking half an answer is wrong", 6, 7, "4c", 0, true, "", 1, false},
      {"checking nothing is wrong", 8, 8, "c", 0, true, "", 1, false},
      {"close: hidden, nothing runs", 5, 5, "2x", 0, false, "2", 0, true},
      {"keys of a closed gate do nothing", 5, 5, "x25", 0, false, "", 0, true},
      {"new question", 9, 9, "8r", 0, true, "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    continued = 0;
    mixer->clearRecord();
    gate->show([this] { ++continued; });
    gate->ask(c.a, c.b);
    type(c.keys);
    EXPECT_EQ(continued, c.continued);
    EXPECT_EQ(gate->isShown(), c.shown);
    if (c.shown) {
      EXPECT_EQ(text("result"), c.typed);
    }
    EXPECT_EQ(countPlays("gamewrong"), c.wrongSounds);
    if (c.sameQuestion) {
      EXPECT_EQ(text("operatora"), std::to_string(c.a));
      EXPECT_EQ(text("operatorb"), std::to_string(c.b));
    } else {
      EXPECT_EQ(gate->pSolution, std::stoi(text("operatora")) * std::stoi(text("operatorb")));
    }
    gate->hide();
  }
}

TEST_F(ParentalGateTest, EveryKeyTypesItsDigit) {
  gate->show([this] { ++continued; });
  for (int d = 0; d <= 9; ++d) {
    SCOPED_TRACE(d);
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
  const std::string answer = std::to_string(gate->pSolution);
  type(answer);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // A hidden gate takes no more answers.
  type(answer);
  EXPECT_EQ(second, 1);
}

TEST_F(ParentalGateTest, QuestionsAreProductsOfFactorsFromThreeToNine) {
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
  EXPECT_EQ(factors, (std::set<int>{3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(ParentalGateTest, TheVeilSwallowsTapsMeantForTheScreenBelow) {
  int below = 0;
  auto under = engine::newRect(current()->view(), 667, 375, 1334, 750);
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
  advance(500);
  EXPECT_EQ(continued, 0);
}

}  // namespace
}  // namespace app
