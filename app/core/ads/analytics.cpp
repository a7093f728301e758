#include "core/ads/analytics.h"

#include "core/config.h"
#include "core/globals.h"
#include "core/libs/tablehelper.h"
#include "engine/log.h"

namespace app {

void analyticsLog(const std::string& name, const nlohmann::json& params) {
  engine::log("[ANALYTICS LOG] - Try to register event\t" + name + "\t" + tostring(params));
  if (!gAnalytics || !gConfig || !gConfig->pAnalyticsEnabled) {
    engine::log("[ANALYTICS LOG] - Not initialized");
    return;
  }
  gAnalytics->logEvent(name, params);
}

}  // namespace app
