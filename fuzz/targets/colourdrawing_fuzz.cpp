// The drawing files of the in-book colour-like-the-reference game: any
// bytes give a drawing or none, and a drawing has areas and a finite size, no more
// colours than the game has buttons, and every area's right colour among
// them.
#include <cmath>
#include <cstdlib>

#include "core/booksystem/sceneitems/games/paintandcolor/colourasreference.h"
#include "fuzz_support.h"

namespace {

// The colour buttons of the shipped game.
constexpr int kButtons = 5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::putFile("fuzz/drawing.xml", fuzz::text(data, size));
  static app::ColourAsReference* const game = [] {
    auto* g = new app::ColourAsReference();
    g->pResourcePath = "fuzz/";
    for (int n = 1; n <= kButtons; ++n) {
      g->pButtons.push_back(std::make_unique<app::colourasreference::Button>());
      g->pButtons.back()->number = n;
    }
    return g;
  }();
  const auto drawing = game->readDrawing("drawing");
  if (!drawing) return 0;
  if (drawing->areas.empty() || !(drawing->width > 0) || !(drawing->height > 0) || !std::isfinite(drawing->width) ||
      !std::isfinite(drawing->height) ||
      drawing->palette.size() > game->pButtons.size())
    std::abort();
  for (const auto& area : drawing->areas)
    if (area.colour && (*area.colour < 1 || *area.colour > static_cast<int>(drawing->palette.size()))) std::abort();
  return 0;
}
