// The image sheet description: any JSON gives a sheet or is refused, and
// every frame a sheet keeps is a real rectangle.
#include <cmath>
#include <cstdlib>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/resources.h"
#include "engine/sprite.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ensureRuntime();
  static const auto image = [] {
    auto i = std::make_shared<engine::ImageSource>();
    i->width = i->height = 64;
    i->pixels.assign(64 * 64 * 4, 255);
    return i;
  }();
  const auto json = nlohmann::json::parse(fuzz::text(data, size), nullptr, false);
  if (json.is_discarded()) return 0;
  auto sheet = engine::ImageSheet::make(image, json, "fuzz sheet");
  if (!sheet) return 0;
  for (int n = 1; n <= sheet->frameCount(); ++n) {
    const engine::SheetFrame* f = sheet->frame(n);
    if (!f || !std::isfinite(f->x) || !std::isfinite(f->width) || f->width < 0 || f->height < 0) std::abort();
  }
  return 0;
}
