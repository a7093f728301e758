#include "fonts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDefaultFont = "DejaVuSans";
constexpr const char* kDefaultBoldFont = "DejaVuSans-Bold";
constexpr const char* kAliasFile = "resource/fonts/fonts.json";
constexpr const char* kSystemFontDir = "/usr/share/fonts";

bool isFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

std::string withoutSpaces(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

}  // namespace

FontCache::FontCache(std::string resourceDir) : resourceDir_(std::move(resourceDir)) {}

FontCache::~FontCache() {
  clear();
  if (initDone_) TTF_Quit();  // TTF_Init counts its users
}

void FontCache::clear() {
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  fonts_.clear();
}

bool FontCache::ensureInit() {
  if (initDone_) return true;
  if (initFailed_) return false;
  if (TTF_Init() != 0) {
    log(std::string("[Resources] - Error: cannot start the font renderer: ") + TTF_GetError());
    initFailed_ = true;
    return false;
  }
  initDone_ = true;
  return true;
}

std::string FontCache::findSystem(const std::string& name) {
  if (!systemScanned_) {
    systemScanned_ = true;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(kSystemFontDir, ec), end; !ec && it != end; it.increment(ec)) {
      const fs::path& p = it->path();
      const std::string ext = lower(p.extension().string());
      if (ext != ".ttf" && ext != ".otf") continue;
      system_.emplace(lower(p.stem().string()), p.string());
    }
  }
  // A file stem ("DejaVuSans-Bold") or a family name ("DejaVu Sans",
  // "DejaVu Sans Bold").
  std::string key = lower(name);
  const auto ext = key.rfind('.');
  if (ext != std::string::npos && (key.substr(ext) == ".ttf" || key.substr(ext) == ".otf")) key.resize(ext);
  std::vector<std::string> candidates{key, withoutSpaces(key)};
  const auto space = key.rfind(' ');
  if (space != std::string::npos)
    candidates.push_back(withoutSpaces(key.substr(0, space)) + "-" + key.substr(space + 1));
  for (const auto& c : candidates)
    if (auto it = system_.find(c); it != system_.end()) return it->second;
  return {};
}

const std::unordered_map<std::string, std::string>& FontCache::aliases() {
  if (aliasesRead_) return aliases_;
  aliasesRead_ = true;
  const std::string path = resourceDir_ + "/" + kAliasFile;
  std::error_code ec;
  if (!fs::exists(path, ec)) return aliases_;  // a content tree without a table: built-in names only
  // Read whole first: a stream over a folder throws from inside the parser.
  std::string text;
  std::FILE* f = fs::is_regular_file(path, ec) ? std::fopen(path.c_str(), "rb") : nullptr;
  bool readable = f != nullptr;
  if (f) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    readable = std::ferror(f) == 0;
    std::fclose(f);
  }
  const nlohmann::json table = readable ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
  if (!table.is_object()) {
    log("[Resources] - Error: cannot read the font table: " + path + ", using the built-in fonts");
    return aliases_;
  }
  for (const auto& [key, value] : table.items()) {
    if (value.is_string()) aliases_.emplace(key, value.get<std::string>());
    else log("[Resources] - Error: font alias " + key + " is not a font name in " + path);
  }
  return aliases_;
}

std::string FontCache::lookup(const std::string& name, int depth) {
  if (name.empty()) return findSystem(kDefaultFont);
  // A font file in the content wins over any alias.
  const std::string dir = resourceDir_ + "/";
  const std::string local[] = {dir + name, dir + name + ".ttf", dir + "resource/fonts/" + name,
                               dir + "resource/fonts/" + name + ".ttf", dir + "resource/fonts/" + name + ".otf"};
  if (name.front() == '/' && isFile(name)) return name;
  for (const auto& p : local)
    if (isFile(p)) return p;
  const auto& table = aliases();
  if (auto it = table.find(name); it != table.end() && it->second != name) {
    if (depth < 4) return lookup(it->second, depth + 1);
    log("[Resources] - Error: font aliases go round in circles at: " + name);
    return {};
  }
  // Without a table, the system font names still mean something.
  if (name == "native.systemFont" || name == "system") return findSystem(kDefaultFont);
  if (name == "native.systemFontBold") return findSystem(kDefaultBoldFont);
  return findSystem(name);
}

std::string FontCache::file(const std::string& name) {
  if (auto it = files_.find(name); it != files_.end()) return it->second;
  std::string found = lookup(name, 0);
  if (found.empty() && !name.empty()) {
    log("[Resources] - Error: cannot find font: " + name + ", using " + kDefaultFont);
    found = findSystem(kDefaultFont);
  }
  if (found.empty()) log("[Resources] - Error: no font file for: " + (name.empty() ? kDefaultFont : name));
  files_.emplace(name, found);
  return found;
}

TTF_Font* FontCache::open(const std::string& file, int pixelSize) {
  pixelSize = std::max(pixelSize, 1);
  const auto key = std::make_pair(file, pixelSize);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (file.empty() || failed_.count(file) || !ensureInit()) return nullptr;
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
  if (!font) {
    log("[Resources] - Error: cannot open font: " + file + " (" + TTF_GetError() + ")");
    failed_.insert(file);
    return nullptr;
  }
  fonts_.emplace(key, font);
  return font;
}

}  // namespace engine
