// The input script reader: any text parses (bad lines skipped), in time
// order, and a parsed script plays against a runtime.
#include <cstdlib>

#include "engine/runtime.h"
#include "engine/script.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ensureRuntime();
  engine::Script script = engine::Script::parse(std::string(fuzz::text(data, size)), "fuzz.txt");
  double last = 0;
  for (const auto& c : script.commands) {
    // In order, within the player's tolerance (frame steps are fractions).
    if (!(c.at >= last - 1e-6) || c.at > script.length + 1e-6) std::abort();
    last = c.at;
    // Screenshots, scene changes and quitting act outside the input.
  }
  return 0;
}
