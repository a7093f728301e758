#pragma once
// The application-wide objects and state: made at start-up, reachable from
// every screen, scene item and game. Each service exists once.
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/display.h"

namespace app {

class Config;
class Localize;
class ProgressManager;
class AdsHook;
class AnalyticsService;
class HttpClient;
class RemoteSource;

// What the core services read of the book manager; the book manager of the
// book system derives from it.
class BookManagerState {
 public:
  virtual ~BookManagerState() = default;
  // The id of the book loaded last (the character id); empty before any.
  std::string pId;
  // The id of the book scene shown; empty when none.
  virtual std::string getCurrentSceneName() const = 0;
};

extern std::unique_ptr<Config> gConfig;
// The translations (`_`); read texts with tr() (core/libs/localize.h).
extern std::unique_ptr<Localize> gLocalize;
extern std::unique_ptr<ProgressManager> gProgressManager;
// The ads hook; every game start passes through its show().
extern std::unique_ptr<AdsHook> gAdsManager;
// The analytics service; absent while analytics is off.
extern std::unique_ptr<AnalyticsService> gAnalytics;
extern std::unique_ptr<BookManagerState> gBookManager;
// The HTTP client and the remote source of the ads switches; absent on
// "OEM", which never makes a request.
extern std::unique_ptr<HttpClient> gHttpClient;
extern std::unique_ptr<RemoteSource> gRemoteSource;

extern const std::string gAppBundleId;
// Half of the content width beyond the 1332-unit design width, else 0: the
// width of each black side bar.
extern float gWideScreenCorrection;
float wideScreenCorrectionFor(float contentWidth);
// The side bars; empty when there are none.
extern engine::Ref<engine::Rect> gRect1, gRect2;
// Names of the spoken introductions already played since the start or the
// last change of language.
extern std::set<std::string> gSoundInstructions;
// The character whose menu was built last; unset before the first.
extern std::optional<std::string> gLastSubmenu;
// The album page shown last; unset (reads as 1) before the first.
extern std::optional<int> gLastAlbumPage;

}  // namespace app
