#pragma once
// Timed input replay: a small line-based text format (docs/script-format.md)
// of touches, taps, keys, tilt, scene changes and screenshots separated by
// waits. Positions are in design units (the 1332 x 960 design area centred
// on the content area). Times run on the runtime clock.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Runtime;
struct ContentArea;

constexpr float kDesignWidth = 1332;
constexpr float kDesignHeight = 960;

// Design-area position to content coordinates.
float designToContentX(const ContentArea& content, float x);
float designToContentY(const ContentArea& content, float y);

struct ScriptCommand {
  enum class Kind { Touch, Tap, Key, Tilt, Screenshot, Scene, Quit };
  Kind kind = Kind::Touch;
  double at = 0;  // ms after the script starts
  int line = 0;
  int id = 0;           // touch id
  std::string phase;    // touch: began...; key: down, up or press
  float x = 0, y = 0, z = 0;  // design units; tilt: gravity
  int count = 1;        // taps
  std::string text;     // key name, file, scene name
  std::string effect;   // scene effect
  double time = 0;      // scene effect time
};

struct Script {
  std::vector<ScriptCommand> commands;  // in time order
  double length = 0;  // ms: the last command or the end of the last wait
  int errors = 0;     // lines skipped

  // Lines that do not parse are logged with their number and skipped.
  static Script parse(const std::string& text, const std::string& name = "script");
  // nullopt (logged) when the file cannot be read.
  static std::optional<Script> load(const std::string& path);
};

// Plays a script against the runtime clock: each update runs the commands
// whose time has come.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(Script script) : script_(std::move(script)) {}

  void start(double nowMs) {
    start_ = nowMs;
    started_ = true;
  }
  bool started() const { return started_; }
  // Runs the commands due at `nowMs` (starting the script there if needed).
  void update(Runtime& runtime, double nowMs);
  // Every command has run and the last wait is over.
  bool done(double nowMs) const;
  // Clock time of the next command, or of the script's end once all ran.
  double nextTime() const;
  double endTime() const { return start_ + script_.length; }
  const Script& script() const { return script_; }

  // Called for "screenshot FILE"; without it the command is logged.
  std::function<void(const std::string& file)> onScreenshot;

 private:
  void run(Runtime& runtime, const ScriptCommand& c);
  Script script_;
  size_t next_ = 0;
  double start_ = 0;
  bool started_ = false;
};

}  // namespace engine
