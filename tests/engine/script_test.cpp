#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/script.h"

namespace {

using engine::Script;
using Kind = engine::ScriptCommand::Kind;

struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    engine::setLogSink([this](const std::string& l) { lines.push_back(l); });
  }
  ~LogCapture() { engine::setLogSink(engine::stderrLogSink()); }
};

struct ParseCase {
  const char* text;
  Kind kind;
  double at;
  const char* detail;  // phase, key, file or scene name
  float x, y;
};

TEST(ScriptParse, CommandsAndTimes) {
  const ParseCase cases[] = {
      {"touch 3 began 100 200", Kind::Touch, 0, "began", 100, 200},
      {"touch 1 cancelled -5.5 7", Kind::Touch, 0, "cancelled", -5.5f, 7},
      {"wait 250\ntouch 2 moved 1 2", Kind::Touch, 250, "moved", 1, 2},
      {"wait 100\nwait 50.5\ntap 10 20", Kind::Tap, 150.5, "", 10, 20},
      {"key back", Kind::Key, 0, "press", 0, 0},
      {"key space down", Kind::Key, 0, "down", 0, 0},
      {"tilt 0.5 -1 0", Kind::Tilt, 0, "", 0.5f, -1},
      {"  screenshot out dir/shot 1.png  # trailing", Kind::Screenshot, 0, "out dir/shot 1.png", 0, 0},
      {"scene engine.demo fade 300", Kind::Scene, 0, "engine.demo", 0, 0},
      {"# comment\n\n   \nquit", Kind::Quit, 0, "", 0, 0},
      {"wait 40\r\ntap 1 1 # windows line end", Kind::Tap, 40, "", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    LogCapture log;
    Script s = Script::parse(c.text);
    EXPECT_EQ(s.errors, 0);
    EXPECT_TRUE(log.lines.empty());
    ASSERT_EQ(s.commands.size(), 1u);
    const auto& cmd = s.commands[0];
    EXPECT_EQ(cmd.kind, c.kind);
    EXPECT_DOUBLE_EQ(cmd.at, c.at);
    const std::string detail = c.kind == Kind::Touch || c.kind == Kind::Key ? cmd.phase : cmd.text;
    if (c.kind == Kind::Touch || c.kind == Kind::Key || c.kind == Kind::Screenshot || c.kind == Kind::Scene) {
      EXPECT_EQ(detail, c.detail);
    }
    EXPECT_FLOAT_EQ(cmd.x, c.x);
    EXPECT_FLOAT_EQ(cmd.y, c.y);
  }
}

TEST(ScriptParse, FieldsOfEachKind) {
  Script s = Script::parse("touch 7 began 1 2\ntap 5 6 2\nkey a up\ntilt 1 2 3\nscene s crossFade 250");
  ASSERT_EQ(s.commands.size(), 5u);
  EXPECT_EQ(s.commands[0].id, 7);
  EXPECT_EQ(s.commands[1].count, 2);
  EXPECT_EQ(s.commands[2].text, "a");
  EXPECT_FLOAT_EQ(s.commands[3].z, 3);
  EXPECT_EQ(s.commands[4].effect, "crossFade");
  EXPECT_DOUBLE_EQ(s.commands[4].time, 250);
  EXPECT_EQ(s.commands[4].line, 5);
}

TEST(ScriptParse, DragExpandsIntoOneMovePerFrame) {
  Script s = Script::parse("wait 100\ndrag 4 0 0 100 50 100\ntap 1 1");
  // 100 ms is three frames: began, two moves, ended, then the tap after the drag.
  ASSERT_EQ(s.commands.size(), 5u);
  EXPECT_EQ(s.commands[0].phase, "began");
  EXPECT_EQ(s.commands[1].phase, "moved");
  EXPECT_EQ(s.commands[3].phase, "ended");
  EXPECT_DOUBLE_EQ(s.commands[0].at, 100);
  EXPECT_DOUBLE_EQ(s.commands[3].at, 200);
  EXPECT_FLOAT_EQ(s.commands[3].x, 100);
  EXPECT_FLOAT_EQ(s.commands[3].y, 50);
  EXPECT_EQ(s.commands[2].id, 4);
  EXPECT_DOUBLE_EQ(s.commands[4].at, 200);
  EXPECT_DOUBLE_EQ(s.length, 200);
}

TEST(ScriptParse, BadLinesAreLoggedWithTheirNumberAndSkipped) {
  const char* text =
      "touch 1 began 10 10\n"    // 1 ok
      "jump 3\n"                 // 2 unknown
      "touch 1 pressed 10 10\n"  // 3 bad phase
      "touch x began 1 1\n"      // 4 bad id
      "tap 1\n"                  // 5 too few
      "wait -5\n"                // 6 negative
      "wait 10ms\n"              // 7 not a number
      "key a sideways\n"         // 8 bad phase
      "tap 1 2 0\n"              // 9 bad count
      "screenshot\n"             // 10 no file
      "quit now\n"               // 11 extra word
      "wait 20\n"                // 12 ok
      "touch 1 ended 10 10\n";   // 13 ok
  LogCapture log;
  Script s = Script::parse(text, "t.txt");
  EXPECT_EQ(s.errors, 10);
  ASSERT_EQ(log.lines.size(), 10u);
  EXPECT_NE(log.lines[0].find("[Script] - Error: t.txt:2: unknown command \"jump\""), std::string::npos)
      << log.lines[0];
  EXPECT_NE(log.lines[9].find("t.txt:11:"), std::string::npos) << log.lines[9];
  ASSERT_EQ(s.commands.size(), 2u);
  EXPECT_DOUBLE_EQ(s.commands[1].at, 20);  // the bad wait added no time
  EXPECT_EQ(s.commands[1].line, 13);
}

TEST(ScriptParse, MissingFileAndFolderAreLogged) {
  const std::string folder = std::filesystem::temp_directory_path().string();
  for (const std::string& path : {std::string("/nonexistent/script.txt"), folder}) {
    SCOPED_TRACE(path);
    LogCapture log;
    EXPECT_FALSE(Script::load(path).has_value());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("cannot read " + path), std::string::npos) << log.lines[0];
  }
}

TEST(ScriptParse, HugeTimesAreClampedAndLogged) {
  LogCapture log;
  // 1e300 does not fit an int frame count; two of them would overflow to infinity.
  Script s = Script::parse("wait 1e300\nwait 1e300\ndrag 1 0 0 10 10 1e300\ntouch 1 began 0 0", "big.txt");
  EXPECT_EQ(s.errors, 0);
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_NE(log.lines[0].find("[Script] - Error: big.txt:1: time 1e+300 too large, clamped to 86400000"),
            std::string::npos)
      << log.lines[0];
  EXPECT_NE(log.lines[2].find("big.txt:3:"), std::string::npos) << log.lines[2];
  const double day = 24 * 3600 * 1000.0, tenMinutes = 600000;
  ASSERT_FALSE(s.commands.empty());
  EXPECT_DOUBLE_EQ(s.commands.front().at, 2 * day);  // the drag's began
  EXPECT_DOUBLE_EQ(s.commands.back().at, 2 * day + tenMinutes);
  EXPECT_EQ(s.commands.size(), 1 + static_cast<size_t>(std::ceil(tenMinutes / engine::kFrameMs)) + 1);
}

TEST(ScriptParse, FingerTapIsABeganAndAnEndedAFrameApart) {
  Script s = Script::parse("wait 100\nfingertap 10 20 2\nkey a\nfingertap 5 6");
  ASSERT_EQ(s.commands.size(), 7u);
  const char* phases[] = {"began", "ended", "began", "ended"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.commands[i].kind, Kind::Touch);
    EXPECT_EQ(s.commands[i].phase, phases[i]);
    EXPECT_DOUBLE_EQ(s.commands[i].at, 100 + i * engine::kFrameMs);
    EXPECT_FLOAT_EQ(s.commands[i].x, 10);
    EXPECT_FLOAT_EQ(s.commands[i].y, 20);
  }
  // Later commands come after the last "ended".
  EXPECT_DOUBLE_EQ(s.commands[4].at, 100 + 3 * engine::kFrameMs);
  EXPECT_DOUBLE_EQ(s.commands[6].at, 100 + 4 * engine::kFrameMs);
  EXPECT_DOUBLE_EQ(s.length, 100 + 4 * engine::kFrameMs);
  LogCapture log;
  EXPECT_EQ(Script::parse("fingertap 1\nfingertap 1 2 0\nfingertap 1 2 11\nfingertap a 2").errors, 4);
}

TEST(ScriptParse, DesignToContent) {
  // 1334 x 750: one unit narrower on each side, 105 units cut at the top.
  auto wide = engine::ContentArea::forWindow(1334, 750);
  EXPECT_FLOAT_EQ(engine::designToContentX(wide, 0), 1);
  EXPECT_FLOAT_EQ(engine::designToContentY(wide, 105), 0);
  // 4:3: 1280 x 960, 26 units cut on each side.
  auto tall = engine::ContentArea::forWindow(1024, 768);
  EXPECT_FLOAT_EQ(engine::designToContentX(tall, 26), 0);
  EXPECT_FLOAT_EQ(engine::designToContentY(tall, 480), 480);
}

// Plays scripts on a runtime and records what reaches the stage.
class ScriptPlay : public ::testing::Test {
 protected:
  struct Seen {
    std::string what;
    double at;
    float x, y;
  };

  void SetUp() override {
    engine::RuntimeOptions o;
    o.documentsDir = (std::filesystem::temp_directory_path() / "nf_script_test").string();
    rt = std::make_unique<engine::Runtime>(o);
    auto pad = engine::newRect(nullptr, 667, 375, 1334, 750);
    pad->addEventListener("touch", [this](engine::Event& e) {
      seen.push_back({"touch " + e.phase + " " + std::to_string(e.id), rt->now(), e.x, e.y});
      return true;
    });
    pad->addEventListener("tap", [this](engine::Event& e) {
      seen.push_back({"tap " + std::to_string(e.numTaps), rt->now(), e.x, e.y});
      return true;
    });
    rt->addEventListener("key", [this](engine::Event& e) {
      seen.push_back({"key " + e.keyName + " " + e.phase, rt->now(), 0, 0});
      return false;
    });
    rt->addEventListener("accelerometer", [this](engine::Event& e) {
      seen.push_back({"tilt", rt->now(), float(e.fields.num("xGravity")), float(e.fields.num("zGravity"))});
      return false;
    });
  }

  // Advances frame by frame as the headless loop does.
  void play(engine::ScriptPlayer& p, double ms) {
    p.update(*rt, rt->now());
    const double end = rt->now() + ms;
    while (rt->now() + 1e-6 < end) {
      rt->advance(engine::kFrameMs);
      p.update(*rt, rt->now());
    }
  }

  std::unique_ptr<engine::Runtime> rt;
  std::vector<Seen> seen;
};

TEST_F(ScriptPlay, EventsFireOnTheFirstFrameAtOrAfterTheirTime) {
  engine::ScriptPlayer p(Script::parse(
      "touch 1 began 101 205\n"
      "wait 50\n"
      "touch 1 moved 201 305\n"
      "wait 50\n"
      "touch 1 ended 201 305\n"
      "key back\n"
      "wait 1000\n"
      "tilt 0.25 0 -1\n"
      "tap 11 115 2\n"));
  play(p, 2000);
  ASSERT_EQ(seen.size(), 7u);
  // Design (101, 205) is content (102, 100) on a 1334 x 750 screen.
  EXPECT_EQ(seen[0].what, "touch began 1");
  EXPECT_DOUBLE_EQ(seen[0].at, 0);
  EXPECT_FLOAT_EQ(seen[0].x, 102);
  EXPECT_FLOAT_EQ(seen[0].y, 100);
  EXPECT_EQ(seen[1].what, "touch moved 1");
  EXPECT_NEAR(seen[1].at, 66.67, 0.01);  // 50 ms falls between frames 1 and 2
  EXPECT_EQ(seen[2].what, "touch ended 1");
  EXPECT_NEAR(seen[2].at, 100, 0.01);
  EXPECT_EQ(seen[3].what, "key back down");
  EXPECT_EQ(seen[4].what, "key back up");
  EXPECT_NEAR(seen[4].at, 100, 0.01);
  EXPECT_EQ(seen[5].what, "tilt");
  EXPECT_NEAR(seen[5].at, 1100, 0.01);
  EXPECT_FLOAT_EQ(seen[5].x, 0.25f);
  EXPECT_FLOAT_EQ(seen[5].y, -1);
  EXPECT_EQ(seen[6].what, "tap 2");
  EXPECT_FLOAT_EQ(seen[6].x, 12);
  EXPECT_FLOAT_EQ(seen[6].y, 10);
  EXPECT_TRUE(p.done(rt->now()));
}

TEST_F(ScriptPlay, FingerTapMakesTheTouchPhasesAndTheTapEvent) {
  engine::ScriptPlayer p(Script::parse("fingertap 11 115\nwait 1000\nfingertap 11 115 2"));
  play(p, 1200);
  std::vector<std::string> what;
  for (const auto& s : seen) what.push_back(s.what);
  const std::vector<std::string> want = {
      "touch began 1000000", "touch ended 1000000", "tap 1",                         // one tap
      "touch began 1000000", "touch ended 1000000", "tap 1",                         // then a double tap
      "touch began 1000000", "touch ended 1000000", "tap 2"};
  EXPECT_EQ(what, want);
  ASSERT_EQ(seen.size(), want.size());
  EXPECT_NEAR(seen[1].at, engine::kFrameMs, 0.01);
  EXPECT_FLOAT_EQ(seen[2].x, 12);
  EXPECT_FLOAT_EQ(seen[2].y, 10);
}

TEST_F(ScriptPlay, TimesCountFromTheStartOfTheScript) {
  rt->advance(1000);
  engine::ScriptPlayer p(Script::parse("wait 100\ntap 500 500"));
  p.start(rt->now());
  EXPECT_FALSE(p.done(rt->now()));
  EXPECT_NEAR(p.nextTime(), 1100, 1e-6);
  play(p, 200);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NEAR(seen[0].at, 1100, 0.01);
}

TEST_F(ScriptPlay, TrailingWaitKeepsTheScriptRunning) {
  engine::ScriptPlayer p(Script::parse("tap 500 500\nwait 300"));
  play(p, 100);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_FALSE(p.done(rt->now()));
  play(p, 200);
  EXPECT_TRUE(p.done(rt->now()));
}

TEST_F(ScriptPlay, ScreenshotAndQuit) {
  engine::ScriptPlayer p(Script::parse("wait 100\nscreenshot a.png\nquit\ntap 500 500"));
  std::vector<std::pair<std::string, double>> shots;
  p.onScreenshot = [&](const std::string& f) { shots.emplace_back(f, rt->now()); };
  play(p, 300);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].first, "a.png");
  EXPECT_NEAR(shots[0].second, 100, 0.01);
  EXPECT_TRUE(rt->quitRequested());
  EXPECT_TRUE(seen.empty());  // nothing runs after quit
}

TEST_F(ScriptPlay, ScreenshotWithoutRendererIsLogged) {
  LogCapture log;
  engine::ScriptPlayer p(Script::parse("screenshot x.png"));
  play(p, 0);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("x.png"), std::string::npos);
}

}  // namespace
