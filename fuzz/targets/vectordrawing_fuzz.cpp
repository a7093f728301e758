// The vector-drawing importer, with the options the colouring pages use and
// with open shapes turned into lines: any bytes give a drawing or none, and
// every shape kept lies inside the drawing's bounds, drawn as what it is.
#include <cmath>
#include <cstdlib>

#include "core/libs/vectorimporter.h"
#include "engine/runtime.h"
#include "fuzz_support.h"

namespace {

bool inside(const app::VectorBounds& outer, const app::VectorBounds& inner) {
  return inner.empty() ||
         (inner.xMin >= outer.xMin && inner.xMax <= outer.xMax && inner.yMin >= outer.yMin && inner.yMax <= outer.yMax);
}

void check(const app::VectorDrawing& d) {
  if (!d.loaded && !d.shapes.empty()) std::abort();
  for (const app::VectorShape& s : d.shapes) {
    const app::VectorShapeData& data = s.pShapeData;
    if (data.points.size() % 2 != 0 || !inside(d.bounds, data.bounds)) std::abort();
    const engine::DisplayObject* o = s.object.get();
    if (!o) continue;
    const bool line = dynamic_cast<const engine::Line*>(o) != nullptr;
    if (line != data.isLine) std::abort();
    if (!line && data.points.size() < 6) std::abort();
    if (o->parent() != d.pDisplayGroup.get()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::putFile("fuzz/page.json", fuzz::text(data, size));
  for (const bool lines : {false, true}) {
    app::VectorImporterOptions o;
    o.file = "fuzz/page.json";
    o.parent = &engine::rt().stage();
    o.bezierSubdivisions = 5;
    o.strokeWidthScalar = 2;
    o.autoCenter = !lines;
    o.makeOpenShapesLines = lines;
    auto drawing = app::newVectorDrawing(o);
    check(*drawing);
    (void)drawing->getCenter();
    (void)drawing->getSize();
    drawing->pDisplayGroup->removeSelf();
  }
  return 0;
}
