#pragma once
// The signed distance (pixels, negative inside) from a point of the picture
// to the edge of its shape; edges are antialiased from it.
#include <vector>

#include "job.h"

namespace contentgen {

class ShapeField {
 public:
  ShapeField(const ShapeSpec& shape, int width, int height);
  double distance(double x, double y) const;

 private:
  ShapeSpec shape_;
  double cx_, cy_, hx_, hy_;  // centre and half sizes of the shape's box
  double cos_, sin_;
  std::vector<double> poly_;  // x, y pairs, around the centre
};

}  // namespace contentgen
