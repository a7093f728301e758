#pragma once
// The window (or the offscreen surface when headless), its GL renderer and
// the event pump. SDL stays behind this header.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Canvas;
class Runtime;

struct PlatformOptions {
  bool headless = false;  // SDL's "offscreen" driver: no X server, same drawing
  int width = 1334, height = 750;  // pixels
  std::string title = "Nuba and Fidrel";
  // Called once the video system is up, before the window and GL start
  // (which take a while): work to run beside them on a thread of its own
  // (the audio device's opening) may begin there.
  std::function<void()> videoReady;
};

class Platform {
 public:
  // nullptr when no window or renderer can be made (logged).
  static std::unique_ptr<Platform> create(const PlatformOptions& options);
  virtual ~Platform() = default;

  virtual int width() const = 0;  // pixels
  virtual int height() const = 0;
  virtual Canvas& canvas() = 0;
  // Draws the runtime's stage and presents: only the areas whose drawing
  // changed since the last frame, unless partial redraws are off.
  virtual void render(Runtime& runtime) = 0;
  // On by default; off, every frame is drawn whole (tests compare the two).
  virtual void setPartialRedraw(bool on) {}
  // Pixels the last render drew again.
  virtual long long lastRedrawnPixels() const { return 0; }
  // Saves the last rendered frame as PNG.
  virtual bool saveScreenshot(const std::string& path) = 0;
  // The last rendered frame as RGBA8 rows, top first; false before the first
  // render or when the backend cannot read back.
  virtual bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) { return false; }
  // Feeds pending window events to the runtime's input (mouse and fingers as
  // touches, keys, arrow keys as tilt). Returns false once the user closes
  // the window.
  virtual bool pollEvents(Runtime& runtime) = 0;
  // Sleeps until an event arrives or `ms` milliseconds have passed.
  virtual void waitEvents(double ms) = 0;
  // Milliseconds of real time since the platform was made.
  virtual double ticks() const = 0;
};

}  // namespace engine
