/*
 * Checks the kite game at two levels. The plain tests call tierOf() and createKites() with eight
 * numbered colours, so that a kite's colouring can be compared as small integers. The fixture
 * tests build the real game, find a button by its pIsSolution flag, tap it and move the clock past
 * the waits between answers and iterations.
 */
#include "core/booksystem/sceneitems/games/sortandclassify/samepattern.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "core/booksystem/sceneitems/itemregistry.h"
#include "core/libs/random.h"
#include "engine/skeleton.h"

namespace app::testing {
namespace {

using engine::Color;
using samepattern::Colouring;

// Eight colours told apart by their red channel: c(i) has r = i / 10.
std::vector<Color> numbered() {
  std::vector<Color> c;
  for (int i = 1; i <= 8; ++i) c.push_back(Color{i / 10.f, 0, 0, 1});
  return c;
}
// Adding 0.5 before the cut rounds to the nearest number, so a product a little under 7 still
// gives 7 and not 6.
int index(const Color& c) { return static_cast<int>(c.r * 10 + 0.5f); }

std::vector<int> cues(const Colouring& kite) {
  std::vector<int> out;
  for (int i = 1; i <= 4; ++i) out.push_back(index(kite.at("cue" + std::to_string(i))));
  return out;
}

// Two iterations share a tier, so 1, 3, 5, 7 and 9 in the table below are the first of each. In
// iteration 3, for example, the kites differ only in their second cue: 2, 3, 4 and 5.
TEST(SamePatternKites, TiersFollowTheIterationAndCuesRepeatTheApplications) {
  std::vector<int> tiers;
  for (int n = 1; n <= 10; ++n) tiers.push_back(samepattern::tierOf(n));
  EXPECT_EQ(tiers, (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));

  const struct {
    int iteration;
    std::vector<std::vector<int>> cues;  // kite by kite
  } cases[] = {
      {1, {{1, 2, 1, 2}, {3, 4, 2, 2}, {5, 6, 3, 3}, {7, 8, 4, 4}}},
      {3, {{1, 2, 1, 1}, {1, 3, 1, 1}, {1, 4, 1, 1}, {1, 5, 1, 1}}},
      {5, {{1, 2, 3, 4}, {5, 6, 7, 8}, {6, 8, 1, 3}, {5, 2, 7, 4}}},
      {7, {{1, 2, 3, 4}, {5, 6, 3, 4}, {1, 2, 7, 8}, {1, 2, 5, 6}}},
      {9, {{1, 2, 3, 4}, {1, 2, 3, 5}, {6, 2, 3, 4}, {7, 2, 3, 4}}},
  };
  for (const auto& c : cases) {
    const auto kites = SamePattern::createKites(c.iteration, numbered());
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(cues(kites[k]), c.cues[k]) << "iteration " << c.iteration << " kite " << k + 1;
  }
}

// Every tier colours exactly one answer kite like the model (kite 1), and in
// every tier each kite has all sixteen slots.
TEST(SamePatternKites, ExactlyOneKiteMatchesTheModelInEveryTier) {
  for (int n : {1, 3, 5, 7, 9}) {
    const auto kites = SamePattern::createKites(n, numbered());
    int same = 0;
    for (const Colouring& kite : kites) {
      EXPECT_EQ(kite.size(), 16u) << n;
      // The first kite equals itself, so a total of 1 means that no other kite has its colouring.
      same += kite == kites[0];
    }
    EXPECT_EQ(same, 1) << "iteration " << n;
  }
  const auto tier3 = SamePattern::createKites(5, numbered());
  for (const Colouring& kite : tier3) {
    // In tier 3 the first two stripe slots and the first dot slot have alpha 0 and so do not show,
    // while the third stripe slot must show.
    EXPECT_EQ(kite.at("stripesquad1"), (Color{1, 1, 1, 0}));
    EXPECT_EQ(kite.at("stripesquad2"), (Color{1, 1, 1, 0}));
    EXPECT_GT(kite.at("stripesquad3").a, 0);
    EXPECT_EQ(kite.at("dotsquad1"), (Color{0, 0, 0, 0}));
  }
}

// On lirra's kite.
class SamePatternTest : public ItemsTest {
 protected:
  std::unique_ptr<SamePattern> make(int iterations = 3) {
    auto game = build<SamePattern>(parse(R"(<item id="game" type="game" width="1332" height="960" iterations=")" +
                                         std::to_string(iterations) + R"("/>)"),
                                   "books/lirra/", engine::Dir::Resource, nullptr, "game");
    for (const char* name : {"gameIterationOK", "gameCompleted", "gameKO"})
      group->addEventListener(name, [this](engine::Event& e) {
        events.push_back(e.name);
        return false;
      });
    return game;
  }
  // Button positions are local to pGameGroup and are converted before the tap. The return matters:
  // several buttons can match false, and a second tap would fall into the wait that follows the
  // first.
  void press(SamePattern& game, bool solution) {
    for (auto& b : game.pButtons)
      if (b->pIsSolution == solution) {
        const engine::Point p = game.pGameGroup->localToContent(b->group->x, b->group->y);
        tap(p.x, p.y);
        return;
      }
  }
  std::vector<std::string> events;
};

TEST_F(SamePatternTest, TintsTheKitesAndBlocksTapsAfterAnswers) {
  ASSERT_NE(dynamic_cast<SamePattern*>(newGameOfModule("sortandclassify.samepattern").get()), nullptr);
  seedRandom(9);
  auto game = make();
  game->startGame(std::optional<int>(1));
  advance(300);
  ASSERT_EQ(game->pButtons.size(), 4u);
  ASSERT_TRUE(game->pOriginalItem.get());
  for (auto& b : game->pButtons) {
    ASSERT_TRUE(b->pKite.get());
    // This holds both ways: the solution must match the model in both slots, and every other
    // button must differ in at least one. In iteration 1 of the table above, cue1 is 1, 3, 5 and
    // 7, so that slot alone sets the kites apart.
    EXPECT_EQ(b->pKite->findSlot("cue1")->color == game->pOriginalItem->findSlot("cue1")->color &&
                  b->pKite->findSlot("quad3")->color == game->pOriginalItem->findSlot("quad3")->color,
              b->pIsSolution);
  }
  ASSERT_TRUE(game->pInstructions);
  press(*game, false);
  EXPECT_EQ(events, (std::vector<std::string>{"gameKO"}));
  EXPECT_TRUE(game->pInstructions) << "a wrong tap leaves the hint";
  advance(300);
  press(*game, true);
  EXPECT_EQ(events.size(), 1u) << "blocked for 500 ms";
  // 600 ms have now passed since the wrong tap. Had the blocked tap started the wait again, only
  // 300 would count and the next tap would be lost.
  advance(300);
  press(*game, true);
  EXPECT_EQ(events.back(), "gameIterationOK");
  EXPECT_FALSE(game->pInstructions);
  press(*game, true);
  EXPECT_EQ(events.size(), 2u) << "nothing after a right tap";
  advance(2500 + 600);
  EXPECT_EQ(game->pIteration, 2);
  EXPECT_FALSE(game->pInstructions) << "the hint only in the first iteration";
  press(*game, true);
  advance(3100);
  press(*game, true);
  // This was the third of the three iterations make() asks for by default, so the wait ends in
  // gameCompleted and not in new kites.
  advance(2600);
  EXPECT_EQ(events.back(), "gameCompleted");

  // A replay starts again at tier 1 with the hint.
  game->startGame(std::optional<int>(1));
  advance(1100);  // the old model out, the new one in
  EXPECT_EQ(game->pIteration, 1);
  EXPECT_TRUE(game->pInstructions);
  EXPECT_EQ(game->pOriginalItem->x, SamePattern::kModelX);
  game->destroy();
}

}  // namespace
}  // namespace app::testing
