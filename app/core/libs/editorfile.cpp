#include "core/libs/editorfile.h"

#include <utility>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace app {

EditorFile::EditorFile(std::string name, std::string tag) : name_(std::move(name)), tag_(std::move(tag)) {}

std::optional<nlohmann::json> EditorFile::read() {
  const engine::Files& files = engine::rt().files();
  const std::string path = files.pathFor(name_, engine::Dir::Documents);
  if (path.empty() || !files.exists(path)) return std::nullopt;
  std::optional<std::string> text = files.read(path);
  if (!text) {
    // Not corrupt, only out of reach (permissions): leave it where it is.
    engine::log(tag_ + " - Error: " + name_ + " cannot be read; nothing will be saved over it");
    blocked_ = true;
    return std::nullopt;
  }
  nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
  if (parsed.is_discarded()) {
    engine::log(tag_ + " - Error: " + name_ + " does not decode; it will be set aside before the first save");
    mustSetAside_ = true;
    return std::nullopt;
  }
  return parsed;
}

void EditorFile::markPartlyUnread() {
  if (!mustSetAside_)
    engine::log(tag_ + " - Error: " + name_ + " reads only in part; it will be set aside before the first save");
  mustSetAside_ = true;
}

bool EditorFile::setAside() {
  const engine::Files& files = engine::rt().files();
  const std::string path = files.pathFor(name_, engine::Dir::Documents);
  if (path.empty()) return false;
  // Gone meanwhile: nothing left to keep.
  if (!files.exists(path)) return true;
  // Each copy set aside is kept: ".bad", then ".bad.1" and on, a few at most.
  for (int n = 0; n < kBadCopies; ++n) {
    const std::string bad = badName() + (n ? "." + std::to_string(n) : "");
    const std::string badPath = files.pathFor(bad, engine::Dir::Documents);
    if (files.exists(badPath)) continue;
    if (!files.rename(path, badPath)) return false;
    engine::log(tag_ + " - " + name_ + " did not read; kept as " + bad);
    return true;
  }
  engine::log(tag_ + " - Error: " + std::to_string(kBadCopies) + " copies of " + name_ + " are set aside already");
  return false;
}

bool EditorFile::save(const nlohmann::json& value) {
  if (blocked_) return false;
  if (mustSetAside_) {
    if (!setAside()) {
      blocked_ = true;
      engine::log(tag_ + " - Error: " + name_ + " could not be set aside; nothing is saved");
      return false;
    }
    mustSetAside_ = false;
  }
  return engine::rt().files().saveJson(name_, value, engine::Dir::Documents);
}

}  // namespace app
