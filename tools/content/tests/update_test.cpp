// The whole update on a small content tree: what is made, what is kept,
// what is removed, and how a failure shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <SDL_image.h>
#include <unistd.h>

#include "content_update.h"

namespace fs = std::filesystem;

namespace contentgen {

namespace {

class ContentUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("contentgen-update-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "content/description");
    fs::create_directories(root / "content/books/nuba");
    write("content/books/nuba/book.xml", "<book/>");
    cfg.description = (root / "content/description").string();
    cfg.source = (root / "content").string();
    cfg.out = (root / "build/content").string();
    cfg.stamps = (root / "build/stamps.json").string();
    cfg.work = (root / "build/work").string();
    cfg.font = NF_LABEL_FONT;
    cfg.tools = Tools{NF_PROGRAM_ESPEAK, NF_PROGRAM_SOX, NF_PROGRAM_LAME};
    cfg.jobs = 3;
    cfg.log = [this](const std::string& line) { logged += line + "\n"; };
  }
  void TearDown() override { fs::remove_all(root); }

  void write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
  void describe(const std::string& file) { write("content/description/main.json", file); }
  void describe(const std::string& picture, const std::string& sound) {
    describe(R"({"images": [)" + picture + R"(], "sounds": [)" + sound + R"(],
      "files": [{"out": "resource/data/levels.json", "json": {"levels": 3}}],
      "speech": [{"out": "resource/speech/{lang}/hi.mp3", "languages": ["en", "la"], "texts": {"en": "Hi", "la": "Hola"}}]})");
  }
  UpdateSummary update() {
    logged.clear();
    return updateContent(cfg);
  }
  fs::path out(const std::string& rel) const { return root / "build/content" / rel; }

  const std::string picture = R"({"out": "resource/demo/demo.png", "size": [40, 30], "shape": "circle"})";
  const std::string tone = R"({"out": "resource/common/sound/tap.mp3", "recipe": "tone", "duration": 0.05})";
  fs::path root;
  UpdateConfig cfg;
  std::string logged;
};

}  // namespace

TEST_F(ContentUpdate, MakesOnlyWhatChanged) {
  describe(picture, tone);
  UpdateSummary first = update();
  ASSERT_TRUE(first.ok) << logged;
  EXPECT_EQ(first.made, 5);
  for (const char* f : {"resource/demo/demo.png", "resource/common/sound/tap.mp3", "resource/data/levels.json",
                        "resource/speech/en/hi.mp3", "resource/speech/la/hi.mp3"})
    EXPECT_TRUE(fs::is_regular_file(out(f))) << f;
  // The hand-written files are in the same tree.
  EXPECT_TRUE(fs::is_symlink(out("books/nuba/book.xml")));
  EXPECT_FALSE(fs::exists(out("description")));
  EXPECT_FALSE(fs::exists(cfg.work));

  UpdateSummary second = update();
  EXPECT_TRUE(second.ok);
  EXPECT_EQ(second.made, 0);
  EXPECT_EQ(second.upToDate, 5);

  // One entry changed, one output deleted by hand: just those two.
  auto pngTime = fs::last_write_time(out("resource/demo/demo.png"));
  describe(picture, R"({"out": "resource/common/sound/tap.mp3", "recipe": "tone", "duration": 0.06})");
  fs::remove(out("resource/speech/la/hi.mp3"));
  UpdateSummary third = update();
  EXPECT_TRUE(third.ok) << logged;
  EXPECT_EQ(third.made, 2);
  EXPECT_NE(logged.find("made resource/common/sound/tap.mp3"), std::string::npos) << logged;
  EXPECT_NE(logged.find("made resource/speech/la/hi.mp3"), std::string::npos) << logged;
  EXPECT_EQ(fs::last_write_time(out("resource/demo/demo.png")), pngTime);

  cfg.force = true;
  EXPECT_EQ(update().made, 5);
}

TEST_F(ContentUpdate, RemovesWhatIsNoLongerDescribed) {
  describe(picture, tone);
  ASSERT_TRUE(update().ok) << logged;
  write("content/description/main.json", R"({"images": [)" + picture + "]}");
  fs::remove(root / "content/books/nuba/book.xml");
  UpdateSummary s = update();
  EXPECT_TRUE(s.ok) << logged;
  EXPECT_EQ(s.removed, 4);
  EXPECT_FALSE(fs::exists(out("resource/common/sound/tap.mp3")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(out("books/nuba/book.xml"))));
  EXPECT_TRUE(fs::exists(out("resource/demo/demo.png")));
}

TEST_F(ContentUpdate, ABrokenDescriptionRemovesNothing) {
  describe(picture, tone);
  ASSERT_TRUE(update().ok) << logged;
  write("content/description/main.json", R"({"images": [{"out": "resource/demo/demo.png", "size": [40, 30], "shpe": 1}]})");
  UpdateSummary s = update();
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.removed, 0);
  EXPECT_TRUE(fs::exists(out("resource/common/sound/tap.mp3")));
  EXPECT_NE(logged.find("[contentgen] - Error: main.json: images[0] (resource/demo/demo.png): unknown key \"shpe\""),
            std::string::npos)
      << logged;
}

TEST_F(ContentUpdate, AFailedEntryIsNamedAndRetriedNextTime) {
  describe(picture, tone);
  cfg.tools.sox = "/no/such/sox";
  UpdateSummary s = update();
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.failed, 1);
  EXPECT_EQ(s.made, 4);  // the others are still made
  EXPECT_NE(logged.find("[contentgen] - Error: main.json: sounds[0] (resource/common/sound/tap.mp3): cannot run /no/such/sox"),
            std::string::npos)
      << logged;
  EXPECT_FALSE(fs::exists(out("resource/common/sound/tap.mp3")));

  cfg.tools.sox = NF_PROGRAM_SOX;
  UpdateSummary again = update();
  EXPECT_TRUE(again.ok) << logged;
  EXPECT_EQ(again.made, 1);
}

TEST_F(ContentUpdate, AnOutputMayNotHideAHandWrittenFile) {
  write("content/books/nuba/cover.png", "hand-made");
  describe(R"({"images": [{"out": "books/nuba/cover.png", "size": [4, 4]}]})");
  UpdateSummary s = update();
  EXPECT_FALSE(s.ok);
  EXPECT_NE(logged.find("is also a hand-written file"), std::string::npos) << logged;
  std::ifstream in(out("books/nuba/cover.png"));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "hand-made");
}

}  // namespace contentgen

namespace contentgen {

TEST_F(ContentUpdate, WallsFromAFileOfTheTreeAreDrawnAndRestamped) {
  fs::create_directories(root / "content/walls");
  write("content/walls/level.json", R"([{"x": -20, "y": 0, "width": 40, "height": 6, "rotation": 0}])");
  const std::string walled = R"({"out": "resource/demo/maze.png", "size": [60, 40], "background": "#ffffff",
    "label": "", "walls": "walls/level.json", "wallColor": "#000000",
    "marks": [{"x": 0, "y": -15, "size": 6, "color": "#ff0000"}]})";
  describe(walled, tone);
  ASSERT_TRUE(update().ok) << logged;
  auto pixel = [&](int x, int y) {
    SDL_Surface* s = IMG_Load(out("resource/demo/maze.png").c_str());
    EXPECT_NE(s, nullptr);
    if (!s) return Uint32(0);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    Uint32 v = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch)[x];
    SDL_FreeSurface(rgba);
    return v;
  };
  auto red = [&](int x, int y) { return pixel(x, y) & 0xff; };
  auto green = [&](int x, int y) { return (pixel(x, y) >> 8) & 0xff; };
  EXPECT_LT(red(30, 20), 40) << "the wall across the middle";
  EXPECT_GT(red(30, 5), 200) << "the mark";
  EXPECT_LT(green(30, 5), 40);
  EXPECT_GT(red(30, 32), 200) << "open floor";

  // A changed wall file redraws the picture; a missing one fails it.
  write("content/walls/level.json", R"([{"x": 0, "y": -20, "width": 40, "height": 6, "rotation": 90}])");
  UpdateSummary again = update();
  ASSERT_TRUE(again.ok) << logged;
  EXPECT_GT(red(10, 20), 200);
  EXPECT_LT(red(30, 32), 40);
  fs::remove(root / "content/walls/level.json");
  EXPECT_FALSE(update().ok);
  EXPECT_NE(logged.find("walls/level.json"), std::string::npos) << logged;
}

}  // namespace contentgen

namespace contentgen {

TEST_F(ContentUpdate, DrawingOutlinesLieWhereTheAppCentresTheDrawing) {
  fs::create_directories(root / "content/pages");
  // A square from 100 to 140 across and 50 to 70 down: centred, it spans
  // -20..20 by -10..10 about the picture's centre (30, 20).
  write("content/pages/page.json", R"([[{"line": [100, 50, 140, 50]}, {"line": [140, 50, 140, 70]},
      {"line": [140, 70, 100, 70]}, {"line": [100, 70, 100, 50]}, {"fill": [255, 0, 0]}],
      [{"line": [100, 60]}]])");
  describe(R"({"out": "resource/demo/page.png", "size": [60, 40], "background": "#ffffff", "label": "",
    "drawing": "pages/page.json", "drawingColor": "#000000", "drawingWidth": 2})", tone);
  ASSERT_TRUE(update().ok) << logged;
  SDL_Surface* s = IMG_Load(out("resource/demo/page.png").c_str());
  ASSERT_NE(s, nullptr);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  auto red = [&](int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch)[x] & 0xff;
  };
  EXPECT_LT(red(30, 10), 60) << "the top side";
  EXPECT_LT(red(10, 20), 60) << "the left side";
  EXPECT_LT(red(50, 30), 60) << "the bottom corner";
  EXPECT_GT(red(30, 20), 200) << "inside";
  EXPECT_GT(red(5, 5), 200) << "outside";
  SDL_FreeSurface(rgba);
  fs::remove(root / "content/pages/page.json");
  EXPECT_FALSE(update().ok);
  EXPECT_NE(logged.find("pages/page.json"), std::string::npos) << logged;
}

}  // namespace contentgen
