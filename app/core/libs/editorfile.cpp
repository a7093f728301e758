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
  std::optional<nlohmann::json> parsed = engine::decodeJson(*text, engine::kMaxJsonDepth);
  if (!parsed) {
    engine::log(tag_ + " - Error: " + name_ + " does not decode; it will be set aside before the first save");
    mustSetAside_ = true;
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
  const std::string bad = files.keepAside(path, kBadCopies);
  if (bad.empty()) {
    engine::log(tag_ + " - Error: " + name_ + " cannot be set aside (" + std::to_string(kBadCopies) +
                " copies at most)");
    return false;
  }
  engine::log(tag_ + " - " + name_ + " did not read; kept as " + bad.substr(bad.rfind('/') + 1));
  return true;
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
