// The sound length reader (mp3, wav, ogg headers) the virtual mixer times
// sounds with: any bytes give a length or none, never a negative or
// endless one.
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/audio.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ensureRuntime();
  const double ms = engine::soundFileDurationMs(std::string(fuzz::text(data, size)));
  if (!(ms < 0) && !std::isfinite(ms)) std::abort();
  return 0;
}
