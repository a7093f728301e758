// Fidrel's book games won as a child would, on the shipped content, from
// their book scene to the game-completed overlay and the progress file: an
// autopilot that reads what each game asks and touches the right thing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/booksystem/bookmanager.h"
#include "core/booksystem/scenes/bookscene.h"
#include "core/booksystem/sceneitems/games/maths/additionanditemscount.h"
#include "core/booksystem/sceneitems/games/maths/tapflyingoperation.h"
#include "core/booksystem/sceneitems/games/nature/photosafari.h"
#include "core/booksystem/sceneitems/games/time/clock.h"
#include "core/usersmanagement/progressmanager.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "menus_fixture.h"
#include "scenes/submenu.h"

namespace app {
namespace {

// One frame at 30 frames per second, about 33.3 ms. Time moves in steps of this size so that the
// games update frame by frame, not in one long jump.
constexpr double kFrameMs = 1000.0 / 30;

// Each test opens a scene, reads the wanted answer from the game's own state and touches the
// matching object until the game-completed overlay shows. The loops are bounded, so a game that
// cannot be won fails in expectWon() instead of running for ever.
class FidrelGamesRun : public testing::MenusTest {
 protected:
  // Starts the app directly in the given book scene. The fixed seed keeps the game's random
  // choices the same from run to run.
  void open(const std::string& scene, std::uint32_t seed) {
    StartOptions o;
    o.debug = true;
    o.seed = seed;
    o.book = "fidrel";
    o.bookScene = scene;
    startApp(o);
    ASSERT_TRUE(render());  // the platform's canvas takes the safari's photos
    frames(1500);
    ASSERT_EQ(bookManager()->getCurrentSceneName(), scene);
  }
  void frames(double ms) {
    // Rounds up to whole frames: 50 ms takes two steps, about 66.7 ms.
    for (double t = 0; t < ms; t += kFrameMs) advance(kFrameMs);
  }
  // Looks through the layers of the current book scene for the item with the id "game". Null when
  // the current scene is not a book scene, no layer has the item, or the item is not a T.
  template <class T>
  T* game() {
    auto* scene = dynamic_cast<BookScene*>(runtime().scenes().current());
    if (!scene) return nullptr;
    for (auto& layer : scene->pLayers)
      if (auto found = layer->getItemById("game")) return dynamic_cast<T*>(found->item);
    return nullptr;
  }
  bool overlayShown() { return runtime().scenes().overlayName() == kGameCompletedScene; }
  void pressPlay(GameAbstract& g) {
    ASSERT_TRUE(g.pPlayButton.alive());
    tapAt(centreOf(g.pPlayButton.get()));
    frames(1200);
  }
  void expectWon(const std::string& scene) {
    EXPECT_TRUE(overlayShown());
    // The answer is optional, so comparing it with true also fails when the store has no answer
    // for this scene.
    EXPECT_EQ(gProgressManager->isGameCompleted("fidrel", scene), true);
    for (const std::string& line : logs()) EXPECT_EQ(line.find(" - Error: "), std::string::npos) << line;
    ASSERT_TRUE(render());
    EXPECT_FALSE(screenshot(scene + "-overlay.png").empty());
  }
};

TEST_F(FidrelGamesRun, AdditionIsWonOnTheKeypad) {
  open("addition", 16);
  auto* g = game<AdditionAndItemsCount>();
  ASSERT_NE(g, nullptr);
  pressPlay(*g);
  for (int i = 0; i < 20 && !overlayShown(); ++i) {
    frames(3500);  // the statement is spoken
    // The last answer may have opened the overlay during the wait, and then there is no further
    // question to answer.
    if (overlayShown()) break;
    // The solution is read again in each round, since every statement brings its own. The check
    // also guards the dereference below.
    ASSERT_NE(g->button(g->pSolution), nullptr);
    tapAt(centreOf(g->button(g->pSolution)->image.get()));
  }
  frames(500);
  expectWon("addition");
}

TEST_F(FidrelGamesRun, FlyingOperationsAreWonByTappingTheResult) {
  open("flyingoperations", 16);
  auto* g = game<TapFlyingOperation>();
  ASSERT_NE(g, nullptr);
  // The limit is 120 seconds of game time, counted in frames, not real time.
  for (double t = 0; t < 120000 && !overlayShown(); t += kFrameMs) {
    if (!g->pGameFinished)
      for (auto& o : g->pFlyingObjects)
        if (o->pValue == g->pSolution && !o->pTouched) {
          const engine::Bounds b = o->pSpine->contentBounds();
          // Only an object wholly within the width of the screen is tapped, as one still flying in
          // or out could have its centre off the screen.
          if (b.xMin > 0 && b.xMax < runtime().content().width) {
            tapAt(centreOf(o->pSpine.get()));
            // One tap per frame is enough, and the tap may change the list being walked, so the
            // loop must not go on.
            break;
          }
        }
    advance(kFrameMs);
  }
  frames(500);
  expectWon("flyingoperations");
}

TEST_F(FidrelGamesRun, PhotoSafariIsWonByPhotographingEachTarget) {
  open("safari", 16);
  auto* g = game<PhotoSafari>();
  ASSERT_NE(g, nullptr);
  pressPlay(*g);
  for (double t = 0; t < 300000 && !overlayShown(); t += kFrameMs) {
    if (!g->pGameFinished)
      for (auto& a : g->pMoving)
        if (a->k == g->pCursor && a->spine) {
          const engine::Bounds b = a->spine->contentBounds();
          // The animal has to be fully in view, clear of the rightmost 200 units and more than 40
          // wide before it is photographed.
          if (b.xMin > 0 && b.xMax < runtime().content().width - 200 && b.yMin > 0 &&
              b.yMax < runtime().content().height && b.width() > 40) {
            tapAt(centreOf(a->spine.get()));
            // These frames let the photo run its course. The list of animals may change meanwhile,
            // so the loop is left straight afterwards.
            frames(400 + 500 + 2000);
            break;
          }
        }
    advance(kFrameMs);
  }
  frames(500);
  expectWon("safari");
}

TEST_F(FidrelGamesRun, ClockIsWonByTurningTheHandToEachHour) {
  open("clock", 16);
  auto* g = game<Clock>();
  ASSERT_NE(g, nullptr);
  engine::Group* frame = g->pGameGroup.get();
  // Turns a clock angle into a content point. Zero degrees points up and angles grow clockwise,
  // because y grows downwards: 90 degrees gives (pivot.x + radius, pivot.y), the place of three
  // o'clock.
  auto point = [&](float degrees, float radius) {
    const float a = degrees * static_cast<float>(M_PI) / 180;
    return frame->localToContent(g->pPivot.x + radius * std::sin(a), g->pPivot.y - radius * std::cos(a));
  };
  for (int i = 0; i < 10 && !overlayShown(); ++i) {
    const float from = g->pHoursHand.image->rotation;
    // An hour is 30 degrees on the face, so 3 o'clock asks for 90.
    const float to = 30.f * static_cast<float>(clockgame::faceHour(g->askedEntry()));
    press(point(from, 60));
    // The hand is gripped near the pivot and led round in ten moves, as a finger would: from 0 to
    // 90 degrees each move turns it by 9.
    for (int step = 1; step <= 10; ++step) {
      const engine::Point p = point(from + (to - from) * static_cast<float>(step) / 10, 150);
      touch(1, "moved", p.x, p.y);
      advance(kFrameMs);
    }
    release(point(to, 150));
    frames(400);
    tapAt(centreOf(g->pCheckButton->pDisplayGroup.get()));
    frames(3000);
  }
  frames(500);
  expectWon("clock");
}

// Left mid-game for the menu, with each game's own timers pending (the
// safari's spawns, the balloons' next creation, the statement's pulses, the
// clock's repetition): nothing of the old game sounds or logs afterwards.
TEST_F(FidrelGamesRun, LeavingMidGameLeavesNothingBehind) {
  for (const char* scene : {"addition", "flyingoperations", "safari", "clock"}) {
    SCOPED_TRACE(scene);
    open(scene, 3);
    // Asking for the common base type finds the game of any of the four scenes.
    auto* g = game<GameAbstract>();
    ASSERT_NE(g, nullptr);
    if (g->hasPlayButton()) pressPlay(*g);
    frames(1500);
    if (auto* clock = game<Clock>()) clock->checkResult();  // wrong: the hour repeats 3500 ms later
    tapAt(centreOf(gBackButton->pDisplayGroup.get()));
    frames(1500);
    ASSERT_EQ(current(), kSubMenuScene);
    // Empties the sounds and logs of the game and of leaving it, so whatever turns up in the next
    // 30 seconds comes from after the exit.
    played();
    clearLogs();
    frames(30000);
    for (const std::string& file : played()) {
      // The menu may make sounds of its own, so only files from the book's folder and the games'
      // own voices and effects count as left behind.
      EXPECT_EQ(file.find("books/fidrel/"), std::string::npos) << file;
      for (const char* voice : {"/number", "/plus", "/clock", "camera", "losegame", "yeey"})
        EXPECT_EQ(file.find(voice), std::string::npos) << file;
    }
    for (const std::string& line : logs()) EXPECT_EQ(line.find(" - Error"), std::string::npos) << line;
    stopApp();
    restart();
    runtime().setAudio(engine::makeVirtualAudio());
  }
}

}  // namespace
}  // namespace app
