// The games that start through an in-book chooser, played inside the app on
// the shipped content, seeded, in virtual time, by an autopilot that knows
// the answers and touches as a child would: the chooser's pick, the play, the
// win in the progress store, the replay through the chooser again.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/core/booksystem/book_play_fixture.h"
#include "core/booksystem/sceneitems/games/paintandcolor/colourasreference.h"
#include "core/booksystem/sceneitems/games/paintandcolor/colourasreferencelevelpopup.h"
#include "core/booksystem/sceneitems/games/sortandclassify/fillthegaps.h"
#include "core/libs/instructions/tap.h"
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
  // What a tap at the point reaches first: the topmost object that listens.
  static engine::DisplayObject* tappedAt(engine::Point p) {
    for (engine::DisplayObject* o : engine::rt().input().objectsAt(p.x, p.y))
      if (o->hasEventListener("tap") || o->hasEventListener("touch")) return o;
    return nullptr;
  }
  // A point of the area where a tap reaches it, in content coordinates.
  static std::optional<engine::Point> tapPointOf(const colourasreference::Area& area) {
    const engine::Bounds b = area.rect->contentBounds();
    for (float y = b.yMin + 2; y < b.yMax; y += 4)
      for (float x = b.xMin + 2; x < b.xMax; x += 4)
        if (tappedAt({x, y}) == area.rect.get()) return engine::Point{x, y};
    return std::nullopt;
  }
  void paintRight(ColourAsReference& game) {
    for (const colourasreference::Area& area : game.pPainted->areas) {
      if (!area.rightNumber) continue;
      const auto& button = *game.pButtons.at(static_cast<size_t>(*area.rightNumber - 1));
      if (!button.selected) press(centre(*button.swatch));
      settle(100);
      const auto at = tapPointOf(area);
      ASSERT_TRUE(at) << game.pDrawingId;
      press(*at);
      settle(100);
      ASSERT_EQ(area.currentNumber, area.rightNumber) << game.pDrawingId;
    }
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

// The stored level only grows: puzzle 3 opens puzzle 4, a later puzzle 2
// keeps it.
TEST_F(ChooserGamesPlay, FillTheGapsALowerPuzzleKeepsTheHigherLevel) {
  gProgressManager->pData["lirra"]["fillthegaps"] = {{"completed", true}, {"level", 2}};
  auto* game = openGame<FillTheGaps>("lirra", "fillthegaps");
  ASSERT_NE(game, nullptr);
  const auto opened = [this] {
    std::vector<bool> out;
    for (const LevelPopup::Button& b : chooser()->pButtons) out.push_back(b.open);
    return out;
  };
  const bool T = true, F = false;
  ASSERT_NE(chooser(), nullptr);
  EXPECT_EQ(opened(), (std::vector<bool>{T, T, T, F, F, F, F, F, F}));
  for (size_t puzzle : {2u, 1u}) {
    SCOPED_TRACE(puzzle + 1);
    pick(puzzle);
    solve(*game);
    settle(1500 + 1000);
    ASSERT_NE(completed(), nullptr);
    EXPECT_EQ(gProgressManager->getGameLevel("lirra", "fillthegaps"), 3);
    settle(3000);
    press(centre(*completed()->pReplayControl));
    settle(1500);
    ASSERT_NE(chooser(), nullptr);
    EXPECT_EQ(opened(), (std::vector<bool>{T, T, T, T, F, F, F, F, F}));
  }
}

// The back key closes either chooser without a pick: nothing to play,
// nothing to judge, until the game starts again.
TEST_F(ChooserGamesPlay, TheBackKeyClosesTheChooserWithoutAPick) {
  struct Game {
    const char *book, *scene;
  };
  for (const Game& g : {Game{"lirra", "fillthegaps"}, Game{"gorvin", "paintandcolor"}}) {
    SCOPED_TRACE(g.scene);
    auto* game = openGame<GameAbstract>(g.book, g.scene);
    ASSERT_NE(game, nullptr);
    ASSERT_NE(chooser(), nullptr);
    key("back");
    settle(100);
    EXPECT_EQ(chooser(), nullptr);
    ASSERT_NE(scene(), nullptr);
    EXPECT_EQ(scene()->pId, g.scene);
    if (auto* gaps = dynamic_cast<FillTheGaps*>(game)) {
      EXPECT_TRUE(gaps->pPuzzlePieces.empty());
    }
    if (auto* colour = dynamic_cast<ColourAsReference*>(game)) {
      EXPECT_FALSE(colour->pPainted);
    }
    game->checkResult();
    settle(5000);
    EXPECT_FALSE(game->pGameFinished);
    EXPECT_EQ(completed(), nullptr);
    EXPECT_FALSE(gProgressManager->isGameCompleted(g.book, g.scene).value_or(false));
  }
}

// Every drawing, picked in turn and replayed from the game-completed overlay:
// its hint leads to a colour and then onto an area that needs one, every
// area that needs a colour can be reached with a tap, the check wins.
TEST_F(ChooserGamesPlay, ColourAsReferenceWinsEveryDrawing) {
  auto* game = openGame<ColourAsReference>("gorvin", "paintandcolor");
  ASSERT_NE(game, nullptr);
  for (size_t entry = 0; entry < kColourAsReferenceDrawings.size(); ++entry) {
    const std::string id(kColourAsReferenceDrawings[entry]);
    SCOPED_TRACE(id);
    ASSERT_NE(chooser(), nullptr);
    EXPECT_EQ(chooser()->pButtons.size(), 10u);
    if (entry > 0) {
      // Until the pick, the last drawing stays and so does the colour.
      ASSERT_TRUE(game->pPainted);
      EXPECT_TRUE(game->pPainted->group.alive());
      ASSERT_TRUE(game->pSelectedNumber);
      EXPECT_TRUE(game->pButtons[static_cast<size_t>(*game->pSelectedNumber - 1)]->highlight->isVisible);
    }
    pick(entry);
    ASSERT_EQ(game->pDrawingId, id);
    auto* hint = dynamic_cast<instructions::Tap*>(game->pInstructions.get());
    ASSERT_NE(hint, nullptr);
    // From the first area's colour to the drawing's own point, on an area
    // that needs a colour.
    const int first = *game->pPainted->areas.front().rightNumber;
    auto& button = *game->pButtons.at(static_cast<size_t>(first - 1));
    EXPECT_FLOAT_EQ(hint->pDisplayGroup->x, button.group->x);
    if (button.selected) press(centre(*game->pButtons.at(first == 1 ? 1 : 0)->swatch));
    settle(100);
    press(centre(*button.swatch));
    settle(100);
    const engine::Point point = *ColourAsReference::hintPointOf(id);
    EXPECT_FLOAT_EQ(hint->pDisplayGroup->x, point.x);
    const engine::Point onScreen = game->pGameGroup->localToContent(point.x, point.y);
    bool onColouredArea = false;
    for (const auto& a : game->pPainted->areas)
      if (tappedAt(onScreen) == a.rect.get()) onColouredArea = a.rightNumber.has_value();
    EXPECT_TRUE(onColouredArea);

    paintRight(*game);
    settle(200);
    shot("colourasreference-" + id + ".png");
    ASSERT_NE(game->pCheckButton, nullptr);
    press(centre(*game->pCheckButton->pDisplayGroup));
    settle(300 + 2600 + 1000);
    ASSERT_NE(completed(), nullptr);
    EXPECT_EQ(gProgressManager->isGameCompleted("gorvin", "paintandcolor"), std::optional<bool>(true));
    settle(3000);
    press(centre(*completed()->pReplayControl));
    settle(1500);
  }
  EXPECT_TRUE(errors().empty()) << joined(errors());
}

}  // namespace
}  // namespace app
