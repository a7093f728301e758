#pragma once
// The hash of the entry each output was last made from: an output whose
// entry is unchanged (and which still exists) is not made again.
#include <map>
#include <string>

namespace contentgen {

struct Stamps {
  std::map<std::string, std::string> outputs;  // path in the content tree -> entry hash

  // A missing or unreadable file gives no stamps (everything is remade).
  static Stamps load(const std::string& path);
  // Written through a temporary file and a rename.
  bool save(const std::string& path) const;
};

}  // namespace contentgen
