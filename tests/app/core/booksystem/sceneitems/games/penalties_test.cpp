/*
 * Checks the penalty game in two layers. The first tests call the free functions of the penalties
 * namespace with fixed inputs, from an angle and a holding time to a target point, an outcome and
 * the keeper's dive. The later ones build a whole game through the fixture, send touches and move
 * the clock forward by hand, so a test must advance past each wait before it looks at the result.
 * In those, a kick runs from the play button through the swing, the hold and the release to a shot
 * record, a marker and finally "gameCompleted".
 */
#include "core/booksystem/sceneitems/games/direction/penalties.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "core/booksystem/sceneitems/itemregistry.h"
#include "core/libs/random.h"

namespace app::testing {
namespace {

using penalties::Outcome;
using penalties::Result;

// One frame at 30 per second, about 33.3 ms. Waits add it so that a step due exactly at the end of
// the wait has had a frame to run in.
constexpr double kFrame = 1000.0 / 30;

// Draws that return the given values in turn, then the highest allowed.
penalties::Draw fixedDraws(std::vector<int> values) {
  // The queue is held by a shared pointer, so copies of the returned function go on through one
  // sequence instead of each starting again. A value outside the asked range is clamped to it, so
  // a draw of 250 comes back lower wherever the caller's upper bound is lower.
  auto queue = std::make_shared<std::deque<int>>(values.begin(), values.end());
  return [queue](int lo, int hi) {
    if (queue->empty()) return hi;
    const int v = std::clamp(queue->front(), lo, hi);
    queue->pop_front();
    return v;
  };
}

TEST(PenaltiesShot, TargetOutcomeAndKeeper) {
  struct Case {
    float rotation, holdMs;
    float x, y;  // expected T
    Outcome outcome;
    std::vector<int> draws;
    bool saved;
    int delay;
  };
  // The expected points fit a ball at (666, 770) kicked 390 * power along the angle. For 20
  // degrees and 436 ms the power is 1.436 and the length 560, which gives x = 666 + 560 * sin 20 =
  // 857.5 and y = 770 - 560 * cos 20 = 243.7. The draws are used in the order the keeper asks for
  // them: in the rows at 20 and -20 degrees the first one comes back as the delay, while in the
  // row with {40, 39, 120} it is the third.
  const Case cases[] = {
      {0, 0, 666, 380, Outcome::OnTarget, {}, true, 0},
      {0, 300, 666, 263, Outcome::OnTarget, {40, 40}, true, 0},
      {0, 300, 666, 263, Outcome::OnTarget, {39, 50, 40}, false, 0},
      {0, 300, 666, 263, Outcome::OnTarget, {40, 39, 120}, false, 120},
      {0, 1000, 666, -10, Outcome::Out, {250, 100}, false, 0},
      {20, 436, 857.5f, 243.7f, Outcome::OnTarget, {100, 40, 40}, false, 100},
      {20, 436, 857.5f, 243.7f, Outcome::OnTarget, {250, 40, 40}, false, 250},
      {-20, 450, 472.6f, 238.6f, Outcome::OnTarget, {180, 40, 40}, false, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rotation) + " deg, " + std::to_string(c.holdMs) + " ms");
    const float power = 1 + c.holdMs / 1000;
    const engine::Point t = penalties::target(c.rotation, power);
    EXPECT_NEAR(t.x, c.x, 0.2f);
    EXPECT_NEAR(t.y, c.y, 0.2f);
    EXPECT_EQ(penalties::outcome(t), c.outcome);
    const auto k = penalties::keeperDecision(t, penalties::distance(power), fixedDraws(c.draws));
    // The keeper is asked for a decision on shots off target too, but only for those on target
    // does the table state whether he saves.
    if (c.outcome == Outcome::OnTarget) {
      EXPECT_EQ(k.saved, c.saved);
    }
    EXPECT_EQ(k.delayMs, c.delay);
  }
  // Off target the keeper dives toward the shot's side.
  auto k = penalties::keeperDecision({200, 300}, 600, fixedDraws({250, 100}));
  EXPECT_FLOAT_EQ(k.dive.x, 666 - 250);
  EXPECT_FLOAT_EQ(k.dive.y, 440 - 100);
  // A mirrored dive goes to the wrong side.
  k = penalties::keeperDecision({800, 300}, 500, fixedDraws({39, 50, 40}));
  EXPECT_FLOAT_EQ(k.dive.x, 2 * 666 - 800);
  EXPECT_FALSE(k.saved);
}

// From 60 degrees on, no holding time may reach the goal. At 45 degrees a shot may be on target
// only while its length is at most 450.
TEST(PenaltiesShot, SteepAnglesNeverScore) {
  for (float rotation : {45.f, -45.f, 60.f, -60.f, 75.f}) {
    // Steps of 10 ms cover the whole range of powers, from 1 to 2.
    for (int hold = 0; hold <= 1000; hold += 10) {
      const float power = 1 + hold / 1000.f;
      const engine::Point t = penalties::target(rotation, power);
      const float d = penalties::distance(power);
      if (std::abs(rotation) >= 60) {
        EXPECT_NE(penalties::outcome(t), Outcome::OnTarget) << rotation << " " << hold;
      } else if (penalties::outcome(t) == Outcome::OnTarget) {
        EXPECT_LE(d, 450) << rotation << " " << hold;  // so always saved
      }
    }
  }
}

TEST(PenaltiesShot, NetZonesAndSwingTimes) {
  struct Zone {
    float x, y;
    const char* name;
  };
  // The pairs sit close to the borders: y 330 still belongs to the upper zones and 331 to the
  // lower ones, while x 580 is left and 770 is still centre.
  for (const Zone& z : {Zone{500, 300, "goalupleft"}, Zone{666, 330, "goalupcenter"}, Zone{800, 250, "goalupright"},
                        Zone{580, 400, "goalcenterleft"}, Zone{770, 331, "goalcentercenter"},
                        Zone{900, 600, "goalcenterright"}})
    EXPECT_EQ(penalties::netAnimation({z.x, z.y}), z.name);
  // Each level takes 100 ms off the 2000 of level 1, so level 5 gives 2000 - 4 * 100 = 1600. Level
  // 40 would fall below zero and is held at 500.
  EXPECT_EQ(penalties::swingTime(1), 2000);
  EXPECT_EQ(penalties::swingTime(5), 1600);
  EXPECT_EQ(penalties::swingTime(10), 1100);
  EXPECT_EQ(penalties::swingTime(40), 500);
}

const char* kLayout = R"(<item id="game" type="game" width="1332" height="960">
  <playbutton width="300" height="300" left="666" top="480">playbutton_big.png</playbutton>
</item>)";

class PenaltiesTest : public ItemsTest {
 protected:
  std::unique_ptr<Penalties> make() {
    auto game = build<Penalties>(parse(kLayout), "game/", engine::Dir::Temporary, nullptr, "game");
    group->x = 666;
    group->y = 480;
    group->addEventListener("gameCompleted", [this](engine::Event& e) {
      // The whole parameter value is kept, so a test can tell a completion without parameters from
      // one that carries some.
      completions.push_back(e.fields.get<GameCompletedParams>(kGameCompletedParamsField));
      return false;
    });
    return game;
  }
  void pressPlay() {
    touch(9, "began", 666, 480);
    touch(9, "ended", 666, 480);
  }
  // Started and played: the first kick's whistle has gone.
  std::unique_ptr<Penalties> kicking() {
    auto game = make();
    EXPECT_TRUE(game->startGame(std::optional<int>(1)));
    pressPlay();
    advance(1000 + kFrame);
    EXPECT_EQ(game->pIteration, 1);
    return game;
  }
  // A shot as a finger makes it, turned to the rotation first.
  void shoot(Penalties& game, float rotation, double holdMs, int id = 1) {
    // The touch has to come first: it stops the swing, which would otherwise overwrite the
    // rotation set on the next line. The time that passes before the release becomes the power.
    touch(id, "began", 666, 770);
    game.pArrow->rotation = rotation;
    advance(holdMs);
    touch(id, "ended", 666, 770);
  }
  std::vector<GameCompletedParams> completions;
};

TEST_F(PenaltiesTest, IsRegisteredAndWaitsForPlay) {
  ASSERT_NE(dynamic_cast<Penalties*>(newSceneItem("direction.penalties").get()), nullptr);
  auto game = make();
  ASSERT_EQ(game->pMarkers.size(), 10u);
  EXPECT_FLOAT_EQ(game->pMarkers[0]->alpha, 0.5f);
  // A press before the game is started starts no kick.
  pressPlay();
  advance(2000);
  EXPECT_EQ(game->pIteration, 0);
  EXPECT_FLOAT_EQ(game->pArrow->rotation, 0);
  game->destroy();
}

TEST_F(PenaltiesTest, FirstKickSwingsAndTheHintGoesAtTheFirstTouch) {
  auto game = kicking();
  ASSERT_TRUE(game->pInstructions);
  EXPECT_TRUE(game->pInstructions->pDisplayGroup->isVisible);
  // At level 1 a full sweep takes 2000 ms, so the first half sweep from 0 to 85 degrees takes
  // 1000. The wait ends just short of that, and another 1000 ms brings the arrow halfway back,
  // near 0.
  advance(1000 - 2 * kFrame);
  EXPECT_NEAR(game->pArrow->rotation, 85, 0.5f);
  advance(1000);
  EXPECT_LT(std::abs(game->pArrow->rotation), 15.f);  // about halfway back
  touch(1, "began", 666, 770);
  EXPECT_FALSE(game->pInstructions);
  const float stopped = game->pArrow->rotation;
  advance(500);
  EXPECT_FLOAT_EQ(game->pArrow->rotation, stopped);
  // The stretch is 1 + held time / 1000, so 500 ms give 1.5; the tolerance of 0.04 is a little
  // over one frame's growth. After 1300 ms it is capped at 2.
  EXPECT_NEAR(game->pArrow->yScale, 1.5f, 0.04f);
  advance(800);
  EXPECT_FLOAT_EQ(game->pArrow->yScale, 2);
  touch(1, "ended", 0, 0);  // elsewhere: still a shot
  EXPECT_FALSE(game->pArrow->isVisible);
  ASSERT_EQ(game->pShots.size(), 1u);
  game->destroy();
}

TEST_F(PenaltiesTest, GoalsSpeedTheSwingAndTenKicksComplete) {
  auto game = kicking();
  for (int kick = 1; kick <= 10; ++kick) {
    SCOPED_TRACE(kick);
    // Four goals, then misses over the bar.
    shoot(*game, kick <= 4 ? 20 : 0, kick <= 4 ? 450 : 1200);
    ASSERT_EQ(game->pShots.size(), static_cast<size_t>(kick));
    EXPECT_EQ(game->pShots.back().result, kick <= 4 ? Result::Goal : Result::Out);
    advance(1000);
    const auto& marker = game->pMarkers[static_cast<size_t>(kick - 1)];
    EXPECT_FLOAT_EQ(marker->alpha, 1);
    EXPECT_NEAR(marker->tint.g, kick <= 4 ? 0.648f : 0.289f, 0.01f);
    // The level starts at 1 and four goals have each raised it by one.
    if (kick == 4) {
      EXPECT_EQ(game->pSwingLevel, 5);
    }
    advance(2000 + kFrame);
  }
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_FALSE(completions[0].has_value());
  // The first shot lands near (859, 239), to the right and above y 330.
  EXPECT_EQ(game->pShots[0].netAnimation, "goalupright");

  // A replay: pending markers, level 1, no hint, the swing from the last angle.
  const float last = game->pArrow->rotation;
  ASSERT_TRUE(game->startGame(std::optional<int>(1)));
  EXPECT_EQ(game->pSwingLevel, 1);
  EXPECT_FLOAT_EQ(game->pMarkers[0]->alpha, 0.5f);
  pressPlay();
  advance(1000 + kFrame);
  EXPECT_EQ(game->pIteration, 1);
  EXPECT_FALSE(game->pInstructions);
  advance(1000);
  EXPECT_NE(game->pArrow->rotation, last);
  game->destroy();
}

// A second finger on the ball neither restarts the aim nor shoots.
TEST_F(PenaltiesTest, OneFingerAims) {
  auto game = kicking();
  touch(1, "began", 666, 770);
  game->pArrow->rotation = 10;
  advance(300);
  const float stretch = game->pArrow->yScale;
  touch(2, "began", 666, 770);
  touch(2, "ended", 666, 770);
  EXPECT_TRUE(game->pShots.empty());
  EXPECT_GE(game->pArrow->yScale, stretch);
  EXPECT_FLOAT_EQ(game->pArrow->rotation, 10);
  touch(1, "ended", 666, 770);
  ASSERT_EQ(game->pShots.size(), 1u);
  // Once shot, the ball ignores touches until the next kick.
  touch(3, "began", 666, 770);
  touch(3, "ended", 666, 770);
  EXPECT_EQ(game->pShots.size(), 1u);
  game->destroy();
}

TEST_F(PenaltiesTest, NothingRunsAfterDestroy) {
  auto game = kicking();
  // The first draw delays the keeper by 200 ms, so a shot with a keeper in motion is under way
  // before the game is destroyed.
  game->pDraw = fixedDraws({200, 40, 40});  // a late keeper
  shoot(*game, 20, 450);
  advance(500);
  game->destroy();
  advance(10000);
  EXPECT_TRUE(completions.empty());
  // The object outlives destroy() because the test still owns it, so its fields can be read. A
  // second kick would have raised the count within the ten seconds.
  EXPECT_EQ(game->pIteration, 1);
  EXPECT_FALSE(game->pGoalKeeper);
}

// The net's zone follows the shot, not the screen's shape.
TEST_F(PenaltiesTest, SameShotSameNetOnEveryScreen) {
  std::vector<std::string> nets;
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{1334, 750}}) {
    setWindowSize(w, h);
    auto game = kicking();
    shoot(*game, -20, 450);
    ASSERT_EQ(game->pShots.size(), 1u);
    nets.push_back(game->pShots[0].netAnimation);
    game->destroy();
  }
  // Two empty names would also be equal, so the first must be shown to hold a zone.
  EXPECT_FALSE(nets[0].empty());
  EXPECT_EQ(nets[0], nets[1]);
}

}  // namespace
}  // namespace app::testing
