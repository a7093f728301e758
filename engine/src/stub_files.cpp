// Placeholder until the files and system modules land.
#include "engine/files.h"
#include "engine/system.h"
namespace engine {
Files::Files(std::string r, std::string d, std::string t) : resource_(r), documents_(d), temp_(t) {}
const std::string& Files::dir(Dir d) const { return d == Dir::Resource ? resource_ : d == Dir::Documents ? documents_ : temp_; }
std::string Files::pathFor(const std::string& name, Dir d) const { return dir(d) + "/" + name; }
bool Files::exists(const std::string&) const { return false; }
std::optional<std::string> Files::read(const std::string&) const { return std::nullopt; }
bool Files::write(const std::string&, const std::string&) const { return false; }
bool Files::writeAtomic(const std::string&, const std::string&) const { return false; }
bool Files::rename(const std::string&, const std::string&) const { return false; }
bool Files::remove(const std::string&) const { return false; }
std::optional<nlohmann::json> Files::loadJson(const std::string&, Dir) const { return std::nullopt; }
bool Files::saveJson(const std::string&, const nlohmann::json&, Dir) const { return false; }
System::System(SystemSettings s) : settings_(std::move(s)) {}
std::string System::uiLanguage() const { return "en"; }
std::string System::localeLanguage() const { return "en"; }
std::string System::localeCountry() const { return ""; }
void System::openURL(const std::string& url) { lastURL_ = url; }
}  // namespace engine
