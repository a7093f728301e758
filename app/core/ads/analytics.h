#pragma once
// The analytics hook. With analytics off (this build) it only writes log
// lines; otherwise it hands events to the analytics service, gAnalytics.
#include <string>

#include <nlohmann/json.hpp>

namespace app {

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  virtual void logEvent(const std::string& name, const nlohmann::json& params) = 0;
};

// Events: "game_start" and "game_completed" with `game_id`, and the ad
// events of the full ads manager. Never fails.
void analyticsLog(const std::string& name, const nlohmann::json& params = nlohmann::json::object());

}  // namespace app
