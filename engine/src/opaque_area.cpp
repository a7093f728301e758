// The largest rectangle of fully opaque pixels: per row, how far opacity
// runs up each column, and the widest box under that skyline.
#include <vector>

#include "engine/canvas.h"

namespace engine {

Texture::Area largestOpaqueArea(const std::uint8_t* rgba, int width, int height) {
  Texture::Area best;
  if (!rgba || width <= 0 || height <= 0) return best;
  long long bestArea = 0;
  std::vector<int> run(static_cast<size_t>(width) + 1, 0);  // the last stays 0: it empties the stack
  std::vector<int> stack;
  stack.reserve(static_cast<size_t>(width) + 1);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rgba + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x) run[x] = row[x * 4 + 3] == 255 ? run[x] + 1 : 0;
    stack.clear();
    for (int x = 0; x <= width; ++x) {
      while (!stack.empty() && run[stack.back()] >= run[x]) {
        const int h = run[stack.back()];
        stack.pop_back();
        const int left = stack.empty() ? 0 : stack.back() + 1;
        const long long area = static_cast<long long>(h) * (x - left);
        if (area > bestArea) {
          bestArea = area;
          best = {left, y + 1 - h, x, y + 1};
        }
      }
      stack.push_back(x);
    }
  }
  return best;
}

}  // namespace engine
