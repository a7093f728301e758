/*
 * Makes the display objects that screens share: a button that squashes under a finger and springs
 * back, a veil that swallows touches, and a text with an optional shadow and outline. A button
 * takes the touch focus when a press begins; release gives it back, starts the spring and runs the
 * callback, while disabling or removing the button ends the press without the callback.
 * AdvancedText stacks its parts in one group, with the shadow at the back, the outline copies
 * above it and the main text in front. The button and text factories insert into the stage when no
 * parent is given.
 */
#include "core/libs/displayfactories.h"

#include <array>
#include <cmath>
#include <numbers>

#include "core/libs/squash.h"
#include "engine/canvas.h"
#include "engine/capture.h"
#include "engine/input.h"
#include "engine/resources.h"
#include "engine/runtime.h"

namespace app {

// [SECTION] Elastic button

ElasticButton::ElasticButton(const std::string& imagePath, float width, float height) {
  anchorChildren = true;
  engine::Runtime& r = engine::rt();
  auto source = r.resources().image(imagePath);
  // Each side falls back to the picture's own size by itself: 200 by 0 on a 300 by 100 picture
  // gives 200 by 100.
  if (width <= 0) width = static_cast<float>(source->width);
  if (height <= 0) height = static_cast<float>(source->height);
  image_ = insertRef(std::make_shared<engine::Image>(source, width, height));
  // Without audio sound_ stays empty and the button works silently; release checks for both.
  if (engine::Audio* audio = r.audio()) sound_ = audio->loadSound(kTapSound);
  addEventListener("touch", [this](engine::Event& e) { return onTouch(e); });
  // The callback hangs on the touch, so the tap is merely swallowed and does not reach objects
  // below.
  addEventListener("tap", [](engine::Event&) { return true; });
}

void ElasticButton::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) dropPress();
}

bool ElasticButton::onTouch(engine::Event& e) {
  // A disabled button lets the touch go on to what lies beneath it.
  if (!enabled_) return false;
  engine::Runtime& r = engine::rt();
  if (e.phase == "began") {
    r.input().setFocus(this, e.id);
    pressed_ = true;
    touchId_ = e.id;
    // A spring still running from the last release would work on the scale against the new squash.
    r.transitions().cancel(spring_);
    spring_ = {};
    squash(*this);
  } else if ((e.phase == "ended" || e.phase == "cancelled") && pressed_ && e.id == touchId_) {
    // Reached for the finger in touchId_ while the press counts; an end that arrives after
    // dropPress finds pressed_ false and plays and calls nothing.
    release(e.id);
  }
  return true;
}

void ElasticButton::release(int touchId) {
  engine::Runtime& r = engine::rt();
  // The press state and the focus are settled before the callback, which comes last because it may
  // remove this button: no member is touched after it.
  pressed_ = false;
  r.input().setFocus(nullptr, touchId);
  if (engine::Audio* audio = r.audio(); audio && sound_) audio->play(sound_);

  spring_ = springBack(ref(), kSpringMs);

  // A copy: the callback may replace itself or remove the button.
  if (auto callback = callback_) callback();
}

void ElasticButton::dropPress() {
  if (!pressed_) return;
  pressed_ = false;
  // The focus of this touch may have passed to another object, and clearing it then would break
  // that object's press.
  if (engine::hasRuntime() && engine::rt().input().focus(touchId_) == this)
    engine::rt().input().setFocus(nullptr, touchId_);
}

void ElasticButton::markRemoved() {
  // The focus and the spring-back end with the object; what it would call goes now.
  callback_ = nullptr;
  sound_.reset();
  pressed_ = false;
  engine::Group::markRemoved();
}

engine::Ref<ElasticButton> newElasticButton(engine::Group* parent, const std::string& file, engine::Dir baseDir,
                                            float width, float height, std::function<void()> callback) {
  engine::Runtime& r = engine::rt();
  // Resource paths are used as they are; files in other directories are resolved to a full path
  // first.
  const std::string path = baseDir == engine::Dir::Resource ? file : r.files().pathFor(file, baseDir);
  auto button = std::make_shared<ElasticButton>(path, width, height);
  button->setCallback(std::move(callback));
  engine::Group* into = parent ? parent : &r.stage();
  return into->insertRef(std::move(button));
}

engine::Ref<ElasticButton> newElasticButton(engine::Group* parent, const std::string& file, float width, float height,
                                            std::function<void()> callback) {
  return newElasticButton(parent, file, engine::Dir::Resource, width, height, std::move(callback));
}

engine::Ref<ElasticButton> newElasticButton(const std::string& file, float width, float height,
                                            std::function<void()> callback) {
  return newElasticButton(nullptr, file, engine::Dir::Resource, width, height, std::move(callback));
}

engine::Ref<engine::Rect> newVeil(engine::Group* parent, float x, float y, float width, float height, float alpha) {
  auto veil = engine::newRect(parent, x, y, width, height);
  // White is a starting colour that the caller can replace, as the more-apps overlay does with
  // black.
  veil->setFillColor(1, 1, 1);
  veil->alpha = alpha;
  veil->addEventListener("touch", [](engine::Event&) { return true; });
  veil->addEventListener("tap", [](engine::Event&) { return true; });
  return veil;
}

// [SECTION] Advanced text

namespace {

// The outline copies' offsets, in units of the stroke width, in drawing order.
constexpr std::array<std::array<float, 2>, 8> kOutlineOffsets{{
    {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}}};

}  // namespace

AdvancedText::AdvancedText(AdvancedTextOptions options) : options_(std::move(options)) {
  options_.parent = nullptr;  // only the factory needs it; a raw pointer is not kept
  anchorChildren = true;
  // textOptions reads options_, so the member has to be filled before any part is built.
  main_ = insertRef(std::make_shared<engine::Text>(textOptions()));
  if (options_.shadow) makeShadow();
  if (options_.stroke) makeOutline();
}

engine::TextOptions AdvancedText::textOptions() const {
  engine::TextOptions o;
  o.text = options_.text;
  o.font = options_.font;
  o.fontSize = options_.fontSize;
  o.width = options_.width;
  o.align = options_.align;
  return o;
}

std::shared_ptr<engine::Group> AdvancedText::makeOutlineGroup(const engine::Color& color) const {
  auto group = engine::makeGroup();
  group->anchorChildren = true;
  // The shadow and the outline share this width. With a width of 3 the offset {1, -1} puts a copy
  // at (3, -3), and the eight copies together surround the text.
  const float w = options_.stroke ? options_.stroke->width : 1;
  for (const auto& [dx, dy] : kOutlineOffsets) {
    auto copy = std::make_shared<engine::Text>(textOptions());
    copy->setFillColor(color.r, color.g, color.b, color.a);
    copy->x = dx * w;
    copy->y = dy * w;
    group->insert(std::move(copy));
  }
  return group;
}

void AdvancedText::makeShadow() {
  const AdvancedTextShadow& s = *options_.shadow;
  const engine::Color& c = s.color;
  // The picture needs a stroke to draw and an active canvas; otherwise the plain copy below serves
  // as the shadow.
  if (s.fromStroke && options_.stroke && engine::activeCanvas()) {
    // One picture of the outline in the shadow colour; the outline group itself is thrown away.
    auto outline = makeOutlineGroup({c.r, c.g, c.b, 1});
    shadow_ = engine::captureObject(outline.get(), this);
  }
  // Also taken when the capture gave nothing.
  if (!shadow_) {
    // A copy of the text, also when there is no renderer to capture with.
    auto copy = std::make_shared<engine::Text>(textOptions());
    copy->setFillColor(c.r, c.g, c.b);
    // Kept so that changeText can update the copy.
    shadowText_ = copy;
    shadow_ = insertRef(std::move(copy));
  }
  engine::DisplayObject* shadow = shadow_.get();
  // The angle is in degrees and y grows downwards: a distance of 10 at 0 degrees moves the shadow
  // 10 to the right, at 90 degrees 10 down.
  const float radians = s.angle * std::numbers::pi_v<float> / 180;
  shadow->x = s.distance * std::cos(radians);
  shadow->y = s.distance * std::sin(radians);
  // Transparency is applied to the finished shadow. The outline copies are drawn opaque, since
  // translucent ones would show darker where they overlap.
  shadow->alpha = c.a;
  shadow->toBack();
}

// Needs options_.stroke to be set, which both callers check. The copies are rebuilt as a whole,
// and in the constructor there is no old group to remove.
void AdvancedText::makeOutline() {
  if (auto* old = outline_.get()) old->removeSelf();
  outline_ = insertRef(makeOutlineGroup(options_.stroke->strokeColor));
  // The new group was inserted on top and would cover the text.
  if (auto* text = main_.get()) text->toFront();
}

void AdvancedText::changeText(const std::string& text) {
  // Stored first, because makeOutline builds its copies from options_.
  options_.text = text;
  if (auto* main = main_.get()) main->setText(text);
  if (auto* copy = shadowText_.get()) copy->setText(text);
  if (options_.stroke) makeOutline();
}

void AdvancedText::setFillColor(float r, float g, float b, float a) {
  // Recolours the main text; the shadow and the outline keep the colours from the options.
  if (auto* main = main_.get()) main->setFillColor(r, g, b, a);
}

engine::Ref<AdvancedText> newAdvancedText(AdvancedTextOptions options) {
  engine::Group* into = options.parent ? options.parent : &engine::rt().stage();
  // Passed as a copy, since x and y are still read from options below; when unset they leave the
  // text at its default position.
  auto text = std::make_shared<AdvancedText>(options);
  if (options.x) text->x = *options.x;
  if (options.y) text->y = *options.y;
  return into->insertRef(std::move(text));
}

engine::Ref<AdvancedText> newAdvancedText(engine::Group* parent, const std::string& text, const std::string& font,
                                          float fontSize, float x, float y) {
  AdvancedTextOptions options;
  options.parent = parent;
  options.text = text;
  options.font = font;
  options.fontSize = fontSize;
  options.x = x;
  options.y = y;
  return newAdvancedText(std::move(options));
}

}  // namespace app
