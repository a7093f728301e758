#pragma once
// What every item element of a layout says about its display group, read
// once and applied after the item's own build: position (with the device
// edges), anchor, scale, rotation, opacity, blend mode and visibility. The
// scene layer and newObjectFromXML share it; they differ only in the inner
// edge the horizontal device distances count from.
#include <optional>
#include <string>
#include <string_view>

#include "engine/display.h"

namespace app {

class XmlElement;

// Where `fromdeviceleft` and `fromdeviceright` count from.
enum class EdgeInset {
  SideBars,     // the inner edges of the side bars (a scene layer)
  ScreenEdges,  // the visible screen edges, under the bars (newObjectFromXML)
};

struct CommonItemAttributes {
  float left = 0, top = 0;  // design-area coordinates
  float anchorX = 0.5f, anchorY = 0.5f;
  float xScale = 1, yScale = 1;
  float rotation = 0;
  float alpha = 1;
  engine::BlendMode blend = engine::BlendMode::Normal;
  bool visible = true;
};

// The attributes with their defaults, the device edges applied in the order
// top, bottom, left, right (each replacing the one before). Without `left`
// and `top` the anchor point is at minus half the content area's width and
// height.
CommonItemAttributes readCommonItemAttributes(const XmlElement& element, EdgeInset inset);

// Overwrites what the build set, in this order: visibility, anchor,
// position, opacity, rotation, scales, blend mode.
void applyCommonItemAttributes(engine::DisplayObject& group, const CommonItemAttributes& common);

// Items nested deeper than this many group items are not built: the builds
// recurse, and the XML reader takes any depth.
inline constexpr int kMaxItemDepth = 256;
// Whether an element held by `depth` group items is too deep to build; the
// first one of a build (`logged` still false) is logged under `logTag`.
bool nestedTooDeep(const XmlElement& element, int depth, std::string_view logTag, bool& logged);

// "normal", "add", "multiply", "screen"; anything else is normal.
engine::BlendMode blendModeByName(std::string_view name);

}  // namespace app
