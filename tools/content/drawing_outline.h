#pragma once
// The outlines of a vector drawing file (a list of shapes, each a list of
// one-key entries "line" [x1, y1, x2, y2] and "bezier" [x1, y1, c1x, c1y,
// c2x, c2y, x2, y2]) as bars, centred the way the app centres the drawing:
// the middle of its points' box on the picture's centre.
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "job.h"

namespace contentgen {

// nullopt when the file is no list; entries of the wrong length are left out.
std::optional<std::vector<ImageSpec::Bar>> drawingOutline(const nlohmann::json& drawing, double width, Colour colour);

}  // namespace contentgen
