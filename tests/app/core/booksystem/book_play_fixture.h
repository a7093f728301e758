#pragma once
// The whole app started headless on the shipped content, with the book
// system's helpers a test plays a book scene with: open a scene as a
// character menu does, frames at 30 a second, items by id, taps on items,
// the sound on a channel, shots and the error lines of the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/booksystem/bookmanager.h"
#include "core/booksystem/scenelayer.h"
#include "core/booksystem/scenes/bookscene.h"
#include "core/globals.h"
#include "engine/audio.h"
#include "engine/display.h"
#include "engine/scenes.h"
#include "engine/sprite.h"
#include "startup.h"
#include "support/harness.h"

namespace app {

inline constexpr int kAmbienceChannel = 1, kMusicChannel = 2, kVoiceChannel = 3;
inline const char* const kLanguages[] = {"en", "es", "la", "de", "fr", "it", "pt", "ru"};

class BookPlayTest : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    options.system.uiLanguage = "en";
    EngineTest::SetUp();
    runtime().setAudio(engine::makeVirtualAudio());
    StartOptions o;
    o.debug = true;  // keeps the log, which the test reads
    startApp(o);
    settle(1000);  // past the first screen's fade
  }
  void TearDown() override {
    stopApp();
    EngineTest::TearDown();
  }

  // Frames at 30 a second, so per-frame handlers run as on a device.
  void settle(double ms) {
    for (double t = 0; t < ms; t += 1000.0 / 30) advance(1000.0 / 30);
  }
  // The book as a character menu loads it, then the scene through the
  // loading scene's two fades.
  void open(const std::string& book, const std::string& sceneId) {
    bookManager()->loadFromFile("scenes.xml", "books/" + book + "/");
    bookManager()->gotoScene(sceneId);
    settle(1000);
  }
  BookScene* scene() {
    if (runtime().scenes().currentName() != kBookScene) return nullptr;
    return dynamic_cast<BookScene*>(runtime().scenes().current());
  }
  SceneItem* item(const std::string& id) {
    if (BookScene* s = scene())
      for (auto& layer : s->pLayers)
        if (auto found = layer->getItemById(id)) return found->item;
    return nullptr;
  }
  SceneLayer* layer(const std::string& id) {
    if (BookScene* s = scene())
      for (auto& l : s->pLayers)
        if (l->pId == id) return l.get();
    return nullptr;
  }
  engine::Group* group(const std::string& id) {
    SceneItem* i = item(id);
    return i ? i->pDisplayGroup.get() : nullptr;
  }
  // A tap in the middle of what the item shows.
  void tapItem(const std::string& id) {
    engine::Group* g = group(id);
    ASSERT_NE(g, nullptr) << id;
    const engine::Bounds b = g->contentBounds();
    ASSERT_FALSE(b.empty()) << id;
    tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  bool shown(const std::string& id) {
    engine::Group* g = group(id);
    return g && g->isShown() && g->alpha > 0.99f;
  }
  // The file playing on a channel, "" when it is silent.
  std::string playing(int channel) {
    engine::Audio* audio = runtime().audio();
    if (!audio || !audio->isChannelPlaying(channel)) return "";
    auto sound = audio->soundOn(channel);
    return sound ? sound->path() : "";
  }
  // The text an item shows: the topmost text object in its group.
  std::string textOf(const std::string& id) {
    engine::Group* g = group(id);
    if (!g) return "";
    for (int i = g->numChildren() - 1; i >= 0; --i)
      if (auto* t = dynamic_cast<engine::Text*>(g->child(i))) return t->text();
    return "";
  }
  engine::Sprite* sprite(const std::string& id) {
    engine::Group* g = group(id);
    if (!g) return nullptr;
    for (int i = 0; i < g->numChildren(); ++i)
      if (auto* s = dynamic_cast<engine::Sprite*>(g->child(i))) return s;
    return nullptr;
  }
  // The screen as it is now, for a look.
  void shot(const std::string& name) {
    ASSERT_TRUE(render());
    screenshot(name);
  }
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const std::string& l : logs())
      if (l.find("Error") != std::string::npos || l.find("doesn't exist") != std::string::npos ||
          l.find("WARNING") != std::string::npos)
        out.push_back(l);
    return out;
  }
};

inline std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

}  // namespace app
