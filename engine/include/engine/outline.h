#pragma once
// Polygons for the physics layer: the outline of a picture's opaque pixels
// and the split of any simple polygon into convex pieces Box2D takes as
// they are (it would silently take the hull of a concave one).
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/resources.h"

namespace engine {

// Corners closer than this (in the polygon's units) are dropped before a
// split: Box2D's slop at the physics layer's default 30 units a metre.
inline constexpr float kOutlineSlop = 0.005f * 30;

// Triangle indices (three per triangle, counter-clockwise in y-up terms,
// i.e. positive area) by ear clipping; either winding is taken.
std::vector<int> triangulate(const std::vector<Point>& polygon);

// Why Box2D would refuse these corners as one convex polygon: 3 to 8
// corners, every two further apart than `slop`, strictly convex either way
// round, an area above `minArea`. nullopt when it takes them.
std::optional<std::string> convexPolygonFault(const std::vector<Point>& corners, float slop, float minArea = 0);

// The polygon cut into convex pieces of 3 to 8 corners that pass
// convexPolygonFault: corners closer than the slop and collinear ones
// dropped, ear clipping, then neighbouring triangles merged while the
// union stays convex. None (logged) for fewer than 3 usable corners, a
// number that is not finite or a polygon whose sides cross.
std::vector<std::vector<Point>> convexPieces(const std::vector<Point>& polygon, float slop = kOutlineSlop);

// The outer loops of the picture's opaque pixels (alpha above the
// threshold, 0..1), in pixel coordinates from its top-left corner: marching
// squares on cells of cellPixels, each loop simplified to within half a
// cell. Islands are separate loops; holes are filled. None for a picture
// without pixels or without an opaque cell.
std::vector<std::vector<Point>> traceOpaqueOutline(const ImageSource& picture, float cellPixels = 8,
                                                   float alphaThreshold = 0.5f);

// The picture's pixels decoded from the file now, whatever the image cache
// keeps of them; a source without pixels when the file does not load.
ImageSource loadImagePixels(const std::string& path);

}  // namespace engine
