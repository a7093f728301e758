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

  saveBlocked_ = false;
  const engine::Files& files = engine::rt().files();
  const std::string path = files.pathFor(pFileName, engine::Dir::Documents);
  if (!files.exists(path)) {
    save();
    return;
  }
  const std::optional<std::string> text = files.read(path);
  if (!text) {
    // Not corrupt, only out of reach (permissions, a folder in its place).
    engine::log("[Config] - Error: the options file " + pFileName +
                " exists but cannot be read; it is left as it is and the options are not saved this run");
    saveBlocked_ = true;
    return;
  }
  switch (readOptions(*text)) {
    case OptionsRead::Whole:
      return;
    case OptionsRead::Mended:
      save();
      return;
    case OptionsRead::Unreadable:
      engine::log("[Config] - Error: the options file " + pFileName + " is unreadable; writing it anew");
      save();
      return;
  }
}

Config::OptionsRead Config::readOptions(const std::string& text) {
  std::unique_ptr<XmlElement> root;
  try {
    root = newParser().ParseXmlText(text);
  } catch (const XmlError&) {
    return OptionsRead::Unreadable;
  }
  const XmlElement* config = root ? root->child("config") : nullptr;
  if (!config) return OptionsRead::Unreadable;
  // A field that is missing or refused keeps the value that stands (the
  // device language, or on); the other fields are kept.
  bool whole = true;
  const XmlElement* language = config->child("language");
  if (language && isLanguageCode(language->text())) {
    pLanguage = std::string(language->text());
  } else {
    engine::log("[Config] - Error: the options file " + pFileName + " has no plain language code; using " + pLanguage);
    whole = false;
  }
  const auto flag = [&](const char* name, bool& field) {
    if (const XmlElement* element = config->child(name)) {
      field = element->text() == "true";
    } else {
      engine::log("[Config] - Error: the options file " + pFileName + " has no " + name + "; it stays on");
      whole = false;
    }
  };
  flag("music", pMusicOn);
  flag("voice", pVoiceOn);
  flag("text", pTextOn);
  return whole ? OptionsRead::Whole : OptionsRead::Mended;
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

bool Config::save() {
  if (saveBlocked_) return false;
  return newParser().saveFile(optionsText(), pFileName, engine::Dir::Documents);
}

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
