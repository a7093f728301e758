#include "colour.h"

#include <cctype>

namespace contentgen {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<Colour> parseColour(const std::string& text) {
  if (text == "transparent") return Colour{0, 0, 0, 0};
  if (text.size() < 2 || text[0] != '#') return std::nullopt;
  std::string hex = text.substr(1);
  for (char c : hex)
    if (hexDigit(c) < 0) return std::nullopt;
  if (hex.size() == 3 || hex.size() == 4) {
    std::string wide;
    for (char c : hex) wide += std::string(2, c);
    hex = wide;
  }
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  auto byte = [&](size_t i) { return static_cast<uint8_t>(hexDigit(hex[i]) * 16 + hexDigit(hex[i + 1])); };
  Colour c{byte(0), byte(2), byte(4), 255};
  if (hex.size() == 8) c.a = byte(6);
  return c;
}

double luminance(Colour c) {
  return (0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b) / 255.0;
}

}  // namespace contentgen
