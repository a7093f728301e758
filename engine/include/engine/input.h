#pragma once
// Input as the app sees it: touches (with phases, focus and several at
// once), taps, keys and tilt. Backends and tests feed it in content
// coordinates.
#include <map>
#include <string>

#include "engine/display.h"

namespace engine {

class Input {
 public:
  // A touch event: "began", "moved", "ended" or "cancelled". Goes to the
  // focused object for this id, else top-down over what lies under the
  // point until a listener handles it. Also makes "tap" events.
  void touch(int id, const std::string& phase, float cx, float cy);
  // A tap event (the touch path makes these on its own).
  void tap(float cx, float cy, int numTaps = 1);
  // Application-wide "key" event, phase "down" or "up"; Escape is "back".
  void key(const std::string& keyName, const std::string& phase);
  // Application-wide "accelerometer" event with xGravity, yGravity, zGravity.
  void tilt(float x, float y, float z);
  void setTiltInterval(double ms) { tiltInterval_ = ms; }
  double tiltInterval() const { return tiltInterval_; }

  // Focus this touch id on an object (nullptr releases it). A focus is
  // released when its object is removed.
  void setFocus(DisplayObject* object, int touchId = 0);
  DisplayObject* focus(int touchId = 0) const;
  // Top-down list of the objects under a point that can take touches.
  std::vector<DisplayObject*> objectsAt(float cx, float cy);

 private:
  struct TouchState {
    Ref<DisplayObject> focus;
    float xStart = 0, yStart = 0;
    double startMs = 0;
    bool moved = false;
  };
  bool deliver(Event& e);
  std::map<int, TouchState> touches_;
  double tiltInterval_ = 1000.0 / 30;
  double lastTapMs_ = -1e9;
  float lastTapX_ = 0, lastTapY_ = 0;
  int tapCount_ = 0;
};

}  // namespace engine
