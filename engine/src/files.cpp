#include "engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kAppFolder = "nubaandfidrel";

std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

std::string defaultDocumentsDir() {
  const std::string xdg = envOr("XDG_DATA_HOME", "");
  if (!xdg.empty()) return xdg + "/" + kAppFolder;
  return envOr("HOME", "/tmp") + "/.local/share/" + kAppFolder;
}

std::string defaultTempDir() {
  std::string base = envOr("TMPDIR", "/tmp");
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/" + kAppFolder + "-" + std::to_string(static_cast<unsigned long>(getuid()));
}

std::string makeDir(std::string dir, const char* what) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) log(std::string("[Files] - Error: cannot create the ") + what + " directory " + dir + ": " + ec.message());
  return dir;
}

// Names from data must stay inside their directory: no ".." component.
bool escapes(const std::string& name) {
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    start = end + 1;
  }
  return false;
}

// Resolved once: relative names are joined to these directories and then
// resolved again by readers, which must not join a relative base twice.
std::string absoluteDir(const std::string& dir) {
  std::error_code ec;
  fs::path full = fs::absolute(dir, ec);
  if (ec) return dir;
  std::string out = full.lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string errnoText() { return std::strerror(errno); }

std::string parentOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

Files::Files(std::string resourceDir, std::string documentsDir, std::string tempDir)
    : resource_(absoluteDir(resourceDir.empty() ? std::string(".") : resourceDir)),
      documents_(makeDir(absoluteDir(documentsDir.empty() ? defaultDocumentsDir() : documentsDir), "documents")),
      temp_(makeDir(absoluteDir(tempDir.empty() ? defaultTempDir() : tempDir), "temporary")) {}

const std::string& Files::dir(Dir d) const {
  switch (d) {
    case Dir::Resource: return resource_;
    case Dir::Documents: return documents_;
    case Dir::Temporary: return temp_;
  }
  return resource_;
}

std::string Files::pathFor(const std::string& name, Dir d) const {
  if (d == Dir::Resource) {
    if (!name.empty() && name.front() == '/') return name;
    return name.empty() ? resource_ : resource_ + "/" + name;
  }
  if (escapes(name)) {
    log("[Files] - Error: the name " + name + " leaves its directory");
    return {};
  }
  size_t first = 0;
  while (first < name.size() && name[first] == '/') ++first;
  const std::string& base = dir(d);
  return first == name.size() ? base : base + "/" + name.substr(first);
}

bool Files::exists(const std::string& path) const {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::optional<std::string> Files::read(const std::string& path) const {
  std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string data;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    log("[Files] - Error: cannot read " + path);
    return std::nullopt;
  }
  return data;
}

bool Files::write(const std::string& path, const std::string& data) const {
  std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "wb");
  if (!f) {
    log("[Files] - Error: cannot open " + path + " for writing: " + errnoText());
    return false;
  }
  const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size() && std::fflush(f) == 0;
  const bool closed = std::fclose(f) == 0;
  if (!ok || !closed) {
    log("[Files] - Error: cannot write " + path + ": " + errnoText());
    return false;
  }
  return true;
}

bool Files::writeAtomic(const std::string& path, const std::string& data) const {
  if (path.empty()) {
    log("[Files] - Error: cannot write a file without a name");
    return false;
  }
  // The temporary file sits beside the target so that the rename never
  // crosses a file system.
  std::string tmp = path + ".tmp-XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    // Named by the file that is not saved: that is what the reader of the log needs.
    log("[Files] - Error: cannot write " + path + " (the old file is kept): cannot create a temporary file in " +
        parentOf(path) + ": " + errnoText());
    return false;
  }
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    log("[Files] - Error: cannot write " + tmp + ": " + errnoText());
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  ok = ok && std::fflush(f) == 0 && ::fsync(fd) == 0;
  std::string why = ok ? std::string() : errnoText();
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    why = errnoText();
  }
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    why = errnoText();
  }
  if (!ok) {
    log("[Files] - Error: cannot write " + path + " (the old file is kept): " + why);
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

bool Files::rename(const std::string& from, const std::string& to) const {
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    log("[Files] - Error: cannot rename " + from + " to " + to + ": " + errnoText());
    return false;
  }
  return true;
}

bool Files::remove(const std::string& path) const {
  if (std::remove(path.c_str()) != 0) {
    log("[Files] - Error: cannot remove " + path + ": " + errnoText());
    return false;
  }
  return true;
}

std::optional<nlohmann::json> decodeJson(const std::string& text, int maxDepth, std::string* why) {
  using Json = nlohmann::json;
  bool tooDeep = false;
  // The reader keeps its own stack, so depth costs it nothing: refuse deep
  // values as they start (and skip their contents) instead of building them.
  const Json::parser_callback_t bound = [&](int depth, Json::parse_event_t event, Json&) {
    const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    if (opens && depth >= maxDepth) tooDeep = true;
    return !tooDeep;
  };
  try {
    Json value = Json::parse(text, bound);
    if (!tooDeep) return value;
    if (why) *why = "nested deeper than " + std::to_string(maxDepth);
  } catch (const Json::exception& e) {
    if (why) *why = e.what();
  }
  return std::nullopt;
}

std::optional<nlohmann::json> Files::loadJson(const std::string& name, Dir d) const {
  const std::string path = pathFor(name, d);
  if (path.empty()) return std::nullopt;
  auto text = read(path);
  if (!text) {
    log("[Files] - Error: cannot read " + path);
    return std::nullopt;
  }
  std::string why;
  auto value = decodeJson(*text, kMaxJsonDepth, &why);
  if (!value) log("[Files] - Error: malformed JSON in " + path + ": " + why);
  return value;
}

std::string Files::keepAside(const std::string& path, int places) const {
  for (int i = 0; i < places; ++i) {
    const std::string bad = path + ".bad" + (i == 0 ? std::string() : "." + std::to_string(i));
    if (exists(bad)) continue;
    return rename(path, bad) ? bad : std::string();
  }
  return {};
}

int Files::removeStaleTemporaries(const std::string& path) const {
  if (path.empty()) return 0;
  const fs::path target(path);
  // writeAtomic's names: the target's, ".tmp-" and mkstemp's six characters.
  const std::string prefix = target.filename().string() + ".tmp-";
  std::error_code ec;
  int removed = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(target.parent_path(), ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::error_code regular;
    if (!e.is_regular_file(regular)) continue;
    if (remove(e.path().string())) ++removed;
  }
  if (removed > 0)
    log("[Files] - removed " + std::to_string(removed) + " temporary file(s) left by an interrupted save of " + path);
  return removed;
}

bool Files::saveJson(const std::string& name, const nlohmann::json& value, Dir d) const {
  const std::string path = pathFor(name, d);
  if (path.empty()) return false;
  // Text that is not UTF-8 is replaced rather than failing the whole save.
  return writeAtomic(path, value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace engine
