#pragma once
// Draws a placeholder picture: flat background, one shape, a label saying
// what the picture stands for; saved as PNG or JPEG.
#include <string>

#include "job.h"

namespace contentgen {

struct Picture {
  int width = 0, height = 0;
  std::vector<float> rgba;  // premultiplied, 0..1, row by row
};

// Background and shape only; the label needs a font.
Picture drawPicture(const ImageSpec& spec);
// Empty on success, else the reason. Safe to call from several threads.
std::string drawLabel(Picture& pic, const ImageSpec& spec, const std::string& fontPath);
std::string savePicture(const Picture& pic, bool jpeg, const std::string& path);

std::string makeImage(const ImageSpec& spec, const std::string& path, const std::string& fontPath);

}  // namespace contentgen
