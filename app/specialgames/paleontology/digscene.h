#pragma once
// A dinosaur's scene file ("scene.xml" of its folder) read into plain
// records: the base picture over which the skeleton is put together, and
// the bones with where they lie buried, where they belong and the patches
// of ground over them. Positions are design-area coordinates (0 to 1332,
// 0 to 960 from the top-left corner).
#include <optional>
#include <string>
#include <vector>

namespace app {

class XmlElement;

namespace paleontology {

struct PatchSpec {
  std::string file;
  float width = 0, height = 0;
  float left = 0, top = 0;
};

struct PieceSpec {
  std::string file;
  float width = 0, height = 0;
  float originalLeft = 0, originalTop = 0;  // buried
  float left = 0, top = 0;                  // in the skeleton
  std::vector<PatchSpec> grounds;
};

struct SceneSpec {
  const XmlElement* base = nullptr;  // into the document read; may be absent
  float piecesScale = 1;
  std::vector<PieceSpec> pieces;
};

// Nullopt (logged with the file's name) when the document has no layer or
// no bone: nothing could be dug or assembled.
std::optional<SceneSpec> readScene(const XmlElement* document, const std::string& file);

}  // namespace paleontology
}  // namespace app
