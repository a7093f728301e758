#include "specialgames/paleontology/digscene.h"

#include "core/libs/xmlparser.h"
#include "engine/log.h"

namespace app::paleontology {
namespace {

float num(const XmlElement& e, const char* name, float fallback = 0) {
  return static_cast<float>(e.numberOr(name, fallback));
}

}  // namespace

std::optional<SceneSpec> readScene(const XmlElement* document, const std::string& file) {
  const XmlElement* layer = document;
  if (layer && layer->name() != "layer") layer = layer->child("layer");
  if (!layer) {
    engine::log("[Paleontology] - Error: " + file + " has no layer; nothing to dig");
    return std::nullopt;
  }
  SceneSpec spec;
  spec.base = layer->child("base");
  const XmlElement* pieces = layer->child("pieces");
  if (pieces) spec.piecesScale = num(*pieces, "scale", 1);
  for (const XmlElement* p : pieces ? pieces->children("piece") : std::vector<const XmlElement*>{}) {
    PieceSpec piece;
    piece.file = p->attrOr("file", "");
    piece.width = num(*p, "width");
    piece.height = num(*p, "height");
    piece.originalLeft = num(*p, "originalleft");
    piece.originalTop = num(*p, "originaltop");
    piece.left = num(*p, "left");
    piece.top = num(*p, "top");
    if (const XmlElement* grounds = p->child("grounds"))
      for (const XmlElement* g : grounds->children("item"))
        piece.grounds.push_back({std::string(g->text()), num(*g, "width"), num(*g, "height"), num(*g, "left"),
                                 num(*g, "top")});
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
