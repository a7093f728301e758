#pragma once
// The app started on the main menu with settings that switch
// cross-promotion on, against a real HTTPS server on 127.0.0.1 whose
// certificate the client trusts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/net/network_fixture.h"
#include "app/scenes/menus_fixture.h"
#include "core/libs/crossselling/moreappsbutton.h"
#include "core/libs/crossselling/moreappspopup.h"
#include "core/net/httpclient.h"
#include "scenes/mainmenu.h"
#include "support/httpsserver.h"

namespace app::testing {

class MoreAppsTest : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    server = std::make_unique<HttpsServer>(tempDir() + "/../server");
    ASSERT_TRUE(server->ok());
  }
  void TearDown() override {
    stopApp();
    server.reset();
    MenusTest::TearDown();
  }

  // The settings of a build with cross-promotion on; `change` adjusts them.
  nlohmann::json settings() const {
    return {{"platform", "android"},
            {"crossPromotionEnabled", true},
            {"cloudStorageHost", server->address()},
            {"trustedCertificates", server->certificateFile()}};
  }
  void startWith(const nlohmann::json& s, const std::string& scene = kMainMenuScene) {
    const std::string file = tempDir() + "/../settings.json";
    std::ofstream(file) << s.dump();
    StartOptions o;
    o.debug = true;
    o.language = "en";
    o.firstScene = scene;
    o.settingsFile = file;
    startApp(o);
    advance(400);
  }
  bool waitUntil(const std::function<bool()>& done) { return runFramesUntil(runtime(), done); }
  // Frames until no request is running.
  bool settle() { return waitUntil([] { return !gHttpClient || gHttpClient->pending() == 0; }); }

  std::string icon(const std::string& name) const { return server->address() + "/icons/" + name; }
  void serveIcon(const std::string& name, unsigned char shade = 90) {
    server->set("/icons/" + name, {200, pngBytes(64, 64, shade, 120, 200)});
  }
  void serveButtonList(const std::string& xml) { server->set(kButtonListPath, {200, xml}); }
  void servePopupList(const std::string& xml) { server->set(kPopupListPath, {200, xml}); }

  MoreAppsButton* button() {
    auto* menu = screen<MainMenu>();
    return menu ? menu->pMoreAppsButton.get() : nullptr;
  }
  MoreAppsPopup* popup() { return dynamic_cast<MoreAppsPopup*>(runtime().scenes().overlay()); }
  void openPopup() {
    ASSERT_TRUE(button());
    button()->doAction();
    advance(50);
  }
  void closePopup() {
    runtime().scenes().hideOverlay();
    advance(50);
  }
  std::string statusText() {
    MoreAppsPopup* p = popup();
    return p && p->pStatusText ? p->pStatusText->text() : std::string();
  }
  std::filesystem::path cached(const std::string& name) const { return std::filesystem::path(tempDir()) / name; }

  std::unique_ptr<HttpsServer> server;
};

// A popup-list entry.
inline std::string popupApp(const std::string& id, const std::string& iconUrl, const std::string& extra = "",
                            const std::string& active = "1",
                            const std::string& link = "<googleplayurl>https://store.example/app</googleplayurl>") {
  return "<app id=\"" + id + "\"><appbundleid>com.other." + id + "</appbundleid><icon active=\"" + active + "\">" +
         iconUrl + "</icon>" + link + "<title><translation lang=\"en\">App " + id +
         "</translation><translation lang=\"es\">Juego " + id + "</translation></title>" + extra + "</app>";
}

}  // namespace app::testing
