// Screens left at the worst moment, on the shipped content: whatever the
// screen or its game had pending (a completion, a check countdown, a sound
// about to end, a tile's delayed start) must not run once it starts to hide,
// during the fade-out nor after.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/booksystem/book_play_fixture.h"
#include "core/booksystem/bookmanager.h"
#include "core/booksystem/sceneitems/games/direction/pipes.h"
#include "core/booksystem/scenelayer.h"
#include "core/booksystem/scenes/bookscene.h"
#include "core/globals.h"
#include "core/usersmanagement/progressmanager.h"
#include "engine/audio.h"
#include "engine/scenes.h"
#include "scenes/submenu.h"

namespace app {
namespace {

class LeavingScene : public BookPlayTest {
 protected:
  Pipes* openPipes() {
    open("nuba", "pipes");
    return dynamic_cast<Pipes*>(item("game"));
  }
  // What the back button does: the character menu, with a fade.
  void leaveToMenu() {
    engine::SceneOptions o{"fade", 300, {}, false};
    o.params.set("bookId", std::string("nuba"));
    runtime().scenes().gotoScene(kSubMenuScene, std::move(o));
  }
};

TEST_F(LeavingScene, NothingOfAGameSceneRunsOnceTheChildLeavesIt) {
  Pipes* game = openPipes();
  ASSERT_NE(game, nullptr);
  std::vector<std::string> ran;
  game->pDisplayGroup->addEventListener("gameCompleted", [&](engine::Event&) {
    ran.push_back("gameCompleted");
    return false;
  });
  // The last iteration won: the completion is due in 2500 ms.
  game->pIteration = game->pIterations;
  game->goodAnswer();
  settle(2400);
  // A tile turned: its water check is due in 750 ms.
  const pipes::Cell* tile = nullptr;
  for (auto& row : game->pMaze)
    for (auto& cell : row)
      if (!tile && cell.hasSides() && !(cell.pRow == 1 && cell.pColumn == 1)) tile = &cell;
  ASSERT_NE(tile, nullptr);
  game->pGameFinished = false;
  game->turnTile(tile->pRow, tile->pColumn);
  // A sound of the game about to end.
  engine::Audio* audio = runtime().audio();
  engine::SoundHandle tap = audio->loadSound("resource/common/sound/tap.mp3");
  ASSERT_TRUE(tap);
  engine::PlayOptions play;
  play.owner = game->gameLifetime();
  play.onComplete = [&](const engine::AudioEvent&) { ran.push_back("sound"); };
  audio->play(tap, std::move(play));
  clearLogs();

  leaveToMenu();  // everything above falls due during the fade
  settle(3000);
  EXPECT_EQ(runtime().scenes().currentName(), kSubMenuScene);
  EXPECT_TRUE(runtime().scenes().overlayName().empty()) << "no game-completed overlay over the menu";
  EXPECT_TRUE(ran.empty()) << ran.front();
  EXPECT_EQ(countLogs("game_completed"), 0);
  EXPECT_FALSE(gProgressManager->isGameCompleted("nuba", "pipes").value_or(false));
}

TEST_F(LeavingScene, ATileTappedJustBeforeLeavingTheMenuOpensNothing) {
  engine::SceneOptions o{"fade", 300, {}, false};
  o.params.set("bookId", std::string("nuba"));
  runtime().scenes().gotoScene(kSubMenuScene, std::move(o));
  settle(1000);
  auto* menu = dynamic_cast<SubMenu*>(runtime().scenes().current());
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->pSceneLayer, nullptr);
  auto found = menu->pSceneLayer->getItemById("pipes");
  ASSERT_TRUE(found && found->item && found->item->pDisplayGroup);
  const engine::Bounds b = found->item->pDisplayGroup->contentBounds();
  tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);  // the tile starts its game 300 ms after the release
  advance(1000.0 / 30);
  engine::SceneOptions back{"fade", 300, {}, false};
  runtime().scenes().gotoScene("scenes.mainmenu", std::move(back));
  settle(2000);
  EXPECT_EQ(runtime().scenes().currentName(), "scenes.mainmenu");
  EXPECT_EQ(bookManager()->getCurrentSceneName(), "") << "no game scene opened";
}

}  // namespace
}  // namespace app
