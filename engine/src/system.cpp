#include "engine/system.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "engine/log.h"

namespace engine {
namespace {

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool allOf(const std::string& s, int (*pred)(int)) {
  for (unsigned char c : s)
    if (!pred(c)) return false;
  return !s.empty();
}

std::uint64_t fnv1a(const std::string& text, std::uint64_t seed) {
  std::uint64_t h = seed;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

// The machine id is hashed, not passed on: it is the device's id only for us.
std::string hashedId(const std::string& source) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (std::uint64_t h : {fnv1a(source, 0xcbf29ce484222325ull), fnv1a(source, 0x84222325cbf29ce4ull)})
    for (int shift = 60; shift >= 0; shift -= 4) out += hex[(h >> shift) & 0xf];
  return out;
}

std::string machineDeviceId() {
  std::ifstream in("/etc/machine-id");
  std::string id;
  if (in) std::getline(in, id);
  while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
  if (id.empty()) {
    log("[System] - no machine id: using the fixed device id");
    id = "nubaandfidrel-desktop";
  }
  return hashedId("nubaandfidrel:" + id);
}

}  // namespace

LocaleName parseLocaleName(const std::string& name) {
  LocaleName out;
  // language[_COUNTRY][.codeset][@modifier]
  std::string base = name.substr(0, name.find_first_of(".@"));
  const auto sep = base.find_first_of("_-");
  std::string lang = base.substr(0, sep);
  std::string country = sep == std::string::npos ? std::string() : base.substr(sep + 1);
  if (lang.size() < 2 || lang.size() > 3 || !allOf(lang, std::isalpha)) return out;
  out.language = lower(lang);
  if ((country.size() == 2 && allOf(country, std::isalpha)) || (country.size() == 3 && allOf(country, std::isdigit)))
    out.country = upper(country);
  return out;
}

LocaleName environmentLocale() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return parseLocaleName(v);
  }
  return {};
}

System::System(SystemSettings settings) : settings_(std::move(settings)) {
  deviceId_ = settings_.deviceId.empty() ? machineDeviceId() : settings_.deviceId;
}

std::string System::uiLanguage() const {
  if (!settings_.uiLanguage.empty()) return lower(settings_.uiLanguage);
  return environmentLocale().language;
}

std::string System::localeLanguage() const {
  if (!settings_.localeLanguage.empty()) return lower(settings_.localeLanguage);
  return uiLanguage();
}

std::string System::localeCountry() const {
  if (!settings_.localeCountry.empty()) return upper(settings_.localeCountry);
  return environmentLocale().country;
}

void System::openURL(const std::string& url) {
  log("[System] - open URL: " + url);
  lastURL_ = url;
}

}  // namespace engine
