/*
 * Turns the argument list into Options in one pass from left to right. Each option either sets a
 * flag or takes a value, which the small parsers convert and check. The first error ends the loop,
 * since r.ok() is part of its condition, and rules between options are checked only after a pass
 * without errors. Nothing is printed here: errors and the help request go back to the caller in
 * ParseResult.
 */
#include "shell/options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace app::shell {
namespace {

// For "800x600" the separator is at index 3 and the first number must end exactly there, giving
// 800 and 600. "x600", "800x" and "800x600px" are refused. w and h are written only on success, so
// the defaults survive a bad value.
bool parseSize(const std::string& s, int& w, int& h) {
  const auto x = s.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return false;
  char* end = nullptr;
  const long a = std::strtol(s.c_str(), &end, 10);
  if (end != s.c_str() + x) return false;
  const long b = std::strtol(s.c_str() + x + 1, &end, 10);
  if (*end != '\0') return false;
  // This also catches overflow, as strtol clamps a number too large for long to its limit.
  if (a < 1 || b < 1 || a > 16384 || b > 16384) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

// Accepts what strtod reads, so "1.5e3" gives 1500. "inf", "nan" and "1e999" convert too, and
// isfinite refuses them. out may be changed even when the result is false.
bool parseMs(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return *end == '\0' && std::isfinite(out) && out >= 0;
}

bool parseSeed(const std::string& s, std::uint32_t& out) {
  // strtoull would accept "-1" and wrap it to a huge number, so the first character has to be a
  // digit.
  if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  char* end = nullptr;
  // Cleared first, because strtoull sets errno on overflow but does not reset it on success.
  // 4294967295 passes and 4294967296 is refused.
  errno = 0;
  const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE || v > 0xFFFFFFFFull) return false;
  out = static_cast<std::uint32_t>(v);
  return true;
}

}  // namespace

ParseResult parseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  for (size_t i = 0; i < args.size() && r.ok(); ++i) {
    std::string name = args[i], value;
    bool inlineValue = false;
    // Split at the first '=' only: "--script=a=b" gives the name "--script" and the value "a=b".
    // Short options are not split, so "-h=1" ends up as unknown.
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inlineValue = true;
    }
    auto flag = [&](bool& field) {
      if (inlineValue) {
        r.error = "option " + name + " takes no value";
        return;
      }
      field = true;
    };
    // Takes the value of the option; false (with the error set) when absent.
    auto takeValue = [&]() {
      if (inlineValue) return true;
      if (i + 1 >= args.size()) {
        r.error = "option " + name + " needs a value";
        return false;
      }
      // Advances the loop's own index, so the value isn't read again as an option. It is taken
      // whatever it looks like: "--lang --debug" sets the language to "--debug".
      value = args[++i];
      return true;
    };
    auto text = [&](std::string& field) {
      if (!takeValue()) return;
      // An empty field means "not given" in Options, so "--lang=" is an error and not a silent
      // default.
      if (value.empty()) r.error = "option " + name + " needs a value";
      field = value;
    };

    if (name == "--headless") flag(o.headless);
    else if (name == "--debug") flag(o.debug);
    else if (name == "--help" || name == "-h") flag(o.help);
    else if (name == "--window") {
      if (takeValue() && !parseSize(value, o.windowWidth, o.windowHeight))
        r.error = "bad window size \"" + value + "\" (expected WxH, e.g. 1334x750)";
    } else if (name == "--quit-after") {
      if (takeValue() && !parseMs(value, o.quitAfterMs))
        r.error = "bad time \"" + value + "\" for --quit-after (milliseconds)";
    }
    else if (name == "--seed") {
      // Parsed into a local, so that o.seed stays unset unless the number is good.
      std::uint32_t seed = 0;
      if (takeValue()) {
        if (parseSeed(value, seed))
          o.seed = seed;
        else
          r.error = "bad seed \"" + value + "\" for --seed (a whole number from 0 to 4294967295)";
      }
    }
    else if (name == "--resources") text(o.resources);
    else if (name == "--documents") text(o.documents);
    else if (name == "--lang") text(o.lang);
    else if (name == "--platform") text(o.platform);
    else if (name == "--device-id") text(o.deviceId);
    else if (name == "--scene") text(o.scene);
    else if (name == "--book") text(o.book);
    else if (name == "--book-scene") text(o.bookScene);
    else if (name == "--script") text(o.script);
    else if (name == "--screenshot") text(o.screenshot);
    else if (name == "--settings") text(o.settings);
    else r.error = "unknown option \"" + args[i] + "\"";
  }
  // The two differ in emptiness exactly when one of them is given alone. Checked after the loop,
  // so the order of the options doesn't matter.
  if (r.ok() && o.book.empty() != o.bookScene.empty())
    r.error = "options --book and --book-scene go together";
  else if (r.ok() && !o.book.empty() && !o.scene.empty())
    r.error = "option --scene cannot be used with --book";
  return r;
}

// The option names and the 1334x750 default are written out by hand, so a change in parseOptions
// or Options has to be repeated here.
std::string usage() {
  return "Usage: nubaandfidrel [options]\n"
         "  --headless         no window: offscreen rendering, virtual time, as fast as possible\n"
         "  --window WxH       window size in pixels (default 1334x750)\n"
         "  --resources DIR    the content tree (default: the build's)\n"
         "  --documents DIR    where saves go (default: $XDG_DATA_HOME/nubaandfidrel)\n"
         "  --lang CODE        use this language (saved to the options file; default: from LANG)\n"
         "  --platform NAME    reported platform name (default: Android)\n"
         "  --device-id ID     reported device identifier (default: from the machine id)\n"
         "  --scene NAME       open this scene after start-up instead of the splash screen\n"
         "                     (\"engine.demo\" is the engine's demo)\n"
         "  --book ID          with --book-scene: open a scene of the book of character ID\n"
         "  --book-scene ID    (books/ID/scenes.xml) after start-up instead of the splash screen\n"
         "  --script FILE      replay timed input from FILE (see docs/script-format.md)\n"
         "  --screenshot FILE  save the last frame as PNG at exit\n"
         "  --quit-after MS    quit after MS milliseconds (virtual time when headless)\n"
         "  --settings FILE    development: JSON settings that override the build's (platform,\n"
         "                     cross-promotion, ads, the remote host, certificates to trust)\n"
         "  --seed N           seed the random generator with N instead of the clock (replayable runs)\n"
         "  --debug            debug mode: log lines stay on standard error after start-up\n"
         "  --help             this text\n";
}

}  // namespace app::shell
