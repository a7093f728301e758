#pragma once
// A plain runtime over a fresh documents directory and a resource directory
// the test fills, with the log captured and the app's globals reset.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/ads/adshook.h"
#include "core/ads/analytics.h"
#include "core/ads/remoteswitches.h"
#include "core/libs/crossselling/moreappslist.h"
#include "core/net/httpclient.h"
#include "core/config.h"
#include "core/globals.h"
#include "core/libs/localize.h"
#include "core/usersmanagement/progressmanager.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace app::testing {

// The content tree of the sources (the data files the app ships).
inline const std::string kSourceContent = std::string(NF_TEST_SOURCE_DIR) + "/../content";

inline void resetGlobals() {
  gConfig.reset();
  gLocalize.reset();
  gProgressManager.reset();
  gAdsManager.reset();
  gRemoteSource.reset();
  gHttpClient.reset();
  gMoreAppsXML.reset();
  gAnalytics.reset();
  gBookManager.reset();
  gWideScreenCorrection = 0;
  gSoundInstructions.clear();
  gLastSubmenu.reset();
  gLastAlbumPage.reset();
  setFullAdsManagerFactory(nullptr);
}

class CoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "nf-core-XXXXXX").string();
    root = mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "res");
    std::filesystem::create_directories(root / "docs");
    engine::setLogSink([this](const std::string& l) { lines.push_back(l); });
    resetGlobals();
    makeRuntime();
  }
  void TearDown() override {
    resetGlobals();
    runtime.reset();
    engine::setLogSink(engine::stderrLogSink());
    std::filesystem::remove_all(root);
  }
  // Replaces the runtime (for another device language, say).
  void makeRuntime(engine::SystemSettings system = {}, std::string resourceDir = {}) {
    runtime.reset();
    engine::RuntimeOptions o;
    o.resourceDir = resourceDir.empty() ? (root / "res").string() : resourceDir;
    o.documentsDir = (root / "docs").string();
    o.tempDir = (root / "tmp").string();
    if (system.deviceId.empty()) system.deviceId = "test-device";
    if (system.uiLanguage.empty()) system.uiLanguage = "en";
    if (system.localeCountry.empty()) system.localeCountry = "US";
    o.system = system;
    runtime = std::make_unique<engine::Runtime>(o);
  }

  std::filesystem::path res(const std::string& name) const { return root / "res" / name; }
  std::filesystem::path doc(const std::string& name) const { return root / "docs" / name; }
  static void write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool logged(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // The two ways a file exists but cannot be read: a folder in its place,
  // or the body without read permission (root reads it anyway: then false
  // and nothing made). unreadableIsKept checks the file is still as made.
  enum class Unreadable { Folder, NoPermission };
  static constexpr Unreadable kUnreadableWays[] = {Unreadable::Folder, Unreadable::NoPermission};
  static bool makeUnreadable(const std::filesystem::path& p, const std::string& body, Unreadable way) {
    std::filesystem::remove_all(p);
    if (way == Unreadable::Folder) {
      std::filesystem::create_directories(p / "inside");
      return true;
    }
    if (geteuid() == 0) return false;
    write(p, body);
    std::filesystem::permissions(p, std::filesystem::perms::none);
    return true;
  }
  static void expectUnreadableKept(const std::filesystem::path& p, const std::string& body, Unreadable way) {
    if (way == Unreadable::Folder) {
      EXPECT_TRUE(std::filesystem::is_directory(p / "inside"));
      return;
    }
    std::filesystem::permissions(p, std::filesystem::perms::owner_all);
    EXPECT_EQ(read(p), body);
  }

  // Files in the documents directory, temporary files included.
  std::vector<std::string> documents() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(root / "docs")) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  std::filesystem::path root;
  std::unique_ptr<engine::Runtime> runtime;
  std::vector<std::string> lines;
};

}  // namespace app::testing
