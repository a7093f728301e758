#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/system.h"

using namespace engine;

namespace {

// Sets the locale variables for one test and puts them back after it.
class LocaleEnv {
 public:
  LocaleEnv() {
    for (const char* v : kVars) {
      const char* old = std::getenv(v);
      saved_.push_back(old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(v);
    }
  }
  ~LocaleEnv() {
    for (size_t i = 0; i < 3; ++i) saved_[i] ? setenv(kVars[i], saved_[i]->c_str(), 1) : unsetenv(kVars[i]);
  }
  void set(const char* var, const char* value) { value ? setenv(var, value, 1) : unsetenv(var); }

 private:
  static constexpr const char* kVars[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

}  // namespace

TEST(SystemTest, LocaleFromTheEnvironment) {
  struct Case {
    const char *lcAll, *lcMessages, *lang;
    const char *language, *country;
  };
  const Case cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", "de", "DE"},
      {nullptr, nullptr, "pt_BR", "pt", "BR"},
      {nullptr, nullptr, "sr_RS@latin", "sr", "RS"},
      {nullptr, nullptr, "es_419.UTF-8", "es", "419"},
      {nullptr, nullptr, "fr", "fr", ""},
      {nullptr, nullptr, "C", "en", ""},
      {nullptr, nullptr, "C.UTF-8", "en", ""},
      {nullptr, nullptr, "POSIX", "en", ""},
      {nullptr, nullptr, nullptr, "en", ""},
      {nullptr, nullptr, "", "en", ""},
      {"it_IT.UTF-8", "fr_FR", "de_DE", "it", "IT"},  // LC_ALL wins
      {"", "fr_FR", "de_DE", "fr", "FR"},             // an empty variable does not count
      {nullptr, nullptr, "EN_gb", "en", "GB"},
      {nullptr, nullptr, "english", "en", ""},
  };
  for (const Case& c : cases) {
    LocaleEnv env;
    env.set("LC_ALL", c.lcAll);
    env.set("LC_MESSAGES", c.lcMessages);
    env.set("LANG", c.lang);
    SystemSettings settings;
    settings.deviceId = "x";
    System sys(settings);
    const std::string what = std::string(c.lang ? c.lang : "(unset)") + " / " + (c.lcAll ? c.lcAll : "-");
    EXPECT_EQ(sys.uiLanguage(), c.language) << what;
    EXPECT_EQ(sys.localeLanguage(), c.language) << what;
    EXPECT_EQ(sys.localeCountry(), c.country) << what;
  }
}

TEST(SystemTest, SettingsOverrideTheEnvironment) {
  LocaleEnv env;
  env.set("LANG", "de_DE.UTF-8");
  SystemSettings settings;
  settings.platform = "iPhone OS";
  settings.deviceId = "abc";
  settings.uiLanguage = "ES";
  settings.localeCountry = "mx";
  System sys(settings);
  EXPECT_EQ(sys.platform(), "iPhone OS");
  EXPECT_EQ(sys.deviceId(), "abc");
  EXPECT_EQ(sys.uiLanguage(), "es");
  EXPECT_EQ(sys.localeLanguage(), "es");
  EXPECT_EQ(sys.localeCountry(), "MX");
  EXPECT_EQ(System().platform(), "Android");
}

TEST(SystemTest, DeviceIdIsStableHex) {
  const std::string id = System().deviceId();
  ASSERT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
  EXPECT_EQ(System().deviceId(), id);
}

TEST(SystemTest, OpenURLIsLoggedAndRecorded) {
  std::vector<std::string> lines;
  setLogSink([&](const std::string& l) { lines.push_back(l); });
  System sys;
  lines.clear();
  sys.setIdleTimer(false);
  sys.setStatusBarHidden(true);
  sys.openURL("https://example.org/app");
  setLogSink(stderrLogSink());
  EXPECT_EQ(lines, std::vector<std::string>{"[System] - open URL: https://example.org/app"});
  EXPECT_EQ(sys.lastOpenedURL(), "https://example.org/app");
  EXPECT_FALSE(sys.idleTimer());
  EXPECT_TRUE(sys.statusBarHidden());
}
