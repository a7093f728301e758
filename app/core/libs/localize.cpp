#include "core/libs/localize.h"

#include "core/config.h"
#include "core/globals.h"
#include "core/libs/xmlparser.h"
#include "engine/log.h"

namespace app {

Localize::Localize() {
  if (!gConfig) {
    engine::log("[LOCALIZE MODULE] - ERROR: Necessary dependency not defined: CONFIG");
    pCurrentLanguage = pDefaultLanguage;
    return;
  }
  pCurrentLanguage = gConfig->getLanguage();
}

void Localize::init() {
  auto root = newParser().loadFile(pFileName, pFilePath);
  const XmlElement* strings = root ? root->child("strings") : nullptr;
  if (!strings) {
    engine::log("[LOCALIZE MODULE] - Error: no translations in " + pFileName);
    return;
  }
  const std::string source = strings->attrOr("originallanguage", "en");
  for (const XmlElement* entry : strings->children("string")) {
    const XmlElement* original = entry->child("original");
    if (!original) continue;
    const std::string key(original->text());
    if (pStrings.count(key)) continue;  // the first entry of a text wins
    auto& byLanguage = pStrings[key];
    byLanguage[source] = key;
    const XmlElement* translations = entry->child("translations");
    if (!translations) continue;
    for (const XmlElement* item : translations->children("translation")) {
      const auto lang = item->attr("lang");
      if (lang && item->value()) byLanguage[std::string(*lang)] = std::string(*item->value());
    }
  }
}

std::string Localize::t(std::string_view text, std::string_view language) const {
  auto entry = pStrings.find(text);
  if (entry == pStrings.end()) return std::string(text);
  const std::string lang = language.empty() ? pCurrentLanguage : std::string(language);
  auto hit = entry->second.find(lang);
  if (hit != entry->second.end()) return hit->second;
  hit = entry->second.find(pDefaultLanguage);
  if (hit != entry->second.end()) return hit->second;
  return std::string(text);
}

std::optional<std::string> Localize::getTranslationFromXML(const XmlElement* element,
                                                           std::optional<std::string> language) const {
  if (!element) return std::nullopt;
  const std::vector<const XmlElement*> list = element->children("translation");
  if (list.empty()) return std::nullopt;
  if (list.size() == 1) {
    if (const auto v = list.front()->value()) return std::string(*v);
    return std::nullopt;
  }
  std::map<std::string, std::string, std::less<>> byLanguage;
  for (const XmlElement* item : list) {
    const auto lang = item->attr("lang");
    if (lang && item->value()) byLanguage[std::string(*lang)] = std::string(*item->value());
  }
  std::string chosen;
  const std::string* order[] = {language ? &*language : nullptr, &pCurrentLanguage, &pDefaultLanguage};
  for (const std::string* lang : order) {
    if (!lang) continue;
    auto hit = byLanguage.find(*lang);
    if (hit != byLanguage.end()) {
      chosen = hit->second;
      break;
    }
  }
  for (char& c : chosen)
    if (c == '#') c = '\n';
  return chosen;
}

std::string tr(std::string_view text) { return gLocalize ? gLocalize->t(text) : std::string(text); }

}  // namespace app
