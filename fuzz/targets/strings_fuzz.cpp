// The translation file: any bytes give translations or none.
#include <memory>

#include "core/config.h"
#include "core/globals.h"
#include "core/libs/localize.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::putFile("resource/strings.lan", fuzz::text(data, size));
  // The global outlives this call, so the first input makes the Config and later inputs in the
  // same process share it.
  if (!app::gConfig) app::gConfig = std::make_unique<app::Config>();
  app::Localize strings;
  strings.init();
  // Keys come from the table just loaded, so both lookups run on entries the input itself
  // supplied.
  for (const auto& [text, byLanguage] : strings.pStrings) {
    (void)strings.t(text, "es");
    (void)strings.t(text);
  }
  return 0;
}
