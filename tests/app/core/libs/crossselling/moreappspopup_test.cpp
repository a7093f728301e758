#include "core/libs/crossselling/moreappspopup.h"

#include <gtest/gtest.h>

#include "core/globals.h"
#include "moreapps_fixture.h"
#include "scenes/parentalgate.h"

namespace app {
namespace {

using testing::MoreAppsTest;
using testing::popupApp;

class MoreAppsPopupTest : public MoreAppsTest {
 protected:
  void SetUp() override {
    MoreAppsTest::SetUp();
    serveButtonList("<moreapps><app id=\"b\" imagesrc=\"" + icon("b.png") + "\"/></moreapps>");
    serveIcon("b.png");
    serveIcon("i.png");
  }
  void startAndOpen() {
    startWith(settings());
    settle();
    openPopup();
  }
  // The entries listed, in order, with their places in the list's content.
  struct Entry {
    std::string name;
    float x, y;
  };
  std::vector<Entry> entries() {
    std::vector<Entry> out;
    MoreAppsPopup* p = popup();
    if (!p || !p->pScrollView) return out;
    for (const auto& c : p->pScrollView->content().children()) out.push_back({c->name, c->x, c->y});
    return out;
  }
};

// Own app, inactive icon, no link of the platform and links that are not
// https: are left out, and the next entry takes the place.
TEST_F(MoreAppsPopupTest, ListsTheShownEntriesInTwoColumnsInFileOrder) {
  const std::string i = icon("i.png");
  const std::string mine = "<app id=\"mine\"><appbundleid>" + gAppBundleId + "</appbundleid><icon active=\"1\">" + i +
                           "</icon><googleplayurl>https://store.example/me</googleplayurl></app>";
  struct Case {
    const char* name;
    std::string list;
    std::vector<Entry> expected;
  };
  const Case cases[] = {
      {"one entry", "<moreapps>" + popupApp("one", i) + "</moreapps>", {{"entry-one", 232, 80}}},
      {"five shown among the skipped",
       "<moreapps>" + mine + popupApp("p1", i) + popupApp("off", i, "", "0") +
           popupApp("p2", i, "", "1", "<applestoreurl>https://apple.example/x</applestoreurl>") + popupApp("p3", i) +
           popupApp("plain", i, "", "1", "<googleplayurl>http://store.example/x</googleplayurl>") +
           popupApp("script", i, "", "1", "<googleplayurl>javascript:alert(1)</googleplayurl>") + popupApp("p4", i) +
           popupApp("../p", i) + popupApp("p5", i) + popupApp("p6", i) + "</moreapps>",
       {{"entry-p1", 232, 80}, {"entry-p3", 692, 80}, {"entry-p4", 232, 240}, {"entry-p5", 692, 240},
        {"entry-p6", 232, 400}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stopApp();
    const int iconsBefore = server->requests("/icons/i.png");
    servePopupList(c.list);
    startAndOpen();
    ASSERT_TRUE(popup());
    EXPECT_EQ(statusText(), "LOADING...");
    ASSERT_TRUE(waitUntil([&] { return popup()->pScrollView.alive(); }));
    EXPECT_FALSE(popup()->pStatusText->isVisible);
    const auto got = entries();
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].name, c.expected[k].name);
      EXPECT_FLOAT_EQ(got[k].x, c.expected[k].x) << got[k].name;
      EXPECT_FLOAT_EQ(got[k].y, c.expected[k].y) << got[k].name;
    }
    // One icon for each entry shown, none for the others; an entry shows
    // its title and "FREE".
    ASSERT_TRUE(settle());
    EXPECT_EQ(server->requests("/icons/i.png") - iconsBefore, static_cast<int>(c.expected.size()));
    auto* first = dynamic_cast<engine::Group*>(popup()->pScrollView->content().child(0));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->findByName("icon"));
    auto* title = dynamic_cast<engine::Text*>(first->findByName("title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "App " + c.expected[0].name.substr(6));
    auto* free = dynamic_cast<engine::Text*>(first->findByName("free"));
    ASSERT_TRUE(free);
    EXPECT_EQ(free->text(), "FREE");
    closePopup();
    std::filesystem::remove(cached("moreapp-one.png"));
    std::filesystem::remove(cached("moreapp-p1.png"));
  }
}

TEST_F(MoreAppsPopupTest, TheListLiesBetweenTheBackgroundAndTheOtherItems) {
  servePopupList("<moreapps>" + popupApp("one", icon("i.png")) + "</moreapps>");
  startAndOpen();
  ASSERT_TRUE(waitUntil([&] { return popup()->pScrollView.alive(); }));
  MoreAppsPopup* p = popup();
  engine::Group* layer = p->pSceneLayer->pDisplayGroup.get();
  engine::Group* background = p->pSceneLayer->getItemById("background")->item->pDisplayGroup.get();
  engine::Group* close = p->pSceneLayer->getItemById("closebutton")->item->pDisplayGroup.get();
  const int list = layer->indexOf(p->pScrollView.get());
  EXPECT_EQ(list, layer->indexOf(background) + 1);
  EXPECT_LT(list, layer->indexOf(close));
  EXPECT_FLOAT_EQ(p->pScrollView->width(), 920);
  EXPECT_FLOAT_EQ(p->pScrollView->height(), 595);
}

// A failed fetch says so and is tried again at the next opening; after a
// good one the list opens at once without asking again.
TEST_F(MoreAppsPopupTest, AFailedListIsFetchedAgainAndAGoodOneIsKeptForTheRun) {
  server->set(kPopupListPath, {500, "down"});
  startAndOpen();
  ASSERT_TRUE(waitUntil([&] { return statusText() == "Connection failed. Check your internet connection."; }));
  EXPECT_FALSE(gMoreAppsXML);
  EXPECT_FALSE(popup()->pScrollView.alive());
  closePopup();
  EXPECT_FALSE(popup());

  servePopupList("<moreapps>" + popupApp("one", icon("i.png")) + "</moreapps>");
  openPopup();
  ASSERT_TRUE(waitUntil([&] { return popup()->pScrollView.alive(); }));
  EXPECT_EQ(server->requests(kPopupListPath), 2);
  EXPECT_TRUE(gMoreAppsXML);
  settle();
  closePopup();

  openPopup();
  EXPECT_TRUE(popup()->pScrollView.alive()) << "listed at once";
  EXPECT_EQ(entries().size(), 1u);
  EXPECT_EQ(gHttpClient->pending(), 0) << "neither the list nor the cached icon is asked for";
  settle();
  EXPECT_EQ(server->requests(kPopupListPath), 2);
}

TEST_F(MoreAppsPopupTest, ClosingWhileLoadingCancelsAndTheNextOpeningAsksAgain) {
  server->set(kPopupListPath, {200, "", true});
  startAndOpen();
  ASSERT_TRUE(waitUntil([&] { return server->requests(kPopupListPath) == 1; }));
  EXPECT_EQ(gHttpClient->pending(), 1);
  EXPECT_EQ(popup()->pRequests.size(), 1u);
  closePopup();
  EXPECT_EQ(gHttpClient->pending(), 0);

  servePopupList("<moreapps>" + popupApp("one", icon("i.png")) + "</moreapps>");
  openPopup();
  ASSERT_TRUE(waitUntil([&] { return popup()->pScrollView.alive(); }));
  EXPECT_EQ(server->requests(kPopupListPath), 2);

  // So are the icons still coming.
  closePopup();
  gMoreAppsXML.reset();
  server->set("/icons/i.png", {200, "", true});
  std::filesystem::remove(cached("moreapp-one.png"));
  openPopup();
  ASSERT_TRUE(waitUntil([&] { return server->requests("/icons/i.png") >= 1 && gHttpClient->pending() == 1; }));
  closePopup();
  EXPECT_EQ(gHttpClient->pending(), 0);
}

// Whatever the host sends, the overlay says the connection failed and
// nothing lands in the cache.
TEST_F(MoreAppsPopupTest, AHostileListIsABadAnswer) {
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<moreapps>";
  deep += popupApp("deep", icon("i.png"));
  for (int i = 0; i < 5000; ++i) deep += "</moreapps>";
  struct Case {
    const char* name;
    testing::HttpsServer::Answer answer;
  };
  const Case cases[] = {
      {"not XML", {200, "\x01\x02 binary {\"json\": true}"}},
      {"left open", {200, "<moreapps><app id=\"x\">"}},
      {"deeply nested", {200, deep}},
      {"10 MB", {200, std::string(10 * 1024 * 1024, '<')}},
      {"10 MB without a length", {200, "<moreapps>" + std::string(10 * 1024 * 1024, ' '), false, true}},
      {"stalled", {200, "", true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stopApp();
    server->set(kPopupListPath, c.answer);
    startWith(settings());
    settle();
    // A short time-out so that the stalled host gives up quickly.
    gHttpClient = makeCurlHttpClient({server->certificateFile(), 1500});
    openPopup();
    ASSERT_TRUE(waitUntil([&] { return statusText() == "Connection failed. Check your internet connection."; }));
    EXPECT_FALSE(gMoreAppsXML);
    EXPECT_FALSE(std::filesystem::exists(cached("moreapp-deep.png")));
  }
}

TEST_F(MoreAppsPopupTest, ABrokenIconLeavesTheEntryWithoutOneAndUncached) {
  server->set("/icons/bad.png", {200, "not a picture"});
  std::string huge = testing::pngBytes(8, 8, 1, 2, 3);
  huge[16] = 0x7f;  // the header claims a picture two billion pixels wide
  server->set("/icons/huge.png", {200, huge});
  servePopupList("<moreapps>" + popupApp("bad", icon("bad.png")) + popupApp("huge", icon("huge.png")) +
                 popupApp("gone", icon("missing.png")) + popupApp("good", icon("i.png")) + "</moreapps>");
  startAndOpen();
  ASSERT_TRUE(waitUntil([&] { return popup()->pScrollView.alive(); }));
  ASSERT_TRUE(settle());
  for (const char* id : {"bad", "huge", "gone"}) {
    SCOPED_TRACE(id);
    auto* entry = dynamic_cast<engine::Group*>(popup()->pScrollView->content().findByName(std::string("entry-") + id));
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->findByName("icon"));
    EXPECT_FALSE(std::filesystem::exists(cached(std::string("moreapp-") + id + ".png")));
  }
  EXPECT_TRUE(popup()->pScrollView->content().findByName("entry-good")->isVisible);
  EXPECT_TRUE(std::filesystem::exists(cached("moreapp-good.png")));
  for (const auto& e : std::filesystem::directory_iterator(tempDir()))
    EXPECT_EQ(e.path().extension(), ".png") << "no partial download is left: " << e.path();
}

// The entry's store link opens only after the parental gate's question is
// answered; the overlay stays.
TEST_F(MoreAppsPopupTest, ATapOpensTheStoreLinkThroughTheParentalGate) {
  servePopupList("<moreapps>" + popupApp("one", icon("i.png")) + "</moreapps>");
  startAndOpen();
  ASSERT_TRUE(waitUntil([&] { return popup()->pScrollView.alive(); }));
  settle();
  advance(100);
  auto* entry = popup()->pScrollView->content().findByName("entry-one");
  ASSERT_TRUE(entry);
  tapAt(centreOf(entry));
  ParentalGate* gate = popup()->pParentalGate.get();
  ASSERT_TRUE(gate);
  EXPECT_TRUE(gate->isShown());
  EXPECT_EQ(runtime().system().lastOpenedURL(), "");
  EXPECT_EQ(countLogs("ad_cp_moreappsbannerclick"), 1);
  EXPECT_EQ(countLogs("com.other.one"), 1);

  for (char d : std::to_string(gate->pSolution)) gate->onTapButton(d - '0');
  gate->checkResult();
  EXPECT_EQ(runtime().system().lastOpenedURL(), "https://store.example/app");
  EXPECT_EQ(runtime().scenes().overlayName(), kMoreAppsPopupScene);

  // The close button hides the overlay at once.
  auto* close = popup()->pSceneLayer->getItemById("closebutton")->item->pDisplayGroup.get();
  advance(1000);
  tapAt(centreOf(close));
  advance(1000);
  EXPECT_FALSE(popup());
}

}  // namespace
}  // namespace app
