#include "core/globals.h"

#include "core/ads/adshook.h"
#include "core/ads/analytics.h"
#include "core/ads/remoteswitches.h"
#include "core/net/httpclient.h"
#include "core/config.h"
#include "core/libs/localize.h"
#include "core/usersmanagement/progressmanager.h"

namespace app {

std::unique_ptr<Config> gConfig;
std::unique_ptr<Localize> gLocalize;
std::unique_ptr<ProgressManager> gProgressManager;
std::unique_ptr<AdsHook> gAdsManager;
std::unique_ptr<AnalyticsService> gAnalytics;
std::unique_ptr<BookManagerState> gBookManager;
std::unique_ptr<HttpClient> gHttpClient;
std::unique_ptr<RemoteSource> gRemoteSource;

const std::string gAppBundleId = "com.wobblewick.nubaandfidrel";
float gWideScreenCorrection = 0;
engine::Ref<engine::Rect> gRect1, gRect2;
std::set<std::string> gSoundInstructions;
std::optional<std::string> gLastSubmenu;
std::optional<int> gLastAlbumPage;

float wideScreenCorrectionFor(float contentWidth) {
  const float c = contentWidth - 1332;
  return c > 0 ? c / 2 : 0;
}

}  // namespace app
