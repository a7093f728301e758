// Runs the built app as a user would and looks at what it wrote.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_run_fixture.h"
#include "engine/demo_scene.h"
#include "engine/geometry.h"
#include "engine/resources.h"

namespace {

namespace fs = std::filesystem;

using ShellRun = app::testing::AppRunTest;

// A decoded picture, four bytes a pixel, row after row. In a frame 1334 wide, pixel (401, 545)
// starts at byte (545 * 1334 + 401) * 4 = 2909724. The coordinates must lie inside the picture.
struct Png {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  engine::Color at(int x, int y) const {
    const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
  }
};

// Allows 0.05 a channel, about 13 steps of 255, and leaves alpha out of the comparison.
void expectColor(const engine::Color& got, const engine::Color& want, const char* what) {
  EXPECT_NEAR(got.r, want.r, 0.05) << what;
  EXPECT_NEAR(got.g, want.g, 0.05) << what;
  EXPECT_NEAR(got.b, want.b, 0.05) << what;
}

TEST_F(ShellRun, HeadlessScriptDragsAndTapsTheDemoBallAndWritesTheFrame) {
  // The ball starts at design (900, 600); drag it to (400, 650), then tap it.
  const std::string script = write("touch.txt",
                                   "# drag the demo ball once the scene has faded in\n"
                                   "wait 400\n"
                                   "touch 1 began 900 600\n"
                                   "wait 50\n"
                                   "touch 1 moved 700 620\n"
                                   "bogus line\n"
                                   "wait 50\n"
                                   "touch 1 moved 400 650\n"
                                   "wait 50\n"
                                   "touch 1 ended 400 650\n"
                                   "wait 500\n"
                                   "touch 2 began 400 650\n"
                                   "wait 50\n"
                                   "touch 2 ended 400 650\n");
  const std::string png = (dir / "out.png").string();
  // The script's waits add up to 1100 ms, so the 3000 ms leave the ball time to settle before the
  // final picture is taken.
  ASSERT_EQ(run("--headless --scene engine.demo --script '" + script + "' --screenshot '" + png + "' --quit-after 3000"),
            0)
      << log;
  // The bogus line is the sixth, counting the script's own comment line. The exit code is still 0
  // and the later touches still act, so a bad line is reported and passed over.
  EXPECT_NE(log.find("[Script] - Error: " + script + ":6:"), std::string::npos) << log;

  Png img;
  ASSERT_TRUE(fs::exists(png));
  ASSERT_TRUE(engine::loadImageFile(png, img.w, img.h, img.rgba));
  ASSERT_EQ(img.w, 1334);
  ASSERT_EQ(img.h, 750);

  // Not blank: many colours in the frame.
  std::set<std::uint32_t> colours;
  // Looks at every 97th pixel and stops at 64 colours. 1334 is no multiple of 97, so the sampled
  // columns shift from row to row instead of forming stripes. The i + 3 bound keeps the three
  // reads inside the buffer.
  for (size_t i = 0; i + 3 < img.rgba.size() && colours.size() < 64; i += 4 * 97)
    colours.insert(img.rgba[i] << 16 | img.rgba[i + 1] << 8 | img.rgba[i + 2]);
  EXPECT_GE(colours.size(), 8u);

  // On 1334 x 750 a design point (x, y) is pixel (x + 1, y - 105).
  expectColor(img.at(401, 545), engine::demoBallColor(1), "the ball, moved and tapped once");
  // Pixel (901, 535) is design point (900, 640), 40 units below the centre the ball started from.
  expectColor(img.at(901, 535), engine::demoBackgroundColor(), "where the ball was");
}

TEST_F(ShellRun, StartsUpOnTheMakersSplashBetweenBlackSideBars) {
  // 2340 x 1080: content 1625 x 750, side bars 146.5 units wide, 1.44 pixels a unit.
  const std::string png = (dir / "wide.png").string();
  ASSERT_EQ(run("--headless --debug --window 2340x1080 --screenshot '" + png + "' --quit-after 500"), 0) << log;
  // No --scene is given, so this also checks that the scene the app picks by itself is registered.
  EXPECT_EQ(log.find("Unknown scene"), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(dir / "docs" / "options.cfg"));

  Png img;
  ASSERT_TRUE(engine::loadImageFile(png, img.w, img.h, img.rgba));
  ASSERT_EQ(img.w, 2340);
  const engine::Color black{0, 0, 0, 1};
  // A bar is 146.5 * 1.44 = about 211 pixels wide, so x = 100 lies well inside the left one and x
  // = 2240, 100 from the other edge, inside the right one.
  expectColor(img.at(100, 540), black, "left bar");
  expectColor(img.at(2240, 540), black, "right bar");
  const engine::Color middle = img.at(1170, 540);
  EXPECT_GT(middle.r + middle.g + middle.b, 0.3f) << "the splash screen is drawn";
}

TEST_F(ShellRun, WithoutDebugTheLogGoesQuietDuringStartUp) {
  ASSERT_EQ(run("--headless --quit-after 500"), 0) << log;
  EXPECT_NE(log.find("[ADS CONFIG]"), std::string::npos) << log;
  EXPECT_EQ(log.find("Unknown scene"), std::string::npos) << log;
}

// Exit code 2 stands for a command line that cannot be understood. A run that starts from valid
// options and then fails ends with 1, as the script and screenshot tests check.
TEST_F(ShellRun, CommandLineErrorsExitWithTwo) {
  EXPECT_EQ(run("--headless --no-such-option"), 2);
  EXPECT_NE(log.find("unknown option \"--no-such-option\""), std::string::npos) << log;
  EXPECT_NE(log.find("--quit-after"), std::string::npos) << "usage follows the message";
  // A window size needs both numbers, as in 2340x1080.
  EXPECT_EQ(run("--window 12"), 2);
  EXPECT_EQ(run("--help"), 0);
}

TEST_F(ShellRun, MissingOrFolderScriptFails) {
  // The second path exists but is a folder, so a check for existence alone would let it through.
  for (const fs::path& script : {dir / "none.txt", dir}) {
    SCOPED_TRACE(script);
    EXPECT_EQ(run("--headless --quit-after 100 --script '" + script.string() + "'"), 1);
    EXPECT_NE(log.find("[Script] - Error: cannot read"), std::string::npos) << log;
  }
}

TEST_F(ShellRun, SameSeedSameFrames) {
  // The splash screens draw nothing random; the demo's star burst does.
  const std::string script = write("burst.txt", "wait 400\nfingertap 330 680\nwait 150\n");
  // Runs the demo with one seed and returns the pixels of its last frame. No --quit-after is
  // passed, so the run has to end by itself after the script.
  auto shot = [&](const std::string& name, const std::string& seed) {
    const std::string png = (dir / name).string();
    EXPECT_EQ(run("--headless --scene engine.demo --seed " + seed + " --script '" + script + "' --screenshot '" +
                  png + "'"),
              0)
        << log;
    Png img;
    // EXPECT and not ASSERT, since a fatal assertion can only be used in a function returning void
    // and this lambda returns the pixels.
    EXPECT_TRUE(engine::loadImageFile(png, img.w, img.h, img.rgba));
    return img.rgba;
  };
  const auto a = shot("a.png", "7"), b = shot("b.png", "7"), c = shot("c.png", "8");
  // Two pictures that failed to load would both be empty and compare equal, so this has to come
  // before the comparison.
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << "the same seed draws the same frame";
  EXPECT_FALSE(a == c) << "another seed draws another burst";
}

// Every write to /dev/full fails: the frame is not saved, and the run says
// so and fails, for the final screenshot and for a script's.
TEST_F(ShellRun, AFailedScreenshotIsLoggedAndFailsTheRun) {
  // The device belongs to Linux; elsewhere there may be nothing to write to that is sure to fail.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string script = write("shot.txt", "wait 100\nscreenshot /dev/full\n");
  const std::string good = (dir / "good.png").string();
  struct Case {
    std::string args, line;
  };
  // An empty line means that only the shell's own message is looked for. The first case runs
  // without --debug, where the detailed message is not asked for. In the third the script's
  // picture fails but the final one succeeds, so the exit code of 1 shows that an earlier failure
  // is remembered to the end.
  const Case cases[] = {
      {"--screenshot /dev/full", ""},
      {"--debug --screenshot /dev/full", "[Resources] - Error: cannot save image: /dev/full"},
      {"--debug --script '" + script + "' --screenshot '" + good + "'", "[Resources] - Error: cannot save image: /dev/full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(run("--headless --scene engine.demo --quit-after 300 " + c.args), 1) << log;
    EXPECT_NE(log.find("[Shell] - Error: a screenshot could not be written"), std::string::npos) << log;
    if (!c.line.empty()) {
      EXPECT_NE(log.find(c.line), std::string::npos) << log;
    }
  }
  // Only the third case writes this file, after its script's screenshot has failed.
  EXPECT_TRUE(fs::exists(good)) << "the other screenshot is still written";
}

}  // namespace

namespace {

// A relative --resources folder: sounds and pictures are found under it once,
// not under the folder joined twice.
TEST_F(ShellRun, ARelativeResourcesFolderIsResolvedOnce) {
  // The content folder is found from the executable's place: two levels up, then down into
  // content.
  const fs::path content = fs::path(NF_APP_EXECUTABLE).parent_path().parent_path() / "content";
  ASSERT_TRUE(fs::is_directory(content)) << content;
  // The link gives the real content a short relative name inside the folder passed to run() below,
  // so a doubled join would show up in the log as tree/tree.
  fs::create_directory_symlink(content, dir / "tree");
  ASSERT_EQ(run("--headless --debug --resources tree --book nuba --book-scene pipes --quit-after 1500", dir), 0)
      << log;
  EXPECT_EQ(log.find("tree/tree"), std::string::npos) << log;
  EXPECT_EQ(log.find("sound file not found"), std::string::npos) << log;
  // Deliberately broad: it catches a message about a file that cannot be read as well as one that
  // cannot be saved.
  EXPECT_EQ(log.find("cannot"), std::string::npos) << log;
}

// Documents left by crashes and hostile files, through the binary: a
// progress file nested 100,000 deep is kept aside, temporary files of
// interrupted saves go, and files that cannot be read (folders in their
// place) are left alone without a crash.
TEST_F(ShellRun, HostileDocumentsAreKeptAsideRemovedOrLeftAlone) {
  const fs::path docs = dir / "docs";
  fs::create_directories(docs);
  // The brackets balance, so the text is well-formed JSON and only its depth is out of the
  // ordinary. A parser that recursed once per level could run out of stack here.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  std::ofstream(docs / "usersdata.json") << deep;
  // These names are a document's own name, then .tmp- and six characters. The notes file below has
  // the same ending but belongs to no document of the app, so it must survive the clean-up.
  for (const char* name : {"options.cfg.tmp-Ab12Cd", "usersdata.json.tmp-xY34zW", "usersdata.json.tmp-Qq0000"})
    std::ofstream(docs / name) << "half";
  std::ofstream(docs / "notes.tmp-Ab12Cd") << "not ours";
  ASSERT_EQ(run("--headless --debug --quit-after 300"), 0) << log;
  EXPECT_NE(log.find("usersdata.json does not decode; kept as"), std::string::npos) << log;
  std::ifstream kept(docs / "usersdata.json.bad");
  std::stringstream keptText;
  keptText << kept.rdbuf();
  EXPECT_EQ(keptText.str(), deep);
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(docs)) names.insert(e.path().filename().string());
  // The whole folder is compared: usersdata.json has moved to its .bad name, the three temporary
  // files are gone, and options.cfg has been written by the run.
  EXPECT_EQ(names, (std::set<std::string>{"options.cfg", "usersdata.json.bad", "notes.tmp-Ab12Cd"}));

  fs::remove_all(docs);
  // A folder under a document's name exists but cannot be read as a file, which must not be taken
  // for a document that is simply absent.
  fs::create_directories(docs / "usersdata.json");
  fs::create_directories(docs / "options.cfg");
  ASSERT_EQ(run("--headless --debug --lang de --quit-after 300"), 0) << log;
  EXPECT_NE(log.find("[Config] - Error: the options file options.cfg exists but cannot be read"), std::string::npos)
      << log;
  EXPECT_NE(log.find("usersdata.json exists but cannot be read"), std::string::npos) << log;
  EXPECT_TRUE(fs::is_directory(docs / "usersdata.json"));
  EXPECT_TRUE(fs::is_directory(docs / "options.cfg"));
  // Just the two folders: no .bad copy was made and no temporary file stayed behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(docs), fs::directory_iterator()), 2);
}

}  // namespace
