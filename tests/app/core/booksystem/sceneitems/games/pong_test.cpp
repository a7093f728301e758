#include "core/booksystem/sceneitems/games/arcade/pong.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "core/booksystem/sceneitems/itemregistry.h"
#include "core/libs/random.h"
#include "engine/input.h"
#include "engine/runtime.h"

namespace app::testing {
namespace {

constexpr double kFrame = 1000.0 / 30;

TEST(PongReturn, AngleFollowsWherePuckMeetsThePusher) {
  struct Case {
    float puckDy;  // puck's y less the pusher's
    double lo, hi;
  };
  for (const Case& c : {Case{0, 180, 180}, Case{-50, 220, 221}, Case{50, 139, 140}, Case{-74.5f, 240, 240},
                        Case{74.5f, 120, 120}}) {
    const double angle = pong::returnAngle(500, 500 + c.puckDy);
    EXPECT_GE(angle, c.lo) << c.puckDy;
    EXPECT_LE(angle, c.hi) << c.puckDy;
  }
}

const char* kLayout = R"(<item id="game" type="game" width="1332" height="960">
  <computerpusher width="150" height="150" left="150" top="530">pong/computer.png</computerpusher>
  <userpusher width="149" height="149" left="1180" top="570">pong/user.png</userpusher>
  <puck width="50" height="50">pong/puck.png</puck>
  <computerscore font="Montserrat-Bold" fontsize="90" color="#ffffff" left="566" top="150"/>
  <userscore font="Montserrat-Bold" fontsize="90" color="#ffffff" left="766" top="150"/>
  <sound><file id="shoot">pong/shoot.wav</file><file id="goal">pong/goal.wav</file>
    <file id="losegame">pong/lose.wav</file></sound>
</item>)";

class PongTest : public ItemsTest {
 protected:
  std::unique_ptr<Pong> make(const char* layout = kLayout) {
    for (const char* s : {"shoot", "goal", "lose"}) writeTemp(std::string("game/pong/") + s + ".wav", wavBytes(50));
    auto game = build<Pong>(parse(layout), "game/", engine::Dir::Temporary, nullptr, "game");
    // The frame's corner on the stage's: frame and content coordinates agree.
    group->x = 666;
    group->y = 480;
    group->addEventListener("gameCompleted", [this](engine::Event& e) {
      completions.push_back(e.fields.get<GameCompletedParams>(kGameCompletedParamsField));
      return false;
    });
    return game;
  }
  // Started, the start button pressed: the child is about to serve.
  std::unique_ptr<Pong> started() {
    auto game = make();
    EXPECT_TRUE(game->startGame(std::optional<int>(1)));
    tap(666, 480);
    frames(1);
    return game;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) advance(kFrame);
  }
  // Plays on to the next point and lets the puck out on the scorer's far side.
  void point(Pong& game, const std::string& scorer) {
    for (int i = 0; i < 200 && game.pState != "PLAYING"; ++i) frames(1);
    ASSERT_EQ(game.pState, "PLAYING");
    const bool user = scorer == "user";
    game.pPuck->x = user ? 5 : 1327;
    game.pPuck->y = user ? 790 : 270;
    game.pSpeedX = user ? -20 : 20;
    game.pSpeedY = 0;
    frames(1);
    ASSERT_EQ(game.pState, "SCORE");
  }
  engine::Group* computer(Pong& g) { return g.pComputerPusher.group.get(); }
  engine::Group* user(Pong& g) { return g.pUserPusher.group.get(); }

  std::vector<GameCompletedParams> completions;
};

TEST_F(PongTest, IsRegisteredAndBuildsItsField) {
  auto item = newSceneItem("arcade.pong");
  ASSERT_NE(dynamic_cast<Pong*>(item.get()), nullptr);
  auto game = make();
  ASSERT_TRUE(game->isPlayable());
  EXPECT_EQ(game->pState, "INIT");
  EXPECT_FLOAT_EQ(game->pPuck->x, 1180 - 74.5f);
  EXPECT_EQ(game->pUserScore.text->text(), "0");
  EXPECT_FLOAT_EQ(game->pUserScore.text->x, 100);  // 766 - 666, over the frame's centre
  EXPECT_TRUE(game->pDragInstructions);
  game->destroy();
}

TEST_F(PongTest, MissingElementIsLoggedAndNothingPlays) {
  auto game = make(R"(<item id="game" type="game"><puck width="50" height="50">p.png</puck></item>)");
  EXPECT_FALSE(game->isPlayable());
  EXPECT_TRUE(logged("computerpusher needs"));
  EXPECT_TRUE(game->startGame(std::optional<int>(1)));
  tap(666, 480);
  advance(3000);
  EXPECT_EQ(game->pState, "INIT");
  game->destroy();
}

TEST_F(PongTest, ServesComeFromTheScorerAfterTheirDelays) {
  seedRandom(5);
  auto game = started();
  EXPECT_EQ(game->pState, "USERTOSERVE");
  EXPECT_FLOAT_EQ(game->pComputerPusher.pSpeed, 10);
  // The puck waits beside the child's pusher and follows a drag.
  touch(1, "began", 1000, 600);
  touch(1, "moved", 1000, 560);
  frames(1);
  EXPECT_FLOAT_EQ(user(*game)->y, 530);
  EXPECT_FLOAT_EQ(game->pPuck->y, 530);
  EXPECT_FLOAT_EQ(game->pPuck->x, 1180 - 104);
  touch(1, "ended", 1000, 560);
  advance(1000 - 3 * kFrame);
  EXPECT_EQ(game->pState, "USERTOSERVE");
  frames(2);
  EXPECT_EQ(game->pState, "PLAYING");
  EXPECT_LT(game->pSpeedX, 0);  // toward the computer
  EXPECT_NEAR(std::hypot(game->pSpeedX, game->pSpeedY), 20, 1e-3);

  // The computer scores: 4300 ms later it serves toward the child.
  game->scoreGoal("computer");
  EXPECT_EQ(game->pState, "SCORE");
  EXPECT_FALSE(game->pPuck->isVisible);
  EXPECT_EQ(plays("lose"), 1);
  advance(3300 - kFrame);
  EXPECT_EQ(game->pState, "SCORE");
  frames(2);
  EXPECT_EQ(game->pState, "COMPUTERTOSERVE");
  EXPECT_TRUE(game->pPuck->isVisible);
  advance(1000 - 2 * kFrame);
  EXPECT_EQ(game->pState, "COMPUTERTOSERVE");
  frames(2);
  EXPECT_EQ(game->pState, "PLAYING");
  EXPECT_GT(game->pSpeedX, 0);
  game->destroy();
}

TEST_F(PongTest, PuckBouncesOffWallsAndPushers) {
  seedRandom(9);
  auto game = started();
  advance(1000);
  ASSERT_EQ(game->pState, "PLAYING");
  EXPECT_FLOAT_EQ(game->pComputerPusher.pSpeed, 10);  // after the child's serve
  struct Wall {
    float y, vy, y2;
  };
  for (const Wall& w : {Wall{275, -10, 270}, Wall{785, 10, 790}}) {
    game->pPuck->x = 666;
    game->pPuck->y = w.y;
    game->pSpeedX = -1;
    game->pSpeedY = w.vy;
    frames(1);
    EXPECT_FLOAT_EQ(game->pPuck->y, w.y2);
    EXPECT_FLOAT_EQ(game->pSpeedY, -w.vy);
  }

  // The child's pusher returns it by where it met, and slows the computer.
  struct Return {
    float dy;  // puck's y less the pusher's
    bool up, level;
  };
  int shots = 0;
  for (const Return& r : {Return{0, false, true}, Return{-50, true, false}, Return{50, false, false}}) {
    game->pPuck->x = 1180 - 74.5f - 25 - 5;
    game->pPuck->y = user(*game)->y + r.dy;
    game->pSpeedX = 10;
    game->pSpeedY = 0;
    frames(1);
    EXPECT_EQ(plays("shoot"), ++shots);
    EXPECT_LT(game->pSpeedX, 0);
    EXPECT_NEAR(std::hypot(game->pSpeedX, game->pSpeedY), 20, 1e-3);
    if (r.level) {
      EXPECT_NEAR(game->pSpeedY, 0, 1e-3);
    } else if (r.up) {
      EXPECT_LT(game->pSpeedY, 0);
    } else {
      EXPECT_GT(game->pSpeedY, 0);
    }
    EXPECT_GE(game->pComputerPusher.pSpeed, 1.4f - 1e-4f);
    EXPECT_LE(game->pComputerPusher.pSpeed, 3.0f + 1e-4f);
  }
  // Moving away from the pusher it overlaps, the puck keeps its course.
  const float vx = game->pSpeedX;
  frames(1);
  EXPECT_FLOAT_EQ(game->pSpeedX, vx);

  // The computer's pusher mirrors the puck coming at it.
  game->pPuck->x = 150 + 60 + 10 + 25 + 3;
  game->pPuck->y = computer(*game)->y;
  game->pSpeedX = -10;
  game->pSpeedY = 5;
  frames(1);
  EXPECT_FLOAT_EQ(game->pSpeedX, 10);
  EXPECT_FLOAT_EQ(game->pSpeedY, 5);
  EXPECT_EQ(plays("shoot"), shots + 1);

  // Its slow speed holds through its own serve.
  const float slow = game->pComputerPusher.pSpeed;
  point(*game, "computer");
  advance(4300 + kFrame);
  EXPECT_EQ(game->pState, "PLAYING");
  EXPECT_FLOAT_EQ(game->pComputerPusher.pSpeed, slow);
  game->destroy();
}

TEST_F(PongTest, FirstToFiveEndsTheMatchTwoSecondsLater) {
  struct Case {
    const char* name;
    std::string points;  // u: the child, c: the computer
    bool defeat;
  };
  for (const Case& c : {Case{"5:4", "ccccuuuuu", false}, Case{"5:0", "uuuuu", false}, Case{"3:5", "uucucuccc", true}}) {
    SCOPED_TRACE(c.name);
    completions.clear();
    auto game = started();
    for (char p : c.points) point(*game, p == 'u' ? "user" : "computer");
    EXPECT_TRUE(game->pGameFinished);
    EXPECT_EQ(game->pState, "SCORE");
    advance(2000 - 2 * kFrame);
    EXPECT_TRUE(completions.empty());
    frames(2);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].has_value(), c.defeat);
    if (c.defeat) {
      EXPECT_TRUE(completions[0]->defeat);
    }
    // Nothing more: no serve, no drag, no point.
    advance(6000);
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_EQ(game->pState, "SCORE");
    game->destroy();
  }
}

TEST_F(PongTest, ReplayStartsAtNilWithTheChildServing) {
  auto game = started();
  for (int i = 0; i < 5; ++i) point(*game, "computer");
  advance(2500);
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_EQ(game->pComputerScore.text->text(), "5");
  ASSERT_TRUE(game->startGame(std::optional<int>(1)));
  EXPECT_TRUE(game->pPlayButtonGroup.alive());
  EXPECT_EQ(game->pComputerScore.text->text(), "5");  // until the button acts
  tap(666, 480);
  frames(1);
  EXPECT_FALSE(game->pPlayButtonGroup.alive());
  EXPECT_EQ(game->pComputerScore.text->text(), "0");
  EXPECT_EQ(game->pUserScore.text->text(), "0");
  EXPECT_EQ(game->pState, "USERTOSERVE");
  EXPECT_FALSE(game->pGameFinished);
  game->destroy();
}

// A second finger neither moves the pusher nor takes the drag over.
TEST_F(PongTest, OneFingerSteers) {
  auto game = started();
  touch(1, "began", 900, 500);
  touch(2, "began", 1200, 800);
  touch(2, "moved", 1200, 300);
  EXPECT_FLOAT_EQ(user(*game)->y, 570);
  touch(1, "moved", 900, 520);
  EXPECT_FLOAT_EQ(user(*game)->y, 590);
  touch(1, "moved", 900, 2000);
  EXPECT_FLOAT_EQ(user(*game)->y, 800);  // held at the bottom limit
  touch(2, "ended", 1200, 300);
  touch(1, "moved", 900, 0);
  EXPECT_FLOAT_EQ(user(*game)->y, 345);
  touch(1, "ended", 900, 0);
  // Once the first finger is up, another one steers.
  touch(3, "began", 900, 400);
  touch(3, "moved", 900, 450);
  EXPECT_FLOAT_EQ(user(*game)->y, 395);
  touch(3, "ended", 900, 450);
  game->destroy();
}

// Whenever the scene ends, no serve, state change or completion follows.
TEST_F(PongTest, NothingRunsAfterDestroy) {
  struct Case {
    const char* name;
    int points;  // forced before the destroy; 5 finishes the match
    double wait;  // then; -2: into the slide after the point
  };
  for (const Case& c : {Case{"veil", -1, 0}, Case{"to serve", 0, 0}, Case{"playing", 0, 1100},
                        Case{"score", 1, 0}, Case{"slide", 1, -2}, Case{"won", 5, 0}}) {
    SCOPED_TRACE(c.name);
    completions.clear();
    auto game = make();
    game->startGame(std::optional<int>(1));
    if (c.points >= 0) {
      tap(666, 480);
      frames(1);
    }
    for (int i = 0; i < c.points; ++i) {
      point(*game, "user");
      if (c.wait == -2) advance(2000 + 500);  // inside the computer's slide
    }
    if (c.wait > 0) advance(c.wait);
    const std::string state = game->pState;
    game->destroy();
    EXPECT_TRUE(game->isDestroyed());
    advance(8000);
    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(game->pState, state);
  }
}

}  // namespace
}  // namespace app::testing
