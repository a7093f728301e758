#include "startup.h"

#include "core/ads/adshook.h"
#include "core/ads/analytics.h"
#include "core/appinit.h"
#include "core/ads/remoteswitches.h"
#include "core/libs/crossselling/moreappslist.h"
#include "core/net/httpclient.h"
#include "core/booksystem/bookmanager.h"
#include "core/config.h"
#include "core/coreinit.h"
#include "core/globals.h"
#include "core/libs/localize.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "core/libs/spineobject.h"
#include "core/scenechange.h"
#include "core/soundmanager.h"
#include "core/usersmanagement/progressmanager.h"
#include "engine/runtime.h"
#include "engine/system.h"
#include "scenes/sceneregistry.h"

namespace app {

void startApp(const StartOptions& options) {
  if (options.registerScenes) registerAppScenes(engine::rt().scenes());
  coreInit(options.seed);
  appInit({options.debug, options.language, options.settingsFile});
  gBookManager = std::make_unique<BookManager>();
  gSoundInstructions.clear();

  if (!options.book.empty() && !options.bookScene.empty()) {
    // As if the character's menu had opened the book: back leads to it.
    gLastSubmenu = options.book;
    BookManager* books = bookManager();
    books->loadFromFile("scenes.xml", "books/" + options.book + "/");
    books->gotoScene(options.bookScene);
    return;
  }

  engine::SceneOptions fade;
  fade.effect = "fade";
  fade.time = 300;
  const std::string first = options.firstScene.empty()
                                ? firstSceneName(engine::rt().system().deviceId(), options.build)
                                : options.firstScene;
  changeScene(first, std::move(fade));
}

void stopApp() {
  // Screens first: their destroy phases may still use the services.
  if (engine::hasRuntime()) engine::rt().scenes().removeAll();
  removeSceneSpineObjects();
  gBookManager.reset();
  if (gRect2) gRect2->removeSelf();
  if (gRect1) gRect1->removeSelf();
  gRect1 = {};
  gRect2 = {};
  gBackButton.reset();
  gProgressManager.reset();
  gSoundManager.reset();
  gLocalize.reset();
  gAdsManager.reset();
  // The client last: destroying it drops every answer still to come.
  gRemoteSource.reset();
  gHttpClient.reset();
  gMoreAppsXML.reset();
  gAnalytics.reset();
  gConfig.reset();
  gWideScreenCorrection = 0;
  gSoundInstructions.clear();
}

}  // namespace app
