#pragma once
// The more-apps button of the main menu: it shows the icons of the maker's
// other apps one after another, every 2000 ms, and a press opens the
// more-apps overlay. It exists only when the platform is not "OEM" and
// cross-promotion is on. Its list and icons come from the remote host.
#include <memory>
#include <optional>
#include <vector>

#include "core/libs/crossselling/moreappslist.h"
#include "core/net/httpclient.h"
#include "engine/display.h"
#include "engine/timers.h"

namespace app {

inline constexpr const char* kMoreAppsPopupScene = "core.libs.crossselling.moreappspopup";

class MoreAppsButton {
 public:
  static constexpr const char* kFrameFile = "resource/common/moreappsframe.png";
  static constexpr const char* kMaskFile = "resource/common/moreappsmask.png";
  static constexpr float kFrameWidth = 169, kFrameHeight = 175;
  static constexpr float kIconSize = 119;
  static constexpr float kHiddenScale = 0.0001f;
  static constexpr float kInset = 80;  // from the right side bar and the bottom edge
  static constexpr double kRotationMs = 2000, kGrowMs = 1000, kSpringBackMs = 1000, kOpenDelayMs = 200;

  // Nothing on "OEM" or with cross-promotion not on. Otherwise the hidden
  // button in a new group of parent, which asks for the button list.
  static std::unique_ptr<MoreAppsButton> create(engine::Group* parent, std::optional<float> x = std::nullopt,
                                                std::optional<float> y = std::nullopt);
  ~MoreAppsButton();
  MoreAppsButton(const MoreAppsButton&) = delete;
  MoreAppsButton& operator=(const MoreAppsButton&) = delete;

  // Cancels the request, both timers and the grow, and removes the group.
  void destroy();
  // Opens the overlay at once, as a release does 200 ms later.
  void doAction();
  bool onTouch(engine::Event& e);

  engine::Ref<engine::Group> pDisplayGroup;
  std::shared_ptr<const MoreAppsDocument> pBannersXML;
  std::vector<ButtonApp> pApps;  // the safe apps of pBannersXML
  int pBannerIndex = 1;
  engine::Ref<engine::Image> pIcon;
  engine::TimerHandle pTimer;
  engine::TimerHandle pTimer2;
  HttpRequestId pNetworkHandle = 0;
  bool pRotationStopped = false;

 private:
  MoreAppsButton() = default;
  void onButtonList(const HttpResult& answer);
  void nextIcon();
  void onIconReady(const std::string& path);
  void cancelTimer(engine::TimerHandle& timer);
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace app
