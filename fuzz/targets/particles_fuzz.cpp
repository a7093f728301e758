// The particle file reader: any JSON gives an emitter whose particles stay
// within its maximum while it plays for a while.
#include <cstdlib>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/particles.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ensureRuntime();
  const auto json = nlohmann::json::parse(fuzz::text(data, size), nullptr, false);
  if (json.is_discarded()) return 0;
  auto emitter = std::make_shared<engine::Emitter>(engine::emitterConfigFromJson(json, "particles/"));
  for (int i = 0; i < 30; ++i) {
    emitter->update(0.1f);
    if (emitter->particleCount() > std::max(emitter->config().maxParticles, 0)) std::abort();
  }
  emitter->stop();
  emitter->update(1);
  return 0;
}
