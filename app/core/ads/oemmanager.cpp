#include "core/ads/oemmanager.h"

namespace app {

void OemManager::show(const std::string&, const std::string&, std::function<void()> continuation,
                      std::optional<double>) {
  if (continuation) continuation();
}

namespace {
FullAdsManagerFactory& factorySlot() {
  static FullAdsManagerFactory factory;
  return factory;
}
}  // namespace

void setFullAdsManagerFactory(FullAdsManagerFactory factory) { factorySlot() = std::move(factory); }
const FullAdsManagerFactory& fullAdsManagerFactory() { return factorySlot(); }

}  // namespace app
