#pragma once
// The mask of the tracing fixtures: 240 by 100 pixels, black but for a white
// band 60 high across its middle (y from -30 to 30 about the centre).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/resources.h"

namespace app::testing {

inline bool writeBandMask(const std::filesystem::path& file) {
  constexpr int kW = 240, kH = 100;
  std::vector<std::uint8_t> rgba(kW * kH * 4, 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      std::uint8_t* p = &rgba[static_cast<size_t>((y * kW + x) * 4)];
      const std::uint8_t v = (y >= 20 && y < 80) ? 255 : 0;
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  std::filesystem::create_directories(file.parent_path());
  return engine::savePng(file.string(), kW, kH, rgba.data());
}

}  // namespace app::testing
