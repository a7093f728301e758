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
  nlohmann::json parsed = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!text || parsed.is_discarded()) {
    engine::log(tag_ + " - Error: " + name_ + " does not decode; it will be kept as " + badName());
    mustSetAside_ = true;
    return std::nullopt;
  }
  return parsed;
}

void EditorFile::markPartlyUnread() {
  if (!mustSetAside_) engine::log(tag_ + " - Error: " + name_ + " reads only in part; it will be kept as " + badName());
  mustSetAside_ = true;
}

bool EditorFile::setAside() {
  const engine::Files& files = engine::rt().files();
  const std::string path = files.pathFor(name_, engine::Dir::Documents);
  const std::string bad = files.pathFor(badName(), engine::Dir::Documents);
  if (path.empty() || bad.empty()) return false;
  // Gone meanwhile: nothing left to keep.
  if (!files.exists(path)) return true;
  if (files.exists(bad)) {
    engine::log(tag_ + " - Error: " + badName() + " is already there; " + name_ + " is not replaced");
    return false;
  }
  if (!files.rename(path, bad)) return false;
  engine::log(tag_ + " - " + name_ + " did not read; kept as " + badName());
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
