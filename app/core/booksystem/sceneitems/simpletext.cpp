/*
 * Shows one translated text as a stack of text objects that share pOptions: shadow at the back,
 * outline copies over it, main text in front. build reads the attributes, fills pOptions and
 * inserts the layers in that order, since later children draw over earlier ones. changeText
 * updates the main text and shadow in place but has makeOutline create the outline anew from
 * pOptions. The layers are held by references that may be empty, so each use checks first.
 */
#include "core/booksystem/sceneitems/simpletext.h"

#include <array>
#include <cmath>
#include <numbers>

#include "core/booksystem/sceneitems/builtinitems.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/libs/contentbounds.h"
#include "core/libs/localize.h"
#include "core/libs/xmlparser.h"

namespace app {

namespace {

constexpr const char* kTag = "[Simple Text]";

// The outline copies' offsets, in units of the stroke, in drawing order.
constexpr std::array<std::array<float, 2>, 8> kOutlineOffsets{{
    {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}}};

std::optional<std::string> translationOf(const XmlElement& element) {
  if (gLocalize) return gLocalize->getTranslationFromXML(&element);
  // Built before the translations exist (a tool, a test): the same rules in the default language.
  return Localize().getTranslationFromXML(&element);
}

}  // namespace

engine::TextAlign textAlignByName(std::string_view name) {
  if (name == "left") return engine::TextAlign::Left;
  if (name == "right") return engine::TextAlign::Right;
  return engine::TextAlign::Center;
}

std::shared_ptr<engine::Group> SimpleText::build(const std::string& id, const XmlElement& element,
                                                 const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                                 SceneItem* parent) {
  auto group = baseClassBuild(id, element, resourcePath, baseDir, parent);

  pFontSize = static_cast<float>(boundedNumberOr(element, "fontsize", kDefaultFontSize, 0, kMaxFontSize, kTag));
  pFont = element.attrOr("font", "");
  pWidth = contentSizeOr(element, "width", kDefaultWidth, kTag);
  pAlign = textAlignByName(element.attrOr("align", "center"));
  // Without a `color` pColor stays unset, and the main text keeps the colour a new text object
  // has.
  if (auto color = element.attr("color")) pColor = hex2rgb(color);
  // Only the number 1 turns the shadow on; a missing attribute or any other value, such as 2,
  // leaves it off.
  pShadow = element.number("shadow") == std::optional<double>(1) ? 1 : 0;
  pShadowDistance = static_cast<float>(
      boundedNumberOr(element, "shadowdistance", kDefaultShadowDistance, -kMaxTextOffset, kMaxTextOffset, kTag));
  pShadowAngle = static_cast<float>(element.numberOr("shadowangle", kDefaultShadowAngle));
  pStroke = static_cast<float>(boundedNumberOr(element, "stroke", 0, -kMaxTextOffset, kMaxTextOffset, kTag));
  pStrokeColor = hex2rgb(element.attrOr("strokecolor", kDefaultStrokeColor));

  // "0" stands in only for a missing translation; an empty one is kept as it is.
  pTextAsString = translationOf(element).value_or("0");
  pOptions = engine::TextOptions{};
  pOptions.text = pTextAsString;
  pOptions.font = pFont;
  pOptions.fontSize = pFontSize;
  pOptions.width = pWidth;
  // A box (width and height) the text is fitted into, in every language.
  pOptions.height = contentSizeOr(element, "height", 0, kTag);
  pOptions.align = pAlign;

  auto main = std::make_shared<engine::Text>(pOptions);
  if (pColor) main->setFillColor(pColor->r, pColor->g, pColor->b);

  if (pShadow == 1) {
    auto shadow = std::make_shared<engine::Text>(pOptions);
    shadow->setFillColor(0, 0, 0);
    // The angle is in degrees and y grows downwards: distance 5 at 45 degrees puts the shadow
    // about 3.5 right and 3.5 down, at 90 degrees straight below.
    const float radians = pShadowAngle * std::numbers::pi_v<float> / 180;
    shadow->x = pShadowDistance * std::cos(radians);
    shadow->y = pShadowDistance * std::sin(radians);
    shadow->alpha = kShadowAlpha;
    pMultiLineTextShadow = group->insertRef(std::move(shadow));
  }
  // A negative stroke also draws an outline: the offsets are symmetric, so -2 and 2 cover the same
  // eight places. This comes after the shadow and before the main text to keep the drawing order.
  if (pStroke != 0) makeOutline();
  pMultiLineText = group->insertRef(std::move(main));
  return group;
}

// Needs the group from baseClassBuild and the current text in pOptions. The old outline is removed
// first, or its copies would stay visible behind the new text.
void SimpleText::makeOutline() {
  engine::Group* group = pDisplayGroup.get();
  if (!group) return;
  if (auto* old = pBorderGroup.get()) old->removeSelf();
  auto border = engine::makeGroup();
  border->anchorChildren = true;
  for (const auto& [dx, dy] : kOutlineOffsets) {
    auto copy = std::make_shared<engine::Text>(pOptions);
    copy->setFillColor(pStrokeColor.r, pStrokeColor.g, pStrokeColor.b, pStrokeColor.a);
    // With a stroke of 2 the copies sit 2 units away along the axes and 2 by 2 on the diagonals,
    // so the corners reach further out than the sides.
    copy->x = dx * pStroke;
    copy->y = dy * pStroke;
    border->insert(std::move(copy));
  }
  pBorderGroup = group->insertRef(std::move(border));
}

void SimpleText::changeText(const std::optional<std::string>& text) {
  pTextAsString = text.value_or("");
  // Set before makeOutline, which builds its copies from pOptions.
  pOptions.text = pTextAsString;
  if (pBorderGroup) {
    makeOutline();
    // The new outline was inserted on top and would cover the main text.
    if (auto* main = pMultiLineText.get()) main->toFront();
  }
  if (auto* main = pMultiLineText.get()) main->setText(pTextAsString);
  if (auto* shadow = pMultiLineTextShadow.get()) shadow->setText(pTextAsString);
}

void SimpleText::setTextColor(float r, float g, float b) {
  if (auto* main = pMultiLineText.get()) main->setFillColor(r, g, b);
  if (auto* shadow = pMultiLineTextShadow.get()) shadow->setFillColor(r, g, b);
}

// The references are cleared so that a later changeText or setTextColor finds no objects to touch.
void SimpleText::destroy() {
  if (auto* main = pMultiLineText.get()) main->removeSelf();
  if (auto* shadow = pMultiLineTextShadow.get()) shadow->removeSelf();
  pMultiLineText.reset();
  pMultiLineTextShadow.reset();
  pBorderGroup.reset();
  baseClassDestroy();
}

SceneItemPtr newSimpleTextItem() { return std::make_unique<SimpleText>(); }

}  // namespace app
