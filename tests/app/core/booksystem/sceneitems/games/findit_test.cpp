/*
 * Tests a search game in which objects are placed at random points and some of them must be found
 * by tapping. The fixture builds the item from XML with pictures from the book's resources and
 * records event names in order. startGame places the objects and picks the targets; taps then go
 * to an object's current place. Seeds fix the random placement, and sizes are checked against the
 * depth scale given by shrink.
 */
#include "core/booksystem/sceneitems/games/perception/findit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "core/booksystem/sceneitems/itemregistry.h"
#include "core/libs/random.h"

namespace app::testing {
namespace {

// On fidrel's pictures: four objects, three points a group, far apart.
class FindItTest : public ItemsTest {
 protected:
  // An empty string selects the default markup: two floor and two shelf objects, with three menu
  // positions. That leaves one placed object that is not a target, which the wrong-tap test relies
  // on.
  std::unique_ptr<FindIt> make(const std::string& objects = "", const std::string& positions = "",
                               int iterations = 2) {
    const std::string xml =
        R"(<item id="game" type="game" width="1332" height="960" iterations=")" + std::to_string(iterations) +
        R"("><sound><file id="gameok" iscommonresource="1">sound/gameok.mp3</file></sound><objects>)" +
        (objects.empty() ? std::string(R"(<item width="80" height="80" top="650" groups="floor">findit/ball.png</item>
            <item width="80" height="80" top="650" groups="floor">findit/drum.png</item>
            <item width="60" height="60" top="340" groups="shelf">findit/cup.png</item>
            <item width="60" height="60" top="340" groups="shelf">findit/book.png</item>)")
                         : objects) +
        R"(</objects><points>
             <pointsgroup id="floor"><item left="400" top="720"/><item left="700" top="720"/><item left="1000" top="720"/></pointsgroup>
             <pointsgroup id="shelf"><item left="400" top="400"/><item left="700" top="400"/><item left="1000" top="400"/></pointsgroup>
           </points><initialpositions>)" +
        (positions.empty() ? std::string(R"(<position x="130" y="330"/><position x="130" y="500"/><position x="130" y="670"/>)")
                           : positions) +
        "</initialpositions></item>";
    auto game = build<FindIt>(parse(xml), "books/fidrel/", engine::Dir::Resource, nullptr, "game");
    for (const char* name : {"gameIterationOK", "gameCompleted", "gameKO", "gameOK"})
      group->addEventListener(name, [this](engine::Event& e) {
        events.push_back(e.name);
        return false;
      });
    return game;
  }
  void tapObject(FindIt& game, const findit::Object& object) {
    const engine::Point p = game.pGameGroup->localToContent(object.group->x, object.group->y);
    tap(p.x, p.y);
  }
  // An object without a pMenuObject is not among the targets. Returns null if there is none, so
  // callers have to test the result.
  findit::Object* firstOther(FindIt& game) {
    for (auto& o : game.pObjects)
      if (!o->pMenuObject) return o.get();
    return nullptr;
  }
  std::vector<std::string> events;
};

// The scale is 1 at y = 808 and changes by 0.2 per 109: 699 gives 0.8 and 917 gives 1.2, where
// shrink is negative. It reaches 0.6 at 590 and stays there further up, as 400 shows. No item
// needs to be built for this.
TEST(FindItScale, ShrinksWithHeightUpToTheUpperLimit) {
  FindIt game;
  const struct {
    float y, scale;
  } cases[] = {{808, 1}, {590, 0.6f}, {400, 0.6f}, {917, 1.2f}, {699, 0.8f}};
  for (const auto& c : cases) EXPECT_NEAR(1 - game.shrink(c.y), c.scale, 1e-4) << c.y;
}

// The authored size at the authored depth: top 700, height 100 stands
// centred at 750; a second build on the same element corrects anew.
TEST_F(FindItTest, SizeCorrectionGivesTheAuthoredSizeAndIsNotCompounded) {
  const std::string one = R"(<item width="50" height="100" top="700" groups="floor">findit/ball.png</item>)";
  auto game = make(one + one, R"(<position x="130" y="330"/>)");
  // The stored size is the authored one divided by this scale, so that scaling at y = 750 gives
  // back 50 by 100.
  const float scale = 1 - game->shrink(750);
  ASSERT_EQ(game->pObjectsXML.size(), 2u);
  EXPECT_NEAR(game->pObjectsXML[0].height * scale, 100, 1e-3);
  EXPECT_NEAR(game->pObjectsXML[0].width * scale, 50, 1e-3);
  const float first = game->pObjectsXML[0].height;
  game->destroy();
  auto again = make(one + one, R"(<position x="130" y="330"/>)");
  EXPECT_FLOAT_EQ(again->pObjectsXML[0].height, first);
  again->destroy();
}

TEST_F(FindItTest, FloorPointsJitterTheBaseFromTenToTwentyFive) {
  // The registry has to return this class for the module name; a null cast would mean another type
  // or no game.
  ASSERT_NE(dynamic_cast<FindIt*>(newGameOfModule("perception.findit").get()), nullptr);
  for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    seedRandom(seed);
    auto game = make();
    game->startGame(std::optional<int>(1));
    for (auto& o : game->pObjects) {
      const bool floor = o->spec.groups.front() == "floor";
      const float base = floor ? 720 : 400;
      // Floor objects may stand from 730 to 745, while for the shelf both limits are 400, so no
      // jitter is allowed there.
      EXPECT_GE(o->group->y, base + (floor ? 10 : 0)) << seed;
      EXPECT_LE(o->group->y, base + (floor ? 25 : 0)) << seed;
      // The scale must come from the jittered y, not from the point's own.
      EXPECT_FLOAT_EQ(o->pScale, 1 - game->shrink(o->group->y));
    }
    game->destroy();
  }
}

// Three targets: two "gameOK", then "gameIterationOK"; second taps and taps
// within 500 ms of a wrong one do nothing; the hint only until the first
// find of the item's life.
TEST_F(FindItTest, FindsWrongTapsAndTheHint) {
  seedRandom(3);
  auto game = make();
  game->startGame(std::optional<int>(1));
  ASSERT_EQ(game->pObjects.size(), 4u);
  ASSERT_EQ(game->pMenuObjects.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(game->pObjects[i]->pMenuObject) << "the first placed are the targets";
  ASSERT_TRUE(game->pInstructions);
  findit::Object* other = firstOther(*game);
  ASSERT_TRUE(other);
  tapObject(*game, *other);
  EXPECT_EQ(events, (std::vector<std::string>{"gameKO"}));
  tapObject(*game, *game->pObjects[0]);
  EXPECT_FALSE(game->pObjects[0]->pTouched) << "blocked for 500 ms";
  advance(510);
  tapObject(*game, *other);
  // The block has run out by now, so the missing second gameKO comes from the object itself having
  // been tapped already.
  EXPECT_EQ(events.size(), 1u) << "a tapped object stays inert";
  tapObject(*game, *game->pObjects[0]);
  tapObject(*game, *game->pObjects[0]);
  EXPECT_FALSE(game->pInstructions) << "gone at the first find";
  tapObject(*game, *game->pObjects[1]);
  tapObject(*game, *game->pObjects[2]);
  // The repeated tap on the first target adds no entry, and the third find gives gameIterationOK
  // instead of a gameOK.
  EXPECT_EQ(events, (std::vector<std::string>{"gameKO", "gameOK", "gameOK", "gameIterationOK"}));
  advance(2600);
  EXPECT_EQ(game->pIteration, 2);
  // The second round's objects are read from the game again, and its first three are once more the
  // targets. With two iterations authored, finding them completes the game.
  tapObject(*game, *game->pObjects[0]);
  tapObject(*game, *game->pObjects[1]);
  tapObject(*game, *game->pObjects[2]);
  advance(2600);
  EXPECT_EQ(events.back(), "gameCompleted");
  game->startGame(std::optional<int>(1));
  EXPECT_FALSE(game->pInstructions) << "not back at a replay";
  game->destroy();
}

// Mended: fewer placed objects than menu positions find the placed ones
// and say so; objects without a point sit out with the log line.
TEST_F(FindItTest, ObjectsWithoutAPointSitOutAndTheTargetsAreThePlacedOnes) {
  const std::string shelfOnly = R"(<item width="60" height="60" top="340" groups="shelf">findit/cup.png</item>)";
  // Four shelf objects compete for three shelf points, so one is left out. Targets come from the
  // three placed ones, although the menu has four positions.
  auto game = make(shelfOnly + shelfOnly + shelfOnly + shelfOnly,
                   R"(<position x="130" y="330"/><position x="130" y="500"/><position x="130" y="670"/>
                      <position x="130" y="840"/>)");
  game->startGame(std::optional<int>(1));
  EXPECT_EQ(game->pObjects.size(), 3u);
  EXPECT_EQ(countLogs("[FIND IT] - OBJECT CANNOT BE PLACED. THERE'S NO SPACE."), 1);
  EXPECT_EQ(game->pMenuObjects.size(), 3u);
  EXPECT_TRUE(logged("[FIND IT] - Error: 3 objects placed for 4 menu positions"));
  game->destroy();
}

}  // namespace
}  // namespace app::testing
