#pragma once
// Colours of the description: "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or
// "transparent".
#include <cstdint>
#include <optional>
#include <string>

namespace contentgen {

struct Colour {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Colour&) const = default;
};

std::optional<Colour> parseColour(const std::string& text);
// Relative luminance in [0, 1], for picking a label colour that reads.
double luminance(Colour c);

}  // namespace contentgen
