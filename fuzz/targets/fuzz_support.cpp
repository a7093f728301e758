#include "fuzz_support.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/log.h"
#include "engine/runtime.h"

namespace fuzz {

void ensureRuntime() {
  static std::unique_ptr<engine::Runtime> runtime;
  if (runtime) return;
  engine::setLogSink(nullptr);
  std::string pattern = (std::filesystem::temp_directory_path() / "nf-fuzz-XXXXXX").string();
  const std::filesystem::path root = mkdtemp(pattern.data());
  std::filesystem::create_directories(root / "res");
  std::filesystem::create_directories(root / "docs");
  engine::RuntimeOptions o;
  o.resourceDir = (root / "res").string();
  o.documentsDir = (root / "docs").string();
  o.tempDir = (root / "tmp").string();
  runtime = std::make_unique<engine::Runtime>(o);
}

void putFile(const std::string& name, std::string_view bytes, engine::Dir dir) {
  ensureRuntime();
  const std::filesystem::path path = engine::rt().files().pathFor(name, dir);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzz
