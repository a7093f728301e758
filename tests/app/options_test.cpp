/*
 * Runs the command-line parser on a table of argument lists and checks the options or the error
 * message that comes back, then checks that the usage text names the options. Each row stands
 * alone: its arguments are parsed afresh, and its error field decides whether the parse must
 * succeed or fail. The expectations are non-fatal, so one bad row does not keep the later ones
 * from running.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/options.h"

namespace {

using app::shell::Options;
using app::shell::parseOptions;

// Rows are filled in by position, so the order of these fields matters to the whole table.
struct Case {
  std::vector<std::string> args;
  // Must be set when `error` is null, since calling an empty std::function throws; rows that
  // expect an error leave it null because it is not called for them.
  std::function<bool(const Options&)> check;  // for good arguments
  // Null marks a row that must parse. Otherwise a fragment is enough: "bad seed" serves for
  // 4294967296, -1 and 7x alike.
  const char* error;                          // part of the message for bad ones
};

TEST(ShellOptions, Table) {
  // Limits are tested from both sides: seed 4294967295, the largest 32-bit unsigned value, is
  // accepted and 4294967296 is refused. The default quit time is negative, which keeps it distinct
  // from an explicit `--quit-after 0`.
  const Case cases[] = {
      {{}, [](const Options& o) { return !o.headless && o.windowWidth == 1334 && o.windowHeight == 750 &&
                                         o.quitAfterMs < 0 && o.scene.empty() && !o.debug; }, nullptr},
      {{"--headless", "--debug"}, [](const Options& o) { return o.headless && o.debug; }, nullptr},
      {{"--window", "1024x768"}, [](const Options& o) { return o.windowWidth == 1024 && o.windowHeight == 768; }, nullptr},
      {{"--window=2436X1125"}, [](const Options& o) { return o.windowWidth == 2436 && o.windowHeight == 1125; }, nullptr},
      {{"--resources", "/r", "--documents", "/d", "--lang", "de", "--platform", "iPhone OS", "--device-id", "ab12"},
       [](const Options& o) { return o.resources == "/r" && o.documents == "/d" && o.lang == "de" &&
                                     o.platform == "iPhone OS" && o.deviceId == "ab12"; }, nullptr},
      {{"--scene", "scenes.mainmenu", "--script", "s.txt", "--screenshot", "o.png"},
       [](const Options& o) { return o.scene == "scenes.mainmenu" && o.script == "s.txt" && o.screenshot == "o.png"; },
       nullptr},
      {{"--settings", "dev.json"}, [](const Options& o) { return o.settings == "dev.json"; }, nullptr},
      {{"--quit-after", "0"}, [](const Options& o) { return o.quitAfterMs == 0; }, nullptr},
      {{"--quit-after=2500.5"}, [](const Options& o) { return o.quitAfterMs == 2500.5; }, nullptr},
      {{"--help"}, [](const Options& o) { return o.help; }, nullptr},
      {{"-h"}, [](const Options& o) { return o.help; }, nullptr},
      // A later value wins.
      {{"--lang", "en", "--lang", "fr"}, [](const Options& o) { return o.lang == "fr"; }, nullptr},

      {{}, [](const Options& o) { return !o.seed; }, nullptr},
      {{"--seed", "7"}, [](const Options& o) { return o.seed == 7u; }, nullptr},
      {{"--seed=4294967295"}, [](const Options& o) { return o.seed == 4294967295u; }, nullptr},
      {{"--seed", "4294967296"}, nullptr, "bad seed"},
      {{"--seed", "-1"}, nullptr, "bad seed"},
      {{"--seed", "7x"}, nullptr, "bad seed"},
      {{"--seed"}, nullptr, "--seed needs a value"},

      {{"--fullscreen"}, nullptr, "unknown option \"--fullscreen\""},
      {{"stray"}, nullptr, "unknown option \"stray\""},
      {{"--headless", "-x"}, nullptr, "unknown option \"-x\""},
      {{"--window"}, nullptr, "--window needs a value"},
      {{"--window", "800"}, nullptr, "bad window size"},
      {{"--window", "0x600"}, nullptr, "bad window size"},
      {{"--window", "800x600x2"}, nullptr, "bad window size"},
      {{"--window", "x600"}, nullptr, "bad window size"},
      {{"--quit-after", "-1"}, nullptr, "bad time"},
      {{"--quit-after", "3s"}, nullptr, "bad time"},
      {{"--scene"}, nullptr, "--scene needs a value"},
      {{"--scene="}, nullptr, "--scene needs a value"},
      {{"--headless=yes"}, nullptr, "takes no value"},
      {{"--book", "nuba", "--book-scene=pong"},
       [](const Options& o) { return o.book == "nuba" && o.bookScene == "pong" && o.scene.empty(); }, nullptr},
      {{"--book", "nuba"}, nullptr, "--book and --book-scene go together"},
      {{"--book-scene", "pong"}, nullptr, "--book and --book-scene go together"},
      {{"--book", "nuba", "--book-scene", "pong", "--scene", "engine.demo"}, nullptr, "cannot be used with --book"},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    // Failures in the rest of this pass are reported with the row's arguments; the trace is empty
    // for rows without any.
    SCOPED_TRACE(joined);
    auto r = parseOptions(c.args);
    if (c.error) {
      EXPECT_FALSE(r.ok());
      // Prints the whole message on a mismatch, as the table holds only part of it.
      EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    } else {
      EXPECT_TRUE(r.ok()) << r.error;
      EXPECT_TRUE(c.check(r.options));
    }
  }
}

TEST(ShellOptions, UsageListsEveryOption) {
  const std::string u = app::shell::usage();
  // This list is kept by hand, so a new option has to be added here as well as to the table above.
  for (const char* opt : {"--headless", "--window", "--resources", "--documents", "--lang", "--platform",
                          "--device-id", "--scene", "--book", "--book-scene", "--script", "--screenshot", "--quit-after", "--seed", "--settings", "--debug", "--help"})
    EXPECT_NE(u.find(opt), std::string::npos) << opt;
}

}  // namespace
