#include "config.h"

namespace app {

const BuildSettings& buildSettings() {
  static const BuildSettings settings;
  return settings;
}

std::string firstSceneName(const std::string& deviceId, const BuildSettings& settings) {
  // An empty setting must not match a device that reports no id.
  const bool seriesDevice = !settings.seriesSplashDeviceId.empty() && deviceId == settings.seriesSplashDeviceId;
  return seriesDevice ? kSeriesSplashScene : kMakerSplashScene;
}

}  // namespace app
