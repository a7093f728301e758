#pragma once
// Capitals of a UTF-8 text, for words shown to children in any of the app's
// languages. A simple mapping, one code point to one: Basic Latin,
// Latin-1, Latin Extended-A, Cyrillic and basic Greek. A letter without a
// one-letter capital (ß) and everything else stays as it is; bytes that are
// not UTF-8 pass through unchanged.
#include <string>
#include <string_view>

namespace app {

std::string toUpperUtf8(std::string_view text);
// The capital of one code point, or the code point itself.
char32_t toUpperCodePoint(char32_t c);
// The small letter of one capital of the same letters, or the code point itself.
char32_t toLowerCodePoint(char32_t c);
// The first character in capitals and the rest in small letters ("TÊTE" ->
// "Tête", "éPAULE" -> "Épaule").
std::string capitalizeUtf8(std::string_view text);

}  // namespace app
