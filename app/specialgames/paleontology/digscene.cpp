/*
 * Turns the XML tree of a dig into plain records, reading numbers through one range check and
 * logging what is missing. A document without a layer or without bones yields no scene, while a
 * missing base picture is only logged.
 */
#include "specialgames/paleontology/digscene.h"

#include <cmath>
#include <limits>

#include "core/libs/xmlparser.h"
#include "engine/log.h"

namespace app::paleontology {
namespace {

// A number past what a float holds would put a bone at infinity: the
// fallback stands for it, with a log line.
float num(const XmlElement& e, const char* name, const std::string& file, float fallback = 0) {
  const double v = e.numberOr(name, fallback);
  // The check comes before the narrowing cast: 1e39 is a valid double but above the float limit of
  // about 3.4e38, so a position becomes 0 and the pieces' scale becomes 1.
  if (std::fabs(v) > std::numeric_limits<float>::max()) {
    engine::log("[Paleontology] - Error: " + file + ": " + std::string(e.name()) + " " + name +
                " is out of range; its default is used");
    return fallback;
  }
  return static_cast<float>(v);
}

}  // namespace

std::optional<SceneSpec> readScene(const XmlElement* document, const std::string& file) {
  const XmlElement* layer = document;
  // The layer may be the document's root or a direct child of it.
  if (layer && layer->name() != "layer") layer = layer->child("layer");
  if (!layer) {
    engine::log("[Paleontology] - Error: " + file + " has no layer; nothing to dig");
    return std::nullopt;
  }
  SceneSpec spec;
  spec.base = layer->child("base");
  const XmlElement* pieces = layer->child("pieces");
  if (pieces) spec.piecesScale = num(*pieces, "scale", file, 1);
  // Without a `pieces` element the loop runs over an empty list, and the check for bones below
  // ends the reading.
  for (const XmlElement* p : pieces ? pieces->children("piece") : std::vector<const XmlElement*>{}) {
    PieceSpec piece;
    piece.file = p->attrOr("file", "");
    piece.width = num(*p, "width", file);
    piece.height = num(*p, "height", file);
    piece.originalLeft = num(*p, "originalleft", file);
    piece.originalTop = num(*p, "originaltop", file);
    piece.left = num(*p, "left", file);
    piece.top = num(*p, "top", file);
    if (const XmlElement* grounds = p->child("grounds"))
      for (const XmlElement* g : grounds->children("item"))
        piece.grounds.push_back({std::string(g->text()), num(*g, "width", file), num(*g, "height", file),
                                 num(*g, "left", file), num(*g, "top", file)});
    spec.pieces.push_back(std::move(piece));
  }
  if (spec.pieces.empty()) {
    engine::log("[Paleontology] - Error: " + file + " has no bone; nothing to dig");
    return std::nullopt;
  }
  if (!spec.base) engine::log("[Paleontology] - Error: " + file + " has no base picture");
  return spec;
}

}  // namespace app::paleontology
