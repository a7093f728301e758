#pragma once
// What the app asks of the device. On a desktop most of it is settings.
#include <string>

namespace engine {

struct SystemSettings {
  std::string platform = "Android";  // so that Escape acts as the device back key
  std::string deviceId;              // empty: a stable id made from the machine id
  std::string uiLanguage;            // empty: from LANG/LC_ALL
  std::string localeCountry;         // empty: from LANG/LC_ALL
  std::string localeLanguage;        // empty: uiLanguage, else from LANG/LC_ALL
};

// A POSIX locale name ("de_DE.UTF-8") split into its language ("de") and
// country ("DE"); "C", "POSIX" and names that are not locales give "en" and
// no country.
struct LocaleName {
  std::string language = "en";
  std::string country;
};
LocaleName parseLocaleName(const std::string& name);
// The locale of messages: the first of LC_ALL, LC_MESSAGES and LANG that is set.
LocaleName environmentLocale();

class System {
 public:
  explicit System(SystemSettings settings = {});
  const std::string& platform() const { return settings_.platform; }
  const std::string& deviceId() const { return deviceId_; }
  // Two- or three-letter codes, lower case ("en"); "en" when unknown.
  std::string uiLanguage() const;
  std::string localeLanguage() const;
  std::string localeCountry() const;  // upper case ("GB"); empty when unknown
  void setIdleTimer(bool enabled) { idleTimer_ = enabled; }
  bool idleTimer() const { return idleTimer_; }
  void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
  bool statusBarHidden() const { return statusBarHidden_; }
  // Logged and recorded: a desktop build opens nothing.
  void openURL(const std::string& url);
  const std::string& lastOpenedURL() const { return lastURL_; }

 private:
  SystemSettings settings_;
  std::string deviceId_;
  std::string lastURL_;
  bool idleTimer_ = true;
  bool statusBarHidden_ = false;
};

}  // namespace engine
