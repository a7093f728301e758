// The shape-tracing game's shape files: any bytes give a shape (perhaps
// without paths) that starts and stops tracing.
#include "core/booksystem/sceneitems/games/language/traceshapes/traceableshape.h"
#include "core/libs/xmlparser.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::putFile("fuzz/shapes/s.json", fuzz::text(data, size));
  static const auto element = app::XmlParser().ParseXmlText(R"(<shape id="s" width="400" height="400"/>)");
  app::TraceableShape shape(*element, "shapes/", nullptr, "fuzz/", engine::Dir::Resource, false);
  shape.init();
  shape.startTracing();
  shape.stopTracing();
  shape.destroy();
  return 0;
}
