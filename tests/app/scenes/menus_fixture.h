#pragma once
// The app started on the build's content tree, in virtual time with the
// virtual mixer, for the tests of the menus: helpers to reach the items of
// the screen shown, to touch them and to read what the mixer played.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ads/adshook.h"
#include "core/booksystem/scenelayer.h"
#include "core/globals.h"
#include "core/soundmanager.h"
#include "engine/audio.h"
#include "engine/runtime.h"
#include "engine/scenes.h"
#include "startup.h"
#include "support/harness.h"

namespace app::testing {

// An ads hook that notes each call and either goes on at once or keeps the
// continuation for the test to run.
class NotingAds : public AdsHook {
 public:
  struct Call {
    std::string type, placement;
    bool musicPlaying = false;  // the music channel, at the moment of the call
  };
  void show(const std::string& type, const std::string& placement, std::function<void()> continuation,
            std::optional<double>) override {
    engine::Audio* audio = engine::rt().audio();
    calls.push_back({type, placement, audio && gSoundManager && audio->isChannelPlaying(gSoundManager->pMusicChannel)});
    if (deferred)
      pending = std::move(continuation);
    else
      continuation();
  }
  std::vector<Call> calls;
  bool deferred = false;
  std::function<void()> pending;
};

// A scene that counts its builds, standing in for screens of other areas;
// like every full screen it discards the hidden ones as it shows.
class CountingScene : public engine::Scene {
 public:
  explicit CountingScene(int* creates) : creates_(creates) {}
  void create(engine::SceneEvent&) override { ++*creates_; }
  void show(engine::SceneEvent& e) override {
    if (e.phase == "will" && !engine::rt().scenes().overlay()) engine::rt().scenes().removeHidden();
  }

 private:
  int* creates_;
};

class MenusTest : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    options.system.deviceId = "0123456789abcdef0123456789abcdef";
    options.system.uiLanguage = "en";
    EngineTest::SetUp();
    runtime().setAudio(engine::makeVirtualAudio());
    gLastSubmenu.reset();
  }
  void TearDown() override {
    stopApp();
    gLastSubmenu.reset();
    EngineTest::TearDown();
  }

  // Starts the app on that screen and lets its fade finish.
  void start(const std::string& firstScene, const std::string& language = "en") {
    StartOptions o;
    o.debug = true;  // keep the log lines
    o.language = language;
    o.firstScene = firstScene;
    o.seed = seed;
    startApp(o);
    advance(400);
  }
  // Seeds the random generator of the next start (the clock when empty).
  std::optional<std::uint32_t> seed;

  void go(const std::string& scene, engine::Record params = {}) {
    engine::SceneOptions o{"fade", 300, std::move(params), false};
    engine::rt().scenes().gotoScene(scene, std::move(o));
    advance(400);
  }
  void registerCounting(const std::string& name, int* creates) {
    runtime().scenes().registerScene(name, [creates] { return std::make_unique<CountingScene>(creates); });
  }

  std::string current() { return runtime().scenes().currentName(); }
  template <class T>
  T* screen() {
    return dynamic_cast<T*>(runtime().scenes().current());
  }
  // The layer of the screen shown (any screen with a pSceneLayer).
  template <class T>
  SceneItem* item(const std::string& id) {
    T* s = screen<T>();
    if (!s || !s->pSceneLayer) return nullptr;
    auto found = s->pSceneLayer->getItemById(id);
    return found ? found->item : nullptr;
  }
  static engine::Point centreOf(const engine::DisplayObject* o) {
    const engine::Bounds b = o->contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }
  void press(engine::Point p, int id = 1) { touch(id, "began", p.x, p.y); }
  void release(engine::Point p, const std::string& phase = "ended", int id = 1) { touch(id, phase, p.x, p.y); }
  void tapAt(engine::Point p) {
    press(p);
    release(p);
  }

  engine::VirtualAudio& mixer() { return *static_cast<engine::VirtualAudio*>(runtime().audio()); }
  // The files played since the last call, relative to the content tree, with
  // "@channel" for the reserved channels.
  std::vector<std::string> played() {
    std::vector<std::string> out;
    for (const engine::AudioRecord& r : mixer().record())
      if (r.action == engine::AudioRecord::Action::Play) {
        std::string rel = r.file.rfind(contentDir(), 0) == 0 ? r.file.substr(contentDir().size() + 1) : r.file;
        out.push_back(rel + (r.channel <= 4 ? " @" + std::to_string(r.channel) : ""));
      }
    mixer().clearRecord();
    return out;
  }
  static bool contains(const std::vector<std::string>& list, const std::string& entry) {
    for (const auto& e : list)
      if (e == entry) return true;
    return false;
  }
  bool musicPlaying() { return mixer().isChannelPlaying(gSoundManager->pMusicChannel); }
};

}  // namespace app::testing
