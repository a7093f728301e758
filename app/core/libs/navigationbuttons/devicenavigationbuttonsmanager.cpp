#include "core/libs/navigationbuttons/devicenavigationbuttonsmanager.h"

#include <string>
#include <string_view>

#include "core/config.h"
#include "core/globals.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "core/scenechange.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scenes.h"

namespace app {
namespace {

bool contains(std::string_view name, std::string_view part) { return name.find(part) != std::string_view::npos; }

engine::SceneOptions fade300() {
  engine::SceneOptions o;
  o.effect = "fade";
  o.time = 300;
  return o;
}

std::string number(float v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

std::weak_ptr<DeviceNavigationButtonsManager> DeviceNavigationButtonsManager::create() {
  // One handler at a time: an app started again on the same runtime must
  // not go back twice for one key.
  static std::weak_ptr<DeviceNavigationButtonsManager> current;
  if (auto previous = current.lock()) {
    previous->removeKeyListener();
    if (previous->resizeListener_ && engine::hasRuntime()) engine::rt().removeEventListener(previous->resizeListener_);
    previous->resizeListener_ = 0;
  }
  std::shared_ptr<DeviceNavigationButtonsManager> self(new DeviceNavigationButtonsManager());
  current = self;
  auto& runtime = engine::rt();
  if (runtime.system().platform() == "Android")
    self->keyListener_ = runtime.addEventListener("key", [self](engine::Event& e) { return self->onKeyEvent(e); });
  self->resizeListener_ = runtime.addEventListener("resize", [self](engine::Event&) {
    const auto& c = engine::rt().content();
    engine::log("[Navigation] - Resize: " + number(c.width) + " x " + number(c.height));
    return false;
  });
  return self;
}

bool DeviceNavigationButtonsManager::onKeyEvent(const engine::Event& e) {
  const std::string& platform = engine::rt().system().platform();
  engine::log("[Navigation] - Key: " + e.keyName + ", platform: " + platform);
  if (e.keyName == "back" && platform == "Android" && e.phase == "up") {
    navigationActions();
    return true;
  }
  return false;
}

void DeviceNavigationButtonsManager::navigationActions() {
  auto& runtime = engine::rt();
  if (gConfig && gConfig->pBackButtonExits) {
    runtime.requestQuit();
    return;
  }
  auto& scenes = runtime.scenes();
  const std::string overlay = scenes.overlayName();
  if (!overlay.empty()) {
    if (contains(overlay, "gamecompleted"))
      changeScene("scenes.submenu", fade300());
    else
      scenes.hideOverlay();
    return;
  }
  const std::string current = scenes.currentName();
  if (contains(current, "licensesplash")) {
    runtime.requestQuit();
  } else if (contains(current, "mainmenu")) {
    changeScene("scenes.licensesplash", fade300());
  } else if (contains(current, "submenu")) {
    changeScene("scenes.mainmenu", fade300());
  } else if (gBackButton) {
    gBackButton->doAction();
  }
}

void DeviceNavigationButtonsManager::removeKeyListener() {
  if (keyListener_ && engine::hasRuntime()) engine::rt().removeEventListener(keyListener_);
  keyListener_ = 0;
}

}  // namespace app
