#include "core/config.h"

#include <algorithm>

#include "core/helpers.h"
#include "core/libs/xmlparser.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/system.h"

namespace app {
namespace {

std::string deviceLanguage() {
  if (!engine::hasRuntime()) return "en";
  const engine::System& sys = engine::rt().system();
  return sys.platform() == "iPhone OS" ? sys.uiLanguage() : sys.localeLanguage();
}

const char* flagText(bool on) { return on ? "true" : "false"; }

}  // namespace

bool isLanguageCode(std::string_view code) {
  if (code.size() < 2 || code.size() > 3) return false;
  return std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

Config::Config() : pLanguage(deviceLanguage()) {}

void Config::init() {
  std::string language = deviceLanguage();
  const auto offered = [this](const std::string& code) {
    return std::find(pAvailableLanguages.begin(), pAvailableLanguages.end(), code) != pAvailableLanguages.end();
  };
  if (engine::rt().system().localeCountry() == "GB" && offered("uk")) language = "uk";
  if (language == "ca") language = "es";
  if (!offered(language)) language = "en";
  pLanguage = language;

  if (!fileExists(pFileName, engine::Dir::Documents)) save();
  if (!readOptions()) {
    engine::log("[Config] - Error: the options file " + pFileName + " is unreadable; writing it anew");
    save();
  }
}

bool Config::readOptions() {
  auto root = newParser().loadFile(pFileName, engine::Dir::Documents);
  const XmlElement* config = root ? root->child("config") : nullptr;
  if (!config) return false;
  const XmlElement* language = config->child("language");
  const XmlElement* music = config->child("music");
  const XmlElement* voice = config->child("voice");
  const XmlElement* text = config->child("text");
  if (!language || !music || !voice || !text) return false;
  if (!isLanguageCode(language->text())) return false;
  pLanguage = std::string(language->text());
  pMusicOn = music->text() == "true";
  pVoiceOn = voice->text() == "true";
  pTextOn = text->text() == "true";
  return true;
}

std::string Config::optionsText() const {
  std::string out = "<?xml version=\"1.0\"?>\n<config>\n";
  out += "  <language>" + pLanguage + "</language>\n";
  out += std::string("  <music>") + flagText(pMusicOn) + "</music>\n";
  out += std::string("  <voice>") + flagText(pVoiceOn) + "</voice>\n";
  out += std::string("  <text>") + flagText(pTextOn) + "</text>\n";
  out += "</config>";
  return out;
}

bool Config::save() { return newParser().saveFile(optionsText(), pFileName, engine::Dir::Documents); }

void Config::setLanguage(const std::string& language) {
  pLanguage = language;
  save();
}

void Config::setTextLanguage(const std::string& language) {
  pTextLanguage = language;
  save();
}

void Config::setVoiceLanguage(const std::string& language) {
  pVoiceLanguage = language;
  save();
}

void Config::setMusicOn(bool on) {
  pMusicOn = on;
  save();
}

void Config::setVoiceOn(bool on) {
  pVoiceOn = on;
  save();
}

void Config::setTextOn(bool on) {
  pTextOn = on;
  save();
}

void Config::forceLanguage(const std::string& language) {
  pLanguage = language;
  pTextLanguage = language;
  pVoiceLanguage = language;
  save();
}

}  // namespace app
