/*
 * These tests drive the sticker album through the running app: they open it as a screen or an
 * overlay, send touches and keys, move the clock on with advance(), then read the album's state,
 * the played sounds and the logs. Sticker states are put into the progress store before the album
 * opens, because a page draws its stickers from them. Two globals tie the cases together:
 * gProgressManager holds the sticker states, and gLastAlbumPage holds the page to reopen and so
 * has to be cleared between cases. Positions are written in design units and converted to content
 * coordinates before a touch is sent.
 */
#include "scenes/album.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/booksystem/sceneitems/sceneitem.h"
#include "core/config.h"
#include "core/libs/displayfactories.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "core/usersmanagement/progressmanager.h"
#include "engine/input.h"
#include "menus_fixture.h"
#include "scenes/mainmenu.h"

namespace app {
namespace {

class AlbumTest : public testing::MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    // The remembered page is a global that outlives the album, so without this a test that ends on
    // page 5 would make the next one open there instead of on page 1.
    gLastAlbumPage.reset();
  }
  void TearDown() override {
    MenusTest::TearDown();
    gLastAlbumPage.reset();
  }

  // The album as a full screen, the way the game-completed overlay opens it.
  void startAlbum() {
    start(kMainMenuScene);
    go(kAlbumScene);
    // A failed ASSERT in a helper returns from the helper only; the calling test carries on.
    ASSERT_NE(album(), nullptr);
  }
  // The album as an overlay over the main menu, from its album button.
  void openFromMainMenu() {
    SceneItem* button = item<MainMenu>(MainMenu::kAlbumButton);
    ASSERT_NE(button, nullptr);
    tapAt(centreOf(button->pDisplayGroup.get()));
    advance(300 + 300 + 50);  // the button's delay, then the fade
    ASSERT_EQ(runtime().scenes().overlayName(), kAlbumScene);
  }
  // The overlay is tried first, because while the album lies over the main menu the current scene
  // is still the menu. The result is null when neither of them is an album.
  Album* album() {
    auto& scenes = runtime().scenes();
    if (auto* a = dynamic_cast<Album*>(scenes.overlay())) return a;
    return dynamic_cast<Album*>(scenes.current());
  }
  // Changes the store in memory only and saves nothing. Call it before the album opens or the
  // sticker's page is turned to, as a page already built does not pick the change up here.
  void setStatus(const std::string& id, const std::string& status) {
    gProgressManager->getStickerStatus(id);  // reads the progress file first
    gProgressManager->pData["stickers"][id] = status;
  }
  // Null when no page is shown or the page has no such sticker, as with one not yet won. An album
  // must be open, since album() is dereferenced unchecked. The pointer belongs to the page shown,
  // so ask again after a page turn.
  AlbumPage::Sticker* sticker(const std::string& id) { return album()->pPage ? album()->pPage->find(id) : nullptr; }
  // A design-area point in content coordinates.
  engine::Point screenAt(float x, float y) {
    // The design point (666, 480) falls on the centre of the content area, whatever its size. With
    // a width of 1400, x = 880 becomes 700 + 880 - 666 = 914.
    const engine::ContentArea& area = runtime().content();
    return {area.width / 2 + x - 666, area.height / 2 + y - 480};
  }
  engine::Point screenOf(const AlbumPage::Sticker& s) {
    const engine::DisplayObject* d = s.display.get();
    // A sticker's own x and y count from the centre of the design area, so the centre is added
    // here for screenAt() to take off again.
    return screenAt(d->x + 666, d->y + 480);
  }
  void tapButton(const engine::Ref<ElasticButton>& b) {
    tapAt(centreOf(b.get()));
    advance(50);
  }
  bool backButtonVisible() { return gBackButton && gBackButton->pDisplayGroup->isVisible; }
  // Reads the file from disk, not the store in memory, so it shows what was really saved. With
  // exceptions switched off, a missing or broken file parses to a discarded value instead of
  // throwing here.
  nlohmann::json progressFile() {
    std::ifstream in(documentsDir() + "/" + kProgressFileName);
    return nlohmann::json::parse(in, nullptr, false);
  }
};

TEST_F(AlbumTest, BuildsItsFrameAndShowsTheFirstPageAtTheFirstOpening) {
  startAlbum();
  Album* a = album();
  EXPECT_EQ(a->pageCount(), 8);
  EXPECT_EQ(a->currentPage(), 1);
  EXPECT_EQ(gLastAlbumPage, 1);
  ASSERT_TRUE(a->pVeil && a->pBackground && a->pPreviousButton && a->pNextButton);
  const engine::ContentArea& area = runtime().content();
  EXPECT_FLOAT_EQ(a->pVeil->width(), area.width);
  EXPECT_FLOAT_EQ(a->pVeil->alpha, 0.8f);
  // Seen from the centre at (666, 480), the arrows stand at design x 666 - 213 = 453 and 666 + 509
  // = 1175, with the next arrow at y 480 + 271 = 751.
  EXPECT_FLOAT_EQ(a->pPreviousButton->x, area.width / 2 - 213);
  EXPECT_FLOAT_EQ(a->pNextButton->x, area.width / 2 + 509);
  EXPECT_FLOAT_EQ(a->pNextButton->y, area.height / 2 + 271);
  // The arrows stay in front of the page.
  engine::Group* view = a->view();
  EXPECT_GT(view->indexOf(a->pNextButton.get()), view->indexOf(a->pPage->pDisplayGroup.get()));
  EXPECT_TRUE(backButtonVisible());
  EXPECT_EQ(countLogs("[Album] - Error"), 0);
  EXPECT_EQ(countLogs("not found"), 0) << "every picture of the album exists";
}

TEST_F(AlbumTest, TheArrowsTurnThePagesRoundAndEveryChangeIsRemembered) {
  startAlbum();
  Album* a = album();
  struct Step {
    bool next;
    int page;
  };
  // Starting on page 1, the steps cross both ends: back from 1 wraps to 8, and forward from 8
  // wraps to 1.
  for (const Step& s : {Step{false, 8}, Step{false, 7}, Step{true, 8}, Step{true, 1}, Step{true, 2}}) {
    tapButton(s.next ? a->pNextButton : a->pPreviousButton);
    EXPECT_EQ(a->currentPage(), s.page);
    EXPECT_EQ(gLastAlbumPage, s.page);
  }
  // Out of range: ignored, the page stays.
  for (int n : {0, -1, 9}) {
    a->gotoPage(n);
    EXPECT_EQ(a->currentPage(), 2) << n;
  }
  EXPECT_EQ(gLastAlbumPage, 2);
}

TEST_F(AlbumTest, StickersAreDrawnByTheirStatus) {
  start(kMainMenuScene);
  setStatus("firefighter", "PLACED");
  setStatus("trafficlights", "TOPLACE");
  setStatus("balloon", "TOPLACE");  // "pipes" is not won
  setStatus("kite", "TOPLACE");     // page 2
  setStatus("drum", "TOPLACE");     // page 7 holds three stickers
  go(kAlbumScene);
  Album* a = album();
  ASSERT_NE(a, nullptr);
  // The three are firefighter, trafficlights and balloon. A sticker of this page that is not won,
  // such as pipes, gets no entry at all.
  ASSERT_EQ(a->pPage->stickers().size(), 3u);
  EXPECT_EQ(sticker("pipes"), nullptr);
  EXPECT_EQ(sticker("kite"), nullptr) << "another page's sticker waits for its page";

  // The column fits a sticker into 150 by 140 units, as TheColumnLayout checks. A height of 180 is
  // therefore shrunk by 140 / 180, about 0.78.
  const float columnScale = 140.f / 180.f;
  struct Case {
    const char* id;
    float x, y, scale;
  };
  // Spots and rows from the catalogue: a waiting sticker keeps the row of its
  // catalogue position whatever the stickers before it are.
  for (const Case& c : {Case{"firefighter", 560, 300, 1}, Case{"trafficlights", 250, 400, columnScale},
                        Case{"balloon", 250, 720, columnScale}}) {
    SCOPED_TRACE(c.id);
    AlbumPage::Sticker* s = sticker(c.id);
    ASSERT_NE(s, nullptr);
    engine::Image* image = s->display.get();
    // Spots are given from the design area's corner but the image counts from its centre, so
    // trafficlights at (250, 400) has x = -416 and y = -80.
    EXPECT_FLOAT_EQ(image->x, c.x - 666);
    EXPECT_FLOAT_EQ(image->y, c.y - 480);
    EXPECT_FLOAT_EQ(image->xScale, c.scale);
    EXPECT_FLOAT_EQ(image->alpha, 1);
  }
  a->gotoPage(2);
  ASSERT_NE(sticker("kite"), nullptr);
  EXPECT_FLOAT_EQ(sticker("kite")->display->y, 240 - 480);
  a->gotoPage(7);
  ASSERT_NE(sticker("drum"), nullptr);
  // On a page of three the first row is at 335, whereas the first row of page 2 above is at 240.
  EXPECT_FLOAT_EQ(sticker("drum")->display->y, 335 - 480);
}

// y() takes the row, counted from 1, and the number of stickers on the page. Three stickers run
// from 335 to 655, 160 apart; the other counts tried start at 240, so row 2 is at 400.
TEST_F(AlbumTest, TheColumnLayout) {
  EXPECT_FLOAT_EQ(AlbumColumn::y(1, 3), 335);
  EXPECT_FLOAT_EQ(AlbumColumn::y(3, 3), 655);
  EXPECT_FLOAT_EQ(AlbumColumn::y(1, 4), 240);
  EXPECT_FLOAT_EQ(AlbumColumn::y(2, 1), 400);
  struct Case {
    float w, h, scale;
  };
  // The tighter side decides: 300 wide gives 150 / 300 = 0.5 and 280 high gives 140 / 280 = 0.5. A
  // sticker of exactly 150 by 140 keeps its size, and a smaller one is never enlarged.
  for (const Case& c : {Case{300, 100, 0.5f}, Case{100, 280, 0.5f}, Case{150, 140, 1}, Case{60, 40, 1}}) {
    EXPECT_FLOAT_EQ(AlbumColumn::scale(c.w, c.h), c.scale) << c.w << "x" << c.h;
  }
}

// Dropped 199 units from its spot the sticker is placed and saved; 200 units
// away it runs back to its row.
TEST_F(AlbumTest, ADropNearTheSpotPlacesTheStickerAndAnyOtherReturnsIt) {
  struct Case {
    float distance;
    bool placed;
  };
  for (const Case& c : {Case{199, true}, Case{200, false}, Case{600, false}}) {
    SCOPED_TRACE(c.distance);
    // Each distance gets a fresh app and a waiting sticker, since the first case leaves this one
    // PLACED.
    stopApp();
    gLastAlbumPage.reset();
    start(kMainMenuScene);
    setStatus("trafficlights", "TOPLACE");
    go(kAlbumScene);
    AlbumPage::Sticker* s = sticker("trafficlights");
    ASSERT_NE(s, nullptr);
    engine::Image* image = s->display.get();
    // played() hands over the sounds so far and empties the list, so the check after the drop
    // hears only what the drag and drop caused.
    played();

    // Held off its centre: the hold point is kept while it follows the finger.
    const engine::Point grip = screenOf(*s), offset{10, -12};
    press({grip.x + offset.x, grip.y + offset.y});
    // The pressed image takes the focus of touch 1, which is why later moves reach it even when
    // the finger is far from where it began.
    EXPECT_EQ(runtime().input().focus(1), image);
    // Time for the lifted sticker to grow from its column size to full size and to turn partly
    // transparent.
    advance(250);
    EXPECT_FLOAT_EQ(image->xScale, 1);
    EXPECT_FLOAT_EQ(image->alpha, 0.7f);
    const engine::Point spot = screenAt(880, 260);
    touch(1, "moved", spot.x + offset.x, spot.y + 300 + offset.y);
    // The sticker's centre is at (880, 560) in design units, so x = 214 and y = 80. The grip
    // offset of (10, -12) has dropped out, which it would not if the image jumped to the finger.
    EXPECT_FLOAT_EQ(image->x, 880 - 666);
    EXPECT_FLOAT_EQ(image->y, 260 + 300 - 480);
    // The last move left the sticker 300 units below its spot, outside the reach of a drop. The
    // 199 case can only pass because the release point itself counts. The distance lies along x
    // alone, so it is exact.
    release({spot.x + c.distance + offset.x, spot.y + offset.y});
    EXPECT_EQ(runtime().input().focus(1), nullptr);
    advance(350);

    const std::vector<std::string> sounds = played();
    EXPECT_EQ(contains(sounds, "resource/common/sound/gameok.mp3"), c.placed);
    EXPECT_FLOAT_EQ(image->alpha, 1);
    if (c.placed) {
      EXPECT_EQ(gProgressManager->getStickerStatus("trafficlights"), "PLACED");
      // The line above sees only the store in memory; this one proves that the drop wrote the file
      // without waiting for the album to close.
      EXPECT_EQ(progressFile()["stickers"]["trafficlights"], "PLACED") << "saved at once";
      EXPECT_FLOAT_EQ(image->x, 880 - 666);
      EXPECT_FLOAT_EQ(image->y, 260 - 480);
      EXPECT_FLOAT_EQ(image->xScale, 1);
    } else {
      EXPECT_EQ(gProgressManager->getStickerStatus("trafficlights"), "TOPLACE");
      EXPECT_FLOAT_EQ(image->x, 250 - 666);
      EXPECT_FLOAT_EQ(image->y, 400 - 480);
      EXPECT_FLOAT_EQ(image->xScale, 140.f / 180.f);
    }
  }
}

TEST_F(AlbumTest, APlacedStickerIsInertAndIsDrawnAtItsSpotNextTime) {
  start(kMainMenuScene);
  setStatus("balloon", "TOPLACE");
  go(kAlbumScene);
  AlbumPage::Sticker* s = sticker("balloon");
  ASSERT_NE(s, nullptr);
  const engine::Point spot = screenAt(800, 590);
  press(screenOf(*s));
  touch(1, "moved", spot.x, spot.y);
  release(spot, "cancelled");  // a cancelled touch counts like a release
  advance(300);
  ASSERT_TRUE(s->placed);
  EXPECT_EQ(gProgressManager->getStickerStatus("balloon"), "PLACED");

  engine::Image* image = s->display.get();
  press(spot);
  // The placed sticker no longer takes the touch, so the drag of 300 units that follows must leave
  // its x at 800 - 666 = 134.
  EXPECT_NE(runtime().input().focus(1), image);
  touch(1, "moved", spot.x - 300, spot.y);
  release({spot.x - 300, spot.y});
  advance(400);
  EXPECT_FLOAT_EQ(image->x, 800 - 666);

  // Turning away and back builds page 1 again from the stored status. The pointers s and image
  // belong to the old page and must not be used from here on.
  album()->nextPage(1);
  album()->nextPage(-1);
  ASSERT_NE(sticker("balloon"), nullptr);
  EXPECT_TRUE(sticker("balloon")->placed);
  EXPECT_FLOAT_EQ(sticker("balloon")->display->x, 800 - 666);
  EXPECT_FLOAT_EQ(sticker("balloon")->display->y, 590 - 480);
}

// One finger holds a sticker; a page turned or an album closed under it
// leaves it waiting, and the lifted finger reaches nothing.
TEST_F(AlbumTest, ASecondFingerIsIgnoredAndALostStickerStaysWaiting) {
  start(kMainMenuScene);
  setStatus("balloon", "TOPLACE");
  setStatus("firefighter", "TOPLACE");
  openFromMainMenu();
  AlbumPage::Sticker* s = sticker("balloon");
  ASSERT_NE(s, nullptr);
  const engine::Point column = screenOf(*s), spot = screenAt(800, 590);
  press(column, 1);
  // The second finger lands on the same sticker while the first holds it. It gets no focus, and
  // lifting it must not end the first finger's drag.
  press(column, 2);
  EXPECT_EQ(runtime().input().focus(2), nullptr);
  release(column, "ended", 2);
  touch(1, "moved", spot.x, spot.y);
  release(spot, "ended", 1);
  advance(300);
  EXPECT_TRUE(s->placed) << "the first finger still places it";

  for (bool closing : {false, true}) {
    SCOPED_TRACE(closing ? "album closed" : "page turned");
    // The first round ends on page 2, so the second has to come back to the firefighter's page.
    album()->gotoPage(1);
    AlbumPage::Sticker* held = sticker("firefighter");
    ASSERT_NE(held, nullptr);
    press(screenOf(*held), 1);
    const engine::Point target = screenAt(560, 300);
    // The sticker is held right over its own spot. If the later release still reached it, it would
    // be placed, so its staying TOPLACE shows that the drag was dropped.
    touch(1, "moved", target.x, target.y);
    if (closing) {
      key("back");
      advance(20);
      ASSERT_EQ(runtime().scenes().overlayName(), "");
    } else {
      tapAt(centreOf(album()->pNextButton.get()));
      ASSERT_EQ(album()->currentPage(), 2);
    }
    played();
    // From here on held is not read, because its page has gone.
    release(target, "ended", 1);
    advance(400);
    EXPECT_FALSE(contains(played(), "resource/common/sound/gameok.mp3"));
    EXPECT_EQ(gProgressManager->getStickerStatus("firefighter"), "TOPLACE");
  }
}

TEST_F(AlbumTest, AsAnOverlayTheBackButtonAndTheBackKeyCloseItOverTheMainMenu) {
  start(kMainMenuScene);
  // The second round also shows that the album can be opened again after it was closed.
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "back key" : "back button");
    openFromMainMenu();
    EXPECT_TRUE(backButtonVisible());
    EXPECT_EQ(album()->currentPage(), 1);
    if (byKey) {
      key("back");  // at once
      advance(20);
    } else {
      tapAt(centreOf(gBackButton->pDisplayGroup.get()));
      advance(600 + 350);  // the spring, then the fade
    }
    EXPECT_EQ(runtime().scenes().overlayName(), "");
    EXPECT_EQ(current(), kMainMenuScene);
    EXPECT_FALSE(backButtonVisible());
    EXPECT_EQ(gSoundManager->pCurrentMusicId, "maintheme");
    EXPECT_TRUE(musicPlaying()) << "the album leaves the music alone";
  }
}

TEST_F(AlbumTest, AsAFullScreenTheBackButtonAndTheBackKeyGoToTheMainMenu) {
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "back key" : "back button");
    // Both rounds start from a new app, because the album is the current screen here and leaving
    // it changes the scene.
    stopApp();
    startAlbum();
    EXPECT_TRUE(backButtonVisible());
    if (byKey) {
      key("back");
    } else {
      tapAt(centreOf(gBackButton->pDisplayGroup.get()));
      advance(600);
    }
    advance(400);
    EXPECT_EQ(current(), kMainMenuScene);
    EXPECT_FALSE(backButtonVisible());
  }
}

TEST_F(AlbumTest, ALaterOpeningShowsThePageShownLastEitherWay) {
  start(kMainMenuScene);
  openFromMainMenu();
  album()->gotoPage(3);
  runtime().scenes().hideOverlay();
  advance(50);
  openFromMainMenu();
  EXPECT_EQ(album()->currentPage(), 3);
  album()->gotoPage(5);
  // The page now travels from the overlay to a full-screen album, two separate openings that share
  // only gLastAlbumPage.
  go(kAlbumScene);  // the way the game-completed overlay opens it
  EXPECT_EQ(album()->currentPage(), 5);
}

TEST_F(AlbumTest, TheIntroIsSpokenAtTheFirstOpeningOnlyAndAgainInANewLanguage) {
  const std::string en = "resource/speech/en/stickers_album.mp3 @3";
  start(kMainMenuScene);
  // Drops the sounds of the start, so that each later check covers one opening.
  played();
  openFromMainMenu();
  EXPECT_TRUE(contains(played(), en));
  runtime().scenes().hideOverlay();
  advance(50);
  EXPECT_FALSE(mixer().isChannelPlaying(gSoundManager->pVoiceOffChannel)) << "stopped as the album goes";
  openFromMainMenu();
  EXPECT_FALSE(contains(played(), en));
  runtime().scenes().hideOverlay();
  advance(50);
  gSoundInstructions.clear();  // what the language reload does
  gConfig->pLanguage = "ru";
  openFromMainMenu();
  EXPECT_TRUE(contains(played(), "resource/speech/ru/stickers_album.mp3 @3"));
}

// The catalogue read from a file of the test's own.
TEST_F(AlbumTest, TheCatalogueTakesLoneItemsAndLogsBadEntries) {
  const std::string path = tempDir() + "/stickers.xml";
  std::ofstream(path) << R"(<stickers>
    <item id="a" page="2" width="100" height="50" left="10" top="20" locked="">a.png</item>
    <item id="b" page="1" width="80" height="80" left="30" top="40">b.png</item>
    <item id="c" page="1">c.png</item>
    <item page="1">nameless.png</item>
    <item id="huge" page="4e35">huge.png</item>
    <item id="far" page="5">far.png</item>
    <bases><item width="1183" height="695" left="666" top="480">pages/p1.png</item></bases>
  </stickers>)";
  AlbumCatalogue catalogue = AlbumCatalogue::load(path);
  // The entries with usable page numbers name pages 1, 2 and 5. That is three different pages, so
  // the count is 3 and not the highest number.
  ASSERT_EQ(catalogue.pageCount(), 3);
  ASSERT_EQ(catalogue.pages[0].size(), 2u);
  // Stickers are grouped by page and keep the file's order within it, so b comes first although a
  // stands before it in the file. Item c has no size or position and is still kept.
  EXPECT_EQ(catalogue.pages[0][0].id, "b");
  EXPECT_EQ(catalogue.pages[0][1].id, "c");
  ASSERT_EQ(catalogue.pages[1].size(), 1u);
  const AlbumSticker& a = catalogue.pages[1][0];
  EXPECT_TRUE(a.locked);
  EXPECT_FALSE(catalogue.pages[0][0].locked);
  EXPECT_EQ(a.file, "a.png");
  EXPECT_FLOAT_EQ(a.width, 100);
  EXPECT_FLOAT_EQ(a.top, 20);
  EXPECT_TRUE(catalogue.pages[2].empty()) << "page 5 lies beyond the three pages in use";
  ASSERT_EQ(catalogue.bases.size(), 1u);
  EXPECT_EQ(catalogue.bases[0].file, "pages/p1.png");
  // The two are the nameless item and the one whose page, 4e35, is far beyond any int. The item on
  // page 5 gets the message of its own checked next.
  EXPECT_EQ(countLogs("[Album] - Error: Sticker without an id"), 2);
  EXPECT_EQ(countLogs("[Album] - Error: Sticker page beyond"), 1);
  // One background for three pages is logged, but the catalogue is still loaded.
  EXPECT_EQ(countLogs("[Album] - Error: Fewer page backgrounds"), 1);

  // A missing file gives an empty catalogue and one logged error, not a failure.
  EXPECT_EQ(AlbumCatalogue::load(tempDir() + "/none.xml").pageCount(), 0);
  EXPECT_EQ(countLogs("[Album] - Error: No sticker catalogue"), 1);
}

// Without pages the arrows do nothing; with pages but none shown they show
// page 1.
TEST_F(AlbumTest, TheArrowsWithoutAPageShown) {
  startAlbum();
  Album* a = album();
  a->pPage->destroy();
  a->pPage.reset();
  // Going back would normally wrap to the last page, but with no page shown either direction
  // begins at page 1.
  a->nextPage(-1);
  EXPECT_EQ(a->currentPage(), 1);
  a->pPage->destroy();
  a->pPage.reset();
  // With an empty catalogue there is no page to turn to, so both directions leave the current page
  // at 0, the value for none shown.
  a->pCatalogue = {};
  a->nextPage(1);
  a->nextPage(-1);
  EXPECT_EQ(a->currentPage(), 0);
}

// Writes pictures to be looked at; the checks cover only that rendering and saving worked, not
// what the pictures show.
TEST_F(AlbumTest, Screenshot) {
  start(kMainMenuScene);
  setStatus("firefighter", "PLACED");
  setStatus("pipes", "PLACED");
  setStatus("trafficlights", "TOPLACE");
  setStatus("balloon", "TOPLACE");
  setStatus("drum", "TOPLACE");
  openFromMainMenu();
  advance(500);
  ASSERT_TRUE(render());
  EXPECT_FALSE(screenshot("album.png").empty());

  // Mid-drag, then a page of three stickers.
  AlbumPage::Sticker* s = sticker("balloon");
  ASSERT_NE(s, nullptr);
  press(screenOf(*s));
  const engine::Point to = screenAt(700, 520);
  touch(1, "moved", to.x, to.y);
  // Long enough for the held sticker to reach its full size and its drag transparency before the
  // picture is taken.
  advance(300);
  ASSERT_TRUE(render());
  EXPECT_FALSE(screenshot("dragging.png").empty());
  // The balloon's spot is (800, 590), so this drop is 100 and 70 units off, about 122 in all. That
  // is under 200, and the sticker is placed.
  release(to);
  advance(400);
  album()->gotoPage(7);
  advance(100);
  ASSERT_TRUE(render());
  EXPECT_FALSE(screenshot("three.png").empty());
}

}  // namespace
}  // namespace app
