// The space quest's level files, as the game reads them from its folder and
// the level editor from the documents folder: any bytes give pieces or
// none, every piece kept has a file, a size above 0 and finite numbers, its
// body outline is finite, and what is written reads back the same.
#include <cmath>
#include <cstdlib>

#include "core/libs/editorfile.h"
#include "engine/runtime.h"
#include "fuzz_support.h"
#include "specialgames/spacequest/spacequestlevel.h"

namespace sq = app::spacequest;

namespace {

bool finite(float v) { return std::isfinite(v); }

void check(const nlohmann::json& json) {
  const sq::LevelRead read = sq::readLevel(json);
  if (read.isList != json.is_array()) std::abort();
  nlohmann::json written = nlohmann::json::array();
  // A square picture's outline, as the tracer gives it in pixels.
  static const std::vector<std::vector<engine::Point>> square = {{{0, 0}, {8, 0}, {8, 8}, {0, 8}}};
  for (const sq::PieceRecord& p : read.pieces) {
    if (p.file.empty() || !(p.width > 0) || !(p.height > 0) || !finite(p.width) || !finite(p.height) ||
        !finite(p.x) || !finite(p.y) || !finite(p.xScale) || !finite(p.yScale))
      std::abort();
    for (const auto& loop : sq::pieceOutline(square, 8, 8, p))
      for (const engine::Point& q : loop)
        if (!finite(q.x) || !finite(q.y)) std::abort();
    (void)sq::mirrored(sq::mirrored(p.file, sq::Mirror::X), sq::Mirror::Y);
    written.push_back(sq::pieceJson(p));
  }
  if (sq::readLevel(written).pieces != read.pieces) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::putFile("fuzz/level1.json", fuzz::text(data, size));
  if (const auto json = engine::rt().files().loadJson("fuzz/level1.json")) check(*json);
  fuzz::putFile("spacequest.json", fuzz::text(data, size), engine::Dir::Documents);
  app::EditorFile file("spacequest.json", "[Fuzz]");
  if (const auto json = file.read()) check(*json);
  return 0;
}
