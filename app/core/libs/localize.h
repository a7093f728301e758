#pragma once
// The translations (`_` of the app, held by gLocalize): fixed texts of the
// code, looked up by their source text in "resource/strings.lan" (t), and
// Localised texts inside XML data, elements whose `translation` children
// carry one text per language (getTranslationFromXML).
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/files.h"

namespace app {

class XmlElement;

class Localize {
 public:
  // Takes the current language from gConfig.
  Localize();

  std::string pDefaultLanguage = "en";
  std::string pCurrentLanguage;
  engine::Dir pFilePath = engine::Dir::Resource;
  std::string pFileName = "resource/strings.lan";
  // Source text -> language -> text.
  std::map<std::string, std::map<std::string, std::string>, std::less<>> pStrings;

  void setLanguage(const std::string& language) { pCurrentLanguage = language; }
  void setDefaultLanguage(const std::string& language) { pDefaultLanguage = language; }
  void setFilePath(engine::Dir dir) { pFilePath = dir; }
  // Loads the translation file; a missing or unreadable one leaves every
  // text untranslated.
  void init();

  // The text in the language (the current one when empty), else in the
  // default language, else the text itself.
  std::string t(std::string_view text, std::string_view language = {}) const;

  // No `translation` child: nullopt. Exactly one: its text unchanged
  // (nullopt when it has none). Two or more: the text for the language
  // given, else the current one, else the default one, else "", with every
  // "#" turned into a line break.
  std::optional<std::string> getTranslationFromXML(const XmlElement* element,
                                                   std::optional<std::string> language = std::nullopt) const;
};

// t of gLocalize; the text itself while there are no translations.
std::string tr(std::string_view text);

}  // namespace app
