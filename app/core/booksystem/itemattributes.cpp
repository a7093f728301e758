/*
 * Turns the position, look and visibility attributes of an item element into one struct and copies
 * that struct onto a display object. Reading needs the runtime, because defaults and device edges
 * depend on the current content size; applying only assigns fields. The depth check is separate
 * and serves builds that recurse through nested items.
 */
#include "core/booksystem/itemattributes.h"

#include "core/globals.h"
#include "core/libs/xmlparser.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace app {

namespace {

float numberOr(const XmlElement& element, std::string_view name, float fallback) {
  return static_cast<float>(element.numberOr(name, fallback));
}

}  // namespace

CommonItemAttributes readCommonItemAttributes(const XmlElement& element, EdgeInset inset) {
  const float W = engine::rt().content().width, H = engine::rt().content().height;
  // The side bar correction counts only for the horizontal device edges; with ScreenEdges it is
  // zero and drops out of both sums.
  const float C = inset == EdgeInset::SideBars ? gWideScreenCorrection : 0;

  CommonItemAttributes out;
  out.left = numberOr(element, "left", -W / 2);
  out.top = numberOr(element, "top", -H / 2);
  // The margin (960 - H) / 2 turns a distance from the device edge into design coordinates. With H
  // = 720 it is 120, so 10 from the top gives 130 and 10 from the bottom gives 830. Horizontally,
  // W = 1132 and C = 40 give 150 for 10 from the left and 1182 for 10 from the right.
  if (auto v = element.number("fromdevicetop")) out.top = static_cast<float>(*v) + (960 - H) / 2;
  if (auto v = element.number("fromdevicebottom")) out.top = 960 - (960 - H) / 2 - static_cast<float>(*v);
  if (auto v = element.number("fromdeviceleft")) out.left = C + static_cast<float>(*v) + (1332 - W) / 2;
  if (auto v = element.number("fromdeviceright")) out.left = -C + 1332 - (1332 - W) / 2 - static_cast<float>(*v);

  out.anchorX = numberOr(element, "anchorx", 0.5f);
  out.anchorY = numberOr(element, "anchory", 0.5f);
  out.xScale = numberOr(element, "xscale", 1);
  out.yScale = numberOr(element, "yscale", 1);
  out.rotation = numberOr(element, "rotation", 0);
  out.alpha = numberOr(element, "alpha", 1);
  out.blend = blendModeByName(element.attrOr("blend", "normal"));
  // Only a value that reads as the number 1 shows the item ("true" does not).
  if (element.hasAttr("visible")) out.visible = element.number("visible") == 1.0;
  return out;
}

void applyCommonItemAttributes(engine::DisplayObject& group, const CommonItemAttributes& common) {
  group.isVisible = common.visible;
  group.anchorX = common.anchorX;
  group.anchorY = common.anchorY;
  group.x = common.left;
  group.y = common.top;
  group.alpha = common.alpha;
  group.rotation = common.rotation;
  group.xScale = common.xScale;
  group.yScale = common.yScale;
  group.blendMode = common.blend;
}

// Names are matched exactly, including case, so "Add" falls through to normal.
engine::BlendMode blendModeByName(std::string_view name) {
  if (name == "add") return engine::BlendMode::Add;
  if (name == "multiply") return engine::BlendMode::Multiply;
  if (name == "screen") return engine::BlendMode::Screen;
  return engine::BlendMode::Normal;
}

bool nestedTooDeep(const XmlElement& element, int depth, std::string_view logTag, bool& logged) {
  // Depth 256 is still built and 257 is refused. The caller owns the logged flag and must pass the
  // same one through a whole build to get a single message.
  if (depth <= kMaxItemDepth) return false;
  if (!logged)
    engine::log(std::string(logTag) + " - Error: Items nested deeper than " + std::to_string(kMaxItemDepth) +
                " are not built (item \"" + element.attrOr("id", "") + "\")");
  logged = true;
  return true;
}

}  // namespace app
