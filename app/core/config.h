#pragma once
// The configuration `gConfig`: the settings of this build and the user's
// options (language, music, voice, text), which live in the options file
// "options.cfg" in the documents directory. Every option setter rewrites
// the file whole, atomically.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class Config {
 public:
  // The build's values; the language is the device's.
  Config();

  // Settings of the build.
  std::string pPlatform = "OEM";  // also "android", "apple", "amazon"
  bool pDebugMode = false;
  std::vector<std::string> pAvailableLanguages{"en", "es", "la", "de", "fr", "it", "pt", "ru"};
  bool pAnalyticsEnabled = false;
  // A remote source may leave these unset: then they are neither on nor off.
  std::optional<bool> pAdsEnabled = false;
  std::optional<bool> pCrossPromotionEnabled = false;
  std::string pFileName = "options.cfg";
  bool pBackButtonExits = false;
  // Outside services, settings with empty defaults: the host of the
  // remote flags file and the ad-mediation application keys. The keys are
  // never logged.
  std::string pCloudStorageHost;
  // A PEM file of the certificates the HTTP client trusts instead of the
  // system's (a development host's own); empty: the system's.
  std::string pTrustedCertificates;
  std::string pAdMediationAndroidKey;
  std::string pAdMediationIosKey;

  // The user's options.
  std::string pLanguage;
  bool pMusicOn = true;
  bool pVoiceOn = true;
  bool pTextOn = true;
  std::optional<std::string> pTextLanguage, pVoiceLanguage;  // not in the file

  // Chooses the language, creates the options file when absent and takes
  // the options from it. A field that is missing or refused (a language
  // that is no plain code) keeps the value that stands and the file is
  // rewritten; so is a file that is no options file at all. A file that
  // exists but cannot be read is left alone and not saved over this run.
  void init();
  // Writes the options file whole; false when it could not be written (or
  // is not to be written this run).
  bool save();

  const std::string& getLanguage() const { return pLanguage; }
  void setLanguage(const std::string& language);
  std::string getTextLanguage() const { return pTextLanguage.value_or(""); }
  void setTextLanguage(const std::string& language);
  std::string getVoiceLanguage() const { return pVoiceLanguage.value_or(""); }
  void setVoiceLanguage(const std::string& language);
  bool getMusicOn() const { return pMusicOn; }
  void setMusicOn(bool on);
  bool getVoiceOn() const { return pVoiceOn; }
  void setVoiceOn(bool on);
  bool getTextOn() const { return pTextOn; }
  void setTextOn(bool on);
  const std::vector<std::string>& getAvailableLanguages() const { return pAvailableLanguages; }
  // Sets the language, the text language and the voice language together.
  void forceLanguage(const std::string& language);
  void setFileName(const std::string& name) { pFileName = name; }

  // The bytes of the options file for the current options.
  std::string optionsText() const;

 private:
  enum class OptionsRead { Whole, Mended, Unreadable };
  OptionsRead readOptions(const std::string& text);
  bool saveBlocked_ = false;
};

// A plain language code: two or three lower-case letters. Codes become
// parts of file paths, so nothing else is taken from the options file.
bool isLanguageCode(std::string_view code);

}  // namespace app
