#include "mirror.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace contentgen {

MirrorReport mirrorHandWritten(const std::string& sourceDir, const std::string& outDir, const std::string& skip) {
  MirrorReport report;
  std::error_code ec;
  fs::path source = fs::absolute(sourceDir, ec).lexically_normal();
  fs::path out = fs::absolute(outDir, ec).lexically_normal();
  fs::create_directories(out, ec);

  if (fs::is_directory(source, ec)) {
    for (auto it = fs::recursive_directory_iterator(source, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (ec) break;
      fs::path rel = it->path().lexically_relative(source);
      if (it.depth() == 0 && rel == skip) {
        it.disable_recursion_pending();
        continue;
      }
      // The build tree may sit inside the source tree; never mirror it into itself.
      if (it->path() == out) {
        it.disable_recursion_pending();
        continue;
      }
      if (!it->is_regular_file(ec)) continue;
      fs::path target = out / rel;
      report.files.insert(rel.generic_string());
      std::error_code lec;
      if (fs::is_symlink(target, lec) && fs::read_symlink(target, lec) == it->path()) continue;
      fs::create_directories(target.parent_path(), lec);
      fs::remove(target, lec);
      fs::create_symlink(it->path(), target, lec);
      if (lec) report.errors.push_back("cannot link " + rel.generic_string() + ": " + lec.message());
      else ++report.linked;
    }
  }

  // Links into the source tree that no longer stand for a mirrored file.
  std::vector<fs::path> stale;
  for (auto it = fs::recursive_directory_iterator(out, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (!it->is_symlink(ec)) continue;
    std::error_code lec;
    fs::path target = fs::read_symlink(it->path(), lec);
    if (lec) continue;
    auto [s, t] = std::mismatch(source.begin(), source.end(), target.begin(), target.end());
    if (s != source.end()) continue;  // not ours
    std::string rel = it->path().lexically_relative(out).generic_string();
    if (!report.files.count(rel)) stale.push_back(it->path());
  }
  for (const auto& p : stale) {
    std::error_code lec;
    if (fs::remove(p, lec)) ++report.removed;
  }
  return report;
}

}  // namespace contentgen
