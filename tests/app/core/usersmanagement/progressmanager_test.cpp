#include "core/usersmanagement/progressmanager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "../core_fixture.h"
#include "core/libs/xmlparser.h"
#include "engine/scenes.h"

namespace app {
namespace {

class FakeBook : public BookManagerState {
 public:
  std::string getCurrentSceneName() const override { return scene; }
  std::string scene;
};

class FakeGame : public PlayableGame {
 public:
  void startGame(int level) override { started.push_back(level); }
  std::vector<int> started;
};

const char* kCatalogue = R"(<?xml version="1.0"?>
<stickers>
  <item id="pipes" locked="1" page="1">stickers/pipes.png</item>
  <item id="free1" page="1">stickers/free1.png</item>
  <item id="pong" locked="" page="2">stickers/pong.png</item>
  <item id="free2" page="2">stickers/free2.png</item>
  <bases><item>page1.png</item><item>page2.png</item></bases>
</stickers>)";

class ProgressTest : public testing::CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    write(res(kStickerCatalogue), kCatalogue);
    auto b = std::make_unique<FakeBook>();
    book = b.get();
    gBookManager = std::move(b);
    gConfig = std::make_unique<Config>();
  }
  // An in-book game: the book scene shown gives its id.
  void inBook(const std::string& bookId, const std::string& scene) {
    gLastSubmenu = bookId;
    book->pId = bookId;
    book->scene = scene;
  }
  nlohmann::json file() const { return nlohmann::json::parse(read(doc(kProgressFileName))); }

  FakeBook* book = nullptr;
  ProgressManager store;
  FakeGame game;
};

TEST_F(ProgressTest, TheStickerAwardSequence) {
  inBook("nuba", "pipes");
  // First win: the game's own sticker, then the completion.
  store.gameCompleted(&game);
  nlohmann::json expected = {{"stickers", {{"pipes", "TOPLACE"}}}, {"nuba", {{"pipes", {{"completed", true}}}}}};
  EXPECT_EQ(file(), expected);
  EXPECT_EQ(store.isGameCompleted("nuba", "pipes"), true);

  // Later wins: the next catalogue stickers without `locked`, by the count.
  EXPECT_EQ(store.giveSticker(&game), "free1");
  EXPECT_EQ(file()["givenStickers"], 1);
  EXPECT_EQ(store.giveSticker(&game), "free2");
  // The catalogue used up: nothing, and the count still rises.
  EXPECT_EQ(store.giveSticker(&game), std::nullopt);
  EXPECT_EQ(store.giveSticker(&game), std::nullopt);
  EXPECT_EQ(file()["givenStickers"], 4);
  EXPECT_EQ(file()["stickers"], (nlohmann::json{{"pipes", "TOPLACE"}, {"free1", "TOPLACE"}, {"free2", "TOPLACE"}}));
  EXPECT_TRUE(logged("[ANALYTICS LOG] - Try to register event\tgame_completed\t{game_id=\"pipes\"}"));
}

// Defeats are recorded as completions, but only a win gives the game's own
// sticker: its first win, however many defeats came before.
TEST_F(ProgressTest, TheFirstWinAfterDefeatsStillGetsTheGamesOwnSticker) {
  inBook("quibb", "pong");
  store.gameCompleted(&game, CompletionData{true, std::nullopt});
  store.gameCompleted(&game, CompletionData{true, std::nullopt});
  EXPECT_EQ(store.isGameCompleted("quibb", "pong"), true);
  EXPECT_EQ(store.getStickerStatus("pong"), "TOWIN");
  EXPECT_FALSE(store.pData.contains("givenStickers")) << "a defeat awards nothing";
  store.gameCompleted(&game);
  EXPECT_EQ(store.getStickerStatus("pong"), "TOPLACE");
  EXPECT_FALSE(store.pData.contains("givenStickers"));
  EXPECT_EQ(store.giveSticker(&game), "free1") << "the next win";
  EXPECT_EQ(store.getStickerStatus("pong"), "TOPLACE");
}

TEST_F(ProgressTest, TheOwnStickerGoesWithTheGameWhicheverMenuWasVisited) {
  // Completed (a defeat, say) under "nuba", with no menu visited yet.
  store.completeGame("nuba", "pipes");
  inBook("nuba", "pipes");
  gLastSubmenu.reset();
  EXPECT_EQ(store.giveSticker(&game), "pipes");
  gLastSubmenu = "fidrel";
  EXPECT_EQ(store.giveSticker(&game), "free1") << "won once, under any menu";
  // A sticker given again keeps its status.
  store.placeSticker("free1");
  store.pData.erase("givenStickers");
  EXPECT_EQ(store.giveSticker(&game), "free1");
  EXPECT_EQ(store.getStickerStatus("free1"), "PLACED");
}

TEST_F(ProgressTest, StandaloneGamesKeepTheirBestLevel) {
  game.pName = "spacequest";
  inBook("gorvin", "ignored");
  store.gameCompleted(&game, CompletionData{false, 5});
  EXPECT_EQ(store.getGameLevel("gorvin", "spacequest"), 5);
  store.gameCompleted(&game, CompletionData{false, 3});
  EXPECT_EQ(store.getGameLevel("gorvin", "spacequest"), 5);
  store.gameCompleted(&game, CompletionData{true, 7});
  EXPECT_EQ(store.getGameLevel("gorvin", "spacequest"), 7);
  store.gameCompleted(&game);
  EXPECT_EQ(file()["gorvin"]["spacequest"], (nlohmann::json{{"completed", true}, {"level", 7}}));
  EXPECT_EQ(store.isGameCompleted("gorvin", "ignored"), false);
  EXPECT_EQ(store.getGameLevel("gorvin", "nothing"), 0);
}

TEST_F(ProgressTest, MissingIdsRecordNothing) {
  store.completeGame("", "pipes");
  store.completeGame("nuba", "");
  EXPECT_FALSE(std::filesystem::exists(doc(kProgressFileName)));
  EXPECT_EQ(store.isGameCompleted("", "pipes"), std::nullopt);
  EXPECT_EQ(store.isGameCompleted("nuba", ""), std::nullopt);
  EXPECT_EQ(store.getGameLevel("", "x"), 0);

  // No book loaded and no book scene: the completion has nowhere to go.
  gBookManager.reset();
  store.gameCompleted(&game);
  EXPECT_EQ(store.pData, nlohmann::json::object());
  EXPECT_EQ(store.giveSticker(&game), std::nullopt);
}

TEST_F(ProgressTest, PlacingStickers) {
  EXPECT_EQ(store.getStickerStatus("kite"), "TOWIN");
  store.placeSticker("kite");
  EXPECT_EQ(store.getStickerStatus("kite"), "TOWIN");
  EXPECT_FALSE(std::filesystem::exists(doc(kProgressFileName)));
  inBook("nuba", "pipes");
  store.giveSticker(&game);
  store.placeSticker("pipes");
  EXPECT_EQ(file()["stickers"]["pipes"], "PLACED");
}

TEST_F(ProgressTest, LoadsLazilyAndRoundTrips) {
  inBook("lirra", "pixels");
  store.giveSticker(&game);
  store.completeGame("lirra", "pixels", 2);
  store.completeGame("nuba", "caf\xC3\xA9 \"quoted\"", 1);

  ProgressManager again;
  EXPECT_FALSE(again.isLoaded());
  EXPECT_EQ(again.isGameCompleted("lirra", "pixels"), true);  // loads first
  EXPECT_TRUE(again.isLoaded());
  EXPECT_EQ(again.pData, store.pData);
  EXPECT_EQ(again.getGameLevel("nuba", "caf\xC3\xA9 \"quoted\""), 1);
  EXPECT_EQ(documents(), std::vector<std::string>{kProgressFileName});  // no temporary file left
}

// Nested arrays, deeper than any progress file can be.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Not JSON, not a record, nested deeper than the format or holding a value
// of the wrong type: the file does not decode and is kept aside whole.
TEST_F(ProgressTest, AnUndecodableFileIsKeptAsBad) {
  const std::string bodies[] = {
      "{\"nuba\": {\"pipes\": ",
      "[1, 2, 3]",
      "\"text\"",
      "",
      "{\"nuba\": {\"pipes\": {\"completed\": true}}, \"x\": " + nested(100000) + "}",
      nested(100000),
      "{\"nuba\": {\"pipes\": {\"completed\": true, \"more\": [1]}}}",
      "{\"nuba\": 5}",
      "{\"nuba\": {\"pipes\": 1}}",
      "{\"nuba\": {\"pipes\": {\"completed\": \"yes\"}}}",
      "{\"nuba\": {\"pipes\": {\"level\": \"3\"}}}",
      "{\"stickers\": \"x\"}",
      "{\"stickers\": {\"pipes\": 1}}",
      "{\"givenStickers\": \"y\"}",
  };
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body.substr(0, 80));
    std::filesystem::remove(doc(std::string(kProgressFileName) + ".bad"));
    write(doc(kProgressFileName), body);
    lines.clear();
    ProgressManager p;
    p.load();
    EXPECT_EQ(p.pData, nlohmann::json::object());
    EXPECT_TRUE(logged("kept as"));
    EXPECT_EQ(read(doc(std::string(kProgressFileName) + ".bad")), body);
    EXPECT_FALSE(std::filesystem::exists(doc(kProgressFileName)));
    p.completeGame("nuba", "pipes");
    EXPECT_EQ(file(), (nlohmann::json{{"nuba", {{"pipes", {{"completed", true}}}}}}));
  }
}

TEST_F(ProgressTest, EveryShapeTheStoreWritesDecodes) {
  const char* body = R"({"nuba": {"pipes": {"completed": true, "level": 3}, "other": {}}, "fidrel": {},
                         "stickers": {"pipes": "TOPLACE", "free1": "PLACED"}, "givenStickers": 2})";
  write(doc(kProgressFileName), body);
  store.load();
  EXPECT_EQ(store.pData, nlohmann::json::parse(body));
  EXPECT_EQ(store.getGameLevel("nuba", "pipes"), 3);
  EXPECT_EQ(documents(), std::vector<std::string>{kProgressFileName});
}

// Each undecodable file is kept, a few at most; past them the file is left
// where it is and nothing is saved over it.
TEST_F(ProgressTest, EachUndecodableFileIsKeptInItsOwnPlace) {
  const std::string bad = std::string(kProgressFileName) + ".bad";
  std::vector<std::string> kept;
  for (int i = 0; i < kKeptBadFiles; ++i) {
    const std::string body = "broken " + std::to_string(i);
    write(doc(kProgressFileName), body);
    ProgressManager p;
    p.load();
    kept.push_back(i == 0 ? bad : bad + "." + std::to_string(i));
    EXPECT_EQ(read(doc(kept.back())), body) << kept.back();
    EXPECT_TRUE(logged("kept as " + doc(kept.back()).string() + ","));
    EXPECT_TRUE(p.save());
  }
  write(doc(kProgressFileName), "broken again");
  lines.clear();
  ProgressManager p;
  p.load();
  EXPECT_TRUE(logged("it cannot be kept aside, so it is left as it is and progress is not saved this run"));
  inBook("nuba", "pipes");
  p.completeGame("nuba", "pipes");
  EXPECT_FALSE(p.save());
  EXPECT_EQ(read(doc(kProgressFileName)), "broken again");
  for (int i = 0; i < kKeptBadFiles; ++i) EXPECT_EQ(read(doc(kept[i])), "broken " + std::to_string(i));
  EXPECT_EQ(documents().size(), static_cast<size_t>(kKeptBadFiles) + 1);
}

// A file that exists but cannot be read is not corrupt: logged, left where
// it is and not saved over. A folder in its place stands for it where
// permissions do not stop reads (as root); mode 000 is the same case.
TEST_F(ProgressTest, AFileThatCannotBeReadIsLeftAloneAndNotSavedOver) {
  const std::string body = R"({"nuba": {"pipes": {"completed": true}}})";
  for (Unreadable way : kUnreadableWays) {
    SCOPED_TRACE(way == Unreadable::Folder ? "a folder in its place" : "no read permission");
    if (!makeUnreadable(doc(kProgressFileName), body, way)) continue;
    lines.clear();
    ProgressManager p;
    p.load();
    EXPECT_TRUE(logged("usersdata.json exists but cannot be read; it is left as it is and progress is not saved"));
    inBook("nuba", "pipes");
    p.gameCompleted(&game);
    EXPECT_EQ(p.isGameCompleted("nuba", "pipes"), true) << "the run keeps its progress";
    EXPECT_FALSE(p.save());
    EXPECT_EQ(documents(), std::vector<std::string>{kProgressFileName}) << "nothing moved, nothing beside it";
    expectUnreadableKept(doc(kProgressFileName), body, way);
  }
}

TEST_F(ProgressTest, NoCatalogueMeansNoFreeSticker) {
  std::filesystem::remove(res(kStickerCatalogue));
  EXPECT_EQ(store.getNextFreeSticker(), std::nullopt);
  EXPECT_TRUE(logged("no sticker catalogue"));
  write(res(kStickerCatalogue), "<stickers><item id=\"a\">");  // malformed
  EXPECT_EQ(store.getNextFreeSticker(), std::nullopt);
}

TEST_F(ProgressTest, TheShippedCatalogueHoldsEveryGamesSticker) {
  makeRuntime({}, testing::kSourceContent);
  auto root = newParser().loadFile(kStickerCatalogue);
  ASSERT_TRUE(root);
  const XmlElement* stickers = root->child("stickers");
  ASSERT_TRUE(stickers);
  std::set<std::string> locked, free;
  for (const XmlElement* item : stickers->children("item"))
    (item->hasAttr("locked") ? locked : free).insert(item->attrOr("id", ""));
  for (const char* id : {"firefighter", "trafficlights", "pipes", "tapbodyparts", "pianola", "findit", "safari",
                         "arkanoid", "paintandcolor", "freepainting", "spacequest", "series", "recycling",
                         "tamagochi", "maze", "tracing", "pong", "fillthegaps", "pixels", "finddinosaurs"})
    EXPECT_TRUE(locked.count(id)) << id;
  EXPECT_GE(free.size(), 5u);
  EXPECT_FALSE(free.count(""));
  // A background for every page the stickers name.
  int pages = 0;
  for (const XmlElement* item : stickers->children("item")) pages = std::max(pages, int(item->numberOr("page", 0)));
  EXPECT_GE(pages, 1);
  EXPECT_GE(stickers->child("bases")->count("item"), pages);
}

// The overlay that gameCompleted opens, registered by name: notes what it
// is handed and whether the completion was recorded when it was built.
class OverlaySpy : public engine::Scene {
 public:
  explicit OverlaySpy(std::vector<std::string>& log) : log(log) {}
  void create(engine::SceneEvent& e) override {
    const CompletionData* data = e.params.find<CompletionData>("data");
    log.push_back(std::string("create ") + (data ? (data->defeat ? "defeat" : "data") : "win"));
    const std::string* sticker = e.params.find<std::string>("sticker");
    log.push_back("sticker " + (sticker ? *sticker : std::string("none")));
    const bool recorded = gProgressManager->isGameCompleted("nuba", "pipes").value_or(false);
    log.push_back(recorded ? "recorded" : "not recorded");
  }
  std::vector<std::string>& log;
};

// A screen that finishes the game inside its own create phase, where the
// overlay is only built once the phase returns.
class FinishingScene : public engine::Scene {
 public:
  explicit FinishingScene(PlayableGame& game) : game(game) {}
  void create(engine::SceneEvent&) override { gProgressManager->gameCompleted(&game); }
  PlayableGame& game;
};

TEST_F(ProgressTest, GameCompletedOpensTheOverlayByNameFirst) {
  std::vector<std::string> events;
  auto& scenes = runtime->scenes();
  scenes.registerScene(kGameCompletedScene, [&] { return std::make_unique<OverlaySpy>(events); });
  gProgressManager = std::make_unique<ProgressManager>();
  inBook("nuba", "pipes");
  gProgressManager->gameCompleted(&game);
  EXPECT_EQ(scenes.overlayName(), kGameCompletedScene);
  EXPECT_EQ(events, (std::vector<std::string>{"create win", "sticker pipes", "not recorded"}));
  EXPECT_EQ(gProgressManager->isGameCompleted("nuba", "pipes"), true);

  // A defeat opens it with its data; nothing is awarded.
  scenes.hideOverlay();
  runtime->advance(100);
  events.clear();
  gProgressManager->gameCompleted(&game, CompletionData{true, std::nullopt});
  EXPECT_EQ(events, (std::vector<std::string>{"create defeat", "sticker none", "recorded"}));
}

// Whenever the overlay is built, the first win after a defeat shows the
// game's own sticker: the award is decided before the completion is stored.
TEST_F(ProgressTest, TheAwardDoesNotDependOnWhenTheOverlayIsBuilt) {
  std::vector<std::string> events;
  auto& scenes = runtime->scenes();
  scenes.registerScene(kGameCompletedScene, [&] { return std::make_unique<OverlaySpy>(events); });
  scenes.registerScene("test.finishing", [&] { return std::make_unique<FinishingScene>(game); });
  gProgressManager = std::make_unique<ProgressManager>();
  inBook("nuba", "pipes");
  gProgressManager->completeGame("nuba", "pipes");  // a defeat before
  scenes.gotoScene("test.finishing");
  runtime->advance(100);
  EXPECT_EQ(scenes.overlayName(), kGameCompletedScene);
  EXPECT_EQ(events, (std::vector<std::string>{"create win", "sticker pipes", "recorded"}))
      << "built after the completion was stored";
  EXPECT_EQ(gProgressManager->getStickerStatus("pipes"), "TOPLACE");
  EXPECT_FALSE(gProgressManager->pData.contains("givenStickers")) << "no free sticker spent";
}

TEST_F(ProgressTest, WithoutTheOverlayTheCompletionIsStillRecorded) {
  // Until the screen exists the scene manager logs the name as unknown.
  inBook("nuba", "pipes");
  store.gameCompleted(&game, CompletionData{true, std::nullopt});
  EXPECT_TRUE(logged("scenes.gamecompleted"));
  EXPECT_EQ(store.isGameCompleted("nuba", "pipes"), true);
}

TEST(GameRef, EmptiesWhenTheGameGoes) {
  GameRef ref;
  EXPECT_FALSE(ref);
  {
    FakeGame g;
    ref = g.gameRef();
    EXPECT_EQ(ref.get(), &g);
  }
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.get(), nullptr);
}

}  // namespace
}  // namespace app
