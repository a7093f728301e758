// The stock push button: two images, a label, and a press that follows the
// finger.
#include <cmath>

#include "engine/input.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/widgets.h"

namespace engine {
namespace {

// Input's tap slop: a drag past it never ends in a tap.
constexpr float kScrollSlop = 12;

ScrollView* enclosingScrollView(const DisplayObject* o) {
  for (Group* p = o->parent(); p; p = p->parent())
    if (auto* sv = dynamic_cast<ScrollView*>(p)) return sv;
  return nullptr;
}

// Through a copy: a callback that removes the button clears the original.
void call(const std::function<void(Event&)>& fn, Event& e) {
  if (!fn) return;
  auto copy = fn;
  copy(e);
}

}  // namespace

PushButton::PushButton(ButtonOptions options) : options_(std::move(options)) {
  std::shared_ptr<const ImageSource> normal, over;
  if (hasRuntime()) {
    if (!options_.defaultFile.empty()) normal = rt().resources().image(options_.defaultFile);
    if (!options_.overFile.empty()) over = rt().resources().image(options_.overFile);
  }
  w_ = options_.width > 0 ? options_.width : (normal ? static_cast<float>(normal->width) : 0);
  h_ = options_.height > 0 ? options_.height : (normal ? static_cast<float>(normal->height) : 0);

  // The whole area takes touches, whatever the pictures' transparency.
  auto area = std::make_shared<Rect>(w_, h_);
  area->isVisible = false;
  area->isHitTestable = true;
  area_ = insertRef(area);
  if (normal) default_ = insertRef(std::make_shared<Image>(normal, w_, h_));
  if (over) {
    over_ = insertRef(std::make_shared<Image>(over, w_, h_));
    over_->isVisible = false;
  }
  TextOptions t;
  t.text = options_.label;
  t.font = options_.font;
  t.fontSize = options_.fontSize;
  t.align = options_.labelAlign;
  auto text = std::make_shared<Text>(t);
  switch (options_.labelAlign) {
    case TextAlign::Left:
      text->anchorX = 0;
      text->x = -w_ / 2;
      break;
    case TextAlign::Right:
      text->anchorX = 1;
      text->x = w_ / 2;
      break;
    case TextAlign::Center: break;
  }
  text_ = insertRef(text);
  showPressed(false);

  addEventListener("touch", [this](Event& e) { return onTouch(e); });
}

Bounds PushButton::localBounds() const {
  Bounds b;
  b.add(-w_ / 2, -h_ / 2);
  b.add(w_ / 2, h_ / 2);
  return b;
}

void PushButton::markRemoved() {
  // Whatever the callbacks hold is let go with the button.
  options_.onPress = options_.onRelease = options_.onEvent = nullptr;
  tracking_ = pressed_ = false;
  Group::markRemoved();
}

void PushButton::setEnabled(bool enabled) {
  options_.enabled = enabled;
  if (!enabled && tracking_) {
    if (hasRuntime() && rt().input().focus(touchId_) == this) rt().input().setFocus(nullptr, touchId_);
    tracking_ = false;
  }
  if (!enabled) showPressed(false);
}

void PushButton::setLabel(const std::string& text) {
  options_.label = text;
  if (text_) text_->setText(text);
}

void PushButton::showPressed(bool pressed) {
  pressed_ = pressed;
  const bool swap = pressed && over_;
  if (default_) default_->isVisible = !swap;
  if (over_) over_->isVisible = swap;
  if (text_) {
    const Color& c = pressed ? options_.labelOverColor : options_.labelColor;
    text_->setFillColor(c.r, c.g, c.b, c.a);
  }
  if (hasRuntime()) rt().markDirty();
}

bool PushButton::inside(float cx, float cy) const {
  const Point p = contentToLocal(cx, cy);
  return localBounds().contains(p.x, p.y);
}

void PushButton::release(int touchId) {
  tracking_ = false;
  if (hasRuntime() && rt().input().focus(touchId) == this) rt().input().setFocus(nullptr, touchId);
  showPressed(false);
}

bool PushButton::onTouch(Event& e) {
  if (!options_.enabled) return false;
  auto keep = shared_from_this();  // a callback may remove the button
  e.target = Ref<DisplayObject>(keep);
  if (e.phase == "began") {
    if (tracking_) return true;  // a second finger changes nothing
    tracking_ = true;
    touchId_ = e.id;
    rt().input().setFocus(this, e.id);
    showPressed(true);
    call(options_.onPress, e);
    if (!isRemoved()) call(options_.onEvent, e);
    return true;
  }
  if (!tracking_ || e.id != touchId_) return false;
  if (e.phase == "moved") {
    if (auto* sv = enclosingScrollView(this); sv && std::fabs(e.y - e.yStart) > kScrollSlop) {
      sv->takeFocus(e);  // sends us "cancelled"
      return true;
    }
    showPressed(inside(e.x, e.y));
    call(options_.onEvent, e);
    return true;
  }
  const bool released = e.phase == "ended" && inside(e.x, e.y);
  release(e.id);
  if (!released) e.phase = "cancelled";
  if (released) call(options_.onRelease, e);
  if (!isRemoved()) call(options_.onEvent, e);
  return true;
}

Ref<PushButton> newPushButton(Group* parent, ButtonOptions options, float x, float y) {
  auto b = std::make_shared<PushButton>(std::move(options));
  b->x = x;
  b->y = y;
  Ref<PushButton> ref(b);
  (parent ? parent : &rt().stage())->insert(std::move(b));
  rt().markDirty();
  return ref;
}

}  // namespace engine
