#pragma once
// "simpletext": one localised text wrapped to a fixed width, with an
// optional drop shadow and an optional outline of eight offset copies.
// Layouts place it; games and screens build it from their own XML to show
// scores, counts and messages, changing the text as play goes on.
#include <optional>
#include <string>

#include "core/booksystem/sceneitems/sceneitemabstract.h"
#include "engine/display.h"

namespace app {

class SimpleText : public SceneItemAbstract {
 public:
  static constexpr float kDefaultFontSize = 14, kDefaultWidth = 500;
  static constexpr float kDefaultShadowDistance = 5, kDefaultShadowAngle = 45;
  static constexpr float kShadowAlpha = 0.3f;
  static constexpr const char* kDefaultStrokeColor = "#000000";

  SimpleText() { pType = "simpletext"; }

  // Never yields nothing: without a text the item shows "0".
  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  // Removes the main text and the shadow, then the group with the outline in it.
  void destroy() override;

  // The main text, the shadow and the outline show the text; none is "".
  void changeText(const std::optional<std::string>& text);
  void changeText(const char* text) { changeText(text ? std::optional<std::string>(text) : std::nullopt); }
  const std::string& getText() const { return pTextAsString; }
  // The main text and the shadow (which keeps its opacity); not the outline.
  void setTextColor(float r, float g, float b);

  std::string pTextAsString;
  engine::TextOptions pOptions;
  float pFontSize = kDefaultFontSize;
  std::string pFont;  // empty: the system font
  float pWidth = kDefaultWidth;
  engine::TextAlign pAlign = engine::TextAlign::Center;
  std::optional<engine::Color> pColor;
  int pShadow = 0;
  float pShadowDistance = kDefaultShadowDistance;
  float pShadowAngle = kDefaultShadowAngle;
  float pStroke = 0;  // 0: no outline
  engine::Color pStrokeColor{0, 0, 0, 1};

  engine::Ref<engine::Text> pMultiLineText;
  engine::Ref<engine::Text> pMultiLineTextShadow;
  engine::Ref<engine::Group> pBorderGroup;

 private:
  // Any earlier outline goes; the new one is inserted on top of the group.
  void makeOutline();
};

// "left" and "right" as named, anything else centred.
engine::TextAlign textAlignByName(std::string_view name);

}  // namespace app
