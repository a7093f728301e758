/*
 * Runs the splash screen on a stepped clock and checks its sounds, logo, drifting clouds and the
 * ways it gives way to the main menu. A leave begins with a tap, the ten-second timer or a direct
 * leave() call, and the main menu is built one second later. The privacy link cancels a pending
 * leave and puts a gate in front of the page. Most timings count from the splash's appearance, and
 * the fixture's record of main menu visits shows when and how often the change happened.
 */
#include "scenes/licensesplash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/booksystem/sceneitems/elasticbuttonitem.h"
#include "core/booksystem/scenelayer.h"
#include "core/libs/random.h"
#include "engine/system.h"
#include "scenes/parentalgate.h"
#include "startscreens_fixture.h"

namespace app {
namespace {

class LicenseSplashTest : public testing::StartScreensTest {
 protected:
  // Looks the scene up by name and not as the current one, so it can still be found during a
  // change of scene. It is null once the scene has been discarded.
  LicenseSplash* splash() { return dynamic_cast<LicenseSplash*>(runtime().scenes().find("scenes.licensesplash")); }
  engine::Group* item(const char* id) {
    auto found = splash() && splash()->layer() ? splash()->layer()->getItemById(id) : std::nullopt;
    return found ? found->item->pDisplayGroup.get() : nullptr;
  }
  // Runs the clock to `ms` after the splash appeared (the app started at 0
  // and the splash appeared at 300).
  void until(double ms) { advance(ms + 300 - runtime().now()); }
  // Advances in steps of one frame until the main menu has been built;
  // the time after the splash appeared, or -1.
  double mainMenuAt(double limitMs) {
    while (runtime().now() < limitMs + 300 && mainMenuVisits.empty()) advance(1000.0 / 30);
    // The time comes from the recorded visit, so later visits do not alter it.
    return mainMenuVisits.empty() ? -1 : mainMenuVisits.front().atMs - 300;
  }
};

TEST_F(LicenseSplashTest, AppearingSpeaksPlaysMusicPopsTheLogoAndHidesTheBackButton) {
  start("scenes.licensesplash");
  EXPECT_FALSE(backButtonVisible());
  EXPECT_EQ(played("app_intro"), (std::vector<std::string>{"Play app_intro@3"}));
  // The short form from played() leaves out the folder, so the language can only be checked in the
  // mixer's full record.
  bool introFromEnglish = false;
  for (const auto& r : mixer->record())
    if (r.file.find("resource/speech/en/app_intro.mp3") != std::string::npos) introFromEnglish = true;
  EXPECT_TRUE(introFromEnglish);
  // One loop is one repeat after the first pass, hence two passes.
  EXPECT_EQ(played("splash"), (std::vector<std::string>{"Play splash@2 loops=1"})) << "twice in all";

  engine::Group* logo = item("logo");
  ASSERT_NE(logo, nullptr);
  EXPECT_FLOAT_EQ(logo->xScale, 0.0001f);
  until(450);
  EXPECT_FLOAT_EQ(logo->xScale, 0.0001f) << "waits 500 ms";
  // Between 450 and 1600 ms the wait ends and the logo grows to full size, so the two checks
  // enclose the whole animation.
  until(1600);
  EXPECT_FLOAT_EQ(logo->xScale, 1);
  EXPECT_FLOAT_EQ(logo->yScale, 1);

  ASSERT_TRUE(splash()->optionsMenu());
  const engine::Group* menu = splash()->optionsMenu()->pDisplayGroup.get();
  ASSERT_NE(menu, nullptr);
  // The index comparison below holds only between children of one group, so the shared parent is
  // checked first.
  EXPECT_EQ(menu->parent(), splash()->view());
  EXPECT_GT(splash()->view()->indexOf(menu), splash()->view()->indexOf(splash()->layer()->pDisplayGroup.get()))
      << "above the layer";
  EXPECT_EQ(countLogs("Error"), 0);
}

TEST_F(LicenseSplashTest, LeavesOnceForTheMainMenuOneSecondAfterATapOrTheTenSecondTimer) {
  struct Case {
    const char* what;
    std::vector<double> taps;  // ms after it appeared
    double leaveAt;            // the leave: the main menu is built 1000 ms later, after its fade's first half
  };
  // The second of two taps falls inside the one-second delay and must not restart it, so the menu
  // is due at 3000 ms and not 3500. With a tap at 9500 the timer's moment, 10000, also falls
  // inside the delay, and the menu is still due at 10500.
  const Case cases[] = {
      {"no touch", {}, 10000},
      {"one tap", {2000}, 2000},
      {"two taps", {2000, 2500}, 2000},
      {"a tap just before the timer", {9500}, 9500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restartWith(1334, 750);
    // mainMenuAt() reads the first recorded visit, so one left from the previous case would be
    // taken for this one's.
    mainMenuVisits.clear();
    clearLogs();
    start("scenes.licensesplash");
    for (double t : c.taps) {
      until(t);
      tap(200, 200);
    }
    // The change to the main menu starts 1000 ms after the leave; the menu
    // is built at once when it starts.
    const double at = mainMenuAt(c.leaveAt + 2000);
    // The tolerance is a little more than one frame of 33.3 ms. If no menu was built, the -1 fails
    // here.
    EXPECT_NEAR(at, c.leaveAt + 1000, 40);
    advance(400);
    EXPECT_EQ(currentName(), "scenes.mainmenu");
    // Long enough for a ten-second timer that was not cancelled to fire and show up as a second
    // visit.
    advance(12000);
    EXPECT_EQ(mainMenuVisits.size(), 1u);
    EXPECT_EQ(countLogs("Already on scene"), 0) << "one change only";
    EXPECT_FALSE(runtime().scenes().find("scenes.licensesplash")) << "discarded by the next screen";
  }
}

TEST_F(LicenseSplashTest, PrivacyLinkIsHiddenOnTheOemPlatform) {
  start("scenes.licensesplash");
  ASSERT_NE(item("privacypolicy"), nullptr);
  EXPECT_FALSE(item("privacypolicy")->isVisible);
}

class PrivacyLinkTest : public LicenseSplashTest {
 protected:
  // The platform has to change before the splash is built, because the default one hides the link.
  // That is why another scene starts first and the splash is entered from there.
  void SetUp() override {
    LicenseSplashTest::SetUp();
    testing::registerEmptyScene("test.before");
    start("test.before");
    gConfig->pPlatform = "android";
    engine::SceneOptions o;
    o.effect = "fade";
    o.time = 300;
    runtime().scenes().gotoScene("scenes.licensesplash", o);
    advance(310);
    ASSERT_EQ(currentName(), "scenes.licensesplash");
    appeared = runtime().now();
  }
  void pressLink() {
    engine::Group* link = item("privacypolicy");
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(link->isShown());
    press(link);
    advance(310);  // the squash button calls 300 ms after the release
  }
  ParentalGate* gate() { return splash() ? splash()->parentalGate() : nullptr; }
  // Enters the solution digit by digit from the left, so 42 would be pressed as 4 and then 2. A
  // failed ASSERT here ends only this helper, and the calling test goes on.
  void answer() {
    ASSERT_TRUE(gate());
    const std::string right = std::to_string(gate()->pSolution);
    for (char d : right) gate()->onTapButton(d - '0');
    gate()->checkResult();
  }
  double appeared = 0;
};

TEST_F(PrivacyLinkTest, OpensThePrivacyPageOnlyThroughTheGate) {
  pressLink();
  ASSERT_TRUE(gate());
  EXPECT_TRUE(gate()->isShown());
  EXPECT_EQ(runtime().system().lastOpenedURL(), "") << "nothing opens before the answer";
  EXPECT_EQ(gate()->pDisplayGroup->parent(), splash()->layer()->pDisplayGroup.get());

  // The ten-second timer is stopped while the gate is open.
  advance(20000);
  EXPECT_EQ(currentName(), "scenes.licensesplash");
  EXPECT_TRUE(mainMenuVisits.empty());

  answer();
  EXPECT_FALSE(gate()->isShown());
  EXPECT_EQ(runtime().system().lastOpenedURL(), "https://www.wobblewick.com/privacy-policy");
  // The literal above pins the exact address, and this line ties it to the build settings, so a
  // change to either one alone is noticed.
  EXPECT_EQ(runtime().system().lastOpenedURL(), buildSettings().makerWebsite + "/privacy-policy");

  // Back from the page, the splash waits for a tap.
  advance(20000);
  EXPECT_EQ(currentName(), "scenes.licensesplash");
  tap(300, 300);
  advance(1400);
  EXPECT_EQ(currentName(), "scenes.mainmenu");
}

TEST_F(PrivacyLinkTest, TheLinkCallsOffALeaveUnderWayAndALaterTapLeaves) {
  tap(300, 300);  // the leave starts
  // The link acts 300 ms after its release, roughly 800 ms after the tap, which is still ahead of
  // the change at 1000 ms.
  advance(500);
  pressLink();    // within the 1000 ms delay
  advance(3000);
  EXPECT_EQ(currentName(), "scenes.licensesplash");
  // Closing the gate without an answer uncovers the tap surface, so the next tap can start a new
  // leave.
  gate()->hide();
  tap(300, 300);
  advance(1400);
  EXPECT_EQ(currentName(), "scenes.mainmenu");
}

TEST_F(PrivacyLinkTest, TheGateSwallowsTapsAndTheBackKeyStillQuits) {
  pressLink();
  tap(60, 700);  // on the gate's veil, over the tap surface
  advance(3000);
  EXPECT_FALSE(splash()->leaving());
  key("back");
  EXPECT_TRUE(runtime().quitRequested());
}

TEST_F(LicenseSplashTest, CloudsDriftRightByTheirSpeedAndWrapAround) {
  // A fixed seed gives the clouds the same random speeds on each run.
  seedRandom(7);
  start("scenes.licensesplash");
  ASSERT_EQ(splash()->clouds().size(), 2u);
  for (auto& c : splash()->clouds()) {
    EXPECT_GE(c.speed, 0);
    EXPECT_LE(c.speed, 100.f / 750);
  }
  // Speed is distance per frame, so 0.1 over ten frames moves a cloud from 500 to 501. In the last
  // case the first frame carries it from 1369.95 past the right limit and back to -50, and the
  // other nine add 0.9, giving -49.1.
  struct Case {
    float speed, startX, expectedX;
  };
  // Ten frames each.
  const Case cases[] = {
      {0, 260, 260},
      {0.1f, 500, 501},
      {0.1f, 1369.95f, -50 + 0.9f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startX);
    auto& cloud = splash()->clouds()[0];
    cloud.speed = c.speed;
    cloud.group->x = c.startX;
    advance(10 * 1000.0 / 30);
    EXPECT_NEAR(cloud.group->x, c.expectedX, 0.02f);
  }
  // Hiding stops the drift.
  splash()->leave();
  advance(1400);
  ASSERT_EQ(currentName(), "scenes.mainmenu");
  // The main menu may already have discarded the splash, in which case no cloud is left to check.
  if (auto* s = splash()) {
    const float x = s->clouds()[0].group->x;
    advance(1000);
    EXPECT_EQ(s->clouds()[0].group->x, x);
  }
}

TEST_F(LicenseSplashTest, BackKeyQuitsAndBackFromTheMainMenuStartsItOver) {
  start("scenes.licensesplash");
  splash()->leave();
  advance(1400);
  ASSERT_EQ(currentName(), "scenes.mainmenu");
  EXPECT_FALSE(runtime().quitRequested());

  key("back");  // the main menu's rule: back to the series' splash
  advance(400);
  ASSERT_EQ(currentName(), "scenes.licensesplash");
  EXPECT_EQ(countPlays("app_intro"), 2) << "the introduction again";
  EXPECT_EQ(countPlays("music/splash"), 2) << "the music again";
  advance(1600);
  ASSERT_NE(item("logo"), nullptr);
  EXPECT_FLOAT_EQ(item("logo")->xScale, 1) << "the logo pops in although the main menu went after it appeared";
  // With the 1600 ms above this makes 11100, just past the ten-second timer plus the one-second
  // delay.
  advance(9500);
  EXPECT_EQ(currentName(), "scenes.mainmenu") << "and it leaves again";

  key("back");
  advance(400);
  key("back");
  EXPECT_TRUE(runtime().quitRequested());
}

TEST_F(LicenseSplashTest, Screenshots) {
  // The width-to-height ratios are about 1.78, 1.33 and 2.17, so the layout is drawn for medium,
  // narrow and very wide screens.
  for (auto [w, h] : {std::pair{1334, 750}, std::pair{2048, 1536}, std::pair{2340, 1080}}) {
    restartWith(w, h);
    start("scenes.licensesplash");
    // By now the logo has reached full size, and the timer is still far off.
    advance(2000);
    ASSERT_TRUE(render());
    EXPECT_FALSE(screenshot("licensesplash-" + std::to_string(w) + "x" + std::to_string(h) + ".png").empty());
  }
}

}  // namespace
}  // namespace app
