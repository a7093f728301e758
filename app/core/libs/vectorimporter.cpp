/*
 * Builds a drawing in three steps: the JSON entries are read into plain point lists with
 * properties, the lists are cleaned up, measured and if wanted centred, and then each is turned
 * into a line or polygon. newVectorDrawing prepares the display group and hands the file's text to
 * loadText, which does the rest. Bad entries and bad shapes are logged and left out, so one
 * mistake does not lose the drawing. The checks made while reading are what the building step
 * relies on when it fetches colours and numbers without testing them again.
 */
#include "core/libs/vectorimporter.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace app {

namespace {

constexpr const char* kTag = "[Vector Importer] - ";

using nlohmann::json;

// Far past any drawing; what lies beyond would make the bounds and the
// centring infinite.
constexpr double kMaxNumber = 1e7;

// The type test has to come first, because get<double>() throws on a value that is not a number.
bool isUsableNumber(const json& v) {
  return v.is_number() && std::isfinite(v.get<double>()) && std::fabs(v.get<double>()) <= kMaxNumber;
}

// The numbers of an entry's value when it is a list of minCount to
// maxCount usable numbers; nullopt otherwise.
std::optional<std::vector<float>> numbers(const json& value, size_t minCount, size_t maxCount) {
  if (!value.is_array() || value.size() < minCount || value.size() > maxCount) return std::nullopt;
  std::vector<float> out;
  for (const json& v : value) {
    if (!isUsableNumber(v)) return std::nullopt;
    out.push_back(v.get<float>());
  }
  return out;
}

void addPoint(std::vector<float>& points, float x, float y) {
  points.push_back(x);
  points.push_back(y);
}

// Red, green and blue come as 0 to 255 while alpha is taken as it is: [255, 0, 0, 0.5] gives a
// half transparent red. The list needs at least three numbers, and three mean opaque.
engine::Color colourOf(const std::vector<float>& c) {
  return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c.size() > 3 ? c[3] : 1.0f};
}

// The entries of one shape, read in order into its points and properties;
// a malformed entry is left out with a log line.
VectorShapeData readShape(const json& shape, int bezierSubdivisions, const std::string& name, size_t index) {
  VectorShapeData data;
  auto skip = [&](const std::string& key) {
    engine::log(std::string(kTag) + "Error: " + name + ": shape " + std::to_string(index + 1) + ": bad \"" + key +
                "\" entry skipped");
  };
  for (const json& entry : shape) {
    if (!entry.is_object() || entry.empty()) {
      skip("?");
      continue;
    }
    for (const auto& [key, value] : entry.items()) {
      if (key == "line") {
        auto n = numbers(value, 4, 4);
        if (!n) {
          skip(key);
          continue;
        }
        // Only the first segment contributes its start point; later ones are joined to the path so
        // far. [0,0,10,0] followed by [10,0,10,10] gives the three points 0,0 10,0 10,10.
        if (data.points.empty()) addPoint(data.points, (*n)[0], (*n)[1]);
        addPoint(data.points, (*n)[2], (*n)[3]);
      } else if (key == "bezier") {
        auto n = numbers(value, 8, 8);
        if (!n) {
          skip(key);
          continue;
        }
        const std::vector<float>& p = *n;
        if (data.points.empty()) addPoint(data.points, p[0], p[1]);
        // The loop yields inner points only: with 5 subdivisions t runs from 1/6 to 5/6, and with
        // 0 the curve becomes a straight segment to its end.
        for (int k = 1; k <= bezierSubdivisions; ++k) {
          const float t = static_cast<float>(k) / static_cast<float>(bezierSubdivisions + 1), u = 1 - t;
          const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
          addPoint(data.points, a * p[0] + b * p[2] + c * p[4] + d * p[6], a * p[1] + b * p[3] + c * p[5] + d * p[7]);
        }
        // The end is copied and not computed, so a path that returns to its start compares exactly
        // equal in loadText.
        addPoint(data.points, p[6], p[7]);
      } else if ((key == "fill" || key == "stroke") && !numbers(value, 3, 4)) {
        skip(key);
      } else if ((key == "strokeWidth" || key == "opacity") && !isUsableNumber(value)) {
        skip(key);
      } else {
        // Properties arrive here checked, unless their key is an unknown one, which is stored as
        // it is. A key given twice keeps its last valid value.
        data.properties[key] = value;
      }
    }
  }
  return data;
}

}  // namespace

void VectorBounds::add(float x, float y) {
  xMin = std::min(xMin, x);
  yMin = std::min(yMin, y);
  xMax = std::max(xMax, x);
  yMax = std::max(yMax, y);
}

// An empty box holds inverted limits; adding its corners would stretch this one to the starting
// values of plus and minus 1000000000.
void VectorBounds::add(const VectorBounds& b) {
  if (b.empty()) return;
  add(b.xMin, b.yMin);
  add(b.xMax, b.yMax);
}

engine::Point VectorDrawing::getCenter() const {
  if (!loaded || bounds.empty()) return {0, 0};
  return {(bounds.xMin + bounds.xMax) / 2, (bounds.yMin + bounds.yMax) / 2};
}

engine::Point VectorDrawing::getSize() const {
  if (!loaded || bounds.empty()) return {0, 0};
  return {bounds.xMax - bounds.xMin, bounds.yMax - bounds.yMin};
}

void VectorDrawing::loadText(const std::string& text, const std::string& name) {
  std::string why;
  const std::optional<json> doc = engine::decodeJson(text, engine::kMaxJsonDepth, &why);
  if (!doc || !doc->is_array()) {
    engine::log(std::string(kTag) + "Error: " + name + " is not a drawing" + (why.empty() ? "" : ": " + why));
    return;
  }
  // Set before the shapes are read, so an empty list counts as loaded although it has no bounds.
  loaded = true;
  std::vector<VectorShapeData> kept;
  for (size_t i = 0; i < doc->size(); ++i) {
    const json& shape = (*doc)[i];
    if (!shape.is_array()) {
      engine::log(std::string(kTag) + "Error: " + name + ": shape " + std::to_string(i + 1) + " is not a list");
      continue;
    }
    VectorShapeData data = readShape(shape, std::max(0, options.bezierSubdivisions), name, i);
    std::vector<float>& p = data.points;
    const size_t count = p.size() / 2;
    // A shape with fewer than two points is dropped here and has no part in the bounds.
    if (count < 2) continue;
    data.isLine = !data.properties.contains("fill") || count == 2;
    // A polygon needs no repeated last point: 0,0 10,0 10,10 0,0 is kept as three points. The test
    // is an exact comparison of the floats.
    if (p[0] == p[p.size() - 2] && p[1] == p[p.size() - 1]) {
      p.resize(p.size() - 2);
    } else if (options.makeOpenShapesLines) {
      data.properties.erase("fill");
      data.isLine = true;
    }
    for (size_t k = 0; k + 1 < p.size(); k += 2) data.bounds.add(p[k], p[k + 1]);
    bounds.add(data.bounds);
    kept.push_back(std::move(data));
  }
  // The middle is known only once every shape has been measured, and the objects are built
  // afterwards, so moving the stored points and boxes is enough to move everything.
  if (options.autoCenter && !bounds.empty()) {
    const float cx = (bounds.xMin + bounds.xMax) / 2, cy = (bounds.yMin + bounds.yMax) / 2;
    auto shift = [&](VectorBounds& b) {
      b.xMin -= cx;
      b.xMax -= cx;
      b.yMin -= cy;
      b.yMax -= cy;
    };
    for (VectorShapeData& data : kept) {
      for (size_t k = 0; k + 1 < data.points.size(); k += 2) {
        data.points[k] -= cx;
        data.points[k + 1] -= cy;
      }
      shift(data.bounds);
    }
    shift(bounds);
  }
  // Without a group, or with too few points left, the shape's record is still kept, with an empty
  // object.
  engine::Group* group = pDisplayGroup.get();
  for (VectorShapeData& data : kept) {
    VectorShape shape;
    std::vector<engine::Point> pts;
    for (size_t k = 0; k + 1 < data.points.size(); k += 2) pts.push_back({data.points[k], data.points[k + 1]});
    const json& props = data.properties;
    const bool hasStroke = props.contains("stroke");
    const float width =
        hasStroke ? props.value("strokeWidth", 0.0f) * options.strokeWidthScalar : 0.0f;
    if (group && data.isLine && pts.size() >= 2) {
      auto line = engine::newLine(group, pts[0], pts[1]);
      for (size_t k = 2; k < pts.size(); ++k) line->append(pts[k]);
      if (hasStroke) {
        // The dereference relies on readShape, which stores a stroke only after the same check for
        // 3 to 4 numbers; the same holds for the fill below.
        line->color = colourOf(*numbers(props["stroke"], 3, 4));
        line->strokeWidth = width;
      }
      shape.object = line;
    } else if (group && !data.isLine && pts.size() >= 3) {
      // The polygon centres its points on its anchor: placed at the middle
      // of their box, each vertex lands on its own coordinates.
      const VectorBounds& b = data.bounds;
      auto polygon = engine::newPolygon(group, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, pts);
      polygon->fill = colourOf(*numbers(props["fill"], 3, 4));
      if (hasStroke) {
        polygon->stroke = colourOf(*numbers(props["stroke"], 3, 4));
        polygon->strokeWidth = width;
      }
      shape.object = polygon;
    }
    // The file's opacity is a percentage, so 50 becomes 0.5, while options.alpha is already a
    // fraction.
    if (engine::DisplayObject* o = shape.object.get())
      o->alpha = props.contains("opacity") ? props["opacity"].get<float>() / 100 : options.alpha;
    // This move comes last because props refers into data.
    shape.pShapeData = std::move(data);
    shapes.push_back(std::move(shape));
  }
}

// The result is never null: with no file, or one that cannot be read, the caller gets a placed
// group without shapes and loaded stays false.
std::unique_ptr<VectorDrawing> newVectorDrawing(const VectorImporterOptions& options) {
  auto drawing = std::make_unique<VectorDrawing>();
  drawing->options = options;
  drawing->pDisplayGroup = engine::newGroup(options.parent);
  engine::Group* group = drawing->pDisplayGroup.get();
  group->name = "vectordrawing";
  group->x = options.x;
  group->y = options.y;
  group->rotation = options.rotation;
  group->xScale = group->yScale = options.scale;
  if (options.file.empty()) return drawing;
  engine::Files& files = engine::rt().files();
  const std::optional<std::string> text = files.read(files.pathFor(options.file));
  if (!text) {
    engine::log(std::string(kTag) + "Error: drawing not found: " + options.file);
    return drawing;
  }
  drawing->loadText(*text, options.file);
  return drawing;
}

}  // namespace app
