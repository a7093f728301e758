// The finger maze's wall files: any bytes give walls or none, every wall
// kept is a real rectangle, and what is written reads back the same.
#include <cmath>
#include <cstdlib>

#include "core/libs/editorfile.h"
#include "fuzz_support.h"
#include "specialgames/mazes/mazewalls.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::putFile("walls.json", fuzz::text(data, size), engine::Dir::Documents);
  app::EditorFile file("walls.json", "[Fuzz]");
  const auto json = file.read();
  if (!json) return 0;
  const app::mazes::WallsRead read = app::mazes::readWalls(*json);
  for (const auto& w : read.walls) {
    // A wall may run backwards (a negative width), never thinner than solid.
    if (!(std::fabs(w.width) >= app::mazes::kMinWallSide) || !(std::fabs(w.height) >= app::mazes::kMinWallSide))
      std::abort();
    for (const auto& p : app::mazes::rectWorldCoordinates(w))
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) std::abort();
  }
  if (app::mazes::readWalls(app::mazes::wallsToJson(read.walls)).walls.size() != read.walls.size()) std::abort();
  return 0;
}
