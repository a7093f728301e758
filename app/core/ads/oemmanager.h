#pragma once
// The no-ads manager: its show runs the continuation at once and shows
// nothing. The ads hook of every "OEM" build.
#include "core/ads/adshook.h"

namespace app {

class OemManager : public AdsHook {
 public:
  void show(const std::string& type, const std::string& placement, std::function<void()> continuation,
            std::optional<double> reward = std::nullopt) override;
};

}  // namespace app
