#include "core/booksystem/sceneitems/games/time/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "core/booksystem/sceneitems/itemregistry.h"
#include "core/libs/random.h"

namespace app::testing {
namespace {

constexpr int kVoiceChannel = 3;

// On the shipped face, hand and voices of fidrel's book.
class ClockTest : public ItemsTest {
 protected:
  std::unique_ptr<Clock> make(bool checkButton = true) {
    const std::string xml =
        std::string(R"(<item id="game" type="game" width="1332" height="960" iterations="5">)") +
        (checkButton ? R"(<checkbutton width="160" height="160" left="1010" top="640">checkbutton.png</checkbutton>)"
                     : "") +
        R"(<hourshand width="60" height="220" left="560" top="370">clock/hand.png</hourshand>
           <timelabel left="1010" top="380" width="320" fontsize="96"/>
           <sound><file id="clac">clock/clac.mp3</file></sound></item>)";
    auto game = build<Clock>(parse(xml), "books/fidrel/", engine::Dir::Resource, nullptr, "game");
    for (const char* name : {"gameIterationOK", "gameCompleted", "gameKO"})
      group->addEventListener(name, [this](engine::Event& e) {
        events.push_back(e.name);
        return false;
      });
    return game;
  }
  // A point of the game frame `radius` from the pivot at the clock angle.
  engine::Point at(const Clock& game, float degrees, float radius) {
    const float a = degrees * static_cast<float>(M_PI) / 180;
    return game.pGameGroup->localToContent(game.pPivot.x + radius * std::sin(a), game.pPivot.y - radius * std::cos(a));
  }
  // From the hand to the angle, in steps of at most 5 degrees, and let go.
  void turn(Clock& game, float to, const std::string& end = "ended") {
    float from = game.pHoursHand.image->rotation;
    const engine::Point p = at(game, from, 60);
    touch(1, "began", p.x, p.y);
    const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(to - from) / 5)));
    for (int i = 1; i <= steps; ++i) {
      const engine::Point q = at(game, from + (to - from) * static_cast<float>(i) / static_cast<float>(steps), 150);
      touch(1, "moved", q.x, q.y);
    }
    const engine::Point q = at(game, to, 150);
    touch(1, end, q.x, q.y);
    advance(Clock::kTurnMs + 50);
  }
  // The voices played since the transcript began.
  std::vector<std::string> voices() const {
    std::vector<std::string> out;
    for (const auto& line : transcript())
      if (line.rfind("Play ", 0) == 0 && line.find("@" + std::to_string(kVoiceChannel)) != std::string::npos)
        out.push_back(line.substr(5, line.find('@') - 5));
    return out;
  }
  // Sets the hand to an hour and turns the cursor so the entry comes next.
  void askNext(Clock& game, int entry) {
    const auto it = std::find(game.pSolutions.begin(), game.pSolutions.end(), entry);
    ASSERT_NE(it, game.pSolutions.end());
    game.pIndex = static_cast<int>(it - game.pSolutions.begin());  // the entry before it
  }
  std::vector<std::string> events;
};

TEST(ClockAngles, FromThePivotClockwiseFromStraightUp) {
  const engine::Point pivot{100, 100};
  EXPECT_FLOAT_EQ(clockgame::clockAngle(pivot, {100, 0}), 0);
  EXPECT_FLOAT_EQ(clockgame::clockAngle(pivot, {200, 100}), 90);
  EXPECT_FLOAT_EQ(clockgame::clockAngle(pivot, {100, 200}), 180);
  EXPECT_FLOAT_EQ(clockgame::clockAngle(pivot, {0, 100}), 270);
  EXPECT_FLOAT_EQ(clockgame::normalised(370), 10);
  EXPECT_FLOAT_EQ(clockgame::normalised(-20), 340);
  EXPECT_EQ(clockgame::faceHour(19), 7);
  EXPECT_EQ(clockgame::faceHour(11), 11);
}

TEST_F(ClockTest, LetGoTheHandRestsOnTheNearestHour) {
  ASSERT_NE(dynamic_cast<Clock*>(newSceneItem("time.clock").get()), nullptr);
  struct Case {
    float degrees;
    int hour, lastHour;
    float rotation;
  };
  const Case cases[] = {{10, 12, 12, 0}, {15, 1, 0, 30}, {350, 12, 11, 360}, {0.5f, 12, 12, 0}, {100, 3, 3, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    auto game = make();
    game->startGame(std::optional<int>(1));
    turn(*game, c.degrees);
    EXPECT_EQ(game->pHoursHand.pHour, c.hour);
    EXPECT_EQ(game->pHoursHand.pLastHour, c.lastHour);
    EXPECT_NEAR(game->pHoursHand.image->rotation, c.rotation, 0.01);
    EXPECT_EQ(game->pInstructions, nullptr) << "the hint ends at the first release";
    game->destroy();
  }
}

TEST_F(ClockTest, ClacAtEveryHourStepBothWaysAndACancelledTouchLetsGo) {
  auto game = make();
  game->startGame(std::optional<int>(1));
  turn(*game, 95);  // steps 0, 1, 2, 3
  EXPECT_EQ(plays("clac"), 4);
  turn(*game, 10, "cancelled");  // 2, 1, 0: at rest on 12
  EXPECT_EQ(plays("clac"), 7);
  EXPECT_EQ(game->pHoursHand.pHour, 12);
  turn(*game, 20);  // step 0 differs from the 12 of the release
  EXPECT_EQ(plays("clac"), 8);
  game->destroy();
}

// Over replays the cursor goes on, wraps round the same shuffle, and never
// asks the hour the hand shows.
TEST_F(ClockTest, AskedHourNeverEqualsTheShownOneAcrossReplays) {
  seedRandom(4);
  auto game = make();
  EXPECT_NE(game->pSolutions, clockgame::kSolutions);
  const std::vector<int> shuffle = game->pSolutions;
  int asked = 0;
  for (int replay = 0; replay < 8; ++replay) {
    game->startGame(1);
    for (int i = 0; i < 5; ++i) {
      if (i > 0) game->nextIteration();
      ++asked;
      ASSERT_GE(game->pIndex, 1);
      ASSERT_LE(game->pIndex, 15);
      EXPECT_NE(clockgame::faceHour(game->askedEntry()), game->pHoursHand.pHour);
      game->pHoursHand.pHour = randomInt(1, 12);  // as if turned
    }
  }
  EXPECT_EQ(game->pSolutions, shuffle) << "not shuffled again";
  EXPECT_GT(asked, 15);
  game->destroy();
}

TEST_F(ClockTest, SevenOClockIsSpokenInTheTwentyFourHourForm) {
  auto game = make();
  game->startGame(std::optional<int>(1));
  askNext(*game, 19);
  game->nextIteration();
  EXPECT_EQ(game->askedEntry(), 19);
  EXPECT_EQ(game->pHourLabel->getText(), "7:00");
  EXPECT_TRUE(game->pHourLabel->pDisplayGroup->isVisible);
  EXPECT_EQ(voices().back(), "clock19");
  game->destroy();
}

// A right check soon after a wrong one: the old repetition neither speaks
// nor reopens the game, and nothing is scheduled twice.
TEST_F(ClockTest, ARightCheckDropsThePendingRepetition) {
  auto game = make();
  game->startGame(std::optional<int>(1));
  askNext(*game, 15);  // 3 o'clock
  game->nextIteration();
  const int iteration = game->pIteration;
  game->checkResult();  // the hand shows 12
  game->checkResult();
  EXPECT_EQ(events, (std::vector<std::string>{"gameKO", "gameKO"}));
  EXPECT_FALSE(game->pGameFinished) << "open at once";
  advance(1000);
  turn(*game, 90);
  game->checkResult();
  EXPECT_EQ(events.back(), "gameIterationOK");
  game->checkResult();  // finished: ignored
  const size_t spoken = voices().size();
  advance(2000);
  EXPECT_TRUE(game->pGameFinished) << "the pause before the next hour stays shut";
  EXPECT_EQ(voices().size(), spoken);
  advance(600);
  EXPECT_EQ(game->pIteration, iteration + 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "gameIterationOK"), 1);
  advance(4000);
  EXPECT_EQ(voices().size(), spoken + 1) << "only the next hour is spoken";

  // A wrong check repeats the hour 3500 ms later.
  game->checkResult();
  advance(3600);
  EXPECT_EQ(voices().size(), spoken + 2);
  EXPECT_EQ(voices().back(), "clock" + std::to_string(game->askedEntry()));
  game->destroy();
}

TEST_F(ClockTest, WithoutACheckButtonItIsLogged) {
  auto game = make(false);
  EXPECT_TRUE(logged("only by the check button"));
  game->destroy();
}

}  // namespace
}  // namespace app::testing
