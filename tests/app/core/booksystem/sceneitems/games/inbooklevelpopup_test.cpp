/*
 * Opens the two in-book level choosers as overlays above a host scene, with a fake game behind
 * them that notes what it is given. A tap on an open entry starts a fly-up, then the overlay
 * hides, and a short step later the pick reaches the game if its lifetime still holds. The tests
 * move simulated time between those points and change the fake's lifetime, its puzzle count and
 * the stored progress to see what is picked and which entries are open.
 */
#include "core/booksystem/sceneitems/games/inbooklevelpopup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/scenes/menus_fixture.h"
#include "core/booksystem/sceneitems/games/paintandcolor/colourasreferencelevelpopup.h"
#include "core/booksystem/sceneitems/games/sortandclassify/fillthegapslevelpopup.h"
#include "core/usersmanagement/progressmanager.h"

namespace app::testing {
namespace {

constexpr const char* kHostScene = "tests.inbookchooserhost";

// The lifetime hangs on a shared pointer of its own, so a test can end it while the object stays
// readable. The puzzle count of 100 lets every entry through unless a test lowers it.
struct FakeGame : PlayableGame, ChooserGame {
  void startGame(int) override {}
  void chooserPicked(const LevelPopupEntry& e) override { picks.push_back(e.id); }
  bool chooserCanPick(const LevelPopupEntry& e) const override { return e.number <= puzzles; }
  engine::Lifetime chooserLifetime() const override { return engine::Lifetime(alive); }
  std::vector<std::string> picks;
  int puzzles = 100;
  std::shared_ptr<int> alive = std::make_shared<int>(0);
};

class InBookChooserTest : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    start("scenes.mainmenu");
    // The host has to be registered before it can be entered. The counter is handed over by
    // address, so it is a member that lives as long as the fixture.
    registerCounting(kHostScene, &hostBuilds);
    go(kHostScene);
  }
  void open(const std::string& scene) {
    // Needs a live game, as the reference is taken from it here.
    showInBookLevelPopup(scene, game->gameRef());
    advance(1200);  // the pop-in
  }
  // Null both when no overlay is up and when the overlay is of another type; the tests read null
  // as closed.
  LevelPopup* popup() { return dynamic_cast<LevelPopup*>(runtime().scenes().overlay()); }
  engine::Point entryCentre(size_t i) { return centreOf(popup()->pButtons.at(i).group.get()); }
  std::vector<bool> opened() {
    std::vector<bool> out;
    for (const LevelPopup::Button& b : popup()->pButtons) out.push_back(b.open);
    return out;
  }

  int hostBuilds = 0;
  // Held by pointer so that a test can destroy the game while its chooser is still open.
  std::unique_ptr<FakeGame> game = std::make_unique<FakeGame>();
};

TEST_F(InBookChooserTest, EntryPlaces) {
  struct Place {
    const char* scene;
    size_t index;
    const char* id;
    float x, y;
  };
  // The colour chooser has rows of four, 260 apart across and 200 down: index 7 is row 1, column
  // 3, so x = -390 + 3 * 260 = 390 and y = -203 + 200 = -3. Its last two entries are centred at
  // -130 and 130. The other chooser has rows of three, 320 apart, so index 8 lies at -330 + 2 *
  // 320 = 310.
  for (const Place& p : {Place{kColourAsReferenceLevelPopup, 0, "drawing1", -390, -203},
                         Place{kColourAsReferenceLevelPopup, 1, "nuba", -130, -203},
                         Place{kColourAsReferenceLevelPopup, 7, "gorvin", 390, -3},
                         Place{kColourAsReferenceLevelPopup, 8, "quibb", -130, 197},
                         Place{kColourAsReferenceLevelPopup, 9, "lirra", 130, 197},
                         Place{kFillTheGapsLevelPopup, 0, "1", -330, -203},
                         Place{kFillTheGapsLevelPopup, 8, "9", 310, 197}}) {
    SCOPED_TRACE(std::string(p.scene) + " " + p.id);
    open(p.scene);
    ASSERT_NE(popup(), nullptr);
    const LevelPopup::Button& b = popup()->pButtons.at(p.index);
    EXPECT_EQ(b.entry.id, p.id);
    EXPECT_FLOAT_EQ(b.group->x, p.x);
    EXPECT_FLOAT_EQ(b.group->y, p.y);
    EXPECT_FLOAT_EQ(popup()->pPanel->xScale, LevelPopup::kShownScale);
    runtime().scenes().hideOverlay();
    advance(100);
  }
}

// One pick per showing; the overlay goes at once after the fly-up and the
// game's step, 10 ms later, still sets the pick up.
TEST_F(InBookChooserTest, OnePickHidesAtOnceAndTheGameStillGetsIt) {
  open(kColourAsReferenceLevelPopup);
  tapAt(entryCentre(1));
  tapAt(entryCentre(4));
  // Lands between the hiding of the overlay and the step 10 ms later, the one moment when the
  // popup is gone and the pick has not arrived.
  advance(LevelPopup::kFlyUpMs + 5);
  EXPECT_EQ(popup(), nullptr);
  EXPECT_TRUE(game->picks.empty());
  advance(100);
  EXPECT_EQ(game->picks, std::vector<std::string>{"nuba"});
  EXPECT_EQ(current(), kHostScene);

  open(kFillTheGapsLevelPopup);
  tapAt(entryCentre(0));
  advance(500);
  // The list is kept across both choosers, so the first pick is still in front.
  EXPECT_EQ(game->picks, (std::vector<std::string>{"nuba", "1"}));
}

TEST_F(InBookChooserTest, AGameGoneBeforeTheStepGetsNothing) {
  open(kColourAsReferenceLevelPopup);
  tapAt(entryCentre(0));
  advance(LevelPopup::kFlyUpMs + 5);
  // Ends the lifetime while the step is pending; the object itself stays, so its list can still be
  // checked.
  game->alive.reset();
  advance(100);
  EXPECT_TRUE(game->picks.empty());

  // Gone before the pick: logged, nothing set up.
  game->alive = std::make_shared<int>(0);
  open(kFillTheGapsLevelPopup);
  clearLogs();
  // From here the pointer is null and the rest of the test may not touch the game. The logs were
  // cleared after opening, so the count below covers only this tap.
  game.reset();
  tapAt(entryCentre(0));
  advance(500);
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(countLogs("the game of the chooser is gone"), 1);
}

TEST_F(InBookChooserTest, BackKeyClosesWithoutAPick) {
  for (const char* scene : {kColourAsReferenceLevelPopup, kFillTheGapsLevelPopup}) {
    SCOPED_TRACE(scene);
    open(scene);
    key("back");
    advance(500);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(current(), kHostScene);
    EXPECT_TRUE(game->picks.empty());
  }
}

TEST_F(InBookChooserTest, OpenIconsFollowTheStoredLevelAndThePuzzles) {
  open(kColourAsReferenceLevelPopup);
  EXPECT_EQ(opened(), std::vector<bool>(10, true));
  runtime().scenes().hideOverlay();
  advance(100);

  struct Case {
    std::optional<int> stored;
    int puzzles;
    std::vector<bool> open;
  };
  const bool T = true, F = false;
  // A stored level n opens entries 1 to n + 1, limited by the number of puzzles. Level 3 opens
  // four, no stored level opens just the first, and level 9 with two puzzles opens two.
  for (const Case& c : {Case{std::nullopt, 9, {T, F, F, F, F, F, F, F, F}},
                        Case{3, 9, {T, T, T, T, F, F, F, F, F}},
                        Case{9, 9, {T, T, T, T, T, T, T, T, T}},
                        // Icons beyond the puzzle list stay closed.
                        Case{9, 2, {T, T, F, F, F, F, F, F, F}}}) {
    SCOPED_TRACE(c.stored.value_or(0));
    // Wipes what the previous case stored; otherwise an old level would leak into a case that
    // stores none.
    gProgressManager->pData = nlohmann::json::object();
    if (c.stored) gProgressManager->pData["lirra"]["fillthegaps"] = {{"completed", true}, {"level", *c.stored}};
    game->puzzles = c.puzzles;
    open(kFillTheGapsLevelPopup);
    EXPECT_EQ(opened(), c.open);
    // A closed icon keeps its own look, undimmed, and picks nothing.
    for (const LevelPopup::Button& b : popup()->pButtons) EXPECT_FLOAT_EQ(b.group->alpha, 1.f);
    if (!c.open.back()) {
      // Entry 8 is the last one and is closed in each case that gets here.
      tapAt(entryCentre(8));
      advance(500);
      EXPECT_NE(popup(), nullptr);
      EXPECT_TRUE(game->picks.empty());
    }
    runtime().scenes().hideOverlay();
    advance(100);
  }
}

}  // namespace
}  // namespace app::testing
