#pragma once
// Upper and lower case of UTF-8 text, one code point at a time, for the
// scripts of the app's languages: ASCII, Latin-1, Latin Extended-A, Greek
// and Cyrillic. Other characters, and bytes that are not UTF-8, stay as
// they are. Mappings that change the length ("ß" to "SS") are not made.
#include <string>
#include <string_view>

namespace app {

char32_t upperCaseOf(char32_t c);
char32_t lowerCaseOf(char32_t c);
bool isUpperCase(char32_t c);
bool isLowerCase(char32_t c);

std::string toUpperCase(std::string_view text);
// A capital sigma at the end of a word becomes the final sigma "ς".
std::string toLowerCase(std::string_view text);
bool hasLowerCase(std::string_view text);

// The first character upper case, the rest unchanged.
std::string withFirstUpperCase(std::string_view text);
// The first character upper case, the rest lower case ("TÊTE" -> "Tête").
std::string capitalized(std::string_view text);

}  // namespace app
