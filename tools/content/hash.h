#pragma once
// A stable 64-bit hash (FNV-1a) of an entry's canonical text, kept in the
// stamp file to tell whether an output is up to date.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace contentgen {

inline uint64_t fnv1a(std::string_view text) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

inline std::string hashHex(std::string_view text) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(fnv1a(text)));
  return buf;
}

}  // namespace contentgen
