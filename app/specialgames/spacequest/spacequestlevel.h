#pragma once
// The space quest's level file and pieces, shared by the game, its level
// editor and the tests: a JSON list of piece records (`file` under
// "pieces/", shown `width` by `height` at `x`, `y` in level coordinates,
// y down from the screen's centre line). A piece whose file name holds
// "flipy" or "flipxy" hangs from its `y` (its bottom-left corner is there);
// the others lie below it (top-left). Mirrored pictures are files of their
// own: base name + "_flipx", "_flipy" or "_flipxy" + ".png".
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/geometry.h"

namespace app::spacequest {

inline constexpr const char* kFolder = "specialgames/spacequest/resource/";
inline constexpr const char* kPiecesFolder = "specialgames/spacequest/resource/pieces/";

struct PieceRecord {
  std::string file;
  float width = 0, height = 0, x = 0, y = 0;
  float xScale = 1, yScale = 1;  // written by the editor; the game leaves them
  bool operator==(const PieceRecord&) const = default;
};

struct LevelRead {
  bool isList = false;
  std::vector<PieceRecord> pieces;    // in file order
  std::vector<std::string> problems;  // records skipped, and why
};

// Records with a file name, finite numbers and a size above 0; the others
// are skipped with a problem each. Missing scales are 1.
LevelRead readLevel(const nlohmann::json& level);
nlohmann::json pieceJson(const PieceRecord& piece);

// The map strip "levels/level<n>_map.png" under the game's folder.
std::string mapFile(int level);

bool hangsFromBottom(const std::string& file);
bool isFill(const std::string& file);
// The id up to its first "_", or without one up to ".png".
std::string baseName(const std::string& file);
enum class Mirror { X, Y };
// The picture the piece turns into when mirrored that way.
std::string mirrored(const std::string& file, Mirror axis);

// The rocket's outline on its 244 by 114 picture, in pixels.
const std::vector<engine::Point>& rocketOutline();
// The same on the rocket shown at half size, from its centre.
std::vector<engine::Point> rocketShape();

// Loops traced on a picture of pictureWidth by pictureHeight pixels, as
// the body of a piece shown width by height from its anchor corner.
std::vector<std::vector<engine::Point>> pieceOutline(const std::vector<std::vector<engine::Point>>& pixelLoops,
                                                     int pictureWidth, int pictureHeight, const PieceRecord& piece);

}  // namespace app::spacequest
