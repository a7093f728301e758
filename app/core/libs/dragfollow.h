#pragma once
// Drag-follow: an object follows the finger that pressed it, until that
// finger lifts. The module only moves the object and reports the press, the
// moves and the end; judging the drop is the game's.
//
// A press takes the focus for its touch id, keeps the finger's offset to the
// anchor in the parent's coordinates and (by default) brings the object to
// the front; a move keeps that offset; release or cancel gives the focus
// back, then calls onRelease. Other touch ids are ignored during a drag.
// `accepts` gates new presses only: a drag that has begun runs to its end.
// Removing the object mid-drag frees the focus and reports nothing.
#include <functional>
#include <memory>

#include "engine/display.h"
#include "engine/geometry.h"

namespace app {

enum class DragAnchor {
  Centre,  // the centre of the object's bounds
  Origin,  // the object's (x, y)
};

struct DragOptions {
  DragAnchor anchor = DragAnchor::Centre;
  bool toFront = true;
  bool stopsTouch = true;  // the listener handles the touches it takes
};

// Where a drag ended, in the frame's coordinates.
struct DragEnd {
  engine::Point centre;  // of the object's bounds
  engine::Point origin;  // the object's (x, y)
  engine::Point finger;  // the last touch point
  int touchId = 0;
  bool cancelled = false;
};

struct DragCallbacks {
  std::function<bool()> accepts;  // none: always
  std::function<void(engine::DisplayObject&)> onPress;
  std::function<void(engine::DisplayObject&)> onMove;
  std::function<void(engine::DisplayObject&, const DragEnd&)> onRelease;
};

// The handle of one draggable object. Resetting it (or dropping it) detaches
// the listener and gives back a focus it holds.
class DragFollow {
 public:
  struct State;

  DragFollow() = default;
  explicit DragFollow(std::shared_ptr<State> state) : state_(std::move(state)) {}
  DragFollow(DragFollow&&) noexcept = default;
  DragFollow& operator=(DragFollow&& other) noexcept;
  DragFollow(const DragFollow&) = delete;
  DragFollow& operator=(const DragFollow&) = delete;
  ~DragFollow() { reset(); }

  void reset();
  bool attached() const { return state_ != nullptr; }
  // Whether a finger holds the object now.
  bool dragging() const;

 private:
  std::shared_ptr<State> state_;
};

// `frame` is the group whose coordinates DragEnd reports; the object moves
// in its own parent's coordinates.
DragFollow makeDraggable(engine::DisplayObject& object, engine::Group& frame, DragCallbacks callbacks,
                         DragOptions options = {});

// Passes a touch in progress to another draggable object, as if that finger
// had just pressed it at contentPoint: the drag that held the touch ends
// without a release, and `to` follows the finger from there.
void handOver(engine::DisplayObject& to, int touchId, engine::Point contentPoint);

}  // namespace app
