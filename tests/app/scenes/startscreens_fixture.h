#pragma once
// The app started on the virtual clock and mixer, in English, on a given
// first screen, with a stand-in main menu that notes when it is built and
// places the options menu as the real one does, and helpers to press what
// is on the screen and to read what the mixer played.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/globals.h"
#include "core/libs/localize.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "core/libs/navigationbuttons/optionsmenu.h"
#include "core/soundmanager.h"
#include "engine/audio.h"
#include "engine/runtime.h"
#include "engine/scenes.h"
#include "engine/transitions.h"
#include "startup.h"
#include "support/harness.h"

namespace app::testing {

// What the stand-in main menu saw when it was built.
struct MainMenuVisit {
  double atMs = 0;
  std::string language;  // of the translations
  size_t soundInstructions = 0;
  bool backButtonVisible = true;
};

class StandInMainMenu : public engine::Scene {
 public:
  explicit StandInMainMenu(std::vector<MainMenuVisit>* visits) : visits_(visits) {}
  void create(engine::SceneEvent&) override {
    const bool back = gBackButton && gBackButton->pDisplayGroup && gBackButton->pDisplayGroup->isVisible;
    visits_->push_back({engine::rt().now(), gLocalize ? gLocalize->pCurrentLanguage : "", gSoundInstructions.size(),
                        back});
    menu = std::make_unique<OptionsMenu>(view(), OptionsMenu::standardEntries(), OptionsMenu::FoldCallback{}, "down");
    if (gSoundManager) gSoundManager->playMusic("maintheme", -1);
  }
  // As the real main menu: every hidden screen goes as it begins to appear.
  void show(engine::SceneEvent& e) override {
    if (e.phase == "will") engine::rt().scenes().removeHidden();
  }
  // As the real main menu: every running tween of the app is cancelled.
  void destroy(engine::SceneEvent&) override {
    menu.reset();
    engine::rt().transitions().cancelAll();
  }
  std::unique_ptr<OptionsMenu> menu;

 private:
  std::vector<MainMenuVisit>* visits_;
};

class StartScreensTest : public engine::test::EngineTest {
 protected:
  explicit StartScreensTest(std::string contentDir = NF_TEST_CONTENT) : EngineTest(std::move(contentDir)) {}
  void SetUp() override {
    options.system.deviceId = "0123456789abcdef0123456789abcdef";
    options.system.uiLanguage = "en";
    EngineTest::SetUp();
    useVirtualMixer();
  }
  void TearDown() override {
    stopApp();
    EngineTest::TearDown();
  }
  void useVirtualMixer() {
    auto audio = engine::makeVirtualAudio();
    mixer = audio.get();
    runtime().setAudio(std::move(audio));
  }
  // Starts the app on `first` (a 300 ms fade) and waits for it to appear.
  void start(const std::string& first, bool standInMainMenu = true) {
    StartOptions o;
    o.debug = true;  // keeps the log lines the tests read
    o.language = "en";
    o.firstScene = first;
    startApp(o);
    if (standInMainMenu) {
      runtime().scenes().registerScene("scenes.mainmenu",
                                       [this] { return std::make_unique<StandInMainMenu>(&mainMenuVisits); });
    }
    advance(310);
  }
  // A fresh runtime with another window, the services let go first.
  void restartWith(int width, int height) {
    stopApp();
    options.windowWidth = width;
    options.windowHeight = height;
    restart();
    useVirtualMixer();
  }
  // Taps the middle of what the object shows.
  void press(const engine::DisplayObject* o) {
    ASSERT_NE(o, nullptr);
    const engine::Bounds b = o->contentBounds();
    tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  engine::Scene* current() { return runtime().scenes().current(); }
  std::string currentName() { return runtime().scenes().currentName(); }
  bool backButtonVisible() {
    return gBackButton && gBackButton->pDisplayGroup && gBackButton->pDisplayGroup->isVisible;
  }
  // "Play wobblewick@5", "Play splash@2 loops=1", "Pause splash@2"...: what
  // the mixer did with files whose name contains `part`.
  std::vector<std::string> played(const std::string& part = "") const {
    static const char* kActions[] = {"Play", "Stop", "Pause", "Resume", "FadeOut", "End"};
    std::vector<std::string> out;
    for (const engine::AudioRecord& r : mixer->record()) {
      if (r.file.find(part) == std::string::npos) continue;
      std::string line = std::string(kActions[static_cast<int>(r.action)]) + " " +
                         std::filesystem::path(r.file).stem().string() + "@" + std::to_string(r.channel);
      if (r.action == engine::AudioRecord::Action::Play && r.loops != 0) line += " loops=" + std::to_string(r.loops);
      out.push_back(line);
    }
    return out;
  }
  int countPlays(const std::string& part) const {
    int n = 0;
    for (const engine::AudioRecord& r : mixer->record())
      if (r.action == engine::AudioRecord::Action::Play && r.file.find(part) != std::string::npos) ++n;
    return n;
  }
  std::string optionsFile() const {
    std::ifstream in(std::filesystem::path(documentsDir()) / "options.cfg");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  engine::VirtualAudio* mixer = nullptr;
  std::vector<MainMenuVisit> mainMenuVisits;
};

// A scene that shows nothing, for hosting panels under test. It hides the
// back button, as the screens that hold the options menu do.
class EmptyScene : public engine::Scene {
 public:
  void create(engine::SceneEvent&) override {
    if (gBackButton && gBackButton->pDisplayGroup) gBackButton->pDisplayGroup->isVisible = false;
  }
};
inline void registerEmptyScene(const std::string& name) {
  engine::rt().scenes().registerScene(name, [] { return std::make_unique<EmptyScene>(); });
}

}  // namespace app::testing
