#include "core/libs/textcase.h"

#include "core/libs/utf8.h"

namespace app {

namespace {

// Blocks where upper and lower case alternate: even upper, odd lower, or
// the other way round.
struct Alternating {
  char32_t first, last;
  bool evenIsUpper;
};
constexpr Alternating kAlternating[] = {
    {0x0100, 0x012F, true},  {0x0132, 0x0137, true},  {0x0139, 0x0148, false}, {0x014A, 0x0177, true},
    {0x0179, 0x017E, false}, {0x03D8, 0x03EF, true},  {0x0460, 0x0481, true},  {0x048A, 0x04BF, true},
    {0x04C1, 0x04CE, false}, {0x04D0, 0x052F, true},
};

// Ranges whose lower case lies a fixed distance above.
struct Shifted {
  char32_t first, last;  // upper case
  char32_t delta;
};
constexpr Shifted kShifted[] = {
    {U'A', U'Z', 0x20},      {0x00C0, 0x00D6, 0x20}, {0x00D8, 0x00DE, 0x20}, {0x0388, 0x038A, 0x25},
    {0x038E, 0x038F, 0x3F},  {0x0391, 0x03A1, 0x20}, {0x03A3, 0x03AB, 0x20}, {0x0400, 0x040F, 0x50},
    {0x0410, 0x042F, 0x20},
};

// Single pairs (upper, lower).
constexpr char32_t kPairs[][2] = {
    {0x0178, 0x00FF}, {0x0386, 0x03AC}, {0x038C, 0x03CC}, {0x04C0, 0x04CF}, {0x0130, U'i'},
};

const Alternating* alternating(char32_t c) {
  for (const Alternating& a : kAlternating)
    if (c >= a.first && c <= a.last) return &a;
  return nullptr;
}



bool isLetter(const Utf8Char& ch) { return ch.valid && (isUpperCase(ch.code) || isLowerCase(ch.code)); }

// The character back as it was, or mapped.
void append(std::string& out, const Utf8Char& ch, char32_t mapped) {
  if (ch.valid)
    appendUtf8(out, mapped);
  else
    out += static_cast<char>(ch.code);
}

}  // namespace

char32_t lowerCaseOf(char32_t c) {
  for (const Shifted& s : kShifted)
    if (c >= s.first && c <= s.last) return c + s.delta;
  for (const auto& p : kPairs)
    if (c == p[0]) return p[1];
  if (const Alternating* a = alternating(c)) {
    const bool upper = ((c % 2) == 0) == a->evenIsUpper;
    return upper ? c + 1 : c;
  }
  return c;
}

char32_t upperCaseOf(char32_t c) {
  if (c == 0x03C2) return 0x03A3;  // final sigma
  if (c == 0x0131) return U'I';    // dotless i
  if (c == 0x017F) return U'S';    // long s
  for (const Shifted& s : kShifted)
    if (c >= s.first + s.delta && c <= s.last + s.delta) return c - s.delta;
  for (const auto& p : kPairs)
    if (c == p[1] && c != U'i') return p[0];  // "i" is the capital I's
  if (const Alternating* a = alternating(c)) {
    const bool upper = ((c % 2) == 0) == a->evenIsUpper;
    return upper ? c : c - 1;
  }
  return c;
}

bool isUpperCase(char32_t c) { return lowerCaseOf(c) != c; }
bool isLowerCase(char32_t c) { return upperCaseOf(c) != c || c == 0x00DF; }

std::string toUpperCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const Utf8Char ch = decodeUtf8(text, pos);
    append(out, ch, upperCaseOf(ch.code));
    pos += ch.size;
  }
  return out;
}

std::string toLowerCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool afterLetter = false;
  for (size_t pos = 0; pos < text.size();) {
    const Utf8Char ch = decodeUtf8(text, pos);
    pos += ch.size;
    if (!ch.valid) {
      append(out, ch, ch.code);
      afterLetter = false;
      continue;
    }
    char32_t lower = lowerCaseOf(ch.code);
    if (ch.code == 0x03A3 && afterLetter && !(pos < text.size() && isLetter(decodeUtf8(text, pos)))) lower = 0x03C2;
    appendUtf8(out, lower);
    afterLetter = isLetter(ch);
  }
  return out;
}

std::string withFirstUpperCase(std::string_view text) {
  if (text.empty()) return {};
  const Utf8Char first = decodeUtf8(text, 0);
  std::string out;
  append(out, first, upperCaseOf(first.code));
  out.append(text.substr(first.size));
  return out;
}

std::string capitalized(std::string_view text) { return withFirstUpperCase(toLowerCase(text)); }

bool hasLowerCase(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const Utf8Char ch = decodeUtf8(text, pos);
    if (ch.valid && isLowerCase(ch.code)) return true;
    pos += ch.size;
  }
  return false;
}

}  // namespace app
