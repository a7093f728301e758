#include "shape_field.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace contentgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Unit outlines in [-1, 1], y down, scaled to the box afterwards.
std::vector<double> unitPolygon(const ShapeSpec& s) {
  std::vector<double> p;
  auto ring = [&](int n, double start, double inner) {
    int count = inner > 0 ? n * 2 : n;
    for (int i = 0; i < count; ++i) {
      double a = start + 2 * kPi * i / count;
      double r = (inner > 0 && i % 2) ? inner : 1.0;
      p.push_back(r * std::cos(a));
      p.push_back(r * std::sin(a));
    }
  };
  switch (s.kind) {
    case ShapeKind::Triangle: p = {0, -1, 1, 1, -1, 1}; break;
    case ShapeKind::Diamond: p = {0, -1, 1, 0, 0, 1, -1, 0}; break;
    case ShapeKind::Star: ring(s.points, -kPi / 2, 0.45); break;
    case ShapeKind::Hexagon: ring(6, 0, 0); break;
    // Points left: the back button's direction.
    case ShapeKind::Arrow: p = {-1, 0, 0, -1, 0, -0.4, 1, -0.4, 1, 0.4, 0, 0.4, 0, 1}; break;
    default: break;
  }
  return p;
}

double length(double x, double y) { return std::sqrt(x * x + y * y); }

double boxDistance(double x, double y, double hx, double hy) {
  double qx = std::abs(x) - hx, qy = std::abs(y) - hy;
  return length(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0);
}

// Distance to the nearest edge, negative inside by the even-odd rule, so that
// concave outlines (star, arrow) work.
double polygonDistance(const std::vector<double>& v, double x, double y) {
  size_t n = v.size() / 2;
  double best = std::numeric_limits<double>::max();
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    double ax = v[2 * i], ay = v[2 * i + 1], bx = v[2 * j], by = v[2 * j + 1];
    double ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
    double t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0, 1.0);
    best = std::min(best, length(wx - ex * t, wy - ey * t));
    if ((ay > y) != (by > y) && x < ax + (bx - ax) * (y - ay) / (by - ay)) inside = !inside;
  }
  return inside ? -best : best;
}

// Approximate distance to an ellipse; exact enough for a one-pixel edge.
double ellipseDistance(double x, double y, double a, double b) {
  double k0 = length(x / a, y / b);
  double k1 = length(x / (a * a), y / (b * b));
  if (k1 == 0) return -std::min(a, b);
  return k0 * (k0 - 1.0) / k1;
}

}  // namespace

ShapeField::ShapeField(const ShapeSpec& shape, int width, int height) : shape_(shape) {
  double margin = shape.inset * std::min(width, height);
  cx_ = width / 2.0;
  cy_ = height / 2.0;
  hx_ = std::max(0.5, width / 2.0 - margin);
  hy_ = std::max(0.5, height / 2.0 - margin);
  if (shape.hasBox) {
    cx_ = shape.box[0] + shape.box[2] / 2.0;
    cy_ = shape.box[1] + shape.box[3] / 2.0;
    hx_ = std::max(0.5, shape.box[2] / 2.0);
    hy_ = std::max(0.5, shape.box[3] / 2.0);
  }
  double a = shape.rotation * kPi / 180.0;
  cos_ = std::cos(a);
  sin_ = std::sin(a);
  poly_ = unitPolygon(shape);
  for (size_t i = 0; i < poly_.size(); i += 2) {
    poly_[i] *= hx_;
    poly_[i + 1] *= hy_;
  }
  if (shape.kind == ShapeKind::Polygon) {
    // Given in pixels; turned about the picture's centre.
    cx_ = width / 2.0;
    cy_ = height / 2.0;
    poly_.clear();
    for (size_t i = 0; i + 1 < shape.corners.size(); i += 2) {
      poly_.push_back(shape.corners[i] - cx_);
      poly_.push_back(shape.corners[i + 1] - cy_);
    }
  }
}

double ShapeField::distance(double px, double py) const {
  // Into the shape's own frame: undo the clockwise rotation.
  double dx = px - cx_, dy = py - cy_;
  double x = dx * cos_ + dy * sin_;
  double y = -dx * sin_ + dy * cos_;
  switch (shape_.kind) {
    case ShapeKind::None: return std::numeric_limits<double>::max();
    case ShapeKind::Rect: return boxDistance(x, y, hx_, hy_);
    case ShapeKind::Rounded: {
      double r = shape_.radius * std::min(hx_, hy_);
      return boxDistance(x, y, hx_ - r, hy_ - r) - r;
    }
    case ShapeKind::Circle: return length(x, y) - std::min(hx_, hy_);
    case ShapeKind::Ellipse: return ellipseDistance(x, y, hx_, hy_);
    default: return polygonDistance(poly_, x, y);
  }
}

}  // namespace contentgen
