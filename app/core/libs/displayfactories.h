#pragma once
// Display objects that screens and games build in code rather than from a
// layout: the squash-and-stretch button and the outlined, shadowed text.
// Without a parent they go into the stage, as every display factory does,
// so that the tree owns them; a caller may move them into a group later.
#include <functional>
#include <optional>
#include <string>

#include "engine/audio.h"
#include "engine/display.h"
#include "engine/files.h"
#include "engine/transitions.h"

namespace app {

// A group holding one image, centred on its position. A press squashes it;
// the release plays its tap sound, springs it back and calls the callback
// at once. While enabled it takes every touch and tap that reaches it.
class ElasticButton : public engine::Group {
 public:
  static constexpr double kSpringMs = 1000;
  static constexpr const char* kTapSound = "resource/common/sound/tap.mp3";

  // The image at width by height (natural size when <= 0) from a path the
  // image loader takes as it is.
  ElasticButton(const std::string& imagePath, float width, float height);

  void setCallback(std::function<void()> callback) { callback_ = std::move(callback); }
  // Off: touches are ignored and reach what lies beneath; a press held
  // at that moment is dropped without a call.
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  // Replaces the sound played on release (nullptr: silent).
  void changeSoundFX(engine::SoundHandle sound) { sound_ = std::move(sound); }
  const engine::SoundHandle& soundFX() const { return sound_; }
  bool isPressed() const { return pressed_; }
  engine::Ref<engine::Image> image() const { return image_; }

 protected:
  void markRemoved() override;

 private:
  bool onTouch(engine::Event& e);
  void release(int touchId);
  void dropPress();

  engine::Ref<engine::Image> image_;
  std::function<void()> callback_;
  engine::SoundHandle sound_;
  engine::TransitionHandle spring_;
  bool enabled_ = true;
  bool pressed_ = false;
  int touchId_ = 0;
};

// The image file (relative to the base directory, the resource directory by
// default) at width by height; the callback is called without arguments.
engine::Ref<ElasticButton> newElasticButton(engine::Group* parent, const std::string& file, float width, float height,
                                            std::function<void()> callback = nullptr);
engine::Ref<ElasticButton> newElasticButton(engine::Group* parent, const std::string& file, engine::Dir baseDir,
                                            float width, float height, std::function<void()> callback = nullptr);
engine::Ref<ElasticButton> newElasticButton(const std::string& file, float width, float height,
                                            std::function<void()> callback = nullptr);

// A white rectangle centred at x, y at that opacity, swallowing every touch
// and tap: the veil under an overlay's or a start button's content.
engine::Ref<engine::Rect> newVeil(engine::Group* parent, float x, float y, float width, float height, float alpha);

struct AdvancedTextStroke {
  engine::Color strokeColor{0, 0, 0, 1};  // a missing component counts 0
  float width = 1;                        // offset of the outline copies
};

struct AdvancedTextShadow {
  // With a stroke: the shadow is the outline's picture rather than a copy of the text.
  bool fromStroke = false;
  engine::Color color{0, 0, 0, 0.5f};  // the alpha is the shadow's opacity
  float angle = 45;                    // degrees, 0 to the right, 90 downwards
  float distance = 3;
};

struct AdvancedTextOptions {
  std::string text;
  std::string font;  // empty: the system font
  float fontSize = 24;
  float width = 0;  // wrap width; 0 for none
  engine::TextAlign align = engine::TextAlign::Left;
  engine::Group* parent = nullptr;  // none: the stage
  std::optional<float> x, y;
  std::optional<AdvancedTextStroke> stroke;
  std::optional<AdvancedTextShadow> shadow;
};

// A group centred on its content holding, from the back: the shadow, the
// outline group and the main text at 0, 0.
class AdvancedText : public engine::Group {
 public:
  explicit AdvancedText(AdvancedTextOptions options);

  // The main text, a text shadow and the options take the text; the outline
  // is made anew. A captured shadow keeps its old picture.
  void changeText(const std::string& text);
  // The main text only.
  void setFillColor(float r, float g, float b, float a = 1);
  void setColor(float r, float g, float b, float a = 1) { setFillColor(r, g, b, a); }
  const std::string& text() const { return options_.text; }
  const AdvancedTextOptions& options() const { return options_; }

  engine::Ref<engine::Text> mainText() const { return main_; }
  engine::Ref<engine::Group> outline() const { return outline_; }
  // The text copy or the captured picture; empty without a shadow.
  engine::Ref<engine::DisplayObject> shadow() const { return shadow_; }

 private:
  void makeShadow();
  // Eight copies in the colour, in a centred group inserted on top.
  std::shared_ptr<engine::Group> makeOutlineGroup(const engine::Color& color) const;
  void makeOutline();
  engine::TextOptions textOptions() const;

  AdvancedTextOptions options_;
  engine::Ref<engine::Text> main_;
  engine::Ref<engine::Group> outline_;
  engine::Ref<engine::DisplayObject> shadow_;
  engine::Ref<engine::Text> shadowText_;  // set when the shadow is a text copy
};

engine::Ref<AdvancedText> newAdvancedText(AdvancedTextOptions options);
// The short form games use: the text group at x, y in the parent.
engine::Ref<AdvancedText> newAdvancedText(engine::Group* parent, const std::string& text, const std::string& font,
                                          float fontSize, float x = 0, float y = 0);

}  // namespace app
