// The brick-breaker's level files, as the game and its editor read them
// from the documents folder: any bytes give blocks on the board or none.
#include <cstdlib>

#include "core/libs/editorfile.h"
#include "fuzz_support.h"
#include "specialgames/arkanoid/arkanoidlevel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::putFile("level.json", fuzz::text(data, size), engine::Dir::Documents);
  app::EditorFile file("level.json", "[Fuzz]");
  const auto json = file.read();
  if (!json) return 0;
  for (const auto& b : app::arkanoid::readLevel(*json).blocks) {
    if (b.kind < 1 || b.kind > app::arkanoid::kKinds || b.column < 0 || b.column >= app::arkanoid::kBoardColumns ||
        b.row < 0)
      std::abort();
    (void)app::arkanoid::blockCentre(b.row, b.column);
  }
  return 0;
}
