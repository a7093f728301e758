// nf_monkey: plays the app headless with seeded random input (several
// fingers, taps, drags, back, tilt, jumps to registered scenes, sessions
// that open random book scenes) until a wall-clock budget is spent. A run
// stops at the first crash, sanitizer report, hang or error log line and
// prints the seed and a replay script for the binary.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scenes.h"
#include "engine/script.h"
#include "core/booksystem/bookmanager.h"
#include "core/booksystem/sceneitems/itemregistry.h"
#include "fingers.h"
#include "scenes/sceneregistry.h"
#include "shell/options.h"
#include "shell/shell.h"


namespace fs = std::filesystem;

namespace {

struct Args {
  std::uint32_t seed = 1;
  int width = 1334, height = 750;
  std::vector<std::string> langs{"en"};
  double wallSeconds = 60;
  double sessionMinutes = 4;  // longest virtual session
  double hangSeconds = 20;    // one frame longer than this is a hang
  std::string resources, out = "monkey-out", app = "nubaandfidrel";
  std::vector<std::string> allowed;  // error lines that do not stop a run
  bool strict = false;  // names of games not in the tree stop a run too
};

// One pattern a line (a part of the log line); '#' starts a comment line.
std::vector<std::string> readAllowed(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') out.push_back(line);
  return out;
}

void say(const char* text) {
  const ssize_t n = ::write(2, text, std::strlen(text));
  (void)n;
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, sep);)
    if (!part.empty()) out.push_back(part);
  return out;
}

bool parseArgs(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; i += 2) {
    const std::string k = argv[i];
    if (k == "--strict") {
      a.strict = true;
      --i;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string v = argv[i + 1];
    if (k == "--seed") a.seed = static_cast<std::uint32_t>(std::stoul(v));
    else if (k == "--window") {
      if (std::sscanf(v.c_str(), "%dx%d", &a.width, &a.height) != 2) return false;
    } else if (k == "--langs") a.langs = split(v, ',');
    else if (k == "--wall-seconds") a.wallSeconds = std::stod(v);
    else if (k == "--session-minutes") a.sessionMinutes = std::stod(v);
    else if (k == "--hang-seconds") a.hangSeconds = std::stod(v);
    else if (k == "--resources") a.resources = v;
    else if (k == "--out") a.out = v;
    else if (k == "--app") a.app = v;
    else if (k == "--allow") a.allowed = readAllowed(v);
    else return false;
  }
  return !a.resources.empty() && !a.langs.empty();
}

// (book, scene) of every scene of every book in the content tree.
std::vector<std::pair<std::string, std::string>> bookScenes(const fs::path& resources) {
  std::vector<std::pair<std::string, std::string>> out;
  const std::regex scene(R"re(<scene\s+id="([^"]+)")re");
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(resources / "books", ec)) {
    std::ifstream in(entry.path() / "scenes.xml");
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    for (std::sregex_iterator m(s.begin(), s.end(), scene), end; m != end; ++m)
      out.emplace_back(entry.path().filename().string(), (*m)[1].str());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Every match of the pattern's first group in the content's XML files.
std::vector<std::string> namesInContent(const fs::path& resources, const std::regex& pattern) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(resources, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->path().extension() != ".xml") continue;
    std::ifstream in(it->path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    for (std::sregex_iterator m(s.begin(), s.end(), pattern), end; m != end; ++m) out.push_back((*m)[1].str());
  }
  return out;
}

// The refusals the content causes by naming screens and games the tree does
// not have yet (menu tiles and book pages of games still to come): they are
// logged as errors, but are not faults of what is there.
std::vector<std::string> notYetInTree(const fs::path& resources, const engine::SceneManager& scenes) {
  std::vector<std::string> out;
  for (const auto& name : namesInContent(resources, std::regex(R"re(\bscene="([^"]+)")re")))
    if (!scenes.isRegistered(name)) out.push_back("Unknown scene: " + name);
  for (const auto& module : namesInContent(resources, std::regex(R"re(gamemodule="([^"]+)")re")))
    if (!app::hasGameModule(module)) out.push_back("Unknown game module: \"" + module + "\"");
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The kind of screen a scene name (with its overlay) is, for the figures.
std::string screenKind(const std::string& where) {
  const auto has = [&](const char* part) { return where.find(part) != std::string::npos; };
  if (has(" + ")) return "overlay";
  if (has("splash")) return "splash";
  if (has("bookscene") || has("booksystem.scenes.loading")) return "book scene";
  if (has("album")) return "album";
  if (has("editor")) return "editor";
  if (has("specialgames.")) return "standalone game or chooser";
  if (has("menu") || has("navigationbuttons") || has("parentalgate")) return "menu";
  return "other";
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

struct Session {
  app::shell::Options options;
  std::string name;  // seed-N-session-K
  fs::path script, replay;
};

// The replay: the binary with the session's options and the script so far.
void writeReplay(const Args& a, const Session& s, const std::string& reason) {
  std::ofstream r(s.replay);
  r << "#!/bin/sh\n# nf_monkey " << s.name << ": " << reason << "\n"
    << "# Replays it through the binary (NF_APP overrides the binary).\n"
    << "docs=$(mktemp -d)\n"
    << "exec \"${NF_APP:-" << a.app << "}\" --headless --debug --seed " << *s.options.seed << " --window "
    << s.options.windowWidth << "x" << s.options.windowHeight << " --lang " << s.options.lang
    << " --resources " << quoted(a.resources) << " --documents \"$docs\"";
  if (!s.options.scene.empty()) r << " --scene " << s.options.scene;
  if (!s.options.book.empty()) r << " --book " << s.options.book << " --book-scene " << s.options.bookScene;
  r << " --script " << quoted(fs::absolute(s.script).string()) << "\n";
}

// One session in a child process of its own, so that the replay through
// the binary starts from the same state and a crash ends only the child.
// The child writes "T<virtual ms>\t<screen>" lines to `out`, and exits 0,
// 3 on a hang, 4 on an error log line.
[[noreturn]] void playSession(const Args& a, const Session& s, const std::vector<std::string>& scenes,
                              double wallDeadline, int out) {
  static std::atomic<long> beat{0};
  std::thread([hang = a.hangSeconds] {
    long last = -1;
    auto since = std::chrono::steady_clock::now();
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      const long now = beat.load();
      if (now != last) {
        last = now;
        since = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - since > std::chrono::duration<double>(hang)) {
        say("monkey: a frame did not end in time\n");
        std::_Exit(3);
      }
    }
  }).detach();

  std::ofstream script(s.script);
  std::ofstream logFile(fs::path(a.out) / (s.name + ".log"));
  std::string error;
  engine::setLogSink([&](const std::string& line) {
    logFile << line << '\n' << std::flush;
    if (!error.empty() || line.find("Error") == std::string::npos) return;
    for (const auto& pattern : a.allowed)
      if (line.find(pattern) != std::string::npos) return;
    error = line;
  });
  monkey::Fingers fingers(s.options.seed.value() ^ 0x9e3779b9u, scenes);
  std::map<std::string, double> timeByScene;
  double lastAt = 0, lastNow = 0;
  const int status = app::shell::run(s.options, [&](engine::Runtime& rt) {
    ++beat;
    const double now = rt.now();
    std::string where = rt.scenes().currentName();
    if (where == "core.booksystem.scenes.bookscene" && app::bookManager())
      where += " " + app::bookManager()->getCurrentSceneName();
    if (!rt.scenes().overlayName().empty()) where += " + " + rt.scenes().overlayName();
    timeByScene[where] += now - lastNow;
    lastNow = now;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (!error.empty() || wall >= wallDeadline) {
      rt.requestQuit();
      return;
    }
    const auto lines = fingers.frame(rt);
    if (lines.empty()) return;
    // Just before this frame's time: the replay runs it on the same frame.
    const double at = std::max(lastAt, std::round((now - 0.5) * 1000) / 1000);
    char wait[64];
    std::snprintf(wait, sizeof wait, "wait %.3f\n", at - lastAt);
    lastAt = at;
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    script << wait << text << std::flush;
    engine::ScriptPlayer player(engine::Script::parse(text, s.name));
    player.update(rt, now);
  });
  script << "wait 2000\n" << std::flush;
  std::string stats;
  for (const auto& [where, ms] : timeByScene) stats += "T" + std::to_string(ms) + "\t" + where + "\n";
  if (!error.empty()) stats += "E" + error + "\n";
  for (size_t done = 0; done < stats.size();) {
    const ssize_t n = ::write(out, stats.data() + done, stats.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  std::_Exit(!error.empty() ? 4 : status == 0 ? 0 : 5);
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  if (!parseArgs(argc, argv, a)) {
    std::fprintf(stderr,
                 "usage: nf_monkey --resources DIR [--seed N] [--window WxH] [--langs en,es] [--wall-seconds S]\n"
                 "                 [--session-minutes M] [--hang-seconds S] [--out DIR] [--app BINARY] [--allow FILE] [--strict]\n");
    return 2;
  }
  fs::create_directories(a.out);

  const auto books = bookScenes(a.resources);
  std::vector<std::string> scenes;
  {
    // The registry as the app fills it: new screens join on their own.
    engine::RuntimeOptions ro;
    ro.resourceDir = a.resources;
    ro.documentsDir = (fs::path(a.out) / "probe").string();
    engine::setLogSink(nullptr);
    engine::Runtime probe(ro);
    app::registerAppScenes(probe.scenes());
    // Overlays and steps that only their caller opens, as an overlay or with
    // its parameters (the game that finished, the book scene to load): a
    // jump there tests the jump, not the app.
    static const char* const callerOnly[] = {"scenes.gamecompleted", "scenes.gameoverpopup", "scenes.genericpopup",
                                             "core.booksystem.scenes.", "specialgames.reloadscene",
                                             "core.libs.navigationbuttons.languagereload", "core.libs.navigationbuttons.chooselanguage",
                                             "levelpopup"};
    for (const auto& name : probe.scenes().registeredNames())
      if (std::none_of(std::begin(callerOnly), std::end(callerOnly),
                       [&](const char* part) { return name.find(part) != std::string::npos; }))
        scenes.push_back(name);
    for (const auto& line : a.strict ? std::vector<std::string>{} : notYetInTree(a.resources, probe.scenes())) {
      std::printf("monkey: allowed, not in the tree yet: %s\n", line.c_str());
      a.allowed.push_back(line);
    }
    engine::setLogSink(engine::stderrLogSink());
  }
  fs::remove_all(fs::path(a.out) / "probe");
  std::fflush(stdout);
  const double wallDeadline =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count() + a.wallSeconds;
  auto wallLeft = [&] {
    return wallDeadline - std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };
  std::map<std::string, double> timeByScene;  // virtual ms
  int sessions = 0, seeds = 0;
  std::string failure;

  for (std::uint32_t seed = a.seed; wallLeft() > 0 && failure.empty(); ++seed) {
    ++seeds;
    std::mt19937 pick(seed);
    for (int k = 0; k < 6 && wallLeft() > 0 && failure.empty(); ++k) {
      Session s;
      s.name = "seed-" + std::to_string(seed) + "-session-" + std::to_string(k);
      s.script = fs::path(a.out) / (s.name + ".txt");
      s.replay = fs::path(a.out) / (s.name + ".sh");
      const fs::path docs = fs::path(a.out) / (s.name + "-documents");
      fs::remove_all(docs);
      app::shell::Options& o = s.options;
      o.headless = true;
      o.debug = true;
      o.windowWidth = a.width;
      o.windowHeight = a.height;
      o.resources = a.resources;
      o.documents = docs.string();
      o.seed = static_cast<std::uint32_t>(pick());
      o.lang = a.langs[pick() % a.langs.size()];
      o.quitAfterMs = 20000 + static_cast<double>(pick() % static_cast<unsigned>(a.sessionMinutes * 60000));
      const unsigned start = pick() % 4;
      if (start == 1 && !scenes.empty()) o.scene = scenes[pick() % scenes.size()];
      if (start >= 2 && !books.empty()) {
        const auto& b = books[pick() % books.size()];
        o.book = b.first;
        o.bookScene = b.second;
      }
      writeReplay(a, s, "running");

      int pipeEnds[2];
      if (::pipe(pipeEnds) != 0) return 2;
      const pid_t child = ::fork();
      if (child < 0) return 2;
      if (child == 0) {
        ::close(pipeEnds[0]);
        playSession(a, s, scenes, wallDeadline, pipeEnds[1]);
      }
      ::close(pipeEnds[1]);
      std::string report;
      char buf[4096];
      for (ssize_t n; (n = ::read(pipeEnds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(n));
      ::close(pipeEnds[0]);
      int status = 0;
      ::waitpid(child, &status, 0);
      ++sessions;
      std::string error;
      std::stringstream lines(report);
      for (std::string line; std::getline(lines, line);) {
        if (line.rfind("T", 0) == 0) {
          const auto tab = line.find('\t');
          if (tab != std::string::npos) timeByScene[line.substr(tab + 1)] += std::stod(line.substr(1, tab - 1));
        } else if (line.rfind("E", 0) == 0) {
          error = line.substr(1);
        }
      }
      if (WIFSIGNALED(status)) failure = "crash: signal " + std::to_string(WTERMSIG(status));
      else if (WEXITSTATUS(status) == 3) failure = "hang: a frame took more than " + std::to_string(a.hangSeconds) + " s";
      else if (WEXITSTATUS(status) == 4) failure = "error log line: " + error;
      else if (WEXITSTATUS(status) != 0)
        failure = "exit status " + std::to_string(WEXITSTATUS(status)) + " (a sanitizer report, or the app failed)";
      if (!failure.empty()) {
        writeReplay(a, s, failure);
        std::fprintf(stderr, "monkey: FAILED %s (seed %u, session %d): %s\nmonkey: replay: sh %s\n", s.name.c_str(),
                     seed, k, failure.c_str(), fs::absolute(s.replay).c_str());
      } else {
        fs::remove_all(docs);
        fs::remove(s.script);
        fs::remove(s.replay);
        fs::remove(fs::path(a.out) / (s.name + ".log"));
      }
    }
  }

  std::printf("monkey: %d seeds from %u, %d sessions, window %dx%d\n", seeds, a.seed, sessions, a.width, a.height);
  double total = 0;
  for (const auto& [name, ms] : timeByScene) {
    std::printf("  %-48s %9.1f virtual s\n", name.empty() ? "(none)" : name.c_str(), ms / 1000);
    total += ms;
  }
  std::map<std::string, double> byKind;
  for (const auto& [name, ms] : timeByScene) byKind[screenKind(name)] += ms;
  for (const auto& [kind, ms] : byKind) std::printf("monkey: %-28s %7.3f virtual hours\n", kind.c_str(), ms / 3600000);
  std::printf("monkey: %.2f virtual hours\n", total / 3600000);
  return failure.empty() ? 0 : 1;
}
