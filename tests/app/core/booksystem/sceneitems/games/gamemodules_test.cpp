// Each in-book game is made from its `gamemodule` name.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/booksystem/sceneitems/games/boardgames/tictactoe.h"
#include "core/booksystem/sceneitems/games/direction/mazewitharrows.h"
#include "core/booksystem/sceneitems/games/language/chooseimage.h"
#include "core/booksystem/sceneitems/games/paintandcolor/colourasreference.h"
#include "core/booksystem/sceneitems/games/sortandclassify/fillthegaps.h"
#include "core/booksystem/sceneitems/itemregistry.h"

namespace app {
namespace {

// Each row pairs a module name with its own dynamic_cast, because the target type of a cast must
// be known at compile time and so can't be stored as data. A name wired to the wrong game fails
// here even when an item was made.
TEST(GameModules, EachNameMakesItsGame) {
  struct Module {
    const char* name;
    std::function<bool(SceneItem*)> is;
  };
  const Module modules[] = {
      {"boardgames.tictactoe", [](SceneItem* i) { return dynamic_cast<TicTacToe*>(i) != nullptr; }},
      {"direction.mazewitharrows", [](SceneItem* i) { return dynamic_cast<MazeWithArrows*>(i) != nullptr; }},
      {"language.chooseimage", [](SceneItem* i) { return dynamic_cast<ChooseImage*>(i) != nullptr; }},
      {"paintandcolor.colourasreference",
       [](SceneItem* i) { return dynamic_cast<ColourAsReference*>(i) != nullptr; }},
      {"sortandclassify.fillthegaps", [](SceneItem* i) { return dynamic_cast<FillTheGaps*>(i) != nullptr; }},
  };
  for (const Module& m : modules) {
    auto item = newGameOfModule(m.name);
    // The assert ends the test at the first name that makes nothing, so later rows go untested; a
    // wrong type only fails its own row and the loop goes on.
    ASSERT_NE(item, nullptr) << m.name;
    EXPECT_TRUE(m.is(item.get())) << m.name;
  }
}

}  // namespace
}  // namespace app
