/*
 * Runs the options store against real files in a documents folder and checks both the values in
 * memory and the exact text on disk. Most tests follow one path: put an options file in place or
 * remove it, start a fresh store on simulated device settings, then compare getters, file text and
 * log. Three outcomes are kept apart: a bad field is replaced alone, a malformed file is discarded
 * whole, and an unreadable one is left untouched. The fixture's captured log is shared by the
 * cases of a test, so loops clear it before each start.
 */
#include "core/config.h"

#include <gtest/gtest.h>

#include "core_fixture.h"

namespace app {
namespace {

// Gives the exact text expected on disk, compared character by character, so any change in
// indentation or line ends must be made here too. The language goes in unescaped, which lets a
// test pass "e<n" to get broken XML.
std::string optionsFile(const std::string& language, bool music = true, bool voice = true, bool text = true) {
  auto flag = [](bool on) { return on ? "true" : "false"; };
  return std::string("<?xml version=\"1.0\"?>\n<config>\n  <language>") + language + "</language>\n  <music>" +
         flag(music) + "</music>\n  <voice>" + flag(voice) + "</voice>\n  <text>" + flag(text) +
         "</text>\n</config>";
}

class ConfigTest : public testing::CoreFixture {
 protected:
  // Replaces both the runtime and the store, like restarting the app with the files kept. The
  // previous store is destroyed, so a reference from an earlier call must not be used after the
  // next one.
  Config& start(engine::SystemSettings device = {}) {
    makeRuntime(device);
    config = std::make_unique<Config>();
    config->init();
    return *config;
  }
  // Reads from disk each time, so a match proves the value was saved and not merely held in
  // memory.
  std::string options() const { return read(doc("options.cfg")); }
  std::unique_ptr<Config> config;
};

TEST_F(ConfigTest, BuildValues) {
  // init() is not called, so these are the values before any device setting or file is applied;
  // that is why the text language is still empty.
  Config c;
  EXPECT_EQ(c.pPlatform, "OEM");
  EXPECT_FALSE(c.pDebugMode);
  EXPECT_EQ(c.getAvailableLanguages(), (std::vector<std::string>{"en", "es", "la", "de", "fr", "it", "pt", "ru"}));
  EXPECT_FALSE(c.pAnalyticsEnabled);
  EXPECT_EQ(c.pAdsEnabled, false);
  EXPECT_EQ(c.pCrossPromotionEnabled, false);
  EXPECT_EQ(c.pFileName, "options.cfg");
  EXPECT_TRUE(c.getMusicOn() && c.getVoiceOn() && c.getTextOn());
  EXPECT_FALSE(c.pBackButtonExits);
  EXPECT_EQ(c.getTextLanguage(), "");
  // Outside-service settings are empty unless the build sets them.
  EXPECT_EQ(c.pAdMediationAndroidKey, "");
  EXPECT_EQ(c.pAdMediationIosKey, "");
  EXPECT_EQ(c.pCloudStorageHost, "");
}

TEST_F(ConfigTest, FirstStartChoosesTheLanguageAndWritesTheFile) {
  struct Case {
    const char* what;
    engine::SystemSettings device;
    const char* language;
  };
  auto device = [](std::string platform, std::string ui, std::string locale, std::string country) {
    engine::SystemSettings s;
    s.platform = platform;
    s.uiLanguage = ui;
    s.localeLanguage = locale;
    s.localeCountry = country;
    return s;
  };
  // UI and locale languages differ in the rows that tell the two sources apart: "iPhone OS" with
  // UI "de" and locale "fr" gives "de", while Android with UI "de" and locale "ru" gives "ru".
  const Case cases[] = {
      {"Catalan becomes Spanish", device("Android", "en", "ca", "ES"), "es"},
      {"an offered language", device("Android", "en", "fr", "FR"), "fr"},
      {"not offered gives English", device("Android", "en", "ja", "JP"), "en"},
      {"GB keeps English (no uk offered)", device("Android", "en", "en", "GB"), "en"},
      {"iPhone OS takes the UI language", device("iPhone OS", "de", "fr", "DE"), "de"},
      {"elsewhere the locale's", device("Android", "de", "ru", "RU"), "ru"},
  };
  for (const Case& c : cases) {
    // Without this, the second case would load the "es" saved by the first instead of choosing
    // "fr" from the device.
    std::filesystem::remove(doc("options.cfg"));
    Config& cfg = start(c.device);
    EXPECT_EQ(cfg.getLanguage(), c.language) << c.what;
    EXPECT_EQ(options(), optionsFile(c.language)) << c.what;
  }
  EXPECT_EQ(documents(), std::vector<std::string>{"options.cfg"});
}

TEST_F(ConfigTest, LaterStartsTakeTheOptionsFromTheFile) {
  engine::SystemSettings fr;
  fr.localeLanguage = "fr";
  // Each value that matters differs from what a first start on this French device would choose, so
  // "it" with music and text off can only come from the file.
  write(doc("options.cfg"), optionsFile("it", false, true, false));
  Config& cfg = start(fr);
  EXPECT_EQ(cfg.getLanguage(), "it");
  EXPECT_FALSE(cfg.getMusicOn());
  EXPECT_TRUE(cfg.getVoiceOn());
  EXPECT_FALSE(cfg.getTextOn());
  EXPECT_EQ(options(), optionsFile("it", false, true, false));  // not rewritten

  // Only the exact text "true" switches on; a code that is not offered stays.
  write(doc("options.cfg"),
        "<config><language>zz</language><music>True</music><voice> true</voice><text>true</text></config>");
  Config& other = start(fr);
  // A first start turns an unoffered "ja" into "en", but a language read from the file is not
  // checked against the offered list.
  EXPECT_EQ(other.getLanguage(), "zz");
  EXPECT_FALSE(other.getMusicOn());
  EXPECT_FALSE(other.getVoiceOn());
  EXPECT_TRUE(other.getTextOn());
}

// A refused or missing field is replaced by the value that stands (the
// device language, or on); every other field of the file is kept, and the
// file is rewritten.
TEST_F(ConfigTest, ARefusedFieldIsReplacedAndTheOthersKept) {
  engine::SystemSettings es;
  es.localeLanguage = "es";
  struct Case {
    std::string body;
    std::string language;
    bool music, voice, text;
  };
  // Flags set to false show that the file's own values survive, since a fallback would turn them
  // on. For "pt-BR" only the language changes, to "es", and all three flags stay off.
  const Case cases[] = {
      // Only plain language codes are taken: the code becomes part of paths.
      {optionsFile("pt-BR", false, false, false), "es", false, false, false},
      {optionsFile("../../etc", false, true, false), "es", false, true, false},
      {optionsFile("EN", true, false, true), "es", true, false, true},
      {optionsFile("english", false, false, true), "es", false, false, true},
      {optionsFile("", false, false, false), "es", false, false, false},
      {optionsFile(" en", false, true, true), "es", false, true, true},
      {"<config><music>false</music><voice>false</voice><text>false</text></config>", "es", false, false, false},
      // A missing flag stays on.
      {"<config><language>de</language><music>false</music><voice>false</voice></config>", "de", false, false, true},
      {"<config><language>it</language></config>", "it", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    write(doc("options.cfg"), c.body);
    // Drops messages from earlier cases, so the log check below must be met by this start.
    lines.clear();
    Config& cfg = start(es);
    EXPECT_EQ(cfg.getLanguage(), c.language);
    EXPECT_EQ(cfg.getMusicOn(), c.music);
    EXPECT_EQ(cfg.getVoiceOn(), c.voice);
    EXPECT_EQ(cfg.getTextOn(), c.text);
    EXPECT_EQ(options(), optionsFile(c.language, c.music, c.voice, c.text));
    // The text stops before the field's name, so one check serves every row.
    EXPECT_TRUE(logged("[Config] - Error: the options file options.cfg has no "));
  }
}

TEST_F(ConfigTest, AFileThatIsNoOptionsFileIsRewrittenFromTheValuesThatStand) {
  engine::SystemSettings es;
  es.localeLanguage = "es";
  // In order: broken markup, a missing end tag, a wrong root element, an empty file and plain
  // text. The first two carry music off, yet music is expected on, because nothing is salvaged
  // from such a file.
  const std::string bodies[] = {
      optionsFile("e<n", false, false, false),
      "<config><language>de</language><music>false</music><voice>true</voice>",
      "<options><language>de</language></options>",
      "",
      "not xml at all",
  };
  for (const std::string& body : bodies) {
    write(doc("options.cfg"), body);
    lines.clear();
    Config& cfg = start(es);
    EXPECT_EQ(cfg.getLanguage(), "es") << body;
    EXPECT_TRUE(cfg.getMusicOn()) << body;
    EXPECT_EQ(options(), optionsFile("es")) << body;
    EXPECT_TRUE(logged("unreadable")) << body;
  }
}

// A file that exists but cannot be read is not corrupt: it is logged and
// left alone, and nothing is saved over it this run. A folder in its place
// stands for it where permissions do not (as root); the mode 000 file is
// the same case when they do.
TEST_F(ConfigTest, AFileThatCannotBeReadIsLeftAloneAndNotSavedOver) {
  const std::string body = optionsFile("de", false, false, false);
  for (Unreadable way : kUnreadableWays) {
    SCOPED_TRACE(way == Unreadable::Folder ? "a folder in its place" : "no read permission");
    // Skips a way that cannot be set up here, such as removed permissions when running as root.
    if (!makeUnreadable(doc("options.cfg"), body, way)) continue;
    lines.clear();
    Config& cfg = start();
    EXPECT_TRUE(logged("[Config] - Error: the options file options.cfg exists but cannot be read")) << lines.size();
    EXPECT_EQ(cfg.getLanguage(), "en") << "the device's";
    EXPECT_TRUE(cfg.getMusicOn());
    cfg.setMusicOn(false);
    EXPECT_FALSE(cfg.getMusicOn()) << "the option holds for the run";
    EXPECT_FALSE(cfg.save());
    EXPECT_EQ(documents(), std::vector<std::string>{"options.cfg"}) << "no temporary or moved file";
    expectUnreadableKept(doc("options.cfg"), body, way);
  }
}

TEST_F(ConfigTest, EverySetterRewritesTheWholeFile) {
  Config& cfg = start();
  cfg.setMusicOn(false);
  EXPECT_EQ(options(), optionsFile("en", false));
  // The closing tag is 9 characters long, so it must be the very end of the file.
  EXPECT_EQ(options().substr(options().size() - 9), "</config>");  // no line feed after it
  cfg.setVoiceOn(false);
  EXPECT_EQ(options(), optionsFile("en", false, false));
  cfg.setTextOn(false);
  EXPECT_EQ(options(), optionsFile("en", false, false, false));
  cfg.setMusicOn(true);
  EXPECT_EQ(options(), optionsFile("en", true, false, false));

  // The language chooser's three calls each write the new language.
  cfg.setLanguage("de");
  EXPECT_EQ(options(), optionsFile("de", true, false, false));
  cfg.setTextLanguage("de");
  EXPECT_EQ(cfg.getTextLanguage(), "de");
  EXPECT_EQ(options(), optionsFile("de", true, false, false));
  cfg.setVoiceLanguage("de");
  EXPECT_EQ(cfg.getVoiceLanguage(), "de");
  EXPECT_EQ(options(), optionsFile("de", true, false, false));
  // One call changes both the saved language and the text language.
  cfg.forceLanguage("pt");
  EXPECT_EQ(options(), optionsFile("pt", true, false, false));
  EXPECT_EQ(cfg.getTextLanguage(), "pt");

  // No temporary file is ever left beside it, and it reads back.
  EXPECT_EQ(documents(), std::vector<std::string>{"options.cfg"});
  Config& again = start();
  EXPECT_EQ(again.getLanguage(), "pt");
  EXPECT_FALSE(again.getVoiceOn());
}

TEST_F(ConfigTest, AFileThatCannotBeWrittenKeepsTheValuesInMemory) {
  // start() is not used because it calls init() under the default name; the name must be set
  // before init() reads and writes.
  makeRuntime();
  Config cfg;
  cfg.setFileName("no/such/folder/options.cfg");
  cfg.init();
  // The failed first save does not undo the language chosen from the device.
  EXPECT_EQ(cfg.getLanguage(), "en");
  cfg.setMusicOn(false);
  EXPECT_FALSE(cfg.getMusicOn());
  EXPECT_TRUE(logged("Cannot save file"));
}

}  // namespace
}  // namespace app
