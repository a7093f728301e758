// Pong, penalties and airplane rush played in their book scenes on the
// shipped content, as a child who knows the games would play them; the
// game-over overlay; and the arrows between the new scenes and their hosts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/core/booksystem/book_play_fixture.h"
#include "core/booksystem/sceneitems/games/arcade/airplanerush.h"
#include "core/booksystem/sceneitems/games/arcade/pong.h"
#include "core/booksystem/sceneitems/games/direction/penalties.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "core/libs/random.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "scenes/gamecompleted.h"
#include "scenes/gameoverpopup.h"

namespace app {
namespace {

constexpr double kFrame = 1000.0 / 30;

class ArcadePlay : public BookPlayTest {
 protected:
  template <class T>
  T* game() {
    return dynamic_cast<T*>(item("game"));
  }
  // A point of the game frame on the screen.
  engine::Point onScreen(GameAbstract& g, float x, float y) { return g.pGameGroup->localToContent(x, y); }
  void press(engine::Point p, int id = 7) {
    touch(id, "began", p.x, p.y);
    advance(kFrame);
    touch(id, "ended", p.x, p.y);
  }
  void frame() { advance(kFrame); }
  // The scene opened on a seeded draw and its game's button pressed (it
  // lies on the item's centre); nullptr without the game.
  template <class T>
  T* played(std::uint32_t seed, const std::string& book, const std::string& sceneId) {
    seedRandom(seed);
    open(book, sceneId);
    T* g = game<T>();
    if (g) press(g->pDisplayGroup->localToContent(0, 0));
    return g;
  }
  // The game-completed overlay the scene's action opened, if it is up.
  GameCompleted* completed() {
    if (runtime().scenes().overlayName() != kGameCompletedSceneName) return nullptr;
    return dynamic_cast<GameCompleted*>(runtime().scenes().overlay());
  }
};

// Where the puck will first meet the child's pusher, stepping as the game
// steps it: its y then, or nothing when it leaves another way.
std::optional<float> meetingHeight(const Pong& pong) {
  float x = pong.pPuck->x, y = pong.pPuck->y, vx = pong.pSpeedX, vy = pong.pSpeedY;
  for (int i = 0; i < 200 && vx > 0; ++i) {
    x += vx;
    y += vy;
    if (y < Pong::kTopLimit) {
      vy = -vy;
      y = Pong::kTopLimit;
    } else if (y > Pong::kBottomLimit) {
      vy = -vy;
      y = Pong::kBottomLimit;
    }
    if (x + 25 >= pong.pUserPusher.pOriginalX - Pong::kUserRadius) return y;
  }
  return std::nullopt;
}

// Where a return at this angle reaches the computer's side.
float arrivalHeight(float y, double angle) {
  const double a = angle * 3.14159265358979 / 180;
  float x = 1080, vy = static_cast<float>(20 * std::sin(a));
  const float vx = static_cast<float>(20 * std::cos(a));
  while (x > 240) {
    x += vx;
    y += vy;
    if (y < Pong::kTopLimit || y > Pong::kBottomLimit) {
      vy = -vy;
      y = std::clamp(y, Pong::kTopLimit, Pong::kBottomLimit);
    }
  }
  return y;
}

TEST_F(ArcadePlay, PongChildWinsWithAngledReturns) {
  Pong* pong = played<Pong>(21, "quibb", "pong");
  ASSERT_NE(pong, nullptr);
  ASSERT_FALSE(pong->pPlayButtonGroup.alive());
  // One finger on the drag area for the whole match.
  const float fingerX = onScreen(*pong, 1000, 0).x;
  float fingerY = onScreen(*pong, 0, pong->pUserPusher.group->y).y;
  touch(1, "began", fingerX, fingerY);
  for (int i = 0; i < 30 * 400 && !completed(); ++i) {
    if (pong->pState == "PLAYING" && pong->pSpeedX > 0)
      if (auto meet = meetingHeight(*pong)) {
        // Above or below, whichever return lands farther from the computer.
        const float computer = pong->pComputerPusher.group->y;
        const float upward = *meet + 50, downward = *meet - 50;  // pusher heights
        const float upLands = arrivalHeight(*meet, pong::returnAngle(upward, *meet));
        const float downLands = arrivalHeight(*meet, pong::returnAngle(downward, *meet));
        float target = std::abs(upLands - computer) > std::abs(downLands - computer) ? upward : downward;
        if (target > Pong::kPusherBottom || target < Pong::kPusherTop) target = target == upward ? downward : upward;
        fingerY += target - pong->pUserPusher.group->y;
        touch(1, "moved", fingerX, fingerY);
      }
    frame();
  }
  touch(1, "ended", fingerX, fingerY);
  ASSERT_NE(completed(), nullptr) << pong->pComputerScore.pNumber << ":" << pong->pUserScore.pNumber;
  EXPECT_FALSE(completed()->pDefeat);
  EXPECT_EQ(pong->pUserScore.pNumber, 5);
  EXPECT_TRUE(errors().empty()) << joined(errors());
}

TEST_F(ArcadePlay, PongWithoutADragStillEndsAtFive) {
  Pong* pong = played<Pong>(4, "quibb", "pong");
  ASSERT_NE(pong, nullptr);
  for (int i = 0; i < 30 * 400 && !completed(); ++i) frame();
  ASSERT_NE(completed(), nullptr);
  // The still pusher returns some: a defeat exactly when the computer got five.
  EXPECT_EQ(std::max(pong->pComputerScore.pNumber, pong->pUserScore.pNumber), 5);
  EXPECT_EQ(completed()->pDefeat, pong->pComputerScore.pNumber == 5);
}

TEST_F(ArcadePlay, PenaltiesTenGoalsWithAnglesOffTheKeeper) {
  Penalties* pen = played<Penalties>(8, "nuba", "penalties");
  ASSERT_NE(pen, nullptr);
  const engine::Point ball = onScreen(*pen, 666, 770);
  for (int kick = 1; kick <= 10; ++kick) {
    SCOPED_TRACE(kick);
    for (int i = 0; i < 30 * 10 && pen->pIteration < kick; ++i) frame();
    ASSERT_EQ(pen->pIteration, kick);
    // Wait for the arrow between 18 and 30 degrees either side.
    for (int i = 0; i < 30 * 10; ++i) {
      const float r = std::abs(pen->pArrow->rotation);
      if (r >= 18 && r <= 30) break;
      frame();
    }
    touch(1, "began", ball.x, ball.y);
    settle(450);
    touch(1, "ended", ball.x, ball.y);
    ASSERT_EQ(pen->pShots.size(), static_cast<size_t>(kick));
    EXPECT_EQ(pen->pShots.back().result, penalties::Result::Goal);
  }
  settle(3500);
  ASSERT_NE(completed(), nullptr);
  EXPECT_FALSE(completed()->pDefeat);
  for (const auto& marker : pen->pMarkers) EXPECT_NEAR(marker->tint.g, 0.648f, 0.01f);
  EXPECT_TRUE(errors().empty()) << joined(errors());
}

TEST_F(ArcadePlay, AirplaneRushToTheGameOverAndAgain) {
  AirplaneRush* rush = played<AirplaneRush>(2, "fidrel", "airplanerush");
  ASSERT_NE(rush, nullptr);
  const engine::Point up = rush->pUp.image->localToContent(0, 0);
  const engine::Point down = rush->pDown.image->localToContent(0, 0);
  // Half a minute steering clear of what comes, then hands off.
  int held = 0;  // -1 up, +1 down
  for (int i = 0; i < 30 * 30; ++i) {
    const float craftY = rush->pPlane.display()->y, craftX = rush->pPlane.display()->x;
    int want = 0;
    float nearest = 1e9f;
    for (const auto& o : rush->pObjects) {
      if (!o.pActive || !o.image) continue;
      const float dx = o.image->x - craftX;
      if (dx < -60 || dx > 300 || dx > nearest) continue;
      nearest = dx;
      if (std::abs(o.image->y - craftY) < 150) want = o.image->y > craftY ? -1 : 1;
    }
    if (want != held) {
      if (held) touch(held < 0 ? 1 : 2, "ended", held < 0 ? up.x : down.x, held < 0 ? up.y : down.y);
      if (want) touch(want < 0 ? 1 : 2, "began", want < 0 ? up.x : down.x, want < 0 ? up.y : down.y);
      held = want;
    }
    frame();
  }
  if (held) touch(held < 0 ? 1 : 2, "ended", held < 0 ? up.x : down.x, held < 0 ? up.y : down.y);
  // Back to the middle of the band, where the obstacles come, and hands off.
  const bool goUp = rush->pPlane.pRealY > 0;
  const engine::Point button = goUp ? up : down;
  touch(3, "began", button.x, button.y);
  while (goUp ? rush->pPlane.pRealY > 0 : rush->pPlane.pRealY < 0) frame();
  touch(3, "ended", button.x, button.y);
  for (int i = 0; i < 30 * 600 && !rush->pGameFinished; ++i) frame();
  ASSERT_TRUE(rush->pGameFinished) << rush->pLives << " lives, craft at " << rush->pPlane.display()->y << " "
                                   << rush->pPlane.pRealY << " dir " << rush->pPlane.pDirection << " objects "
                                   << rush->pObjects.size() << " speed " << rush->pSpeed;
  EXPECT_EQ(rush->pLives, 0);
  settle(900);
  EXPECT_EQ(runtime().scenes().overlayName(), "");
  settle(200);
  ASSERT_EQ(runtime().scenes().overlayName(), kGameOverPopupSceneName);
  auto* popup = dynamic_cast<GameOverPopup*>(runtime().scenes().overlay());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->pScore, rush->pScore);
  EXPECT_FALSE(gBackButton->pDisplayGroup->isVisible);

  // Play again: the overlay goes, a fresh run waits for its button.
  press(popup->pReplayControl->localToContent(0, 0));
  settle(200);
  EXPECT_EQ(runtime().scenes().overlayName(), "");
  EXPECT_TRUE(gBackButton->pDisplayGroup->isVisible);
  EXPECT_EQ(rush->pScore, 0);
  EXPECT_EQ(rush->pLives, 15);
  EXPECT_TRUE(rush->pObjects.empty());
  EXPECT_TRUE(rush->hasPlayButton() && rush->pBlackBg->isVisible);
  press(rush->pDisplayGroup->localToContent(0, 0));  // the play button, on the item's centre
  settle(1200);
  EXPECT_FALSE(rush->pGameFinished);
  EXPECT_TRUE(errors().empty()) << joined(errors());
}

struct FakeGame : PlayableGame {
  int starts = 0;
  void startGame(int) override { ++starts; }
};

TEST_F(ArcadePlay, GameOverOverlayActsOnceAndLeadsBack) {
  open("fidrel", "airplanerush");
  auto fake = std::make_unique<FakeGame>();
  auto showPopup = [&] {
    engine::SceneOptions o;
    o.params.set("score", 7);
    o.params.set("message", std::string("Game Over"));
    o.params.set("animalId", std::string("tortuga"));
    o.params.set("item", fake ? fake->gameRef() : GameRef());
    runtime().scenes().showOverlay(kGameOverPopupSceneName, o);
    settle(600);
    return dynamic_cast<GameOverPopup*>(runtime().scenes().overlay());
  };
  GameOverPopup* popup = showPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(gBackButton->pDisplayGroup->isVisible);
  auto* score = dynamic_cast<AdvancedText*>(popup->view()->findByName("score"));
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->text(), "7");
  // The veil takes a tap beside the controls; a double press plays once.
  press({100, 100});
  EXPECT_EQ(runtime().scenes().overlayName(), kGameOverPopupSceneName);
  const engine::Point replay = popup->pReplayControl->localToContent(0, 0);
  press(replay);
  press(replay);
  settle(100);
  EXPECT_EQ(fake->starts, 1);
  EXPECT_EQ(runtime().scenes().overlayName(), "");

  // With the game gone, play again only says so.
  fake.reset();
  popup = showPopup();
  clearLogs();
  press(popup->pReplayControl->localToContent(0, 0));
  settle(100);
  EXPECT_EQ(countLogs("the game is gone"), 1);

  // Back leads to the character menu.
  popup = showPopup();
  press(popup->pBackControl->localToContent(0, 0));
  settle(800);
  EXPECT_EQ(runtime().scenes().overlayName(), "");
  EXPECT_EQ(runtime().scenes().currentName(), "scenes.submenu");
  EXPECT_TRUE(gBackButton->pDisplayGroup->isVisible);
}

}  // namespace
}  // namespace app
