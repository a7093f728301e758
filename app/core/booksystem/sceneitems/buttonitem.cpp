/*
 * Turns a layout element into a stock push button and passes later changes on to it. `build`
 * gathers label, images and size into one options record, creates the widget from it and puts it
 * into the group made by the base class. The other methods reach the widget through `pMainObj`, so
 * without a button they leave the display alone. A missing image or size is logged and the button
 * is still made.
 */
#include "core/booksystem/sceneitems/buttonitem.h"

#include "core/booksystem/sceneitems/builtinitems.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/libs/contentbounds.h"
#include "core/libs/localize.h"
#include "core/libs/xmlparser.h"
#include "engine/log.h"

namespace app {

namespace {

constexpr const char* kTag = "[Button Item]";

// An absent attribute gives 1 in all four channels; only a present one goes through `hex2rgb`.
engine::Color colorOr(std::optional<std::string_view> hex) {
  return hex ? hex2rgb(hex) : engine::Color{1, 1, 1, 1};
}

// An unknown name centres the label, just as "center" does.
engine::TextAlign alignByName(std::string_view name) {
  if (name == "left") return engine::TextAlign::Left;
  if (name == "right") return engine::TextAlign::Right;
  return engine::TextAlign::Center;
}

}  // namespace

std::shared_ptr<engine::Group> ButtonItem::build(const std::string& id, const XmlElement& element,
                                                 const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                                 SceneItem* parent) {
  auto group = baseClassBuild(id, element, resourcePath, baseDir, parent);
  pEnabled = true;

  engine::ButtonOptions o;
  o.id = element.attrOr("id", "");
  if (const XmlElement* label = element.child("btnlabel")) {
    if (gLocalize) o.label = gLocalize->getTranslationFromXML(label).value_or("");
    o.labelAlign = alignByName(label->attrOr("align", "center"));
    o.font = label->attrOr("font", "");
    o.fontSize = static_cast<float>(boundedNumberOr(*label, "fontsize", 12, 0, kMaxFontSize, kTag));
    o.labelColor = colorOr(label->attr("color"));
    o.labelOverColor = colorOr(label->attr("colorover"));
  }
  // Yields an empty name when the child is absent. A file that is missing still yields its path,
  // so the log line is the only sign of it.
  auto imageFile = [&](const char* child) -> std::string {
    const XmlElement* e = element.child(child);
    if (!e) return {};
    const std::string path = resourcePath + itemFileName(*e);
    if (!existsInBaseDir(path)) engine::log(std::string(kTag) + " - Error: Image not found: " + path);
    return inBaseDir(path);
  };
  o.defaultFile = imageFile("btnimage");
  o.overFile = imageFile("btnimageover");

  auto w = contentSize(element, "width", kTag), h = contentSize(element, "height", kTag);
  if (!w || !h) {
    // Left at 0: the button takes the size of its image, else an empty area.
    engine::log(std::string(kTag) + " - Error: width and height are required (item " + id + ")");
  }
  // Each side falls back by itself: a width of 200 without a height gives 200 by 0.
  o.width = w.value_or(0);
  o.height = h.value_or(0);

  auto button = std::make_shared<engine::PushButton>(std::move(o));
  pMainObj = group->insertRef(button);
  return group;
}

void ButtonItem::destroy() {
  // The widget leaves the display while the reference still finds it; the base class cleans up
  // last.
  if (auto* b = pMainObj.get()) b->removeSelf();
  pMainObj.reset();
  baseClassDestroy();
}

void ButtonItem::setEnabled(bool enabled) {
  // The flag is kept even without a button, but `build` sets it back to true.
  pEnabled = enabled;
  if (auto* b = pMainObj.get()) b->setEnabled(enabled);
}

void ButtonItem::setLabel(const std::string& text) {
  if (auto* b = pMainObj.get()) b->setLabel(text);
}

SceneItemPtr newButtonItem() { return std::make_unique<ButtonItem>(); }

}  // namespace app
