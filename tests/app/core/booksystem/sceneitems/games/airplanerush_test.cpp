/*
 * Drives the side-scrolling craft game on a simulated clock and checks its coin groups, level
 * curve, hits, steering, game over and replay. The fixture builds the game from one layout and
 * replaces the game's random source, pDraw, with scripted numbers, so waves and obstacles come out
 * the same each run. A test usually calls playing(), puts obstacles at chosen points, steps a few
 * frames and reads the game's fields, the sounds played and the overlay's name. Positions are
 * relative to the screen's centre, while touches are in screen coordinates. Each test ends by
 * calling destroy() on its game.
 */
#include "core/booksystem/sceneitems/games/arcade/airplanerush.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "core/booksystem/sceneitems/itemregistry.h"
#include "core/libs/random.h"
#include "engine/particles.h"
#include "engine/runtime.h"
#include "engine/scenes.h"
#include "scenes/gameoverpopup.h"
#include "scenes/sceneregistry.h"

namespace app::testing {
namespace {

constexpr double kFrame = 1000.0 / 30;

// Draws that return the given values in turn, then the lowest allowed.
RandomDraw fixedDraws(std::vector<int> values) {
  // The queue is shared, so copies of the returned function take from the same sequence and do not
  // restart it.
  auto queue = std::make_shared<std::deque<int>>(values.begin(), values.end());
  return [queue](int lo, int hi) {
    if (queue->empty()) return lo;
    // A scripted value outside the asked range is pulled to its nearest end, so a script cannot
    // yield a number the caller did not allow.
    const int v = std::clamp(queue->front(), lo, hi);
    queue->pop_front();
    return v;
  };
}

TEST(AirplaneRushCoins, GroupsByTheirDraws) {
  struct Case {
    const char* name;
    std::vector<int> draws;  // count, vertical kind, column chance, y0 + 300
    std::vector<engine::Point> coins;
  };
  // Coins start at x 800 and move on by 100 unless they form a column. In "diagonal" the last
  // draw, 100, gives y0 = 100 - 300 = -200, and each coin then lies 80 lower. "edge" asks for five
  // coins from y 280 but expects two, since the third would lie at 440.
  const Case cases[] = {
      {"row", {3, 3, 1, 300}, {{800, 0}, {900, 0}, {1000, 0}}},
      {"diagonal", {3, 1, 2, 100}, {{800, -200}, {900, -120}, {1000, -40}}},
      {"column", {2, 2, 1, 500}, {{800, 200}, {800, 120}}},
      {"edge", {5, 1, 2, 580}, {{800, 280}, {900, 360}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto coins = airplanerush::coinPositions(fixedDraws(c.draws));
    // A fatal check, because the loop below indexes the expected list by the size of the actual
    // one.
    ASSERT_EQ(coins.size(), c.coins.size());
    for (size_t i = 0; i < coins.size(); ++i) {
      EXPECT_FLOAT_EQ(coins[i].x, c.coins[i].x);
      EXPECT_FLOAT_EQ(coins[i].y, c.coins[i].y);
    }
  }
}

// The order of the objects matters: the first, of type bag, is kind 1 for obstacle(), and the
// untyped second is kind 2. The buttons' left and top are the offsets from the centre at which the
// steering tests touch.
const char* kLayout = R"(<item id="game" type="game" width="1332" height="960">
  <playbutton width="300" height="300" left="666" top="480">playbutton_big.png</playbutton>
  <sound><file id="gameover">airplanerush/sound/gameover.mp3</file></sound>
  <scenario>
    <layer width="1600" depth="0.5"><item width="1600" height="960" left="0" top="480">airplanerush/water.jpg</item></layer>
  </scenario>
  <plane type="spineobject" id="plane" left="0" top="0" xscale="1" yscale="-1">
    <skeletonfile>airplanerush/turtle.json</skeletonfile><imagespath>airplanerush/</imagespath>
  </plane>
  <objects>
    <object width="100" height="110" type="bag">airplanerush/bag.png</object>
    <object width="100" height="110">airplanerush/urchin.png</object>
  </objects>
  <buttons>
    <up width="150" height="150" left="540" top="130">airplanerush/up.png</up>
    <down width="150" height="150" left="540" top="290">airplanerush/down.png</down>
  </buttons>
</item>)";

class AirplaneRushTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    // The popup has to be registered here for the game-over tests to find it as an overlay by
    // name.
    registerGameOverPopupScene(runtime().scenes());
    seedRandom(3);
  }
  // On the shipped pictures, the item's origin on the screen's centre.
  std::unique_ptr<AirplaneRush> make() {
    auto game = build<AirplaneRush>(parse(kLayout), "books/fidrel/", engine::Dir::Resource, nullptr, "game");
    group->x = runtime().content().width / 2;
    group->y = runtime().content().height / 2;
    return game;
  }
  // Started and played: the first wave has come.
  // Its waves come at the band's top edge, clear of the craft.
  std::unique_ptr<AirplaneRush> playing() {
    auto game = make();
    // Set before startGame so that the first wave already uses it. With an empty script every draw
    // returns its lowest allowed value.
    game->pDraw = fixedDraws({});
    EXPECT_TRUE(game->startGame(std::optional<int>(1)));
    // The play button sits at the item's origin, which make() put on the screen's centre. Finger 9
    // leaves ids 1 and 2 free for steering.
    touch(9, "began", centre().x, centre().y);
    touch(9, "ended", centre().x, centre().y);
    advance(1000 + kFrame);
    EXPECT_FALSE(game->pGameFinished);
    EXPECT_EQ(game->pLevel, 1);
    return game;
  }
  engine::Point centre() { return {runtime().content().width / 2, runtime().content().height / 2}; }
  engine::DisplayObject* craft(AirplaneRush& g) { return g.pPlane.display(); }
  // An obstacle of the kind (1 bag, 2 untyped) put at the point.
  AirplaneRush::Obstacle& obstacle(AirplaneRush& g, int kind, float x, float y) {
    // The first draw picks the kind and the rest feed the other choices of createObject(). This
    // replaces the game's draws for good: once the script is used up, later draws give their
    // lowest value.
    g.pDraw = fixedDraws({kind, 1, 1, 1, 50, 1, 1, 2, 5});
    g.createObject();
    AirplaneRush::Obstacle& o = g.pObjects.back();
    o.image->x = x;
    // The image's height and pOriginalY are set together so that the obstacle's stored base height
    // agrees with where it is drawn.
    o.image->y = o.pOriginalY = y;
    return o;
  }
  void frames(int n) {
    // One frame is a thirtieth of a second, so frames(60) is two seconds of game time.
    for (int i = 0; i < n; ++i) advance(kFrame);
  }
  std::string overlay() { return runtime().scenes().overlayName(); }
};

TEST_F(AirplaneRushTest, IsRegisteredAndBuildsItsScene) {
  ASSERT_NE(dynamic_cast<AirplaneRush*>(newSceneItem("arcade.airplanerush").get()), nullptr);
  auto game = make();
  EXPECT_EQ(game->pScenario.size(), 2u);
  EXPECT_EQ(game->pFishes.size(), 70u);
  ASSERT_NE(craft(*game), nullptr);
  // 300 pixels from the screen's left edge, written relative to the centre.
  EXPECT_FLOAT_EQ(craft(*game)->x, 300 - runtime().content().width / 2);
  EXPECT_TRUE(game->pPlane.spine);
  EXPECT_FALSE(logged("Error"));
  game->destroy();
}

TEST_F(AirplaneRushTest, LevelsRaiseTheSpeedAndShortenTheGaps) {
  auto game = playing();
  struct Step {
    int seconds;
    float desired;
    int gap;
  };
  std::vector<Step> steps;
  for (int level = 1; level <= 11; ++level) steps.push_back({20 * (level - 1), 20.f + 2 * level, 5000 - 500 * level});
  // Level 8 is the last on the formula, with 5000 - 500 * 8 = 1000. Indices 8 to 10 are levels 9
  // to 11, where the gap stays at 1001 instead of falling to 500 and below.
  steps[8].gap = steps[9].gap = steps[10].gap = 1001;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.seconds);
    EXPECT_FLOAT_EQ(game->pDesiredSpeed, s.desired);
    EXPECT_EQ(game->pMaxObjectCreationTime, s.gap);
    // No crash far ahead: keep the craft out of the way and the lives up.
    game->pLives = 15;
    // This is what moves the game to the next level; the seconds in the table only label the
    // trace. Level 1 is therefore checked before any of the 20 seconds pass.
    advance(20000);
  }
  game->destroy();
}

TEST_F(AirplaneRushTest, HitsFlingOrDropTheObstacle) {
  struct Case {
    const char* name;
    int kind;
    float dy;  // from the craft
    float flungDy;  // where the fling heads, from the obstacle
    std::string animation;
  };
  // Y grows downwards, so -101 is above the craft and 20 below it. Only the sign of flungDy is
  // checked further down, not the distance.
  for (const Case& c : {Case{"bag", 1, 0, 0, "collisionbag"}, Case{"above", 2, -101, -300, "collision"},
                        Case{"below", 2, 20, 300, "collision"}}) {
    SCOPED_TRACE(c.name);
    auto game = playing();
    game->pPlane.pAmplitude = 0;  // the craft holds its height
    frames(30);
    const int hits = plays("hit");
    const float speed = game->pSpeed;
    const int lives = game->pLives;
    engine::DisplayObject* plane = craft(*game);
    obstacle(*game, c.kind, plane->x, plane->y + c.dy);
    // Taken before the frame that hits, since a bag is gone after it. The reference does not keep
    // the image alive, which is what lets alive() report its removal.
    const engine::Ref<engine::Image> image = game->pObjects.back().image;
    frames(1);
    EXPECT_EQ(game->pLives, lives - 1);
    // The frame first adds 0.5 if the craft is still below the desired speed, then the hit divides
    // by 6. At level 1, where 22 is desired, a speed of 21.5 would become 22 / 6, about 3.67.
    EXPECT_NEAR(game->pSpeed, (speed < game->pDesiredSpeed ? speed + 0.5f : speed) / 6, 0.01f);
    EXPECT_EQ(plays("hit"), hits + 1);
    ASSERT_TRUE(game->pPlane.spine);
    EXPECT_EQ(game->pPlane.spine->getCurrentAnimation(1).value_or(""), c.animation);
    if (c.kind == 1) {
      EXPECT_FALSE(image.alive());
    } else {
      // Part-way through the fling: the obstacle still exists and has moved left and away from the
      // craft's height. By 300 ms and a frame it must be gone from both the screen and pObjects.
      advance(150);
      ASSERT_TRUE(image.alive());
      EXPECT_LT(image->x, plane->x);
      EXPECT_EQ(image->y > plane->y + c.dy, c.flungDy > 0);
      advance(150 + kFrame);
      EXPECT_FALSE(image.alive());
      EXPECT_TRUE(std::none_of(game->pObjects.begin(), game->pObjects.end(),
                               [&](const auto& o) { return o.image == image; }));
    }
    advance(2000);  // the hit's animation has left track 1
    EXPECT_FALSE(game->pPlane.spine->getCurrentAnimation(1).has_value());
    game->destroy();
  }
}

TEST_F(AirplaneRushTest, TwoHitsAtTheLastLifeEndTheGameOnce) {
  auto game = playing();
  game->pLives = 1;
  engine::DisplayObject* plane = craft(*game);
  obstacle(*game, 2, plane->x, plane->y);
  // Both obstacles overlap the craft in the same frame. The first takes the last life, and the
  // second must neither bring the count to -1 nor play the sounds again.
  obstacle(*game, 2, plane->x + 10, plane->y);
  frames(1);
  EXPECT_EQ(game->pLives, 0);
  EXPECT_TRUE(game->pGameFinished);
  EXPECT_EQ(plays("gameover"), 1);
  EXPECT_EQ(plays("hit"), 1);
  // This stops about 67 ms short of a second after the hit, with no popup yet. Three more frames
  // reach about 1033 ms, when it must be open.
  advance(1000 - 2 * kFrame);
  EXPECT_EQ(overlay(), "");
  frames(3);
  EXPECT_EQ(overlay(), kGameOverPopupSceneName);
  game->destroy();
}

TEST_F(AirplaneRushTest, LeavingDuringTheGameOverOpensNothing) {
  auto game = playing();
  game->pLives = 1;
  obstacle(*game, 1, craft(*game)->x, craft(*game)->y);
  frames(1);
  ASSERT_TRUE(game->pGameFinished);
  advance(500);
  // Destroyed halfway through the one-second wait for the popup, so the pending opening has to be
  // cancelled with the game.
  game->destroy();
  advance(3000);
  EXPECT_EQ(overlay(), "");
}

TEST_F(AirplaneRushTest, ButtonsSteerWithinTheBand) {
  auto game = playing();
  const float h = runtime().content().height;
  const engine::Point c = centre();
  const engine::Point up{c.x + 540, c.y + 130}, down{c.x + 540, c.y + 290};
  touch(1, "began", up.x, up.y);
  EXPECT_EQ(game->pPlane.pDirection, -1);
  EXPECT_FLOAT_EQ(game->pUp.image->xScale, 0.9f);
  frames(60);
  // The upper limit is 200 pixels below the screen's top edge; the lower one, checked after
  // steering down, is the bottom edge itself.
  EXPECT_FLOAT_EQ(game->pPlane.pRealY, 200 - h / 2);
  // Down pressed while up is held: the last press wins.
  touch(2, "began", down.x, down.y);
  EXPECT_EQ(game->pPlane.pDirection, 1);
  frames(60);
  EXPECT_FLOAT_EQ(game->pPlane.pRealY, h / 2);
  // pRealY is the steered height, and the drawn craft sways about it, hence the tolerance of 7
  // plus rounding.
  EXPECT_NEAR(craft(*game)->y, h / 2, 7.01f);
  // Releasing down stops all steering, though up is still held.
  touch(2, "ended", down.x, down.y);
  EXPECT_EQ(game->pPlane.pDirection, 0);
  const float rest = game->pPlane.pRealY;
  frames(10);
  EXPECT_FLOAT_EQ(game->pPlane.pRealY, rest);
  touch(1, "ended", up.x, up.y);
  game->destroy();
}

TEST_F(AirplaneRushTest, ReplayAfterAGameOverWithAButtonHeld) {
  auto game = playing();
  const engine::Point c = centre();
  touch(1, "began", c.x + 540, c.y + 130);
  game->pLives = 1;
  // A score other than zero, so that the reset on replay can be seen.
  game->pScore = 4;
  obstacle(*game, 1, craft(*game)->x, craft(*game)->y);
  frames(1);
  ASSERT_TRUE(game->pGameFinished);
  // The held button is let go at once.
  EXPECT_FLOAT_EQ(game->pUp.image->xScale, 1);
  EXPECT_EQ(game->pPlane.pDirection, 0);
  ASSERT_FALSE(game->pPlane.pEmitters[0].emitters.empty());
  EXPECT_FALSE(game->pPlane.pEmitters[0].emitters[0]->isEmitting());
  // Long enough for the popup to open, so that hiding it next acts on a real overlay. The finger
  // is lifted only after that, when the game has already let the button go.
  advance(1500);
  runtime().scenes().hideOverlay();
  touch(1, "ended", c.x + 540, c.y + 130);

  ASSERT_TRUE(game->startGame(std::optional<int>(1)));
  EXPECT_EQ(game->pScore, 0);
  EXPECT_EQ(game->pLives, 15);
  EXPECT_TRUE(game->pGems.empty());
  EXPECT_TRUE(game->pObjects.empty());
  EXPECT_FLOAT_EQ(game->pUp.image->xScale, 1);
  // Still until the first wave.
  const float x = game->pScenario[0].group->x;
  frames(10);
  EXPECT_FLOAT_EQ(game->pScenario[0].group->x, x);
  touch(9, "began", c.x, c.y);
  touch(9, "ended", c.x, c.y);
  // One frame more than playing() waits, so that the scenery has had time to move after the first
  // wave.
  advance(1000 + 2 * kFrame);
  EXPECT_FALSE(game->pGameFinished);
  EXPECT_LT(game->pScenario[0].group->x, x);
  game->destroy();
}

}  // namespace
}  // namespace app::testing
