#include "core/libs/crossselling/iconcache.h"

#include <cstdint>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/runtime.h"

namespace app {
namespace {

// A small PNG can claim a huge picture; its size is read from the header
// before anything is decoded.
constexpr std::uint32_t kMaxIconSide = 2048;

bool pngTooLarge(const std::string& body) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (body.size() < 24 || body.compare(0, 8, reinterpret_cast<const char*>(kSignature), 8) != 0) return false;
  auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(body[at + i]);
    return v;
  };
  return be32(16) > kMaxIconSide || be32(20) > kMaxIconSide;
}

}  // namespace

std::string iconCachePath(const std::string& fileName) {
  return engine::rt().files().pathFor(fileName, engine::Dir::Temporary);
}

bool iconCached(const std::string& fileName) {
  const std::string path = iconCachePath(fileName);
  return !path.empty() && engine::rt().files().exists(path);
}

HttpRequestId fetchIcon(HttpClient& client, const std::string& url, const std::string& fileName,
                        std::function<void(const std::string& path)> done, engine::Lifetime owner) {
  const std::string path = iconCachePath(fileName);
  return client.get(
      url, kIconSizeLimit,
      [path, fileName, done](const HttpResult& answer) {
        auto fail = [&](const std::string& why) {
          engine::log("[MoreApps] - Icon \"" + fileName + "\" not cached: " + why);
          if (done) done("");
        };
        if (path.empty()) return fail("no place for it");
        if (answer.failed || answer.status != 200 || answer.body.empty())
          return fail("status " + std::to_string(answer.status));
        if (pngTooLarge(answer.body)) return fail("the picture is larger than the icon limit");
        const engine::Files& files = engine::rt().files();
        const std::string part = path + ".part";
        if (!files.write(part, answer.body)) return fail("it could not be written");
        int width = 0, height = 0;
        std::vector<std::uint8_t> pixels;
        if (!engine::loadImageFile(part, width, height, pixels) || width <= 0 || height <= 0) {
          files.remove(part);
          return fail("it is no image");
        }
        if (!files.rename(part, path)) {
          files.remove(part);
          return fail("it could not be moved in place");
        }
        if (done) done(path);
      },
      owner);
}

}  // namespace app
