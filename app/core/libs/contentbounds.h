#pragma once
// Bounds for the numbers that content gives sizes with: a layout may say
// anything, and a width of 100000000 must not become a bitmap of that
// size. A value past its bounds is clamped into them, with a log line.
#include <optional>
#include <string_view>

namespace app {

class XmlElement;

// Widths and heights of images, text boxes, frames, in design units.
inline constexpr double kMaxContentSize = 8192;
inline constexpr double kMaxFontSize = 512;
// Outline and shadow offsets, either way.
inline constexpr double kMaxTextOffset = 100;
// Counts and frame numbers that become an int.
inline constexpr double kMaxContentCount = 1000000;

// The attribute read as a number, clamped into [lo, hi]; nullopt when it
// is absent or not a number. A clamped value is logged under `logTag` with
// the element's id.
std::optional<double> boundedNumber(const XmlElement& element, std::string_view name, double lo, double hi,
                                    std::string_view logTag);
double boundedNumberOr(const XmlElement& element, std::string_view name, double fallback, double lo, double hi,
                       std::string_view logTag);
// A size: from 0 to kMaxContentSize.
float contentSizeOr(const XmlElement& element, std::string_view name, double fallback, std::string_view logTag);
std::optional<float> contentSize(const XmlElement& element, std::string_view name, std::string_view logTag);
// A count or frame number, within kMaxContentCount either way.
int contentCountOr(const XmlElement& element, std::string_view name, int fallback, std::string_view logTag);

}  // namespace app
