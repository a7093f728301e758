#pragma once
// The global helper functions of screens, scene items and games: the name of
// the scene on top, images placed from XML, the overlap test with its axis
// of collision, colours from hexadecimal texts, the point-in-box test, file
// existence and the placements at a distance from the visible screen edges.
#include <optional>
#include <string>
#include <string_view>

#include "engine/display.h"
#include "engine/files.h"
#include "engine/geometry.h"

namespace app {

class XmlElement;

// The overlay's name while one is shown, otherwise the current scene's.
std::string getCurrentSceneName();

// An image of prefix + the element's text (untrimmed), sized by `width` and
// `height`, centred at `left`, `top`, then moved by the device-edge
// attributes `fromdeviceleft`, `fromdeviceright`, `fromdevicetop` and
// `fromdevicebottom` in that order (right wins over left, bottom over top).
engine::Ref<engine::Image> newImageFromXML(const XmlElement& element, const std::string& prefix,
                                           engine::Group* parent);

struct Overlap {
  bool overlaps = false;
  // "x" or "y": the axis along which the overlap is shallower, the one the
  // objects met across; empty when none applies. Also set for boxes that are
  // apart, so look at `overlaps` first.
  std::string_view axis;
};
// On the objects' boxes in content coordinates; touching edges overlap.
Overlap objectsOverlap(const engine::DisplayObject* a, const engine::DisplayObject* b);
Overlap objectsOverlap(const engine::Bounds& a, const engine::Bounds& b);

// "#rrggbb" or "#rrggbbaa" (the "#" optional, either case) to components
// from 0 to 1; alpha 1 for six digits. Absent gives 0, 0, 0, 0; a malformed
// text gives opaque black and a log line.
// Pass an attribute lookup straight in: hex2rgb(element.attr("color")).
engine::Color hex2rgb(std::optional<std::string_view> text);

// Strictly inside (a point on an edge is outside).
bool isPointInside(engine::Point p, const engine::DisplayObject* target);
bool isPointInside(engine::Point p, const engine::Bounds& box);

// Whether the file exists in the directory and opens for reading. An empty
// name is a programming error: logged as "fileName is missing", false.
bool fileExists(const std::string& name, engine::Dir dir = engine::Dir::Resource);

// With W, H the content size and C = gWideScreenCorrection:
// y = v + (960 - H) / 2, v below the visible top (design-area coordinates).
void fromDeviceTop(engine::DisplayObject& object, float v);
// y = 960 - (960 - H) / 2 - v, v above the visible bottom (design area).
void fromDeviceBottom(engine::DisplayObject& object, float v);
// x = C + v + (1332 - W) / 2, v right of the left bar's inner edge (design area).
void fromDeviceLeft(engine::DisplayObject& object, float v);
// x = W - v - C, v left of the right bar's inner edge, in CONTENT-area
// coordinates: a design-area group adds C to the distance.
void fromDeviceRight(engine::DisplayObject& object, float v);

}  // namespace app
