/*
 * Checks a card-sorting game: where a dropped card ends, what a check does with right, wrong and
 * absent cards, and how the pile is dealt. The fixture writes small images, builds the game from
 * inline XML and starts it, so a test begins with the cards on the pile. Cards are then placed
 * either directly through `dropCard` or by simulated touches, and `checkResult` judges them. After
 * a drop, time must be advanced before positions are compared, since cards travel to their places.
 */
#include "core/booksystem/sceneitems/games/sortandclassify/quiz.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/games/game_events.h"
#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "core/booksystem/sceneitems/itemregistry.h"
#include "core/libs/random.h"

namespace app::testing {
namespace {

using quiz::Card;
using quiz::Slot;

// Group 1 has slots at (300, 300) and (500, 300), group 2 one at (300, 700);
// the pile is at (1000, 500).
class QuizTest : public ItemsTest {
 protected:
  // Without `groups` the puzzle described above is used. The recorder is attached before
  // `startGame`, so events sent from the start on are caught as well.
  std::unique_ptr<Quiz> make(const std::string& groups = "", int iterations = 2) {
    for (const char* name : {"red", "red2", "red3", "green"}) pngTemp(std::string("quiz/") + name + ".png");
    const std::string body =
        groups.empty() ? R"(<group><positions><position x="300" y="300"/><position x="500" y="300"/></positions>)"
                         R"(<example width="80" height="80" left="100" top="300">quiz/red.png</example>)"
                         R"(<item width="100" height="140">quiz/red.png</item><item width="100" height="140">quiz/red2.png</item></group>)"
                         R"(<group><positions><position x="300" y="700"/></positions>)"
                         R"(<item width="100" height="140">quiz/green.png</item></group>)"
                       : groups;
    auto game = build<Quiz>(parse(R"(<item id="game" type="game" iterations=")" + std::to_string(iterations) +
                                  R"("><checkbutton width="100" height="100" left="1200" top="800">check.png</checkbutton>)"
                                  R"(<originalposition x="1000" y="500"/><puzzles><puzzle>)" +
                                  body + "</puzzle></puzzles></item>"),
                            "", engine::Dir::Temporary, nullptr, "game");
    // Frame coordinates are content coordinates.
    group->x = 666;
    group->y = 480;
    recordGameEvents(*group, events);
    game->startGame(std::optional<int>(1));
    return game;
  }
  // Lists cards group by group, not in stacking order. The game keeps ownership, so the pointers
  // must not be used after it is destroyed.
  static std::vector<Card*> cards(Quiz& game) {
    std::vector<Card*> out;
    for (auto& g : game.pGroups)
      for (auto& c : g.cards) out.push_back(c.get());
    return out;
  }
  // `groupId` counts from 1 and `k` from 0, with no range check: `cardOf(game, 2)` reads
  // `pGroups[1].cards[0]`.
  static Card& cardOf(Quiz& game, int groupId, int k = 0) { return *game.pGroups[groupId - 1].cards[k]; }
  static Slot& slot(Quiz& game, int groupId, int k) { return game.pGroups[groupId - 1].positions[k]; }
  // Compares floats exactly, so the card must have finished its move.
  static bool at(const Card& c, float x, float y) { return c.image->x == x && c.image->y == y; }
  std::vector<std::string> events;
};

TEST_F(QuizTest, IsRegisteredUnderItsModuleName) {
  auto item = newSceneItem("sortandclassify.quiz");
  EXPECT_NE(dynamic_cast<Quiz*>(item.get()), nullptr);
}

TEST_F(QuizTest, ReleaseSnapsIntoTheNearestEmptySlotWithin300) {
  struct Case {
    const char* name;
    bool takeFirst;  // another card already lies in (300, 300)
    engine::Point drop;
    float x, y;  // where the card ends
  };
  // The nearest slot is found first and only then checked for being empty. (300, 599) is 299 from
  // (300, 300) but 101 from (300, 700), which wins. (300, 1000) is exactly 300 away, no longer
  // within reach. At (380, 300) the taken slot is 80 away and the empty one 120, so the card
  // returns to the pile; at (420, 300) the distances swap and it snaps.
  const std::vector<Case> cases{
      {"299 from an empty slot", false, {300, 599}, 300, 700},
      {"300 from an empty slot", false, {300, 1000}, 1000, 500},
      {"nearest is taken, an empty one within 300", true, {380, 300}, 1000, 500},
      {"nearest is empty", true, {420, 300}, 500, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto game = make();
    if (c.takeFirst) game->dropCard(cardOf(*game, 1, 1), {300, 300});
    Card& card = cardOf(*game, 1, 0);
    game->dropCard(card, c.drop);
    advance(500);
    EXPECT_TRUE(at(card, c.x, c.y)) << card.image->x << "," << card.image->y;
    EXPECT_EQ(card.pPosition != nullptr, c.x != 1000);
    game->destroy();
  }
}

TEST_F(QuizTest, DraggingACardOutOfItsSlotFreesItAndItCanGoBack) {
  auto game = make();
  touch(1, "began", 1000, 500);
  // The top card of the pile may be any; drag whichever it is.
  Card* held = nullptr;
  for (Card* c : cards(*game))
    if (c->drag.dragging()) held = c;
  ASSERT_NE(held, nullptr);
  touch(1, "moved", 310, 690);
  touch(1, "ended", 310, 690);
  advance(200);
  EXPECT_TRUE(at(*held, 300, 700));
  EXPECT_EQ(slot(*game, 2, 0).pCard, held);
  // Out of the slot and dropped near it again.
  touch(2, "began", 300, 700);
  // The slot is freed on touch down, before any movement. If it stayed taken, the card's own slot
  // would be the nearest one at release, about 54 away, and would turn it back to the pile.
  EXPECT_EQ(slot(*game, 2, 0).pCard, nullptr);
  touch(2, "moved", 320, 650);
  touch(2, "ended", 320, 650);
  advance(200);
  EXPECT_EQ(slot(*game, 2, 0).pCard, held);
  EXPECT_EQ(plays("snap"), 0);  // the item declares no "snap"
  game->destroy();
}

TEST_F(QuizTest, CheckFailsOnAnEmptySlotAndSendsOnlyWrongCardsBack) {
  auto game = make();
  // Group 1's slots: a right card and the green card; group 2's slot empty.
  game->dropCard(cardOf(*game, 1, 0), {300, 300});
  game->dropCard(cardOf(*game, 2), {500, 300});
  advance(200);
  game->checkResult();
  // The verdict is sent inside `checkResult`, before any time passes. `pGameFinished` is set at
  // once too and is cleared again within the next 500 ms, which opens the game for another try.
  EXPECT_EQ(events, std::vector<std::string>{"gameKO"});
  EXPECT_TRUE(game->pGameFinished);
  advance(500);
  EXPECT_TRUE(at(cardOf(*game, 1, 0), 300, 300));
  EXPECT_TRUE(at(cardOf(*game, 2), 1000, 500));
  EXPECT_EQ(slot(*game, 1, 1).pCard, nullptr);
  EXPECT_FALSE(game->pGameFinished);

  // Only an empty slot left: the check fails and moves nothing.
  game->dropCard(cardOf(*game, 1, 1), {500, 300});
  advance(200);
  game->checkResult();
  advance(600);
  EXPECT_TRUE(at(cardOf(*game, 1, 1), 500, 300));
  EXPECT_TRUE(at(cardOf(*game, 1, 0), 300, 300));
  EXPECT_EQ(events, (std::vector<std::string>{"gameKO", "gameKO"}));

  game->dropCard(cardOf(*game, 2), {300, 700});
  advance(200);
  game->checkResult();
  EXPECT_EQ(events.back(), "gameIterationOK");
  advance(2600);
  EXPECT_EQ(game->pIteration, 2);
  EXPECT_FALSE(game->pGameFinished);
  game->destroy();
}

// Two groups of three slots with five items each.
TEST_F(QuizTest, PileHoldsAsManyCardsPerGroupAsSlotsStackedAtRandom) {
  std::string groups;
  for (int g = 0; g < 2; ++g) {
    groups += "<group><positions>";
    for (int k = 0; k < 3; ++k)
      groups += R"(<position x=")" + std::to_string(200 + 200 * k) + R"(" y=")" + std::to_string(300 + 400 * g) + R"("/>)";
    groups += "</positions>";
    for (int i = 1; i <= 5; ++i) {
      const std::string file = "quiz/g" + std::to_string(g) + "i" + std::to_string(i) + ".png";
      pngTemp(file);
      groups += R"(<item width="100" height="140">)" + file + "</item>";
    }
    groups += "</group>";
  }
  std::set<std::string> stackings;
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    // Seeding must come before `make`, which deals the cards.
    seedRandom(seed);
    auto game = make(groups);
    ASSERT_EQ(game->pGroups.size(), 2u);
    std::string stacking;
    for (auto& g : game->pGroups) {
      ASSERT_EQ(g.cards.size(), 3u);
      std::set<const void*> sources;
      for (auto& c : g.cards) {
        EXPECT_TRUE(at(*c, 1000, 500));
        // The group's index comes from its address in `pGroups`, so `g` must be a reference; a
        // copy would give a meaningless difference.
        EXPECT_EQ(c->pGroupId, &g - game->pGroups.data() + 1);
        sources.insert(c->image->source().get());
      }
      EXPECT_EQ(sources.size(), 3u);  // three different items
    }
    engine::Group* frame = game->pGameGroup.get();
    // Records each card's child index in the frame, which is its place in the stack; different
    // strings across seeds show a shuffled order.
    for (Card* c : cards(*game)) stacking += std::to_string(frame->indexOf(c->image.get())) + ",";
    stackings.insert(stacking);
    game->destroy();
  }
  EXPECT_GT(stackings.size(), 1u);
}

TEST_F(QuizTest, GroupWithFewerItemsThanSlotsKeepsOneSlotPerItem) {
  auto game = make(R"(<group><positions><position x="300" y="300"/><position x="500" y="300"/>)"
                   R"(<position x="700" y="300"/></positions><item width="100" height="140">quiz/red.png</item>)"
                   R"(<item width="100" height="140">quiz/red2.png</item></group>)",
                   1);
  EXPECT_TRUE(logged("group 1 has 2 items for 3 positions"));
  // The last position is dropped. Were it kept, two cards could never fill three slots and the
  // check would fail every time.
  ASSERT_EQ(game->pGroups[0].positions.size(), 2u);
  EXPECT_EQ(slot(*game, 1, 1).x, 500);
  game->dropCard(cardOf(*game, 1, 0), {300, 300});
  game->dropCard(cardOf(*game, 1, 1), {500, 300});
  // No time is advanced here: the check goes by the cards' slots, not by where the images have got
  // to.
  game->checkResult();
  EXPECT_EQ(events, std::vector<std::string>{"gameIterationOK"});
  advance(2600);
  EXPECT_EQ(events.back(), "gameCompleted");
  game->destroy();
}

}  // namespace
}  // namespace app::testing
