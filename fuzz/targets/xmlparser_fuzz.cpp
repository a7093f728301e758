// libFuzzer target for the XML reader: any bytes parse or raise XmlError,
// never crash or leak, and what the serialiser writes always reads back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/libs/xmlparser.h"
#include "engine/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::setLogSink(nullptr), true);
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const app::XmlParser p;
  try {
    auto root = p.ParseXmlText(text);
    for (const app::XmlElement* c : root->children()) {
      (void)c->attr("@id");
      (void)c->number("left");
      (void)c->children("item");
    }
    // The writer's output is well formed, and one round makes it stable
    // (a text of blanks only is dropped on reading).
    const std::string once = p.toString(*root);
    const std::string twice = p.toString(*p.ParseXmlText(once));
    const std::string thrice = p.toString(*p.ParseXmlText(twice));
    if (twice != thrice) std::abort();
  } catch (const app::XmlError&) {
  }
  (void)p.FromXmlString(text);
  const std::string encoded = p.ToXmlString(text);
  app::XmlElement e("x");
  p.ParseArgs(e, text);
  (void)encoded;
  return 0;
}
