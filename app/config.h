#pragma once
// The build settings: what the engine is given before any app code runs
// (the content-area rule and the frame rate live in the engine itself:
// engine::ContentArea::forWindow, the 30 fps main loop) and the app's
// metadata.
#include <string>

namespace app {

struct BuildSettings {
  std::string displayName = "Nuba and Fidrel";
  std::string version = "2.0";
  std::string packageId = "com.wobblewick.nubaandfidrel.oem";
  bool releaseMode = true;
  std::string buildNumber = "2020.3600";
  int frameRate = 30;
  // The one device (32 lower-case hexadecimal characters) that opens on the
  // series' splash screen instead of the maker's. Empty: none does.
  std::string seriesSplashDeviceId;
  // The maker's web site; its privacy page is this followed by kPrivacyPolicyPage.
  std::string makerWebsite = "https://www.wobblewick.com";
};

inline constexpr const char* kPrivacyPolicyPage = "/privacy-policy";

const BuildSettings& buildSettings();

inline constexpr const char* kMakerSplashScene = "scenes.wbwsplash";
inline constexpr const char* kSeriesSplashScene = "scenes.licensesplash";

// The screen the app opens on for this device.
std::string firstSceneName(const std::string& deviceId, const BuildSettings& settings = buildSettings());

}  // namespace app
