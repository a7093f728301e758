#pragma once
// Vector drawings stored as JSON (a list of shapes, each a list of one-key
// entries: "line", "bezier", "fill", "stroke", "strokeWidth", "opacity")
// built into a display group of polylines and filled polygons, with their
// bounds and, on request, centred on their own origin. Every shape keeps
// the record it was built from.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.h"

namespace app {

struct VectorImporterOptions {
  std::string file;  // under the resource directory; empty: an empty drawing
  engine::Group* parent = nullptr;
  float x = 0, y = 0;
  float rotation = 0;
  float scale = 1;
  int bezierSubdivisions = 5;
  float strokeWidthScalar = 1;
  bool makeOpenShapesLines = false;
  bool autoCenter = false;
  float alpha = 1;  // for the shapes that give no opacity of their own
};

struct VectorBounds {
  static constexpr float kStart = 1000000000;
  float xMin = kStart, yMin = kStart, xMax = -kStart, yMax = -kStart;
  bool empty() const { return xMin > xMax || yMin > yMax; }
  void add(float x, float y);
  void add(const VectorBounds& b);
};

struct VectorShapeData {
  std::vector<float> points;  // x1, y1, x2, y2 ...
  nlohmann::json properties = nlohmann::json::object();
  bool isLine = false;
  VectorBounds bounds;
};

struct VectorShape {
  engine::Ref<engine::DisplayObject> object;  // a Line or a Polygon; empty when not drawn
  VectorShapeData pShapeData;
};

class VectorDrawing {
 public:
  engine::Ref<engine::Group> pDisplayGroup;
  VectorImporterOptions options;
  bool loaded = false;  // false: missing file or not a drawing, no bounds
  VectorBounds bounds;
  std::vector<VectorShape> shapes;  // file order, kept shapes only

  // (0, 0) for a drawing without bounds, loaded or not.
  engine::Point getCenter() const;
  engine::Point getSize() const;
  // The drawing built from a file's text; `name` is for the log lines.
  void loadText(const std::string& text, const std::string& name);
};

// The drawing, made as the options say (the file loaded when given).
std::unique_ptr<VectorDrawing> newVectorDrawing(const VectorImporterOptions& options);

}  // namespace app
