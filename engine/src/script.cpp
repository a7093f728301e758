/*
 * Turns a text script into a list of timed input commands and plays them back against a runtime.
 * Parsing keeps a running script time: waits, drags and finger taps move it on, and each command
 * is stamped with the time at which it is due. A bad line is logged, counted and skipped without
 * affecting the others. The player takes its first update as time zero and on each update runs, in
 * order, the commands that have come due. Positions are written in design coordinates and
 * converted to content coordinates only when a command runs.
 */
#include "engine/script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scenes.h"

namespace engine {
namespace {

using Kind = ScriptCommand::Kind;

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Cuts a comment: '#' at the start or after white space.
std::string stripComment(const std::string& line) {
  // The white space rule keeps names such as shot#1.png whole, while "wait 5 #x" is cut to "wait 5
  // ".
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1]))))
      return line.substr(0, i);
  return line;
}

// The whole word must be a number: "12ms" is refused, as are an empty word, nan, inf and values
// that overflow. On failure out may already have been overwritten.
bool number(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

bool number(const std::string& s, float& out) {
  double d;
  if (!number(s, d)) return false;
  out = static_cast<float>(d);
  return true;
}

// Takes any spelling of a whole number, so "3.0" and "1e3" pass and "2.5" fails. The limit of 1e9
// keeps the cast within the range of int.
bool integer(const std::string& s, int& out) {
  double d;
  if (!number(s, d) || d != std::floor(d) || std::fabs(d) > 1e9) return false;
  out = static_cast<int>(d);
  return true;
}

// Bounds on script times, so that a typo cannot stall a run for ever or
// make a drag of millions of moves.
constexpr double kMaxWaitMs = 24 * 3600 * 1000.0;
constexpr double kMaxDragMs = 10 * 60 * 1000.0;
constexpr int kMaxFingerTaps = 10;
// The touch id of "fingertap": far from the small ids scripts use by hand.
constexpr int kFingerTapId = 1000000;

// Limits only the upper end; callers have already refused negative times. Too long a time is
// logged and shortened, and the line still counts.
double clampTime(double ms, double max, const std::string& where) {
  if (ms <= max) return ms;
  std::ostringstream m;
  m << "[Script] - Error: " << where << ": time " << ms << " too large, clamped to " << static_cast<long long>(max);
  log(m.str());
  return max;
}

bool isTouchPhase(const std::string& p) {
  return p == "began" || p == "moved" || p == "ended" || p == "cancelled";
}

// Parses one line's words into commands at time `now`; returns an error
// message or "". `now` moves on for waits and drags.
// `where` is "NAME:LINE" for log lines.
std::string parseLine(const std::vector<std::string>& w, const std::string& rest, const std::string& where,
                      double& now, ScriptCommand base, std::vector<ScriptCommand>& out) {
  // Needs at least one word, which the caller ensures by skipping blank lines. n counts the
  // arguments without the command word.
  const std::string& cmd = w[0];
  const size_t n = w.size() - 1;
  base.at = now;
  auto expect = [&](size_t lo, size_t hi, const char* usage) -> std::string {
    return n < lo || n > hi ? std::string("usage: ") + usage : std::string();
  };
  if (cmd == "wait") {
    if (auto e = expect(1, 1, "wait MS"); !e.empty()) return e;
    double ms;
    if (!number(w[1], ms) || ms < 0) return "bad time \"" + w[1] + "\"";
    // A wait adds no command; it only makes what follows due later.
    now += clampTime(ms, kMaxWaitMs, where);
    return "";
  }
  if (cmd == "touch") {
    if (auto e = expect(4, 4, "touch ID began|moved|ended|cancelled X Y"); !e.empty()) return e;
    base.kind = Kind::Touch;
    if (!integer(w[1], base.id)) return "bad touch id \"" + w[1] + "\"";
    if (!isTouchPhase(w[2])) return "bad touch phase \"" + w[2] + "\"";
    base.phase = w[2];
    if (!number(w[3], base.x) || !number(w[4], base.y)) return "bad position";
    out.push_back(base);
    return "";
  }
  if (cmd == "drag") {
    if (auto e = expect(5, 6, "drag ID X1 Y1 X2 Y2 [MS]"); !e.empty()) return e;
    int id;
    float x1, y1, x2, y2;
    double ms = 300;
    if (!integer(w[1], id)) return "bad touch id \"" + w[1] + "\"";
    if (!number(w[2], x1) || !number(w[3], y1) || !number(w[4], x2) || !number(w[5], y2))
      return "bad position";
    if (n == 6 && (!number(w[6], ms) || ms < 0)) return "bad time \"" + w[6] + "\"";
    ms = clampTime(ms, kMaxDragMs, where);
    base.kind = Kind::Touch;
    base.id = id;
    // One move per frame between the end points.
    const int steps = std::max(1, static_cast<int>(std::ceil(ms / kFrameMs)));
    // Runs steps + 1 times so both end points are included. A time of 2.5 frames gives 3 steps:
    // "began", two "moved" and "ended". A time of 0 still gives 1 step, with "began" and "ended"
    // both due at once.
    for (int i = 0; i <= steps; ++i) {
      const float t = static_cast<float>(i) / steps;
      base.at = now + ms * t;
      base.phase = i == 0 ? "began" : i == steps ? "ended" : "moved";
      base.x = x1 + (x2 - x1) * t;
      base.y = y1 + (y2 - y1) * t;
      out.push_back(base);
    }
    now += ms;
    return "";
  }
  if (cmd == "fingertap") {
    if (auto e = expect(2, 3, "fingertap X Y [N]"); !e.empty()) return e;
    int count = 1;
    if (!number(w[1], base.x) || !number(w[2], base.y)) return "bad position";
    if (n == 3 && (!integer(w[3], count) || count < 1 || count > kMaxFingerTaps))
      return "bad tap count \"" + w[3] + "\"";
    // Down on one frame, up on the next: the input makes the tap event (and
    // counts quick taps in a row) as it does for a real finger.
    base.kind = Kind::Touch;
    base.id = kFingerTapId;
    // Two taps starting at 0 are down at frame 0, up at 1, down at 2 and up at 3. The loop leaves
    // now at 4, and the step back after it sets now to 3, the moment of the last release.
    for (int i = 0; i < count; ++i) {
      base.phase = "began";
      base.at = now;
      out.push_back(base);
      base.phase = "ended";
      base.at = now + kFrameMs;
      out.push_back(base);
      now += 2 * kFrameMs;
    }
    now -= kFrameMs;
    return "";
  }
  if (cmd == "tap") {
    if (auto e = expect(2, 3, "tap X Y [N]"); !e.empty()) return e;
    base.kind = Kind::Tap;
    if (!number(w[1], base.x) || !number(w[2], base.y)) return "bad position";
    if (n == 3 && (!integer(w[3], base.count) || base.count < 1)) return "bad tap count \"" + w[3] + "\"";
    out.push_back(base);
    return "";
  }
  if (cmd == "key") {
    if (auto e = expect(1, 2, "key NAME [down|up|press]"); !e.empty()) return e;
    base.kind = Kind::Key;
    base.text = w[1];
    // Without a phase the key is pressed, which the player turns into a down and an up.
    base.phase = n == 2 ? w[2] : "press";
    if (base.phase != "down" && base.phase != "up" && base.phase != "press")
      return "bad key phase \"" + base.phase + "\"";
    out.push_back(base);
    return "";
  }
  if (cmd == "tilt") {
    if (auto e = expect(3, 3, "tilt X Y Z"); !e.empty()) return e;
    base.kind = Kind::Tilt;
    if (!number(w[1], base.x) || !number(w[2], base.y) || !number(w[3], base.z)) return "bad gravity";
    out.push_back(base);
    return "";
  }
  if (cmd == "screenshot") {
    if (rest.empty()) return "usage: screenshot FILE";
    base.kind = Kind::Screenshot;
    // Uses the raw rest of the line instead of w[1], so file names may contain spaces.
    base.text = rest;
    out.push_back(base);
    return "";
  }
  if (cmd == "scene") {
    if (auto e = expect(1, 3, "scene NAME [EFFECT [MS]]"); !e.empty()) return e;
    base.kind = Kind::Scene;
    base.text = w[1];
    // An effect or time left out keeps the default that ScriptCommand gives it.
    if (n >= 2) base.effect = w[2];
    if (n == 3 && (!number(w[3], base.time) || base.time < 0)) return "bad time \"" + w[3] + "\"";
    out.push_back(base);
    return "";
  }
  if (cmd == "quit") {
    if (auto e = expect(0, 0, "quit"); !e.empty()) return e;
    base.kind = Kind::Quit;
    out.push_back(base);
    return "";
  }
  return "unknown command \"" + cmd + "\"";
}

}  // namespace

// Design and content areas share the same centre, so half the difference in size is the shift. If
// the content is 100 wider than the design, x = 0 becomes 50.
float designToContentX(const ContentArea& content, float x) { return x - (kDesignWidth - content.width) / 2; }
float designToContentY(const ContentArea& content, float y) { return y - (kDesignHeight - content.height) / 2; }

Script Script::parse(const std::string& text, const std::string& name) {
  Script s;
  std::istringstream in(text);
  double now = 0;
  int lineNo = 0;
  for (std::string raw; std::getline(in, raw);) {
    // Blank and comment lines count too, so the number in a message matches the line in the file.
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string line = stripComment(raw);
    const auto words = split(line);
    if (words.empty()) continue;
    // The rest of the line after the command word, for file names.
    std::string rest = line.substr(line.find(words[0]) + words[0].size());
    // When nothing follows the command word, the search finds nothing and the erase clears the
    // string; the next line copes as well, since npos + 1 is 0.
    rest.erase(0, rest.find_first_not_of(" \t"));
    rest.erase(rest.find_last_not_of(" \t") + 1);
    ScriptCommand base;
    base.line = lineNo;
    // Remembered so that a failing line can be rolled back as a whole. parseLine moves now only
    // after its checks, so a skipped line does not shift the later ones.
    const size_t before = s.commands.size();
    const std::string error = parseLine(words, rest, name + ":" + std::to_string(lineNo), now, base, s.commands);
    if (!error.empty()) {
      s.commands.resize(before);
      ++s.errors;
      log("[Script] - Error: " + name + ":" + std::to_string(lineNo) + ": " + error + ", line skipped");
    }
  }
  // now includes a wait at the end of the script, which has no command of its own. The loop below
  // covers a last command that rounding puts slightly after it.
  s.length = now;
  for (const auto& c : s.commands) s.length = std::max(s.length, c.at);
  return s;
}

std::optional<Script> Script::load(const std::string& path) {
  // A folder opens as a stream and reads as an empty script: refuse it
  // like a missing file.
  std::error_code ec;
  const bool folder = std::filesystem::is_directory(path, ec);
  // Binary mode passes line ends through unchanged; parse drops the '\r' itself.
  std::ifstream f(path, std::ios::binary);
  if (folder || !f) {
    log("[Script] - Error: cannot read " + path);
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << f.rdbuf();
  return parse(ss.str(), path);
}

void ScriptPlayer::update(Runtime& runtime, double nowMs) {
  // The first update fixes the start, so a script may be started at any point of the runtime's
  // clock.
  if (!started_) start(nowMs);
  if (runtime.quitRequested()) return;
  // A small tolerance: frames fall on fractions of a millisecond.
  while (next_ < script_.commands.size() && start_ + script_.commands[next_].at <= nowMs + 1e-6) {
    // next_ moves on before the command runs, so an update made from within the command cannot run
    // it a second time.
    const ScriptCommand& c = script_.commands[next_++];
    run(runtime, c);
    // A quit stops the commands behind it, even those due in the same frame.
    if (runtime.quitRequested()) return;
  }
}

bool ScriptPlayer::done(double nowMs) const {
  // Having run the last command is not enough; a wait at the end must pass as well.
  return started_ && next_ >= script_.commands.size() && nowMs + 1e-6 >= endTime();
}

double ScriptPlayer::nextTime() const {
  if (next_ < script_.commands.size()) return start_ + script_.commands[next_].at;
  return endTime();
}

void ScriptPlayer::run(Runtime& runtime, const ScriptCommand& c) {
  const ContentArea& area = runtime.content();
  // Converted here and not while parsing, so a window resized during the script is taken into
  // account. Tilt uses the raw values, since they are not positions.
  const float cx = designToContentX(area, c.x), cy = designToContentY(area, c.y);
  switch (c.kind) {
    case Kind::Touch: runtime.input().touch(c.id, c.phase, cx, cy); break;
    case Kind::Tap: runtime.input().tap(cx, cy, c.count); break;
    case Kind::Key:
      // "press" passes both tests and so sends down and up within the same update.
      if (c.phase != "up") runtime.input().key(c.text, "down");
      if (c.phase != "down") runtime.input().key(c.text, "up");
      break;
    case Kind::Tilt: runtime.input().tilt(c.x, c.y, c.z); break;
    case Kind::Screenshot:
      // Taking the picture is left to the callback; without one the command is logged and the
      // script goes on.
      if (onScreenshot)
        onScreenshot(c.text);
      else
        log("[Script] - Error: line " + std::to_string(c.line) + ": no renderer for screenshot " + c.text);
      break;
    case Kind::Scene: {
      SceneOptions o;
      o.effect = c.effect;
      o.time = c.time;
      runtime.scenes().gotoScene(c.text, o);
      break;
    }
    case Kind::Quit: runtime.requestQuit(); break;
  }
}

}  // namespace engine
