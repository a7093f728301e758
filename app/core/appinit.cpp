#include "core/appinit.h"

#include <algorithm>

#include "core/ads/adsmanager.h"
#include "core/ads/remoteswitches.h"
#include "core/config.h"
#include "core/globals.h"
#include "core/libs/localize.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "core/libs/navigationbuttons/devicenavigationbuttonsmanager.h"
#include "core/net/httpclient.h"
#include "core/net/httpremotesource.h"
#include "core/praise.h"
#include "core/settingsfile.h"
#include "core/soundmanager.h"
#include "core/usersmanagement/progressmanager.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace app {
namespace {

void applyForcedLanguage(const std::string& language) {
  if (language.empty()) return;
  const auto& offered = gConfig->getAvailableLanguages();
  if (std::find(offered.begin(), offered.end(), language) == offered.end()) {
    engine::log("[App Init] - Error: language \"" + language + "\" is not offered; keeping " +
                gConfig->getLanguage());
    return;
  }
  gConfig->forceLanguage(language);
}

engine::Ref<engine::Rect> newSideBar(float x, float width, float height, const char* name) {
  auto bar = engine::newRect(&engine::rt().stage(), x, 0, width, height);
  bar->anchorX = 0;
  bar->anchorY = 0;
  bar->setFillColor(0, 0, 0, 1);
  bar->name = name;
  return bar;
}

}  // namespace

void appInit(const AppInitOptions& options) {
  DeviceNavigationButtonsManager::create();
  // gAppBundleId is a constant of the build.

  gConfig = std::make_unique<Config>();
  gConfig->pDebugMode = options.debug;
  if (!options.settingsFile.empty()) applySettingsFile(*gConfig, options.settingsFile);
  // Saves killed half way leave their temporary files behind.
  const engine::Files& files = engine::rt().files();
  for (const std::string& name : {gConfig->pFileName, std::string(kProgressFileName)})
    files.removeStaleTemporaries(files.pathFor(name, engine::Dir::Documents));
  gConfig->init();
  applyForcedLanguage(options.language);

  // No analytics service is part of this build; analyticsLog only logs
  // while gAnalytics stays empty.
  if (gConfig->pAnalyticsEnabled) engine::log("[App Init] - Error: analytics is on but no service is built in");

  setFullAdsManagerFactory(
      [](const AdsSettings& s) { return std::make_unique<AdsManager>(AdsManager::settingsFrom(s)); });
  if (gConfig->pPlatform == "OEM") {
    // "OEM" never makes a request: no client exists. The offline source
    // answers at once, so it need not outlive this call; it is kept anyway.
    static OfflineRemoteSource offline;
    initAdsSystem(*gConfig, offline, false);
  } else {
    gHttpClient = makeCurlHttpClient({gConfig->pTrustedCertificates});
    gRemoteSource = std::make_unique<HttpRemoteSource>(*gHttpClient);
    initAdsSystem(*gConfig, *gRemoteSource, false);
  }

  gLocalize = std::make_unique<Localize>();
  gLocalize->setLanguage(gConfig->getLanguage());
  gLocalize->init();

  gSoundManager = std::make_unique<SoundManager>();
  gSoundManager->init();
  for (const PreloadedSound& s : kPreloadedSounds) gSoundManager->preloadSoon(s.id, s.file, engine::Dir::Resource, true);

  gProgressManager = std::make_unique<ProgressManager>();
  gProgressManager->load();

  // Lines before this point have gone out; none after it without debug.
  // The engine shows no run-time error alerts, so there are none to hide.
  if (!gConfig->pDebugMode) engine::setLogSink({});

  const engine::ContentArea& content = engine::rt().content();
  gWideScreenCorrection = wideScreenCorrectionFor(content.width);
  const float c = gWideScreenCorrection;

  gBackButton = std::make_unique<BackButton>(content.width - c - kBackButtonInset, kBackButtonInset);

  // After the button, so that they lie above it.
  if (c > 0) {
    gRect1 = newSideBar(0, c, content.height, "leftbar");
    gRect2 = newSideBar(content.width - c, c, content.height, "rightbar");
  }

  resetPraiseCounter();
}

}  // namespace app
