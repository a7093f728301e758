// The games that start through an in-book chooser, played inside the app on
// the shipped content, seeded, in virtual time, by an autopilot that knows
// the answers and touches as a child would: the chooser's pick, the play, the
// win in the progress store, the replay through the chooser again.
#include <gtest/gtest.h>

#include <string>

#include "app/core/booksystem/book_play_fixture.h"
#include "core/booksystem/sceneitems/games/sortandclassify/fillthegaps.h"
#include "core/libs/levelpopup.h"
#include "core/libs/random.h"
#include "core/usersmanagement/progressmanager.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "scenes/gamecompleted.h"

namespace app {
namespace {

class ChooserGamesPlay : public BookPlayTest {
 protected:
  template <class T>
  T* openGame(const std::string& book, const std::string& sceneId) {
    seedRandom(17);
    open(book, sceneId);
    settle(1500);  // the chooser pops in
    return dynamic_cast<T*>(item("game"));
  }
  LevelPopup* chooser() { return dynamic_cast<LevelPopup*>(runtime().scenes().overlay()); }
  GameCompleted* completed() { return dynamic_cast<GameCompleted*>(runtime().scenes().overlay()); }
  static engine::Point centre(const engine::DisplayObject& o) {
    const engine::Bounds b = o.contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }
  void press(engine::Point p) {
    engine::rt().input().touch(1, "began", p.x, p.y);
    settle(1000.0 / 30);
    engine::rt().input().touch(1, "ended", p.x, p.y);
  }
  // Picks the entry (from 0) and waits for the game's set-up.
  void pick(size_t index) {
    ASSERT_NE(chooser(), nullptr);
    ASSERT_LT(index, chooser()->pButtons.size());
    ASSERT_TRUE(chooser()->pButtons[index].open);
    press(centre(*chooser()->pButtons[index].group));
    settle(400 + 100);
    EXPECT_EQ(chooser(), nullptr);
  }
  // A finger from one point of the game frame to another, frame by frame.
  void drag(GameAbstract& game, engine::Point from, engine::Point to) {
    const engine::Point a = game.pGameGroup->localToContent(from.x, from.y);
    const engine::Point b = game.pGameGroup->localToContent(to.x, to.y);
    engine::Input& input = engine::rt().input();
    input.touch(1, "began", a.x, a.y);
    for (int step = 1; step <= 6; ++step) {
      settle(1000.0 / 30);
      input.touch(1, "moved", a.x + (b.x - a.x) * step / 6, a.y + (b.y - a.y) * step / 6);
    }
    input.touch(1, "ended", b.x, b.y);
    settle(300);
  }
  void solve(FillTheGaps& game) {
    for (auto& p : game.pPuzzlePieces)
      if (!p->solved) drag(game, {p->image->x, p->image->y}, {p->solutionX, p->solutionY});
  }
};

TEST_F(ChooserGamesPlay, FillTheGapsWinsPuzzleOneThenTwoOnTheReplay) {
  auto* game = openGame<FillTheGaps>("lirra", "fillthegaps");
  ASSERT_NE(game, nullptr);
  ASSERT_NE(chooser(), nullptr);
  EXPECT_TRUE(chooser()->pButtons[0].open);
  EXPECT_FALSE(chooser()->pButtons[1].open);
  pick(0);
  ASSERT_FALSE(game->pPuzzlePieces.empty());
  solve(*game);
  EXPECT_TRUE(game->pGameFinished);
  settle(1500 + 1000);
  ASSERT_NE(completed(), nullptr);
  EXPECT_EQ(gProgressManager->getGameLevel("lirra", "fillthegaps"), 1);
  EXPECT_EQ(gProgressManager->isGameCompleted("lirra", "fillthegaps"), std::optional<bool>(true));

  // Play again: the chooser comes over the finished puzzle, with icon 2 open.
  const engine::Ref<engine::Image> oldPiece = game->pPuzzlePieces.front()->image;
  settle(3000);
  press(centre(*completed()->pReplayControl));
  settle(1500);
  ASSERT_NE(chooser(), nullptr);
  EXPECT_TRUE(oldPiece.alive());
  EXPECT_TRUE(chooser()->pButtons[1].open);
  EXPECT_FALSE(chooser()->pButtons[2].open);
  pick(1);
  EXPECT_FALSE(oldPiece.alive());
  solve(*game);
  settle(1500 + 1000);
  ASSERT_NE(completed(), nullptr);
  EXPECT_EQ(gProgressManager->getGameLevel("lirra", "fillthegaps"), 2);
  EXPECT_TRUE(errors().empty()) << joined(errors());
}

// The back key closes the chooser without a pick: nothing to play, nothing
// to judge, until the game starts again.
TEST_F(ChooserGamesPlay, FillTheGapsChooserClosedByTheBackKey) {
  auto* game = openGame<FillTheGaps>("lirra", "fillthegaps");
  ASSERT_NE(game, nullptr);
  ASSERT_NE(chooser(), nullptr);
  key("back");
  settle(100);
  EXPECT_EQ(chooser(), nullptr);
  ASSERT_NE(scene(), nullptr);
  EXPECT_EQ(scene()->pId, "fillthegaps");
  EXPECT_TRUE(game->pPuzzlePieces.empty());
  game->checkResult();
  settle(5000);
  EXPECT_EQ(completed(), nullptr);
  EXPECT_FALSE(gProgressManager->isGameCompleted("lirra", "fillthegaps").value_or(false));
}

}  // namespace
}  // namespace app
