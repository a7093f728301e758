#pragma once
// The more-apps overlay "core.libs.crossselling.moreappspopup": the maker's
// other apps in two columns, each with its icon, title and "FREE"; a tap
// opens the app's store page through the parental gate. The popup list is
// fetched at the first opening of the run that succeeds and kept after.
// Every request an opening started is cancelled when the overlay hides.
#include <memory>
#include <string>
#include <vector>

#include "core/libs/crossselling/moreappslist.h"
#include "core/net/httpclient.h"
#include "engine/display.h"
#include "engine/scenes.h"
#include "engine/widgets.h"

namespace app {

class SceneLayer;
class ParentalGate;

class MoreAppsPopup : public engine::Scene {
 public:
  static constexpr const char* kLayoutFile = "resource/marketingpopups/marketingpopup.xml";
  static constexpr const char* kResourcePath = "resource/marketingpopups/";
  static constexpr const char* kEntryBackground = "resource/marketingpopups/moreappbg.png";
  static constexpr float kVeilAlpha = 0.8f;
  // The list's place on the design area and the grid in its content.
  static constexpr float kListLeft = 200, kListTop = 181, kListWidth = 920, kListHeight = 595, kListMargin = 15;
  static constexpr float kLeftColumnX = 232, kRightColumnX = 692, kFirstRowY = 80, kRowHeight = 160;
  static constexpr float kEntryWidth = 444, kEntryHeight = 146, kIconSize = 119;

  // Where the k-th shown entry (from 1) is centred in the list's content.
  static engine::Point entryPosition(int k);

  MoreAppsPopup();
  ~MoreAppsPopup() override;
  void create(engine::SceneEvent& e) override;
  void hide(engine::SceneEvent& e) override;
  void destroy(engine::SceneEvent& e) override;

  std::unique_ptr<SceneLayer> pSceneLayer;
  engine::Ref<engine::Rect> pVeil;
  engine::Ref<engine::Text> pStatusText;  // "LOADING...", then the connection message
  engine::Ref<engine::ScrollView> pScrollView;
  std::unique_ptr<ParentalGate> pParentalGate;
  std::vector<ShownApp> pShown;
  // This opening's requests still running, oldest first.
  std::vector<HttpRequestId> pRequests;

 private:
  void onPopupList(HttpRequestId id, const HttpResult& answer);
  void list(const MoreAppsDocument& document);
  void addEntry(const ShownApp& app, int k);
  void openStoreLink(const ShownApp& app);
  void forget(HttpRequestId id);
  void cancelRequests();
};

}  // namespace app
