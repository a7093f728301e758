// The progress file: any bytes load (a file that does not decode is set
// aside), and a completion recorded then is saved and read back.
#include <cstdlib>
#include <filesystem>

#include "core/usersmanagement/progressmanager.h"
#include "engine/runtime.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ensureRuntime();
  // Files set aside by the previous input.
  const std::filesystem::path docs = engine::rt().files().pathFor("", engine::Dir::Documents);
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(docs, ec)) std::filesystem::remove_all(e.path(), ec);
  fuzz::putFile(app::kProgressFileName, fuzz::text(data, size), engine::Dir::Documents);
  app::ProgressManager store;
  store.load();
  (void)store.isGameCompleted("nuba", "pipes");
  (void)store.getGameLevel("nuba", "pipes");
  (void)store.getNextFreeSticker();
  store.completeGame("nuba", "fuzzgame", 3);
  app::ProgressManager again;
  again.load();
  if (again.isGameCompleted("nuba", "fuzzgame") != std::optional<bool>(true)) std::abort();
  return 0;
}
