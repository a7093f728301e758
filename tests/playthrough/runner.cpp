// nf_playthrough: plays a script through the app binary, headless and with a
// fixed seed, in a fresh work folder (its own documents, English), then
// compares every screenshot the script names with its reference. Exit 0 when
// the app ran cleanly and every frame matches.
//
//   nf_playthrough --app APP --script FILE --seed N --references DIR --work DIR
//                  [--tolerance T] [--expect TEXT]... [--refuse TEXT]... [-- APP ARGUMENTS...]
//
// --expect: a text the app's log must hold; --refuse: one it must not.
// A missing reference fails and names the frame to look at; with
// NF_UPDATE_REFERENCES=1 in the environment it is written instead.
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/script.h"

namespace {

namespace fs = std::filesystem;

struct Args {
  std::string app, script, references, work;
  std::string seed;
  double tolerance = 0.002;  // the share of pixels that may differ
  std::vector<std::string> expect, refuse;
  std::vector<std::string> appArgs;
};

bool parseArgs(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--") {
      for (++i; i < argc; ++i) a.appArgs.emplace_back(argv[i]);
      break;
    }
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (name == "--app") a.app = value;
    else if (name == "--script") a.script = value;
    else if (name == "--seed") a.seed = value;
    else if (name == "--references") a.references = value;
    else if (name == "--work") a.work = value;
    else if (name == "--tolerance") a.tolerance = std::atof(value.c_str());
    else if (name == "--expect") a.expect.push_back(value);
    else if (name == "--refuse") a.refuse.push_back(value);
    else return false;
  }
  return !a.app.empty() && !a.script.empty() && !a.seed.empty() && !a.references.empty() && !a.work.empty();
}

std::string shellQuoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string readFile(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

struct Frame {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
};

// The share of pixels where some channel differs by more than kPixelSlack:
// small enough for rounding in the rasteriser, large enough to see a tile
// turned the wrong way.
constexpr int kPixelSlack = 32;

double differingShare(const Frame& a, const Frame& b) {
  size_t differing = 0;
  for (size_t i = 0; i + 3 < a.rgba.size(); i += 4)
    for (size_t c = 0; c < 4; ++c)
      if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > kPixelSlack) {
        ++differing;
        break;
      }
  return static_cast<double>(differing) / (static_cast<double>(a.w) * a.h);
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  if (!parseArgs(argc, argv, a)) {
    std::fprintf(stderr,
                 "usage: nf_playthrough --app APP --script FILE --seed N --references DIR --work DIR "
                 "[--tolerance T] [--expect TEXT]... [--refuse TEXT]... [-- APP ARGUMENTS...]\n");
    return 2;
  }
  engine::setLogSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  auto script = engine::Script::load(a.script);
  if (!script) return 1;
  if (script->errors > 0) {
    std::fprintf(stderr, "FAIL: %s has %d bad lines\n", a.script.c_str(), script->errors);
    return 1;
  }
  std::vector<std::string> shots;
  for (const auto& c : script->commands)
    if (c.kind == engine::ScriptCommand::Kind::Screenshot) {
      const fs::path p(c.text);
      if (p.is_absolute() || p.lexically_normal().string().rfind("..", 0) == 0) {
        std::fprintf(stderr, "FAIL: screenshot %s must be a name inside the work folder\n", c.text.c_str());
        return 1;
      }
      shots.push_back(c.text);
    }
  if (shots.empty()) {
    std::fprintf(stderr, "FAIL: %s takes no screenshot to compare\n", a.script.c_str());
    return 1;
  }

  // A fresh folder each run: the progress of an earlier run would change
  // what the game-completed overlay awards.
  const fs::path work = fs::absolute(a.work);
  std::error_code ec;
  fs::remove_all(work, ec);
  fs::create_directories(work / "documents", ec);
  const fs::path log = work / "log.txt";
  std::string cmd = "cd " + shellQuoted(work.string()) + " && " + shellQuoted(fs::absolute(a.app).string()) +
                    " --headless --debug --lang en --seed " + shellQuoted(a.seed) + " --documents " +
                    shellQuoted((work / "documents").string()) + " --script " + shellQuoted(fs::absolute(a.script).string());
  for (const auto& extra : a.appArgs) cmd += " " + shellQuoted(extra);
  cmd += " >" + shellQuoted((work / "out.txt").string()) + " 2>" + shellQuoted(log.string());
  const int status = std::system(cmd.c_str());
  const std::string logText = readFile(log);
  int failures = 0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "FAIL: the app ended with status %d; its log is %s:\n%s\n", status, log.c_str(),
                 logText.c_str());
    return 1;
  }
  if (logText.find("[Script] - Error") != std::string::npos) {
    std::fprintf(stderr, "FAIL: the script logged errors (see %s)\n", log.c_str());
    ++failures;
  }
  for (const auto& text : a.expect)
    if (logText.find(text) == std::string::npos) {
      std::fprintf(stderr, "FAIL: the log (%s) lacks \"%s\"\n", log.c_str(), text.c_str());
      ++failures;
    }
  for (const auto& text : a.refuse)
    if (logText.find(text) != std::string::npos) {
      std::fprintf(stderr, "FAIL: the log (%s) holds \"%s\"\n", log.c_str(), text.c_str());
      ++failures;
    }

  const bool update = [] {
    const char* v = std::getenv("NF_UPDATE_REFERENCES");
    return v && std::string(v) == "1";
  }();
  for (const auto& name : shots) {
    const fs::path shot = work / name, ref = fs::path(a.references) / name;
    Frame got, want;
    if (!engine::loadImageFile(shot.string(), got.w, got.h, got.rgba)) {
      std::fprintf(stderr, "FAIL: no frame %s\n", shot.c_str());
      ++failures;
      continue;
    }
    if (!fs::exists(ref, ec)) {
      if (update) {
        fs::create_directories(ref.parent_path(), ec);
        fs::copy_file(shot, ref, fs::copy_options::overwrite_existing, ec);
        std::printf("reference written: %s (look at it before committing)\n", ref.c_str());
        if (ec) ++failures;
      } else {
        std::fprintf(stderr, "FAIL: no reference %s; look at %s and, if right, copy it there\n", ref.c_str(),
                     shot.c_str());
        ++failures;
      }
      continue;
    }
    if (!engine::loadImageFile(ref.string(), want.w, want.h, want.rgba)) {
      std::fprintf(stderr, "FAIL: cannot read reference %s\n", ref.c_str());
      ++failures;
      continue;
    }
    if (got.w != want.w || got.h != want.h) {
      std::fprintf(stderr, "FAIL: %s is %dx%d, its reference %dx%d\n", shot.c_str(), got.w, got.h, want.w, want.h);
      ++failures;
      continue;
    }
    const double share = differingShare(got, want);
    if (share > a.tolerance) {
      std::fprintf(stderr, "FAIL: %s differs from %s in %.3f%% of its pixels (tolerance %.3f%%)\n", shot.c_str(),
                   ref.c_str(), share * 100, a.tolerance * 100);
      ++failures;
    } else {
      std::printf("ok: %s (%.3f%% of pixels differ)\n", name.c_str(), share * 100);
    }
  }
  return failures == 0 ? 0 : 1;
}
