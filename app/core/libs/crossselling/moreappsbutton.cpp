/*
 * Shows a framed button that turns through app icons and opens the more-apps overlay when pressed.
 * create builds the group hidden and asks for the list; the answer fills pApps and starts a loop
 * in which nextIcon picks an app, onIconReady shows its icon and a one-shot timer calls nextIcon
 * again. An empty icon path breaks that loop, because no new timer is armed. Touches run apart
 * from it, with a second timer between release and overlay. Requests and timers carry alive_, so
 * destroy replaces that token before it takes the rest down.
 */
#include "core/libs/crossselling/moreappsbutton.h"

#include "core/ads/analytics.h"
#include "core/config.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/libs/crossselling/iconcache.h"
#include "core/libs/squash.h"
#include "core/soundmanager.h"
#include "engine/easing.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scenes.h"
#include "engine/transitions.h"

namespace app {

std::unique_ptr<MoreAppsButton> MoreAppsButton::create(engine::Group* parent, std::optional<float> x,
                                                       std::optional<float> y) {
  if (!gConfig || gConfig->pPlatform == "OEM" || gConfig->pCrossPromotionEnabled != true) return nullptr;
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<MoreAppsButton> button(new MoreAppsButton());
  const engine::ContentArea& content = engine::rt().content();
  button->pDisplayGroup = engine::newGroup(parent);
  engine::Group* g = button->pDisplayGroup.get();
  g->name = "moreappsbutton";
  engine::newImage(g, kFrameFile, kFrameWidth, kFrameHeight)->name = "frame";
  // With a content width of 1400 and a correction of 34 the default is 1400 - 34 - 80 = 1286.
  g->x = x.value_or(content.width - gWideScreenCorrection - kInset);
  g->y = y.value_or(content.height - kInset);
  g->isVisible = false;
  g->xScale = g->yScale = kHiddenScale;
  MoreAppsButton* self = button.get();
  // The listener belongs to the group and holds a raw pointer to the button, so it checks this
  // token before it uses the pointer.
  const std::weak_ptr<int> alive = button->alive_;
  g->addEventListener("touch", [self, alive](engine::Event& e) { return !alive.expired() && self->onTouch(e); });
  // Without a client or a host this is 0, no answer comes and the button stays hidden.
  button->pNetworkHandle = requestMoreAppsList(
      kButtonListPath, [self](const HttpResult& answer) { self->onButtonList(answer); }, button->alive_);
  return button;
}

MoreAppsButton::~MoreAppsButton() { destroy(); }

void MoreAppsButton::cancelTimer(engine::TimerHandle& timer) {
  // The button may be destroyed after the engine runtime has gone.
  if (timer && engine::hasRuntime()) engine::rt().timers().cancel(timer);
  timer = {};
}

// Can run twice, by an explicit call and then by the destructor; the second pass finds the handles
// and references empty.
void MoreAppsButton::destroy() {
  alive_ = std::make_shared<int>(0);  // drops every answer and timer of the old token
  if (pNetworkHandle && gHttpClient) gHttpClient->cancel(pNetworkHandle);
  pNetworkHandle = 0;
  cancelTimer(pTimer);
  cancelTimer(pTimer2);
  if (engine::Group* g = pDisplayGroup.get()) {
    if (engine::hasRuntime()) engine::rt().transitions().cancel(g);
    g->removeSelf();
  }
  pDisplayGroup = {};
  pIcon = {};
}

void MoreAppsButton::onButtonList(const HttpResult& answer) {
  // The request is over, so destroy must not cancel it; the icon fetches use the same field next.
  pNetworkHandle = 0;
  if (answer.failed || answer.status != 200 || answer.body.empty()) {
    engine::log("No internet connexion");
    return;
  }
  pBannersXML = parseMoreApps(answer);
  if (!pBannersXML) return;
  pApps = buttonApps(*pBannersXML);
  if (pApps.empty()) return;
  pBannerIndex = 1;
  nextIcon();
}

void MoreAppsButton::nextIcon() {
  if (pApps.empty() || !pDisplayGroup) return;
  const ButtonApp* app = &pApps.front();
  if (pApps.size() > 1) {
    if (pBannerIndex < 1 || pBannerIndex > static_cast<int>(pApps.size())) pBannerIndex = 1;
    app = &pApps[pBannerIndex - 1];
    // The index counts from 1 and wraps: with three apps 1 becomes 2, 2 becomes 3, and 3 becomes 3
    // % 3 + 1 = 1.
    pBannerIndex = pBannerIndex % static_cast<int>(pApps.size()) + 1;
  }
  const std::string fileName = app->id + ".png";
  if (iconCached(fileName)) {
    onIconReady(iconCachePath(fileName));
    return;
  }
  if (!gHttpClient) {
    // An empty path is how a failed icon is reported, and it ends the rotation.
    onIconReady("");
    return;
  }
  pNetworkHandle = fetchIcon(
      *gHttpClient, app->imageSrc, fileName, [this](const std::string& path) { pNetworkHandle = 0; onIconReady(path); },
      alive_);
}

void MoreAppsButton::onIconReady(const std::string& path) {
  engine::Group* g = pDisplayGroup.get();
  if (!g) return;
  if (path.empty()) {
    // The icon on show stays; no more turns.
    pRotationStopped = true;
    return;
  }
  // The old icon goes when its successor is ready, so the frame is not empty during a download.
  if (pIcon) pIcon->removeSelf();
  // True for the first icon; later ones find the group visible and do not grow it again.
  if (!g->isVisible) {
    g->isVisible = true;
    engine::Tween grow;
    grow.set("xScale", 1).set("yScale", 1);
    grow.time = kGrowMs;
    grow.easing = engine::easing::outElastic;
    engine::rt().transitions().to(pDisplayGroup, grow);
  }
  pIcon = engine::newImage(g, path, kIconSize, kIconSize);
  pIcon->toBack();  // behind the frame
  pIcon->name = "icon";
  pIcon->setMask(kMaskFile);
  // The delay starts once the icon is on show, so a download of 500 ms makes the turn 2500 ms
  // long. The callback clears pTimer before nextIcon, since a cached icon arms the next timer
  // within that call and clearing afterwards would lose its handle.
  pTimer = engine::rt().timers().performWithDelay(
      kRotationMs, [this](const engine::TimerEvent&) { pTimer = {}; nextIcon(); }, 1, alive_);
}

bool MoreAppsButton::onTouch(engine::Event& e) {
  engine::Group* g = pDisplayGroup.get();
  if (!g) return true;
  engine::Input& input = engine::rt().input();
  if (e.phase == "began") {
    input.setFocus(g, e.id);
    engine::rt().transitions().cancel(g);
    // A second press within the 200 ms drops the pending opening, so two quick presses open the
    // overlay once.
    cancelTimer(pTimer2);
    squash(*g);
    return true;
  }
  const bool ending = e.phase == "ended" || e.phase == "cancelled";
  // An end that belongs to a press begun elsewhere is swallowed without opening anything.
  if (!ending || input.focus(e.id) != g) return true;
  if (gSoundManager) gSoundManager->playFX("tap");
  input.setFocus(nullptr, e.id);
  springBack(g->ref(), kSpringBackMs);
  pTimer2 = engine::rt().timers().performWithDelay(
      kOpenDelayMs, [this](const engine::TimerEvent&) { pTimer2 = {}; doAction(); }, 1, alive_);
  return true;
}

void MoreAppsButton::doAction() {
  analyticsLog("ad_cp_moreappsclick", {{"custom_event", true}, {"scene", getCurrentSceneName()}});
  engine::SceneManager& scenes = engine::rt().scenes();
  // Built anew at every opening.
  scenes.removeScene(kMoreAppsPopupScene);
  scenes.showOverlay(kMoreAppsPopupScene, engine::SceneOptions{});
}

}  // namespace app
