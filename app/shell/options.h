#pragma once
// The command line of nubaandfidrel.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app::shell {

struct Options {
  bool headless = false;
  int windowWidth = 1334, windowHeight = 750;  // pixels
  std::string resources;   // empty: the build's content tree
  std::string documents;   // empty: the user's data directory
  std::string lang;        // empty: from the environment
  std::string platform;    // empty: the system default ("Android")
  std::string deviceId;    // empty: made from the machine id
  std::string scene;       // empty: the splash screen start-up chooses
  // Development: open this scene of this character's book at start
  // (both or neither; not with --scene).
  std::string book;        // character id
  std::string bookScene;   // scene id in its "scenes.xml"
  std::string script;
  // Development: a JSON file of build settings to override (the app's
  // platform, the ads and cross-promotion switches, the remote host).
  std::string settings;
  std::string screenshot;
  double quitAfterMs = -1;  // < 0: none
  // Development: seed the random generator with this instead of the clock,
  // so that a scripted run plays the same game every time.
  std::optional<std::uint32_t> seed;
  bool debug = false;
  bool help = false;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the arguments are good
  bool ok() const { return error.empty(); }
};

// Arguments without the program name. Values follow their option as the
// next argument or after '=' ("--window=800x600").
ParseResult parseOptions(const std::vector<std::string>& args);
std::string usage();

}  // namespace app::shell
