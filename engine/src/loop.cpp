#include "engine/loop.h"

#include <algorithm>
#include <cmath>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/runtime.h"
#include "engine/scenes.h"
#include "engine/script.h"
#include "engine/timers.h"
#include "engine/transitions.h"

namespace engine {
namespace {

class Loop {
 public:
  Loop(Runtime& rt, Platform* platform, const LoopOptions& o) : rt_(rt), platform_(platform), o_(o) {
    if (o_.script) o_.script->onScreenshot = [this](const std::string& file) { screenshot(file); };
  }
  ~Loop() {
    if (o_.script) o_.script->onScreenshot = nullptr;
  }

  LoopResult runVirtual() {
    runScript();
    do {
      if (platform_ && !platform_->pollEvents(rt_)) break;
      if (rt_.quitRequested()) break;
      stepVirtual();
      runScript();
      if (o_.afterFrame) o_.afterFrame();
      if (o_.drawEveryFrame) drawIfNeeded();
    } while (!virtualDone());
    finish();
    return result_;
  }

  LoopResult runReal() {
    double next = platform_->ticks();
    for (;;) {
      double now = platform_->ticks();
      if (now >= next) {
        int due = 1 + static_cast<int>(std::floor((now - next) / kFrameMs));
        // Late: drop what is older than a couple of frames instead of bursting.
        if (due > 1 + o_.maxCatchUpFrames) {
          next = now - o_.maxCatchUpFrames * kFrameMs;
          due = 1 + o_.maxCatchUpFrames;
        }
        for (int i = 0; i < due && !rt_.quitRequested(); ++i) {
          rt_.frame(next);
          next += kFrameMs;
          ++result_.frames;
          runScript();
        }
      }
      // Input after the frames, so that it reads a fresh clock.
      if (!platform_->pollEvents(rt_) || rt_.quitRequested()) break;
      if (o_.quitAfterMs >= 0 && rt_.now() >= o_.quitAfterMs) break;
      drawIfNeeded();

      now = platform_->ticks();
      if (isAnimating(rt_)) {
        if (next > now) platform_->waitEvents(next - now);
      } else {
        // Nothing moves: sleep until input, the script's next command or the
        // quit time. The frames missed meanwhile changed nothing, so the
        // clock resumes at the wake-up instead of catching up.
        double until = now + o_.idleWaitMs;
        if (o_.script && !o_.script->done(rt_.now())) until = std::min(until, o_.script->nextTime());
        if (o_.quitAfterMs >= 0) until = std::min(until, o_.quitAfterMs);
        if (until > now) platform_->waitEvents(until - now);
        next = std::max(next, platform_->ticks());
      }
    }
    finish();
    return result_;
  }

 private:
  // One frame on the virtual clock, as Runtime::advance places them; a
  // clock set off that grid still moves on by a frame.
  void stepVirtual() {
    const double before = rt_.now();
    rt_.advance(kFrameMs);
    if (rt_.now() <= before) rt_.frame(before + kFrameMs);
    ++result_.frames;
  }

  void runScript() {
    if (o_.script) o_.script->update(rt_, rt_.now());
  }

  bool virtualDone() const {
    if (rt_.quitRequested()) return true;
    const double now = rt_.now();
    if (o_.quitAfterMs >= 0) return now + 1e-6 >= o_.quitAfterMs;
    return !o_.script || o_.script->done(now);
  }

  void drawIfNeeded() {
    if (!platform_ || (drawn_ && !rt_.needsDraw())) return;
    platform_->render(rt_);
    drawn_ = true;
    ++result_.draws;
  }

  void screenshot(const std::string& file) {
    if (!platform_) {
      log("[Loop] - Error: no renderer, screenshot " + file + " not written");
      result_.screenshotsOk = false;
      return;
    }
    drawIfNeeded();
    if (!platform_->saveScreenshot(file)) {
      log("[Loop] - Error: could not write screenshot " + file);
      result_.screenshotsOk = false;
    }
  }

  void finish() {
    // The last frame: always drawn headless, so that a run shows something.
    if (o_.virtualTime) drawIfNeeded();
    if (!o_.screenshot.empty()) screenshot(o_.screenshot);
  }

  Runtime& rt_;
  Platform* platform_;
  const LoopOptions& o_;
  LoopResult result_;
  bool drawn_ = false;
};

}  // namespace

bool isAnimating(Runtime& rt) {
  if (rt.timers().count() > 0 || rt.transitions().count() > 0 || rt.scenes().inTransition() ||
      rt.hasEventListener("enterFrame"))
    return true;
  // Sounds end on a frame: their notices are delivered there.
  if (Audio* audio = rt.audio())
    for (int c = 1; c <= audio->channelCount(); ++c)
      if (audio->isChannelPlaying(c)) return true;
  return false;
}

LoopResult runLoop(Runtime& runtime, Platform* platform, const LoopOptions& options) {
  Loop loop(runtime, platform, options);
  if (options.virtualTime) return loop.runVirtual();
  if (!platform) {
    log("[Loop] - Error: a window loop needs a platform");
    return {0, 0, options.screenshot.empty()};
  }
  return loop.runReal();
}

}  // namespace engine
