/*
 * Starts the app in the test harness and checks what start-up leaves behind: the content area with
 * its side bars and back button, the first screen, the services, the language and the logging.
 * startApp fills global services that work on the current runtime, so a test that needs another
 * window or device goes through restartWith, which stops the app before it replaces the runtime.
 * Tests about order share one list of notes, written by a small scene and a probe object, and
 * compare it as a whole.
 */
#include "startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "config.h"
#include "core/ads/adshook.h"
#include "core/appinit.h"
#include "core/config.h"
#include "core/globals.h"
#include "core/libs/localize.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "core/libs/spineobject.h"
#include "core/praise.h"
#include "core/scenechange.h"
#include "core/soundmanager.h"
#include "core/usersmanagement/progressmanager.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scenes.h"
#include "engine/system.h"
#include "scenes/submenu.h"
#include "support/harness.h"

namespace app {
namespace {

// A scene that notes its create phase in a shared transcript.
class NotingScene : public engine::Scene {
 public:
  explicit NotingScene(std::vector<std::string>* notes) : notes_(notes) {}
  void create(engine::SceneEvent&) override { notes_->push_back("create " + sceneName()); }

 private:
  // Borrowed from the fixture, whose list must outlive the scene; TearDown stops the app while the
  // list still exists.
  std::vector<std::string>* notes_;
};

// Notes when the group holding it is taken out of the tree.
class RemovalProbe : public engine::DisplayObject {
 public:
  RemovalProbe(std::vector<std::string>* notes, std::string label) : notes_(notes), label_(std::move(label)) {}

 protected:
  void markRemoved() override {
    // The state is asked before the base class marks the object, so being removed twice leaves one
    // note, not two.
    if (!isRemoved()) notes_->push_back("removed " + label_);
    DisplayObject::markRemoved();
  }

 private:
  std::vector<std::string>* notes_;
  std::string label_;
};

StartOptions started(bool debug, std::string language = "") {
  StartOptions o;
  o.debug = debug;
  o.language = std::move(language);
  return o;
}

class StartupTest : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    // The options are filled in before the base SetUp, so that the runtime it brings up already
    // has this device and language.
    options.system.deviceId = "0123456789abcdef0123456789abcdef";
    options.system.uiLanguage = "en";
    EngineTest::SetUp();
    useVirtualMixer();
  }
  void TearDown() override {
    stopApp();
    EngineTest::TearDown();
  }
  void useVirtualMixer() { runtime().setAudio(engine::makeVirtualAudio()); }
  // A fresh runtime for another window or device, the services let go first.
  void restartWith(int width, int height) {
    stopApp();
    options.windowWidth = width;
    options.windowHeight = height;
    restart();
    // The restart brings a new runtime, so the virtual mixer has to be put in again.
    useVirtualMixer();
  }
  void registerNoting(const std::string& name) {
    // The factory hands out the address of the fixture's own list, so scenes from different names
    // write into one transcript.
    runtime().scenes().registerScene(name, [this] { return std::make_unique<NotingScene>(&notes); });
  }
  // Position of the object among the stage's children, -1 when absent.
  int stageIndex(const engine::DisplayObject* o) {
    for (int i = 0; i < stage().numChildren(); ++i)
      if (stage().child(i) == o) return i;
    return -1;
  }

  std::vector<std::string> notes;
};

TEST_F(StartupTest, ContentAreaSideBarsAndBackButtonByScreenShape) {
  struct Case {
    const char* screen;
    int pw, ph;
    float width, height, bar;
  };
  // A bar is half of what the content has beyond 1332 units: (1625 - 1332) / 2 = 146.5, and for
  // 1334 it is 1. Up to and including 1332 there are no bars.
  const Case cases[] = {
      {"4:3", 2048, 1536, 1280, 960, 0},
      {"16:9", 1920, 1080, 1334, 750, 1},
      {"19.5:9", 2340, 1080, 1625, 750, 146.5f},
      {"16:10", 1920, 1200, 1280, 800, 0},
      {"r = 1.7 exactly", 1700, 1000, 1275, 753, 0},
      {"content width 1332", 2664, 1500, 1332, 750, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    restartWith(c.pw, c.ph);
    startApp();
    const engine::ContentArea& area = runtime().content();
    EXPECT_EQ(area.width, c.width);
    EXPECT_EQ(area.height, c.height);
    EXPECT_FLOAT_EQ(gWideScreenCorrection, c.bar);

    ASSERT_TRUE(gBackButton);
    const engine::Group* button = gBackButton->pDisplayGroup.get();
    ASSERT_NE(button, nullptr);
    const float innerRight = c.width - c.bar;  // inner edge of the right bar, or the screen edge
    // On the 19.5:9 screen the inner edge is at 1625 - 146.5 = 1478.5, so the button's centre is
    // at 1418.5 and its right edge, half of 101 further, at 1469.
    EXPECT_FLOAT_EQ(button->x, innerRight - 60);
    EXPECT_FLOAT_EQ(button->y, 60);
    const engine::Bounds b = button->contentBounds();
    EXPECT_FLOAT_EQ(b.xMax, innerRight - 9.5f) << "101 units wide, centred 60 units in";
    EXPECT_GE(b.xMin, c.bar);
    EXPECT_GE(b.yMin, 0);

    // Without a bar the rectangles are not made at all, so there is nothing more to measure on
    // this screen.
    if (c.bar == 0) {
      EXPECT_FALSE(gRect1);
      EXPECT_FALSE(gRect2);
      continue;
    }
    ASSERT_TRUE(gRect1);
    ASSERT_TRUE(gRect2);
    const engine::Bounds left = gRect1->contentBounds(), right = gRect2->contentBounds();
    EXPECT_FLOAT_EQ(left.xMin, 0);
    EXPECT_FLOAT_EQ(left.xMax, c.bar);
    EXPECT_FLOAT_EQ(right.xMin, innerRight);
    EXPECT_FLOAT_EQ(right.xMax, c.width);
    for (const engine::Bounds& bar : {left, right}) {
      EXPECT_FLOAT_EQ(bar.yMin, 0);
      EXPECT_FLOAT_EQ(bar.yMax, c.height);
    }
    // Opaque black, so nothing of the scene shows through the bars.
    EXPECT_EQ(gRect1->fill, (engine::Color{0, 0, 0, 1}));
    EXPECT_EQ(gRect2->fill, (engine::Color{0, 0, 0, 1}));
    // Made after the button, so above it.
    EXPECT_LT(stageIndex(button), stageIndex(gRect1.get()));
    EXPECT_LT(stageIndex(gRect1.get()), stageIndex(gRect2.get()));
  }
}

TEST_F(StartupTest, BackButtonAndBarsDrawOverTheScreenInTheTopRight) {
  restartWith(2340, 1080);
  startApp();
  // Lets the opening fade finish, so that the pixels are those of a settled screen.
  advance(400);
  // 1080 / 750 = 1.44 pixels per unit. The bars are black; the button's
  // image covers its centre.
  const float s = runtime().content().scale;
  const engine::test::Pixel black{0, 0, 0, 255};
  // The samples are at 100 and 1550 units. The left bar ends at 146.5 and the right one begins at
  // 1478.5, so both points lie well inside a bar. The height of 540 is already in pixels, half of
  // 1080.
  EXPECT_TRUE(engine::test::near(pixelAt(int(100 * s), 540), black));
  EXPECT_TRUE(engine::test::near(pixelAt(int(1550 * s), 540), black));
  const engine::Group* button = gBackButton->pDisplayGroup.get();
  const engine::test::Pixel centre = pixelAt(int(button->x * s), int(button->y * s));
  EXPECT_FALSE(engine::test::near(centre, black, 20)) << "the button is drawn";
  screenshot("startup-2340x1080.png");
}

TEST_F(StartupTest, ChangeOfScreenRemovesSkeletonsNewestFirstThenChangesThenRaisesButtonAndBars) {
  restartWith(2340, 1080);
  startApp(started(true));
  registerNoting("test.next");

  // Two skeletons built outside a scene layer, and an object put on the
  // stage later than the button and bars.
  std::vector<engine::Ref<SpineObject>> skeletons;
  for (const char* label : {"first", "second"}) {
    SpineOptions so;
    so.skeletonFile = "resource/common/characters/nuba.json";
    so.imagesPath = "resource/common/characters/";
    auto s = newSpineObject(so);
    ASSERT_TRUE(s) << "the content tree's character skeleton loads";
    // The probe sits inside the skeleton's group, so it is told when that group leaves the tree
    // and the note carries the skeleton's label.
    s->insert(std::make_shared<RemovalProbe>(&notes, label));
    removeAtNextSceneChange(s);
    skeletons.push_back(s);
  }
  // A new object goes on top of the stage, above the bars. This gives the change of screen
  // something to raise the button and bars over.
  auto stray = engine::newRect(&stage(), 10, 10, 5, 5);
  ASSERT_LT(stageIndex(gRect2.get()), stageIndex(stray.get()));

  engine::SceneOptions fade;
  fade.effect = "fade";
  fade.time = 300;
  changeScene("test.next", fade);
  // Longer than the 300 ms fade, so the new scene is fully in place.
  advance(400);

  // Comparing the list whole fixes the order as well as the content: both skeletons are gone, the
  // later one first, before the new scene is created.
  EXPECT_EQ(notes, (std::vector<std::string>{"removed second", "removed first", "create test.next"}));
  // The vector still holds the references, yet they test false, because a Ref to a removed object
  // counts as empty.
  for (auto& s : skeletons) EXPECT_FALSE(s);
  EXPECT_EQ(sceneSpineObjectCount(), 0);
  const int n = stage().numChildren();
  // The last three children are the topmost ones, in the order button, left bar, right bar.
  EXPECT_EQ(stage().child(n - 3), gBackButton->pDisplayGroup.get());
  EXPECT_EQ(stage().child(n - 2), gRect1.get());
  EXPECT_EQ(stage().child(n - 1), gRect2.get());
  EXPECT_LT(stageIndex(stray.get()), n - 3);
  EXPECT_EQ(runtime().scenes().currentName(), "test.next");
}

TEST_F(StartupTest, ChangeOfScreenBeforeTheButtonExistsOnlyChanges) {
  registerNoting("test.early");
  // The app has not been started, so there is no back button to raise. With no effect asked for,
  // the scene is created within the call, and the notes can be read without advancing time.
  changeScene("test.early");
  EXPECT_EQ(notes, (std::vector<std::string>{"create test.early"}));
  EXPECT_EQ(runtime().scenes().currentName(), "test.early");
}

TEST_F(StartupTest, FirstScreenFollowsTheDeviceIdentifier) {
  struct Case {
    const char* what;
    std::string deviceId, seriesDevice, firstScene, expected;
  };
  const std::string id = "0123456789abcdef0123456789abcdef";
  const Case cases[] = {
      {"the configured device", id, id, "", "scenes.licensesplash"},
      {"another device", "fedcba9876543210fedcba9876543210", id, "", "scenes.wbwsplash"},
      {"no device configured", id, "", "", "scenes.wbwsplash"},
      {"a scene asked for", id, id, "test.asked", "test.asked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    options.system.deviceId = c.deviceId;
    // The runtime is made anew after the device identifier is set, so that it reports this case's
    // device.
    restartWith(1334, 750);
    notes.clear();
    for (const char* name : {"scenes.wbwsplash", "scenes.licensesplash", "test.asked"}) registerNoting(name);
    StartOptions so;
    so.build.seriesSplashDeviceId = c.seriesDevice;
    so.firstScene = c.firstScene;
    so.registerScenes = false;
    startApp(so);
    EXPECT_TRUE(runtime().scenes().inTransition()) << "opens with a fade";
    // The first check wants the fade still running right after startApp; 350 ms later it has to be
    // over.
    advance(350);
    EXPECT_FALSE(runtime().scenes().inTransition());
    EXPECT_EQ(runtime().scenes().currentName(), c.expected);
    EXPECT_EQ(notes, (std::vector<std::string>{"create " + c.expected}));
  }
  EXPECT_EQ(firstSceneName("", BuildSettings{}), "scenes.wbwsplash") << "an empty setting matches no device";
}

TEST_F(StartupTest, WithoutDebugLoggingStopsAfterTheProgressStoreIsLoaded) {
  struct Case {
    bool debug;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.debug ? "debug" : "no debug");
    restartWith(1334, 750);
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    StartOptions so = started(c.debug);
    so.registerScenes = false;  // so that the first screen is unknown and logs
    startApp(so);
    engine::log("[Probe] - after start-up");
    // The sink writes into a local list by reference, so the standard one is put back before the
    // list goes out of scope at the end of the round.
    engine::setLogSink(engine::stderrLogSink());

    auto logged = [&](const std::string& part) {
      for (const auto& l : lines)
        if (l.find(part) != std::string::npos) return true;
      return false;
    };
    EXPECT_EQ(gConfig->pDebugMode, c.debug);
    // The ads hook (step 5) logs before the switch.
    EXPECT_TRUE(logged("[ADS CONFIG]"));
    // An unknown first screen is logged only in debug mode.
    EXPECT_EQ(logged("[Scenes] - Error: Unknown scene: scenes.wbwsplash"), c.debug);
    EXPECT_EQ(logged("[Probe] - after start-up"), c.debug);
  }
}

TEST_F(StartupTest, LeavesTheServicesAndStateBehind) {
  // Filled before the start, so that finding it empty afterwards proves start-up clears it.
  gSoundInstructions.insert("mainmenu");
  startApp(started(true));
  advance(400);  // the unknown first screen changes nothing; the app goes on

  engine::System& sys = runtime().system();
  EXPECT_FALSE(sys.idleTimer());
  EXPECT_TRUE(sys.statusBarHidden());
  // Thirty readings a second, about 33.3 ms apart.
  EXPECT_DOUBLE_EQ(runtime().input().tiltInterval(), 1000.0 / 30);

  ASSERT_TRUE(gConfig);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(documentsDir()) / "options.cfg"));
  ASSERT_TRUE(gAdsManager);
  bool ran = false;
  gAdsManager->show("interstitial", "startgame", [&] { ran = true; });
  EXPECT_TRUE(ran) << "the no-ads manager runs the continuation at once";
  ASSERT_TRUE(gLocalize);
  EXPECT_EQ(gLocalize->pCurrentLanguage, "en");
  ASSERT_TRUE(gProgressManager);
  EXPECT_TRUE(gProgressManager->isLoaded());
  ASSERT_TRUE(gBookManager);
  EXPECT_EQ(gBookManager->pId, "");
  EXPECT_EQ(gBookManager->getCurrentSceneName(), "");
  EXPECT_TRUE(gSoundInstructions.empty());
  EXPECT_EQ(praiseCounter(), 0);

  ASSERT_TRUE(gSoundManager);
  for (const PreloadedSound& s : kPreloadedSounds) {
    SCOPED_TRACE(s.id);
    EXPECT_TRUE(gSoundManager->getHandlerById(s.id)) << s.file;
    EXPECT_TRUE(gSoundManager->pUnDisposableHandlers[s.id]) << "kept for the run";
  }
  // The loop has shown that the listed sounds are there; the count also fails if start-up loads
  // another one beside them.
  EXPECT_EQ(gSoundManager->getLoadedIds().size(), 8u);
  // A line about the unknown first screen contains both texts, so subtracting its count leaves
  // only errors that are not expected.
  EXPECT_EQ(countLogs("Error") - countLogs("Unknown scene: scenes.wbwsplash"), 0);
}

// A book scene opened at start-up, as --book and --book-scene do: back
// leads to that character's menu, not the default one.
TEST_F(StartupTest, BackFromABookSceneOpenedAtStartLeadsToItsCharactersMenu) {
  StartOptions o = started(true);
  o.book = "nuba";
  o.bookScene = "demo";
  startApp(o);
  advance(1500);
  ASSERT_EQ(gBookManager->getCurrentSceneName(), "demo");
  // No menu has been opened in this run, so the character has to be recorded when the book scene
  // is opened, not by a visit to its menu.
  EXPECT_EQ(gLastSubmenu, std::optional<std::string>("nuba"));
  key("back");
  advance(1500);
  ASSERT_EQ(runtime().scenes().currentName(), "scenes.submenu");
  // The cast gives null when the current scene is of another type, so the check after it also
  // proves that the real menu is showing.
  auto* menu = dynamic_cast<SubMenu*>(runtime().scenes().current());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->pCharacter, "nuba");
}

TEST_F(StartupTest, LanguageOptionForcesAnOfferedLanguage) {
  struct Case {
    std::string asked, expected;
    bool error;
  };
  for (const Case& c : {Case{"de", "de", false}, Case{"xx", "en", true}}) {
    SCOPED_TRACE(c.asked);
    restartWith(1334, 750);
    // The case before has saved its language here. Left in place, the stored \"de\" could be what
    // the \"xx\" case starts from, although that case expects \"en\".
    std::filesystem::remove(std::filesystem::path(documentsDir()) / "options.cfg");
    clearLogs();
    startApp(started(true, c.asked));
    EXPECT_EQ(gConfig->getLanguage(), c.expected);
    EXPECT_EQ(gLocalize->pCurrentLanguage, c.expected);
    std::ifstream in(std::filesystem::path(documentsDir()) / "options.cfg");
    std::stringstream file;
    file << in.rdbuf();
    // The language in use is also written to the file, so it is still there for a later start
    // without the option.
    EXPECT_NE(file.str().find("<language>" + c.expected + "</language>"), std::string::npos) << file.str();
    EXPECT_EQ(countLogs("[App Init] - Error: language \"xx\" is not offered"), c.error ? 1 : 0);
  }
}

}  // namespace
}  // namespace app
