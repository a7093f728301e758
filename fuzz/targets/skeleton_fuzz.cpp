// The skeleton JSON reader: any text is read or refused, and what is read
// poses and plays every animation without fault.
#include <memory>

#include "engine/skeleton.h"
#include "engine/skeleton_data.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ensureRuntime();
  static const auto atlas = engine::Atlas::parse("page.png\nsize: 64,64\nbody\n  xy: 0, 0\n  size: 32, 32\n", "fuzz.atlas", {});
  auto skeleton = engine::readSkeletonJson(fuzz::text(data, size), atlas, "fuzz.json");
  if (!skeleton) return 0;
  auto view = std::make_shared<engine::SkeletonView>(skeleton);
  for (const engine::Animation& a : skeleton->animations) {
    view->state().setAnimation(0, &a, true);
    for (int i = 0; i < 4; ++i) view->update(0.25f);
    (void)view->localBounds();
  }
  for (const auto& skin : skeleton->skins) view->skeleton().setSkin(skin.get());
  return 0;
}
