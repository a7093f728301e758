#pragma once
// Stock widgets: a push button and a vertical scroll view.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"

namespace engine {

class Runtime;

struct ButtonOptions {
  std::string id;
  float width = 0, height = 0;  // the button's area; 0: the normal image's size
  // Images of the normal and pressed states (relative to the resource
  // directory unless absolute), drawn at the button's size. Without a
  // default image the button shows its label alone; without an over image
  // the pressed state keeps the default one.
  std::string defaultFile, overFile;
  std::string label;
  std::string font;  // empty: the system font
  float fontSize = 12;
  TextAlign labelAlign = TextAlign::Center;
  Color labelColor{1, 1, 1, 1}, labelOverColor{1, 1, 1, 1};
  bool enabled = true;
  // onPress: a touch began on the button. onRelease: the touch ended on it.
  // onEvent: every phase: "began", "moved", "ended" (released on the
  // button) or "cancelled" (released elsewhere, or taken by a scroll view).
  // The event's target is the button.
  std::function<void(Event&)> onPress, onRelease, onEvent;
};

// Centred on its position. Takes the touch focus when pressed and shows its
// pressed state while the finger is on it. A disabled button ignores
// touches, which then reach what lies beneath. Taps are not consumed: they
// reach the button's ancestors. Inside a scroll view, a vertical drag hands
// the touch to the view.
class PushButton : public Group {
 public:
  explicit PushButton(ButtonOptions options);

  const std::string& id() const { return options_.id; }
  void setEnabled(bool enabled);
  bool isEnabled() const { return options_.enabled; }
  void setLabel(const std::string& text);
  const std::string& label() const { return options_.label; }
  bool isPressed() const { return pressed_; }

  float width() const override { return w_; }
  float height() const override { return h_; }
  Bounds localBounds() const override;

 protected:
  void markRemoved() override;

 private:
  bool onTouch(Event& e);
  void showPressed(bool pressed);
  void release(int touchId);
  bool inside(float cx, float cy) const;

  ButtonOptions options_;
  float w_ = 0, h_ = 0;
  Ref<DisplayObject> default_, over_, area_;
  Ref<Text> text_;
  bool pressed_ = false;
  bool tracking_ = false;
  int touchId_ = 0;
};

Ref<PushButton> newPushButton(Group* parent, ButtonOptions options, float x = 0, float y = 0);

struct ScrollViewOptions {
  float width = 0, height = 0;
  std::optional<Color> background;  // none: transparent, yet it takes touches
  float topPadding = 0;             // space above the content at the top
  float bottomPadding = 0;          // space below the content at the bottom
  bool locked = false;              // no dragging (scrollToPosition still works)
};

// A vertically scrolling view of `content()`, clipped to its area. Content
// coordinates start at the top-left corner of the view. The view is
// anchored like other objects (by default its centre lies at its position).
//
// Dragging by more than the tap slop takes the touch focus and scrolls;
// objects of the content that watch touches get "cancelled" then. A touch
// that does not drag still ends in a tap on the content. A release carries
// the content on with the finger's speed, slowing down; past the ends it
// springs back. Content that consumes touches itself can hand a drag over
// with takeFocus.
class ScrollView : public Group {
 public:
  explicit ScrollView(ScrollViewOptions options);
  ~ScrollView() override;

  // Insert scrolling objects here (not into the view itself). Its box is
  // left out of the view's: content().width() and height() give its size.
  Group& content() { return *content_; }
  Ref<Group> contentRef() const { return content_; }

  // The content's offset from the view's top-left corner (y <= topPadding).
  Point getContentPosition() const;
  // Moves the content to offset y (kept within the scroll range), at once or
  // over timeMs with an ease-out; onComplete runs when it gets there.
  void scrollToPosition(float y, double timeMs = 0, std::function<void()> onComplete = nullptr);
  void scrollToTop(double timeMs = 0) { scrollToPosition(topLimit(), timeMs); }
  void scrollToBottom(double timeMs = 0) { scrollToPosition(bottomLimit(), timeMs); }
  void setIsLocked(bool locked) { options_.locked = locked; }
  // Content offsets of the two ends.
  float topLimit() const { return options_.topPadding; }
  float bottomLimit() const;
  bool isDragging() const { return dragging_; }
  bool isMoving() const { return dragging_ || velocity_ != 0 || settling_; }
  // Hands the touch of `e` to the view: the focus moves to it (the former
  // holder gets "cancelled") and the drag goes on from the touch's point.
  void takeFocus(Event& e);

  float width() const override { return options_.width; }
  float height() const override { return options_.height; }
  Bounds localBounds() const override { return anchoredRect(options_.width, options_.height); }
  void draw(Canvas& canvas, const Matrix& world, float alpha) const override;
  // Whether a touch at a content point may reach the content: only inside
  // the view, so that content scrolled out of sight takes no touches. (For
  // the input's hit search, which must ask it of groups.)
  bool admitsTouches(float cx, float cy) const override { return DisplayObject::hitTest(cx, cy); }

  // One frame of momentum at clock time nowMs; the clock calls it.
  void update(double nowMs);

 protected:
  void markRemoved() override;

 private:
  bool onTouch(Event& e);
  void startDrag(Event& e);
  void cancelContentTouches(Event& e);
  void setContentY(float y);
  void detachClock();

  ScrollViewOptions options_;
  std::shared_ptr<Group> content_;
  Ref<Rect> background_;
  bool tracking_ = false, dragging_ = false, settling_ = false;
  int touchId_ = 0;
  float touchStartY_ = 0, contentStartY_ = 0;
  float velocity_ = 0;  // units per ms
  // Recent finger samples, for the release speed.
  struct Sample {
    double ms;
    float y;
  };
  Sample samples_[8] = {};
  int sampleCount_ = 0, sampleNext_ = 0;
  std::vector<Ref<DisplayObject>> watchers_;  // content under the touch that listens to touches
  std::uint64_t scrollTween_ = 0;
  double lastMs_ = 0;
  ListenerId clock_ = 0;
  Runtime* runtime_ = nullptr;
};

Ref<ScrollView> newScrollView(Group* parent, ScrollViewOptions options, float x = 0, float y = 0);

}  // namespace engine
