#pragma once
// Reading and writing UTF-8 one code point at a time.
#include <cstddef>
#include <string>
#include <string_view>

namespace app {

struct Utf8Char {
  char32_t code;  // the code point, or the byte itself when !valid
  std::size_t size;
  bool valid;  // false: a byte that starts no valid sequence (overlong, surrogate, cut short)
};
// The character that starts at `pos` (< text.size()).
Utf8Char decodeUtf8(std::string_view text, std::size_t pos);
// The code point's bytes (a code point up to 0x10FFFF).
void appendUtf8(std::string& out, char32_t code);

}  // namespace app
