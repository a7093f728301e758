#pragma once
// The main loop. In a window, frames follow the platform's real clock at 30
// frames per second and the loop sleeps between them; a still screen is
// neither updated nor drawn. Headless, time is the virtual clock: frames run
// back to back as fast as they compute.
#include <functional>
#include <string>

namespace engine {

class Runtime;
class Platform;
class ScriptPlayer;

struct LoopOptions {
  bool virtualTime = false;   // headless: frames on the virtual clock, no waiting
  double quitAfterMs = -1;    // clock ms to stop at; < 0: no limit
  ScriptPlayer* script = nullptr;  // replayed against the runtime clock
  std::string screenshot;     // the last frame is saved here at exit
  // Virtual time draws only when a screenshot is due, and the last frame:
  // drawing is most of a frame's cost on software GL (a 3 s demo script runs
  // about seven times faster). Set this to draw every frame that changed, as
  // a window does.
  bool drawEveryFrame = false;
  int maxCatchUpFrames = 2;   // a late window loop runs at most this many extra frames
  double idleWaitMs = 1000;   // longest sleep when nothing animates (input still wakes it)
  // Virtual time: called after each frame and its script commands (a tool
  // that drives the app frame by frame, such as the monkey).
  std::function<void()> afterFrame;
};

struct LoopResult {
  int frames = 0;
  int draws = 0;
  bool screenshotsOk = true;  // every screenshot asked for was written
};

// Runs until the window closes, the runtime asks to quit, --quit-after is
// reached or (virtual time, no quit time) the script ends. Virtual time
// always runs at least one frame. `platform` may be null in virtual time
// (nothing is drawn, screenshots fail).
LoopResult runLoop(Runtime& runtime, Platform* platform, const LoopOptions& options);

// Anything that needs frames: timers, transitions, a scene fade, an
// "enterFrame" listener or a playing sound.
bool isAnimating(Runtime& runtime);

}  // namespace engine
