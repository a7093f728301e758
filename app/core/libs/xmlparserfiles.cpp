// The reader's file operations, kept apart from the parser so that the parser
// builds on its own (the fuzz target links only it).
#include <cerrno>
#include <cstring>

#include "core/libs/xmlparser.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace app {

std::unique_ptr<XmlElement> XmlParser::loadFile(const std::string& path, engine::Dir base) const {
  const engine::Files& files = engine::rt().files();
  const std::string full = files.pathFor(path, base);
  if (full.empty()) {
    engine::log("[XmlParser] - Error: Cannot open file: " + path);
    return nullptr;
  }
  errno = 0;
  std::optional<std::string> text = files.read(full);
  if (!text) {
    const int why = errno;
    engine::log("[XmlParser] - Error: Cannot open file: " + full + (why ? ": " + std::string(std::strerror(why)) : ""));
    return nullptr;
  }
  // A malformed file is an unreadable file: it never brings the app down.
  try {
    return ParseXmlText(*text);
  } catch (const XmlError& e) {
    engine::log("[XmlParser] - Error: " + full + ": " + e.what());
    return nullptr;
  }
}

bool XmlParser::saveFile(const std::string& text, const std::string& path, engine::Dir base) const {
  const engine::Files& files = engine::rt().files();
  const std::string full = files.pathFor(path, base);
  // Temporary file, flush, rename: a crash leaves the old or the new file.
  if (full.empty() || !files.writeAtomic(full, text)) {
    engine::log("[XmlParser] - Error: Cannot save file: " + (full.empty() ? path : full));
    return false;
  }
  return true;
}

void XmlParser::saveXMLToFile(const XmlElement& element, const std::string& path, engine::Dir base) const {
  saveFile(toString(element), path, base);
}

}  // namespace app
