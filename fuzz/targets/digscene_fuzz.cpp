// The dinosaur dig's scene files: any bytes give a scene or none, a scene
// has its bones, each with every patch of ground over it, and every number
// it keeps is finite.
#include <cmath>
#include <cstdlib>

#include "core/libs/xmlparser.h"
#include "fuzz_support.h"
#include "specialgames/paleontology/digscene.h"

namespace {

bool finite(float v) { return std::isfinite(v); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::putFile("fuzz/dino/scene.xml", fuzz::text(data, size));
  const std::unique_ptr<app::XmlElement> document = app::newParser().loadFile("fuzz/dino/scene.xml");
  const auto spec = app::paleontology::readScene(document.get(), "fuzz/dino/scene.xml");
  if (!spec) return 0;
  if (spec->pieces.empty() || !finite(spec->piecesScale)) std::abort();
  for (const auto& p : spec->pieces) {
    if (!finite(p.width) || !finite(p.height) || !finite(p.originalLeft) || !finite(p.originalTop) ||
        !finite(p.left) || !finite(p.top))
      std::abort();
    for (const auto& g : p.grounds)
      if (!finite(g.width) || !finite(g.height) || !finite(g.left) || !finite(g.top)) std::abort();
  }
  return 0;
}
