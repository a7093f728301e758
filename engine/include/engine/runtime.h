#pragma once
// The runtime ties the platform layer together: the stage, the clock and
// everything it drives, input, scenes, files and system queries. One exists
// at a time; `rt()` reaches it.
#include <functional>
#include <memory>
#include <string>

#include "engine/clock.h"
#include "engine/display.h"
#include "engine/lifetime.h"
#include "engine/system.h"

namespace engine {

class Timers;
class Transitions;
class SceneManager;
class Input;
class Files;
class System;
class Resources;
class Canvas;
class Audio;

// The visible content area in design units and how it maps to pixels.
struct ContentArea {
  float width = 1334, height = 750;  // design units
  int pixelWidth = 1334, pixelHeight = 750;
  float scale = 1;                   // pixels per unit
  float offsetX = 0, offsetY = 0;    // letterbox offset in pixels
  // The content-area rule: short side 750 above r = 1.7, else ceil(1280/r);
  // long side 1280 below 1.7, else ceil(750 r). Landscape.
  static ContentArea forWindow(int pixelWidth, int pixelHeight);
  Point toContent(float px, float py) const { return {(px - offsetX) / scale, (py - offsetY) / scale}; }
};

struct RuntimeOptions {
  int windowWidth = 1334, windowHeight = 750;
  std::string resourceDir = ".";
  std::string documentsDir;  // empty: the XDG data directory
  std::string tempDir;       // empty: the system's
  SystemSettings system;
};

class Runtime {
 public:
  explicit Runtime(const RuntimeOptions& options);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Group& stage() { return *stage_; }
  const ContentArea& content() const { return content_; }
  void setWindowSize(int pixelWidth, int pixelHeight);
  const Clock& clock() const { return clock_; }
  double now() const { return clock_.now(); }

  Timers& timers() { return *timers_; }
  Transitions& transitions() { return *transitions_; }
  SceneManager& scenes() { return *scenes_; }
  Input& input() { return *input_; }
  Files& files() { return *files_; }
  System& system() { return *system_; }
  Resources& resources() { return *resources_; }
  Audio* audio() { return audio_.get(); }
  void setAudio(std::unique_ptr<Audio> audio);

  // Application-wide events: "enterFrame", "key", "accelerometer" and custom ones.
  ListenerId addEventListener(std::string name, Listener fn) { return appListeners_.add(std::move(name), std::move(fn)); }
  // Removed (without running) at the first event after its owner is gone.
  ListenerId addEventListener(std::string name, Listener fn, Lifetime owner);
  bool removeEventListener(ListenerId id) { return appListeners_.remove(id); }
  bool hasEventListener(std::string_view name) const { return appListeners_.has(name); }
  bool dispatchEvent(Event& event);

  // Runs one frame at time `ms`: timers, transitions, scene fades, enterFrame.
  void frame(double ms);
  // Virtual time: runs every frame due in the next `ms` milliseconds.
  void advance(double ms);
  // Draws the stage when something may have changed since the last draw.
  bool needsDraw() const { return dirty_; }
  void markDirty() { dirty_ = true; }
  void draw(Canvas& canvas);
  // Called after each frame (the backend presents there).
  std::function<void()> onFrameEnd;

  bool quitRequested() const { return quit_; }
  void requestQuit() { quit_ = true; }

 private:
  std::shared_ptr<Group> stage_;
  ContentArea content_;
  Clock clock_;
  std::unique_ptr<Timers> timers_;
  std::unique_ptr<Transitions> transitions_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Files> files_;
  std::unique_ptr<System> system_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<Audio> audio_;
  ListenerList appListeners_;
  Event frameEvent_;
  bool dirty_ = true;
  bool quit_ = false;
};

// The current runtime. Aborts with a log line when none exists.
Runtime& rt();
bool hasRuntime();

}  // namespace engine
