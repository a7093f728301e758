#include "core/libs/crossselling/moreappsbutton.h"

#include <gtest/gtest.h>

#include "core/ads/adsmanager.h"
#include "core/ads/oemmanager.h"
#include "core/config.h"
#include "moreapps_fixture.h"

namespace app {
namespace {

using testing::MoreAppsTest;

std::string buttonList(const std::vector<std::string>& ids, const std::string& host) {
  std::string xml = "<?xml version=\"1.0\"?>\n<moreapps>";
  for (const auto& id : ids) xml += "<app id=\"" + id + "\" imagesrc=\"" + host + "/icons/" + id + ".png\"/>";
  return xml + "</moreapps>";
}

// Which builds show the button, which ads hook they get, and that "OEM"
// never asks the host anything, whatever its switches say; nor does a
// build without a host.
TEST_F(MoreAppsTest, OnlyABuildOffOEMWithCrossPromotionOnShowsTheButton) {
  serveButtonList(buttonList({"a"}, server->address()));
  serveIcon("a.png");
  struct Case {
    const char* name;
    std::string platform;
    bool crossPromotion, ads, host;
    bool button, fullManager;
  };
  for (const Case& c : {Case{"OEM with everything on", "OEM", true, true, true, false, false},
                        Case{"android, cross-promotion on", "android", true, false, true, true, true},
                        Case{"android, cross-promotion on, no host", "android", true, false, false, true, true},
                        Case{"android, ads on only", "android", false, true, true, false, true},
                        Case{"android, both off", "android", false, false, true, false, false}}) {
    SCOPED_TRACE(c.name);
    stopApp();
    const int before = server->requests();
    auto s = settings();
    s["platform"] = c.platform;
    s["crossPromotionEnabled"] = c.crossPromotion;
    s["adsEnabled"] = c.ads;
    if (!c.host) s.erase("cloudStorageHost");
    startWith(s);
    ASSERT_EQ(current(), kMainMenuScene);
    EXPECT_EQ(button() != nullptr, c.button);
    EXPECT_EQ(dynamic_cast<AdsManager*>(gAdsManager.get()) != nullptr, c.fullManager);
    EXPECT_EQ(dynamic_cast<OemManager*>(gAdsManager.get()) != nullptr, !c.fullManager);
    settle();
    advance(3000);
    settle();
    if (c.platform == "OEM") {
      EXPECT_FALSE(gHttpClient);
    }
    EXPECT_EQ(server->requests() - before, c.button && c.host ? 2 : 0) << "the list and its one icon";
    if (button()) {
      EXPECT_EQ(button()->pDisplayGroup->isVisible, c.host);
    }
  }
}

TEST_F(MoreAppsTest, TheButtonShowsTheIconsInTurnAndFetchesEachOnce) {
  serveButtonList(buttonList({"a", "b"}, server->address()));
  serveIcon("a.png", 40);
  serveIcon("b.png", 200);
  startWith(settings());
  MoreAppsButton* b = button();
  ASSERT_TRUE(b);
  engine::Group* g = b->pDisplayGroup.get();
  ASSERT_TRUE(g);
  const engine::ContentArea& area = runtime().content();
  EXPECT_FLOAT_EQ(g->x, area.width - gWideScreenCorrection - 80);
  EXPECT_FLOAT_EQ(g->y, area.height - 80);

  ASSERT_TRUE(waitUntil([&] { return b->pIcon.alive(); }));
  EXPECT_TRUE(g->isVisible);
  EXPECT_TRUE(std::filesystem::exists(cached("a.png")));
  engine::Image* first = b->pIcon.get();
  EXPECT_EQ(g->indexOf(first), 0) << "the icon lies behind the frame";
  EXPECT_FLOAT_EQ(first->width(), MoreAppsButton::kIconSize);
  EXPECT_TRUE(first->mask());
  advance(1100);
  EXPECT_FLOAT_EQ(g->xScale, 1);
  EXPECT_FLOAT_EQ(g->yScale, 1);

  // b next, then a again from the cache.
  ASSERT_TRUE(waitUntil([&] { return server->requests("/icons/b.png") == 1 && b->pIcon.get() != first; }));
  EXPECT_EQ(g->numChildren(), 2) << "the previous icon is removed";
  settle();
  advance(2000);
  settle();
  advance(2000);
  settle();
  EXPECT_EQ(server->requests("/icons/a.png"), 1);
  EXPECT_EQ(server->requests("/icons/b.png"), 1);
  EXPECT_EQ(server->requests(kButtonListPath), 1);
}

TEST_F(MoreAppsTest, OneAppRepeatsFromTheCacheEveryTwoSeconds) {
  serveButtonList(buttonList({"only"}, server->address()));
  serveIcon("only.png");
  startWith(settings());
  MoreAppsButton* b = button();
  ASSERT_TRUE(b);
  ASSERT_TRUE(waitUntil([&] { return b->pIcon.alive(); }));
  for (int turn = 0; turn < 3; ++turn) {
    engine::Image* before = b->pIcon.get();
    advance(2000);
    EXPECT_NE(b->pIcon.get(), before) << turn;
    EXPECT_TRUE(b->pIcon.alive());
  }
  EXPECT_EQ(server->requests("/icons/only.png"), 1);
}

// A bad list leaves the button hidden; a bad icon stops the turns.
TEST_F(MoreAppsTest, ABadListOrIconLeavesTheButtonHiddenOrStopsIt) {
  struct Case {
    const char* name;
    testing::HttpsServer::Answer list;
    bool iconGood;
    bool shown;
  };
  const std::string host = server->address();
  for (const Case& c : {Case{"server error", {500, "oops"}, true, false},
                        Case{"empty body", {200, ""}, true, false},
                        Case{"not XML", {200, "<<< not xml"}, true, false},
                        Case{"no app", {200, "<moreapps></moreapps>"}, true, false},
                        Case{"only unsafe ids", {200, buttonList({"../up", "a/b", ""}, host)}, true, false},
                        Case{"broken icon", {200, buttonList({"a"}, host)}, false, false},
                        Case{"unsafe ids skipped", {200, buttonList({"..", "a"}, host)}, true, true}}) {
    SCOPED_TRACE(c.name);
    stopApp();
    std::filesystem::remove_all(tempDir());
    std::filesystem::create_directories(tempDir());
    server->set(kButtonListPath, c.list);
    if (c.iconGood)
      serveIcon("a.png");
    else
      server->set("/icons/a.png", {200, "GIF89a but not really"});
    clearLogs();
    startWith(settings());
    MoreAppsButton* b = button();
    ASSERT_TRUE(b);
    settle();
    advance(100);
    settle();
    EXPECT_EQ(b->pDisplayGroup->isVisible, c.shown);
    EXPECT_EQ(b->pIcon.alive(), c.shown);
    if (!c.shown) {
      EXPECT_FLOAT_EQ(b->pDisplayGroup->xScale, MoreAppsButton::kHiddenScale);
      // A bad list asks for no icon.
      if (c.iconGood) {
        EXPECT_EQ(server->requests("/icons/a.png"), 0);
      }
    }
    // Nothing but whole icons in the cache, and nothing outside it.
    for (const auto& e : std::filesystem::directory_iterator(tempDir()))
      EXPECT_EQ(e.path().extension(), ".png") << e.path();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(tempDir()) / ".." / "up.png"));
    EXPECT_EQ(std::filesystem::exists(cached("a.png")), c.shown);
  }
}

TEST_F(MoreAppsTest, ABrokenIconStopsTheTurnsWithTheIconOnShowStaying) {
  serveButtonList(buttonList({"a", "b"}, server->address()));
  serveIcon("a.png");
  server->set("/icons/b.png", {404, "gone"});
  startWith(settings());
  MoreAppsButton* b = button();
  ASSERT_TRUE(b);
  ASSERT_TRUE(waitUntil([&] { return b->pRotationStopped; }));
  engine::Image* shown = b->pIcon.get();
  ASSERT_TRUE(shown);
  settle();
  advance(6000);
  settle();
  EXPECT_EQ(b->pIcon.get(), shown);
  EXPECT_TRUE(b->pDisplayGroup->isVisible);
  EXPECT_EQ(server->requests("/icons/b.png"), 1);
  EXPECT_FALSE(std::filesystem::exists(cached("b.png")));
}

TEST_F(MoreAppsTest, APressSquashesAndTheReleaseOpensTheListAfterAFifthOfASecond) {
  serveButtonList(buttonList({"a"}, server->address()));
  serveIcon("a.png");
  servePopupList("<moreapps>" + testing::popupApp("x", icon("a.png")) + "</moreapps>");
  startWith(settings());
  MoreAppsButton* b = button();
  ASSERT_TRUE(b);
  ASSERT_TRUE(waitUntil([&] { return b->pIcon.alive(); }));
  advance(1100);
  engine::Group* g = b->pDisplayGroup.get();
  const engine::Point p{g->x, g->y};
  played();

  press(p);
  EXPECT_FLOAT_EQ(g->xScale, 0.8f);
  EXPECT_FLOAT_EQ(g->yScale, 0.7f);
  release(p);
  EXPECT_TRUE(contains(played(), "resource/common/sound/tap.mp3"));
  // A new press within the 200 ms cancels the opening.
  advance(100);
  press(p);
  advance(300);
  EXPECT_FALSE(popup());
  release(p, "cancelled");
  advance(150);
  EXPECT_FALSE(popup());
  advance(100);
  ASSERT_TRUE(popup());
  EXPECT_EQ(runtime().scenes().overlayName(), kMoreAppsPopupScene);
  int events = 0;
  for (const auto& l : logs())
    if (l.find("[ANALYTICS LOG] - Try to register event\tad_cp_moreappsclick") != std::string::npos) {
      ++events;
      EXPECT_NE(l.find("scenes.mainmenu"), std::string::npos) << l;
      EXPECT_NE(l.find("custom_event"), std::string::npos) << l;
    }
  EXPECT_EQ(events, 1);
}

TEST_F(MoreAppsTest, AnIconArrivingAfterTheButtonIsDestroyedIsIgnored) {
  serveButtonList(buttonList({"slow"}, server->address()));
  server->set("/icons/slow.png", {200, "", true});
  startWith(settings());
  MoreAppsButton* b = button();
  ASSERT_TRUE(b);
  ASSERT_TRUE(waitUntil([&] { return server->requests("/icons/slow.png") == 1; }));
  EXPECT_EQ(gHttpClient->pending(), 1);
  b->destroy();
  EXPECT_EQ(gHttpClient->pending(), 0);
  EXPECT_FALSE(b->pDisplayGroup.alive());
  advance(5000);
}

}  // namespace
}  // namespace app
