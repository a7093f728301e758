// Nuba's demonstration scenes played as a child would, on the shipped content
// and the app's own services: taps, a sequence, the way to "demo2" and back,
// tilt, every language; and every in-book game scene of the six books.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/booksystem/bookmanager.h"
#include "core/libs/random.h"
#include "core/booksystem/sceneitems/emitteritem.h"
#include "core/booksystem/sceneitems/progressbar.h"
#include "core/booksystem/scenelayer.h"
#include "core/booksystem/scenes/bookscene.h"
#include "core/config.h"
#include "core/globals.h"
#include "core/libs/localize.h"
#include "core/libs/xmlparser.h"
#include "engine/audio.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/particles.h"
#include "engine/scenes.h"
#include "engine/sprite.h"
#include "startup.h"
#include "support/harness.h"
#include "app/core/booksystem/book_play_fixture.h"

namespace app {
namespace {

using DemoBookPlay = BookPlayTest;

TEST_F(DemoBookPlay, ChildPlaysTheDemoScene) {
  // The frog's own random hop must not fall on the tap below.
  seedRandom(1);
  open("nuba", "demo");
  ASSERT_NE(scene(), nullptr) << runtime().scenes().currentName();
  EXPECT_EQ(scene()->pId, "demo");
  EXPECT_EQ(bookManager()->pId, "nuba");
  ASSERT_EQ(scene()->pLayers.size(), 5u);

  // Opening: the ambience, the speech button's greeting, the story's first line.
  EXPECT_NE(playing(kAmbienceChannel).find("books/nuba/sound/birds.mp3"), std::string::npos);
  EXPECT_NE(playing(kVoiceChannel).find("book_nuba_hello.mp3"), std::string::npos);
  EXPECT_TRUE(shown("caption1"));
  EXPECT_FALSE(shown("caption2"));
  EXPECT_EQ(textOf("title"), "Nuba's sunny day");
  shot("demo_start.png");
  settle(4000);  // the greeting ends

  // "Hide" fades the sun and the clouds out, "Show" brings them back.
  tapItem("btn_hide");
  settle(700);
  EXPECT_FALSE(group("sun")->isVisible);
  EXPECT_FALSE(group("clouds")->isVisible);
  shot("demo_hidden.png");
  tapItem("btn_show");
  settle(700);
  EXPECT_TRUE(shown("sun"));
  EXPECT_TRUE(shown("clouds"));

  // The sun swells and settles back, and says so.
  tapItem("sun");
  settle(250);
  EXPECT_GT(group("sun")->xScale, 1.05f);
  EXPECT_NE(playing(kVoiceChannel).find("demo_sun.mp3"), std::string::npos);
  settle(900);
  EXPECT_NEAR(group("sun")->xScale, 1.0f, 0.01f);
  settle(2000);

  // The frog hops, and the story goes on past its pause.
  engine::Sprite* frog = sprite("frog");
  ASSERT_NE(frog, nullptr);
  tapItem("frog");
  settle(100);
  EXPECT_EQ(frog->sequence(), "hop");
  EXPECT_TRUE(frog->isPlaying());
  settle(600);
  EXPECT_TRUE(shown("caption2"));
  EXPECT_FALSE(group("caption1")->isVisible);
  EXPECT_NE(playing(kVoiceChannel).find("demo_frog.mp3"), std::string::npos);
  shot("demo_frog.png");
  settle(3000);
  EXPECT_FALSE(group("caption2")->isVisible);

  // The speech button speaks again at a tap.
  tapItem("hello");
  settle(100);
  EXPECT_NE(playing(kVoiceChannel).find("book_nuba_hello.mp3"), std::string::npos);
  settle(4000);

  // Nuba cheers and says two lines in turn.
  tapItem("nuba");
  settle(100);
  EXPECT_NE(playing(kVoiceChannel).find("demo_jump.mp3"), std::string::npos);
  settle(4000);

  // "Stars" runs the sparkle sequence: the emitter starts, then stops.
  auto* sparkles = dynamic_cast<EmitterItem*>(item("sparkles"));
  ASSERT_NE(sparkles, nullptr);
  ASSERT_NE(sparkles->pEmitter.get(), nullptr);
  EXPECT_FALSE(sparkles->pEmitter->isEmitting());  // stopped on load
  tapItem("btn_stars");
  settle(500);
  EXPECT_TRUE(sparkles->pEmitter->isEmitting());
  EXPECT_GT(sparkles->pEmitter->particleCount(), 0);
  settle(2500);
  EXPECT_FALSE(sparkles->pEmitter->isEmitting());

  // The bar, emptied on entry, fills at a tap.
  auto* bar = dynamic_cast<ProgressBar*>(item("bar"));
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->pBar.get(), nullptr);
  EXPECT_LT(bar->pBar->yScale, 0.01f);
  tapItem("bar");
  settle(400);
  EXPECT_NEAR(bar->pBar->yScale, 1.0f, 0.01f);
  EXPECT_NE(playing(kVoiceChannel).find("game_ok1.mp3"), std::string::npos);
  settle(3000);  // the praise ends: a voice started while another plays is dropped

  // Music from the push button; "Quiet" stops it with the ambience.
  tapItem("music");
  settle(100);
  EXPECT_NE(playing(kMusicChannel).find("demo_music.mp3"), std::string::npos);
  tapItem("quiet");
  settle(100);
  EXPECT_EQ(playing(kMusicChannel), "");
  EXPECT_EQ(playing(kAmbienceChannel), "");

  // Tilting moves each deep layer by its factor, the button layer not at all.
  struct Watch {
    const char* layer;
    float factor;
    float x = 0;
  } watches[] = {{"sky", 0.2f}, {"hills", 0.5f}, {"ground", 1.0f}, {"buttons", 0.0f}};
  for (Watch& w : watches) {
    ASSERT_NE(layer(w.layer), nullptr) << w.layer;
    w.x = layer(w.layer)->pDisplayGroup->x;
  }
  runtime().input().tilt(0, 0.6f, 0);  // 2 x 0.6 x 50 = 60, held to the padding's 50
  settle(100);
  for (const Watch& w : watches)
    EXPECT_NEAR(layer(w.layer)->pDisplayGroup->x - w.x, 50 * w.factor, 0.01f) << w.layer;
  shot("demo_tilted.png");
  runtime().input().tilt(0, 0, 0);
  settle(100);

  // The arrow leads to the night scene, and its arrow back again.
  tapItem("next");
  settle(1200);
  ASSERT_NE(scene(), nullptr);
  EXPECT_EQ(scene()->pId, "demo2");
  EXPECT_EQ(bookManager()->getCurrentSceneName(), "demo2");
  EXPECT_NE(playing(kVoiceChannel).find("demo2_night.mp3"), std::string::npos) << playing(kVoiceChannel);
  shot("demo2.png");
  tapItem("back");
  settle(1200);
  ASSERT_NE(scene(), nullptr);
  EXPECT_EQ(scene()->pId, "demo");
  EXPECT_TRUE(shown("caption1"));  // built anew: the story starts over

  EXPECT_TRUE(errors().empty()) << joined(errors());
}

TEST_F(DemoBookPlay, DemoSpeaksAndReadsEveryLanguage) {
  std::set<std::string> titles;
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    clearLogs();
    gConfig->setLanguage(language);
    gLocalize->setLanguage(language);  // as a character menu does before its book opens
    open("nuba", "demo");
    ASSERT_NE(scene(), nullptr);
    const std::string title = textOf("title");
    EXPECT_FALSE(title.empty());
    titles.insert(title);
    EXPECT_NE(playing(kVoiceChannel).find(std::string("resource/speech/") + language + "/book_nuba_hello.mp3"),
              std::string::npos);
    tapItem("sun");
    settle(100);
    // The greeting still plays, so the sun's line waits; its file was preloaded without complaint.
    EXPECT_TRUE(errors().empty()) << joined(errors());
    if (std::string(language) == "ru") shot("demo_ru.png");
  }
  EXPECT_EQ(titles.size(), 7u);  // "es" and "la" share one title
}

TEST_F(DemoBookPlay, TextLayerFollowsTheTextOption) {
  gConfig->setTextOn(false);
  open("nuba", "demo");
  ASSERT_NE(layer("texts"), nullptr);
  EXPECT_FALSE(layer("texts")->pDisplayGroup->isVisible);
  EXPECT_TRUE(layer("buttons")->pDisplayGroup->isVisible);
}

// Every in-book game of the character menus has its scene: a background,
// the game item (its module may not exist yet, which is logged), a bar
// unless the game shows its progress itself.
TEST_F(DemoBookPlay, EveryInBookGameSceneOpens) {
  constexpr const char* kOwnProgress = "gameCompleted:(notifyProgManager)";
  struct Game {
    const char *book, *id, *module;
    const char* actions = "gameIterationOK:(update,[bar]);gameCompleted:(notifyProgManager)";
  };
  const Game games[] = {
      {"nuba", "trafficlights", "sortandclassify.quiz"},
      {"nuba", "pipes", "direction.pipes"},
      {"nuba", "tapbodyparts", "nature.tapbodypart"},
      {"nuba", "shoppinglist", "maths.fromlisttocontainers"},
      {"nuba", "patternseries", "maths.series"},
      {"nuba", "woodpuzzle", "sortandclassify.woodpuzzle"},
      {"fidrel", "pianola", "music.pianola", kOwnProgress},
      {"fidrel", "findit", "perception.findit"},
      {"fidrel", "safari", "nature.photosafari", kOwnProgress},
      {"fidrel", "addition", "maths.additionanditemscount"},
      {"fidrel", "flyingoperations", "maths.tapflyingoperation"},
      {"fidrel", "clock", "time.clock"},
      {"gorvin", "paintandcolor", "paintandcolor.colourasreference"},
      {"brindo", "recycling", "sortandclassify.recyclingplant", "gameOK:(update,[bar]);gameCompleted:(notifyProgManager)"},
      {"brindo", "tidyup", "sortandclassify.tidyup"},
      {"quibb", "tracing", "language.traceshapes"},
      {"quibb", "pong", "arcade.pong"},
      {"lirra", "fillthegaps", "sortandclassify.fillthegaps"},
      {"lirra", "pixels", "perception.pixels"},
      {"lirra", "samepattern", "sortandclassify.samepattern"},
      {"lirra", "hideandseek", "memory.hideandseek"},
  };
  for (const Game& g : games) {
    SCOPED_TRACE(g.id);
    clearLogs();
    open(g.book, g.id);
    ASSERT_NE(scene(), nullptr);
    EXPECT_EQ(scene()->pId, g.id);
    EXPECT_EQ(bookManager()->pId, g.book);
    ASSERT_NE(group("background"), nullptr);
    EXPECT_TRUE(group("background")->isShown());
    const bool bar = std::string(g.actions).find("[bar]") != std::string::npos;
    EXPECT_EQ(group("bar") != nullptr, bar);
    // The game item names its module; until the module exists only that is logged.
    ASSERT_NE(scene()->pSceneXML, nullptr);
    bool named = false;
    for (const XmlElement* l : scene()->pSceneXML->child("layers")->children("layer"))
      for (const XmlElement* i : l->children("item"))
        if (i->attrOr("type", "") == "game") {
          named = i->attrOr("gamemodule", "") == g.module;
          EXPECT_EQ(i->attrOr("actions", ""), g.actions);
        }
    EXPECT_TRUE(named);
    for (const std::string& e : errors())
      EXPECT_NE(e.find(g.module), std::string::npos) << "unexpected: " << e;
  }
}

// Every localised text of the six books has all eight languages.
TEST(BooksContent, EveryLocalisedTextHasEveryLanguage) {
  const std::string root = std::string(NF_TEST_SOURCE_DIR) + "/../content/books/";
  for (const char* book : {"nuba", "fidrel", "gorvin", "brindo", "quibb", "lirra"}) {
    SCOPED_TRACE(book);
    std::ifstream in(root + book + "/scenes.xml");
    ASSERT_TRUE(in) << book;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto doc = newParser().ParseXmlText(text);
    const XmlElement* b = doc->child("book");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->attrOr("id", ""), book);
    int localised = 0;
    std::vector<const XmlElement*> stack{b};
    while (!stack.empty()) {
      const XmlElement* e = stack.back();
      stack.pop_back();
      auto translations = e->children("translation");
      if (!translations.empty()) {
        ++localised;
        std::set<std::string> langs;
        for (const XmlElement* t : translations) {
          langs.insert(t->attrOr("lang", ""));
          EXPECT_FALSE(t->text().empty()) << e->name();
        }
        for (const char* l : kLanguages) EXPECT_TRUE(langs.count(l)) << e->name() << " lacks " << l;
      }
      for (const XmlElement* c : e->children()) stack.push_back(c);
    }
    EXPECT_GT(localised, 0);  // the title at least
  }
}

// The scenes of a book that no menu tile opens hang on one chain of arrows
// from a tile scene and back. Each arrow sits in its own layer after the game
// layer; the back button in the corner leaves its lower left free to tap.
// Leaving a game midway leaves no error behind.
TEST_F(DemoBookPlay, EveryBookChainLeadsRoundAndBack) {
  struct Chain {
    const char* book;
    std::vector<const char*> scenes;  // the tile scene first, and last again
  };
  const Chain chains[] = {
      {"nuba", {"pipes", "penalties", "shoppinglist", "patternseries", "woodpuzzle", "pipes"}},
      {"fidrel", {"safari", "airplanerush", "addition", "flyingoperations", "clock", "safari"}},
      {"brindo", {"recycling", "tictactoe", "tidyup", "recycling"}},
      {"lirra", {"fillthegaps", "chooseimage", "samepattern", "hideandseek", "fillthegaps"}},
  };
  for (const Chain& c : chains) {
    open(c.book, c.scenes.front());
    for (size_t k = 1; k < c.scenes.size(); ++k) {
      SCOPED_TRACE(std::string(c.book) + " -> " + c.scenes[k]);
      ASSERT_NE(scene(), nullptr);
      ASSERT_GE(scene()->pLayers.size(), 3u);
      EXPECT_EQ(scene()->pLayers.back()->pId, "arrows");
      EXPECT_EQ(scene()->pLayers[scene()->pLayers.size() - 2]->pId, "game");
      settle(2500);  // into the game
      // A game's chooser covers its scene: the back key closes it, as a
      // child would, and the arrow is free again.
      if (runtime().scenes().overlayName().find("levelpopup") != std::string::npos) {
        key("back");
        settle(100);
        ASSERT_EQ(runtime().scenes().overlayName(), "");
      }
      engine::Group* arrow = group("next");
      ASSERT_NE(arrow, nullptr);
      const engine::Bounds b = arrow->contentBounds();
      EXPECT_NEAR(b.xMax - b.xMin, 120, 1);
      EXPECT_NEAR(b.yMax - b.yMin, 90, 1);
      const size_t logsBefore = logs().size();
      tap(b.xMin + 15, b.yMax - 15);
      settle(1500);
      ASSERT_NE(scene(), nullptr);
      EXPECT_EQ(scene()->pId, c.scenes[k]);
      // Only a tile scene whose own game is not built yet may log its module.
      const bool tileScene = k + 1 == c.scenes.size();
      for (size_t i = logsBefore; i < logs().size(); ++i) {
        if (tileScene && logs()[i].find("Unknown game module") != std::string::npos) continue;
        EXPECT_EQ(logs()[i].find(" - Error: "), std::string::npos) << logs()[i];
      }
    }
  }
}

}  // namespace
}  // namespace app
