/*
 * Turns a parsed JSON level into checked piece records and a record back into JSON, reads a
 * picture's flip and fill from its file name, and scales outlines from picture pixels to shown
 * size. A bad record never stops the reading: each one is judged by itself, and the reason it was
 * dropped is returned beside the pieces that were kept.
 */
#include "specialgames/spacequest/spacequestlevel.h"

#include <cmath>

namespace app::spacequest {
namespace {

// A missing key, a non-number, a non-finite value and anything beyond 1e7 either way all give
// nullopt. The range is tested on the double, so the cast to float cannot overflow.
std::optional<float> number(const nlohmann::json& record, const char* key) {
  auto it = record.find(key);
  if (it == record.end() || !it->is_number()) return std::nullopt;
  const double v = it->get<double>();
  if (!std::isfinite(v) || std::fabs(v) > 1e7) return std::nullopt;
  return static_cast<float>(v);
}

}  // namespace

LevelRead readLevel(const nlohmann::json& level) {
  LevelRead out;
  if (!level.is_array()) {
    out.problems.push_back("the level is not a list of pieces");
    return out;
  }
  out.isList = true;
  for (size_t i = 0; i < level.size(); ++i) {
    const nlohmann::json& r = level[i];
    const std::string where = "piece " + std::to_string(i + 1) + ": ";
    if (!r.is_object()) {
      out.problems.push_back(where + "not a record; skipped");
      continue;
    }
    auto file = r.find("file");
    if (file == r.end() || !file->is_string() || file->get<std::string>().empty()) {
      out.problems.push_back(where + "no file; skipped");
      continue;
    }
    PieceRecord p;
    p.file = file->get<std::string>();
    auto w = number(r, "width"), h = number(r, "height"), x = number(r, "x"), y = number(r, "y");
    if (!w || !h || !x || !y) {
      out.problems.push_back(where + p.file + ": width, height, x and y must be numbers; skipped");
      continue;
    }
    if (*w <= 0 || *h <= 0) {
      out.problems.push_back(where + p.file + ": its size must be above 0; skipped");
      continue;
    }
    p.width = *w;
    p.height = *h;
    p.x = *x;
    p.y = *y;
    // A scale that is present but unusable also becomes 1. Unlike the size, a zero or negative
    // scale is kept as read.
    p.xScale = number(r, "xScale").value_or(1);
    p.yScale = number(r, "yScale").value_or(1);
    out.pieces.push_back(std::move(p));
  }
  return out;
}

nlohmann::json pieceJson(const PieceRecord& p) {
  return {{"x", p.x},           {"y", p.y},           {"width", p.width}, {"height", p.height},
          {"xScale", p.xScale}, {"yScale", p.yScale}, {"file", p.file}};
}

std::string mapFile(int level) { return std::string(kFolder) + "levels/level" + std::to_string(level) + "_map.png"; }

// Both tests are needed, as "flipxy" does not contain "flipy".
bool hangsFromBottom(const std::string& file) {
  return file.find("flipy") != std::string::npos || file.find("flipxy") != std::string::npos;
}

bool isFill(const std::string& file) { return file.find("fill") != std::string::npos; }

std::string baseName(const std::string& file) {
  if (const auto cut = file.find('_'); cut != std::string::npos) return file.substr(0, cut);
  if (const auto png = file.find(".png"); png != std::string::npos) return file.substr(0, png);
  return file;
}

// Toggles one axis: "rock_flipx.png" gives "rock.png" for X and "rock_flipxy.png" for Y. "flipxy"
// has to be tested before "flipx", which is its beginning.
std::string mirrored(const std::string& file, Mirror axis) {
  const std::string base = baseName(file);
  const bool x = axis == Mirror::X;
  std::string suffix;
  if (file.find("flipxy") != std::string::npos)
    suffix = x ? "_flipy" : "_flipx";
  else if (file.find("flipy") != std::string::npos)
    suffix = x ? "_flipxy" : "";
  else if (file.find("flipx") != std::string::npos)
    suffix = x ? "" : "_flipxy";
  else
    suffix = x ? "_flipx" : "_flipy";
  return base + suffix + ".png";
}

const std::vector<engine::Point>& rocketOutline() {
  static const std::vector<engine::Point> points = {
      {35, 0},   {150, 11}, {203, 45}, {203, 49}, {186, 68}, {138, 85}, {71, 82}, {78, 108},
      {31, 114}, {15, 102}, {16, 77},  {52, 74},  {28, 51},  {2, 46},   {0, 19},  {34, 0}};
  return points;
}

std::vector<engine::Point> rocketShape() {
  std::vector<engine::Point> out;
  // Halving the 244 by 114 picture gives 122 by 57, so its centre is at 61, 28.5. The point 203,
  // 45 becomes 40.5, -6.
  for (const engine::Point& p : rocketOutline()) out.push_back({p.x / 2 - 61, p.y / 2 - 28.5f});
  return out;
}

// A 200 by 100 picture shown at 100 by 50 scales by 0.5, so pixel 40, 20 lands at 20, 10. On a
// hanging piece the height is taken off y, giving 20, -40. An empty picture size gives no loops,
// which also avoids dividing by zero.
std::vector<std::vector<engine::Point>> pieceOutline(const std::vector<std::vector<engine::Point>>& pixelLoops,
                                                     int pictureWidth, int pictureHeight, const PieceRecord& piece) {
  std::vector<std::vector<engine::Point>> out;
  if (pictureWidth <= 0 || pictureHeight <= 0) return out;
  const float sx = piece.width / static_cast<float>(pictureWidth), sy = piece.height / static_cast<float>(pictureHeight);
  const float dy = hangsFromBottom(piece.file) ? -piece.height : 0;
  for (const auto& loop : pixelLoops) {
    std::vector<engine::Point> scaled;
    for (const engine::Point& p : loop) scaled.push_back({p.x * sx, p.y * sy + dy});
    out.push_back(std::move(scaled));
  }
  return out;
}

}  // namespace app::spacequest
