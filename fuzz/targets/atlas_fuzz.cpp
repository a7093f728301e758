// The skeleton atlas reader: any text gives an atlas (problems logged),
// and every region it keeps maps into its page.
#include <cstdlib>

#include "engine/skeleton_data.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ensureRuntime();
  auto atlas = engine::Atlas::parse(fuzz::text(data, size), "fuzz.atlas", {});
  if (!atlas) std::abort();
  for (const engine::AtlasRegion& r : atlas->regions) {
    if (r.page < 0 || r.page >= static_cast<int>(atlas->pages.size())) std::abort();
    (void)r.uv(0.5f, 0.5f);
    (void)atlas->findRegion(r.name);
  }
  return 0;
}
