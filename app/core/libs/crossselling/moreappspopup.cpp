/*
 * Builds the overlay that lists other apps and leads a tap to the store page. create lays down the
 * veil, the layout, the status text and the parental gate, then lists the stored document or
 * requests one; onPopupList stores a good answer before listing it. addEntry lays out one app,
 * takes its icon from the cache or the network and ties its tap to openStoreLink. pRequests holds
 * the ids of running requests: each answer removes its own, and hide and destroy cancel the
 * remainder.
 */
#include "core/libs/crossselling/moreappspopup.h"

#include <algorithm>

#include "core/ads/analytics.h"
#include "core/booksystem/sceneitems/elasticbuttonitem.h"
#include "core/booksystem/scenelayer.h"
#include "core/config.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/libs/displayfactories.h"
#include "core/libs/crossselling/iconcache.h"
#include "core/libs/localize.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "scenes/parentalgate.h"

namespace app {
namespace {

constexpr const char* kFont = "Montserrat-Bold";

engine::Ref<engine::Text> newLabel(engine::Group* parent, const std::string& text, float size, float width,
                                   engine::TextAlign align) {
  engine::TextOptions o;
  o.text = text;
  o.font = kFont;
  o.fontSize = size;
  o.width = width;
  o.align = align;
  auto label = engine::newText(parent, o);
  label->setFillColor(0.17f, 0.17f, 0.17f);
  return label;
}

}  // namespace

engine::Point MoreAppsPopup::entryPosition(int k) {
  const int row = (k - 1) / 2;
  // Odd entries go left and even ones right: k = 3 gives row 1 and the point (232, 240), k = 4
  // gives row 1 as well and (692, 240).
  return {k % 2 == 1 ? kLeftColumnX : kRightColumnX, kFirstRowY + kRowHeight * static_cast<float>(row)};
}

// Defined here because the header merely declares SceneLayer and ParentalGate, and unique_ptr
// needs the full types to delete them.
MoreAppsPopup::MoreAppsPopup() = default;
MoreAppsPopup::~MoreAppsPopup() = default;

void MoreAppsPopup::create(engine::SceneEvent&) {
  const engine::ContentArea& area = engine::rt().content();
  // Made first so that it lies below the rest; it swallows touches meant for the scene underneath,
  // even when the layout is missing.
  pVeil = newVeil(view(), area.width / 2, area.height / 2, area.width, area.height, kVeilAlpha);
  pVeil->setFillColor(0, 0, 0);
  pVeil->name = "veil";

  if (!fileExists(kLayoutFile)) {
    engine::log("[Login Scene] - Error: Login XML file doesn't exist");
    return;
  }
  pSceneLayer = std::make_unique<SceneLayer>(this);
  engine::Group* layer = pSceneLayer->buildFromFile(kLayoutFile, kResourcePath, "moreappspopup");
  if (!layer) return;
  // insert takes shared ownership, while buildFromFile hands out a raw pointer.
  view()->insert(std::static_pointer_cast<engine::Group>(layer->shared_from_this()));

  // The middle of the design area, which is the middle of the screen.
  pStatusText = newLabel(layer, tr("LOADING..."), 40, 600, engine::TextAlign::Center);
  pStatusText->x = 1332.0f / 2;
  pStatusText->y = 470;
  pStatusText->name = "status";

  if (auto* close = pSceneLayer->getItem<ElasticButtonItem>("closebutton")) {
    const engine::Lifetime alive = lifetime();
    // Holds the lifetime instead of the scene, so a press after the scene has ended does nothing.
    close->setCallback([alive] {
      if (alive.alive()) engine::rt().scenes().hideOverlay();
    });
  } else {
    engine::log("[MoreApps] - Error: the layout has no \"closebutton\"");
  }

  // Above the list: store links open only through it.
  pParentalGate = ParentalGate::create(view());

  if (gMoreAppsXML) {
    list(*gMoreAppsXML);
    return;
  }
  // The callback needs the id, which is known after the call has returned. Both share this cell; a
  // captured copy would stay 0.
  auto id = std::make_shared<HttpRequestId>(0);
  *id = requestMoreAppsList(
      kPopupListPath, [this, id](const HttpResult& answer) { onPopupList(*id, answer); }, lifetime());
  // With 0 no answer will come, so an empty result is passed on by hand and the user sees the
  // connection message.
  if (*id)
    pRequests.push_back(*id);
  else
    onPopupList(0, HttpResult{});
}

void MoreAppsPopup::forget(HttpRequestId id) {
  // An id that is not in the vector, such as the 0 of an unsent request, changes nothing.
  pRequests.erase(std::remove(pRequests.begin(), pRequests.end(), id), pRequests.end());
}

void MoreAppsPopup::onPopupList(HttpRequestId id, const HttpResult& answer) {
  forget(id);
  std::shared_ptr<const MoreAppsDocument> document = parseMoreApps(answer);
  if (!document) {
    engine::log("No internet connexion");
    if (pStatusText) pStatusText->setText(tr("Connection failed. Check your internet connection."));
    return;
  }
  // The global keeps the document alive for the title pointers in pShown. A failed answer does not
  // get here, so the next opening asks again.
  gMoreAppsXML = document;
  list(*document);
}

void MoreAppsPopup::list(const MoreAppsDocument& document) {
  if (!pSceneLayer || !pSceneLayer->pDisplayGroup) return;
  engine::Group* layer = pSceneLayer->pDisplayGroup.get();
  if (pStatusText) pStatusText->isVisible = false;

  engine::ScrollViewOptions o;
  o.width = kListWidth;
  o.height = kListHeight;
  o.topPadding = kListMargin;
  o.bottomPadding = kListMargin;
  pScrollView = engine::newScrollView(layer, o, kListLeft, kListTop);
  pScrollView->anchorX = 0;
  pScrollView->anchorY = 0;
  pScrollView->name = "moreappslist";
  // Above the layout's background, below every other item.
  int index = 0;
  // Without a background the index stays 0, the bottom of the layer; with the background at index
  // 2 it becomes 3.
  if (auto found = pSceneLayer->getItemById("background"))
    if (engine::Group* background = found->item->pDisplayGroup.get()) index = layer->indexOf(background) + 1;
  layer->insert(index, pScrollView.lock());

  // Without a config the platform is empty, no store link matches and the list stays empty.
  pShown = shownApps(document, gAppBundleId, gConfig ? gConfig->pPlatform : std::string());
  // Places are counted over the filtered entries, so skipped apps leave no gaps in the grid.
  for (std::size_t i = 0; i < pShown.size(); ++i) addEntry(pShown[i], static_cast<int>(i) + 1);
}

void MoreAppsPopup::addEntry(const ShownApp& app, int k) {
  engine::Group& content = pScrollView->content();
  auto entry = engine::newGroup(&content);
  const engine::Point at = entryPosition(k);
  entry->x = at.x;
  entry->y = at.y;
  entry->name = "entry-" + app.id;
  engine::newImage(entry.get(), kEntryBackground, kEntryWidth, kEntryHeight)->name = "background";

  const std::string title = gLocalize ? gLocalize->getTranslationFromXML(app.title).value_or("") : "";
  auto titleText = newLabel(entry.get(), title, 30, 270, engine::TextAlign::Left);
  // Anchored at its top left, the title runs from x = -70 to 200, short of the entry's right edge
  // at 444 / 2 = 222.
  titleText->anchorX = 0;
  titleText->anchorY = 0;
  titleText->x = -70;
  titleText->y = -63;
  titleText->name = "title";
  auto free = newLabel(entry.get(), tr("FREE"), 30, 150, engine::TextAlign::Center);
  free->x = 125;
  free->y = 34;
  free->name = "free";

  const engine::Ref<engine::Group> entryRef = entry;
  // The prefix keeps these files apart from the button's icons, which are named id + ".png", so
  // one id can have a different picture in each list.
  const std::string fileName = "moreapp-" + app.id + ".png";
  auto placeIcon = [entryRef](const std::string& path) {
    // A download may end after its entry is gone. If it fails, the entry stays usable without an
    // icon.
    engine::Group* g = entryRef.get();
    if (!g || path.empty()) return;
    auto icon = engine::newImage(g, path, kIconSize, kIconSize);
    // 119 wide around -145, the icon spans -204.5 to -85.5 and ends left of the title.
    icon->x = -145;
    icon->name = "icon";
  };
  if (iconCached(fileName)) {
    placeIcon(iconCachePath(fileName));
  } else if (gHttpClient) {
    // Shared with the callback for the same reason as the list request's id.
    auto id = std::make_shared<HttpRequestId>(0);
    *id = fetchIcon(
        *gHttpClient, app.iconUrl, fileName,
        [this, id, placeIcon](const std::string& path) {
          forget(*id);
          placeIcon(path);
        },
        lifetime());
    pRequests.push_back(*id);
  }

  // The listener outlives this call, so it keeps its own copy of the reference parameter.
  const ShownApp shown = app;
  const engine::Lifetime alive = lifetime();
  entry->addEventListener("tap", [this, alive, shown](engine::Event&) {
    if (alive.alive()) openStoreLink(shown);
    return true;
  });
}

void MoreAppsPopup::openStoreLink(const ShownApp& app) {
  // Logged before the checks, so it counts taps and not opened pages.
  analyticsLog("ad_cp_moreappsbannerclick", {{"app_id", app.bundleId}, {"custom_event", true}});
  // shownApps has filtered the links already; this repeats the test right before the address
  // leaves the app.
  if (!isSafeStoreLink(app.storeUrl)) {
    engine::log("[MoreApps] - Error: a store link that is no https: address is not opened");
    return;
  }
  if (!pParentalGate) {
    engine::log("[MoreApps] - Error: no parental gate: the store link is not opened");
    return;
  }
  pParentalGate->openOutsidePage(app.storeUrl);
}

void MoreAppsPopup::cancelRequests() {
  // The latest first.
  std::vector<HttpRequestId> running;
  // Emptying the member first means that a forget during a cancel cannot change the vector being
  // walked, and that destroy after hide has nothing left to cancel.
  running.swap(pRequests);
  if (!gHttpClient) return;
  for (auto it = running.rbegin(); it != running.rend(); ++it) gHttpClient->cancel(*it);
}

void MoreAppsPopup::hide(engine::SceneEvent& e) {
  if (e.phase == "will") cancelRequests();
}

void MoreAppsPopup::destroy(engine::SceneEvent&) {
  cancelRequests();
  if (pParentalGate) pParentalGate->destroy();
  pParentalGate.reset();
  if (pSceneLayer) pSceneLayer->destroy();
  pSceneLayer.reset();
}

}  // namespace app
