#pragma once
// The hand-written part of the content tree (layouts, books, data) is linked
// file by file into the build's content tree, beside the generated media, so
// the app reads one tree. Links whose source file went away are removed.
#include <set>
#include <string>
#include <vector>

namespace contentgen {

struct MirrorReport {
  std::set<std::string> files;  // paths in the content tree
  int linked = 0, removed = 0;
  std::vector<std::string> errors;
};

// Every file under `source` except those in its top-level folder `skip`.
MirrorReport mirrorHandWritten(const std::string& source, const std::string& out, const std::string& skip);

}  // namespace contentgen
