#include "core/libs/levelpopup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/scenes/menus_fixture.h"
#include "core/usersmanagement/progressmanager.h"
#include "engine/timers.h"
#include "specialgames/levelpopups.h"

namespace app::testing {
namespace {

constexpr const char* kHostScene = "tests.levelpopuphost";

class LevelPopupTest : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    start("scenes.mainmenu");
    registerCounting(kHostScene, &hostBuilds);
    go(kHostScene);
    gBookManager->pId = "fidrel";
  }
  void store(const std::string& book, const std::string& game, int level) {
    gProgressManager->pData[book][game] = {{"completed", true}, {"level", level}};
  }
  // Opens the chooser over the host scene with a callback noting the level.
  void open(const std::string& name, bool withCallback = true) {
    engine::SceneOptions o;
    if (withCallback) o.params.set("callback", std::function<void(int)>([this](int level) { picked.push_back(level); }));
    runtime().scenes().showOverlay(name, std::move(o));
    advance(1200);  // the pop-in
  }
  LevelPopup* popup() { return dynamic_cast<LevelPopup*>(runtime().scenes().overlay()); }
  engine::Point entryCentre(size_t i) { return centreOf(popup()->pButtons[i].group.get()); }
  const LevelPopupMember& member(const std::string& name) {
    for (const LevelPopupMember& m : standaloneLevelPopups())
      if (m.sceneName == name) return m;
    ADD_FAILURE() << "no member " << name;
    return standaloneLevelPopups().front();
  }

  int hostBuilds = 0;
  std::vector<int> picked;
};

TEST_F(LevelPopupTest, StoredLevelOpensTheLevelsUpToTheNext) {
  struct Member {
    const char* scene;
    const char* book;
    const char* game;
    int count;
  };
  for (const Member& m : {Member{"specialgames.arkanoid.levelpopup", "fidrel", "arkanoid", 20},
                          Member{"specialgames.crosswords.levelpopup", "brindo", "series", 10},
                          Member{"specialgames.mazes.levelpopup", "quibb", "maze", 18},
                          Member{"specialgames.spacequest.levelpopup", "gorvin", "spacequest", 10}}) {
    for (int stored : {0, 3, m.count, m.count + 5}) {
      SCOPED_TRACE(std::string(m.scene) + " stored " + std::to_string(stored));
      store(m.book, m.game, stored);
      open(m.scene);
      ASSERT_NE(popup(), nullptr);
      ASSERT_EQ(popup()->pButtons.size(), static_cast<size_t>(m.count));
      for (const LevelPopup::Button& b : popup()->pButtons) {
        const bool open = b.entry.number <= stored + 1;
        EXPECT_EQ(b.open, open) << b.entry.number;
        EXPECT_FLOAT_EQ(b.group->alpha, open ? 1.f : 0.6f) << b.entry.number;
      }
      runtime().scenes().hideOverlay();
      advance(100);
    }
  }
}

TEST_F(LevelPopupTest, ButtonPlaces) {
  struct Place {
    const char* scene;
    int level;
    float x, y;
  };
  for (const Place& p : {Place{"specialgames.arkanoid.levelpopup", 1, -420, -230},
                         Place{"specialgames.arkanoid.levelpopup", 20, 440, 220},
                         Place{"specialgames.arkanoid.levelpopup", 16, -420, 220},
                         Place{"specialgames.crosswords.levelpopup", 4, 360, -200},
                         Place{"specialgames.crosswords.levelpopup", 9, -120, 180},
                         Place{"specialgames.crosswords.levelpopup", 10, 120, 180},
                         Place{"specialgames.mazes.levelpopup", 16, -205, 220},
                         Place{"specialgames.mazes.levelpopup", 18, 225, 220},
                         Place{"specialgames.spacequest.levelpopup", 8, 370, -20},
                         Place{"specialgames.spacequest.levelpopup", 9, -130, 140},
                         Place{"specialgames.spacequest.levelpopup", 10, 120, 140}}) {
    SCOPED_TRACE(std::string(p.scene) + " level " + std::to_string(p.level));
    const LevelPopupEntry& e = member(p.scene).entries.at(static_cast<size_t>(p.level - 1));
    EXPECT_EQ(e.number, p.level);
    EXPECT_FLOAT_EQ(e.place.x, p.x);
    EXPECT_FLOAT_EQ(e.place.y, p.y);
  }
}

TEST_F(LevelPopupTest, OnePickPerShowingThroughTheAdsHook) {
  auto ads = std::make_unique<NotingAds>();
  NotingAds* noting = ads.get();
  gAdsManager = std::move(ads);
  store("fidrel", "arkanoid", 5);
  open("specialgames.arkanoid.levelpopup");
  // Two quick taps on two open buttons: the first release picks.
  tapAt(entryCentre(2));
  tapAt(entryCentre(4));
  // A dimmed one does nothing either.
  tapAt(entryCentre(10));
  advance(1000);
  EXPECT_EQ(picked, std::vector<int>{3});
  ASSERT_EQ(noting->calls.size(), 1u);
  EXPECT_EQ(noting->calls[0].type, "interstitial");
  EXPECT_EQ(noting->calls[0].placement, "startgame");
  EXPECT_EQ(popup(), nullptr);

  // Every showing starts with picking enabled.
  open("specialgames.arkanoid.levelpopup");
  tapAt(entryCentre(0));
  advance(1000);
  EXPECT_EQ(picked, (std::vector<int>{3, 1}));
}

TEST_F(LevelPopupTest, BackKeyClosesWithoutALevel) {
  open("specialgames.mazes.levelpopup");
  ASSERT_NE(popup(), nullptr);
  key("back");
  advance(500);
  EXPECT_EQ(popup(), nullptr);
  EXPECT_TRUE(picked.empty());
  EXPECT_EQ(current(), kHostScene);
  // A pick cut short by the key starts nothing either.
  open("specialgames.mazes.levelpopup");
  tapAt(entryCentre(0));
  key("back");
  advance(1000);
  EXPECT_TRUE(picked.empty());
}

TEST_F(LevelPopupTest, MusicStep) {
  for (const char* scene : {"specialgames.arkanoid.levelpopup", "specialgames.crosswords.levelpopup",
                            "specialgames.mazes.levelpopup", "specialgames.spacequest.levelpopup"}) {
    SCOPED_TRACE(scene);
    gSoundManager->playMusic("maintheme", SoundManager::kLoopForever);
    played();
    open(scene);
    const bool stops = std::string(scene) == "specialgames.spacequest.levelpopup";
    EXPECT_EQ(musicPlaying(), !stops);
    EXPECT_EQ(contains(played(), "resource/common/music/ingame2.mp3 @2"), !stops);
    runtime().scenes().hideOverlay();
    advance(100);
  }
}

TEST_F(LevelPopupTest, WithoutACallbackAPickStartsNothingAndCloses) {
  open("specialgames.crosswords.levelpopup", false);
  clearLogs();
  tapAt(entryCentre(0));
  advance(1000);
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(countLogs("[Level Popup] - Error: no callback"), 1);
}

// The in-book shape: entries with ids and images, all open, no music and no
// prompt; 10 ms after the fly-up the item's step runs, the overlay goes at
// once, and no ads hook is passed.
TEST_F(LevelPopupTest, InBookShapedMember) {
  auto ads = std::make_unique<NotingAds>();
  NotingAds* noting = ads.get();
  gAdsManager = std::move(ads);
  struct Item {
    std::vector<std::string> steps;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
  };
  auto item = std::make_shared<Item>();
  LevelPopupMember m;
  m.sceneName = "tests.inbook.levelpopup";
  m.panelImage = "resource/common/popupbg.png";
  const char* ids[] = {"drawing1", "nuba", "drawing2"};
  for (int i = 1; i <= 3; ++i) m.entries.push_back({i, ids[i - 1], {-260.f + 260 * (i - 1), 0}});
  m.look = [](const LevelPopupEntry& e, bool) {
    return std::vector<LevelPopupImage>{{"resource/common/genericbutton.png", 225, 177.75f},
                                        {"resource/album/stickers/" + e.id + ".png", 195, 154.05f}};
  };
  m.opening = LevelPopupMember::Opening::All;
  m.afterPick = [](const LevelPopupPick& pick) {
    const auto* holder = pick.params.find<std::shared_ptr<Item>>("item");
    std::weak_ptr<Item> target = holder ? *holder : nullptr;
    std::weak_ptr<int> alive = target.lock() ? target.lock()->alive : nullptr;
    const std::string id = pick.entry.id;
    engine::rt().timers().performWithDelay(
        10, [target, id](const engine::TimerEvent&) {
          if (auto i = target.lock()) i->steps.push_back(id);
        }, 1, engine::Lifetime(alive));
    engine::rt().scenes().hideOverlay();
  };
  registerLevelPopup(runtime().scenes(), m);
  gSoundManager->playMusic("maintheme", SoundManager::kLoopForever);
  engine::SceneOptions o;
  o.params.set("item", item);
  played();
  runtime().scenes().showOverlay(m.sceneName, std::move(o));
  advance(1200);
  EXPECT_TRUE(musicPlaying());
  EXPECT_FALSE(contains(played(), "resource/speech/en/chooselevel.mp3 @3"));
  ASSERT_EQ(popup()->pButtons.size(), 3u);
  for (const auto& b : popup()->pButtons) EXPECT_TRUE(b.open);
  tapAt(entryCentre(1));
  advance(320);
  EXPECT_EQ(popup(), nullptr);
  EXPECT_TRUE(item->steps.empty());
  advance(100);
  EXPECT_EQ(item->steps, std::vector<std::string>{"nuba"});
  EXPECT_TRUE(noting->calls.empty());
}

}  // namespace
}  // namespace app::testing
