// The sticker catalogue: any bytes give pages (bad entries left out), each
// sticker on the page it names.
#include <cstdlib>

#include "fuzz_support.h"
#include "scenes/albumcatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::putFile("resource/album/stickers.xml", fuzz::text(data, size));
  const app::AlbumCatalogue c = app::AlbumCatalogue::load("resource/album/stickers.xml");
  for (int p = 0; p < c.pageCount(); ++p)
    for (const auto& s : c.pages[p])
      if (s.page != p + 1) std::abort();
  return 0;
}
