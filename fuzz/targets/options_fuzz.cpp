// The options file: any bytes give options (fields refused take their
// defaults), and what is then written reads back to the same options.
#include <cstdlib>

#include "core/config.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::putFile("options.cfg", fuzz::text(data, size), engine::Dir::Documents);
  app::Config config;
  config.init();
  const std::string text = config.optionsText();
  fuzz::putFile("options.cfg", text, engine::Dir::Documents);
  app::Config again;
  again.init();
  if (again.optionsText() != text) std::abort();
  return 0;
}
