// The text atlas that goes with skeleton JSON (the libgdx layout): pages
// separated by blank lines, each a page name, its "key: value" lines, then
// regions, each a name followed by its "key: value" lines.
//
// Read: page "size" (other page keys are accepted and ignored: format,
// filter, repeat, pma); region "xy" + "size" (the older layout) or "bounds"
// (the newer one), "orig" + "offset" or "offsets", "rotate" (false, true or
// 90; true and 90 mean the picture is stored turned 90 degrees
// counter-clockwise), "index". Nine-patch keys ("split", "pad") are ignored.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <set>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/skeleton_data.h"

namespace engine {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Pixel numbers of any real atlas lie inside this; one past it refuses
// its page or region.
constexpr double kMaxPixels = 65536;

// Comma-separated integers; returns how many were read. A number past
// kMaxPixels either way stops the reading and is named in `outOfRange`.
int readInts(std::string_view s, int* out, int max, std::string& outOfRange) {
  int n = 0;
  while (n < max) {
    s = trim(s);
    if (s.empty()) break;
    size_t comma = s.find(',');
    std::string_view part = trim(s.substr(0, comma));
    double f = 0;
    auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), f);
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && !(std::abs(f) <= kMaxPixels))) {
      outOfRange = std::string(part);
      break;
    }
    if (ec != std::errc()) break;
    out[n++] = static_cast<int>(f);
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
  }
  return n;
}

struct PendingRegion {
  AtlasRegion r;
  bool hasOrig = false;
  std::string outOfRange;  // a number past the bound: the region is refused
};

}  // namespace

Point AtlasRegion::uv(float s, float t) const {
  if (rotate) return {u + t * (u2 - u), v + (1 - s) * (v2 - v)};
  return {u + s * (u2 - u), v + t * (v2 - v)};
}

std::shared_ptr<Atlas> Atlas::parse(std::string_view text, const std::string& name, const PageLoader& loader) {
  auto atlas = std::make_shared<Atlas>();
  std::set<std::string> ignored;
  enum class In { Nothing, Page, Region } in = In::Nothing;
  PendingRegion pending;

  std::vector<std::string> pageOutOfRange;  // by page, as pending.outOfRange
  auto finishRegion = [&] {
    if (in != In::Region) return;
    AtlasRegion& r = pending.r;
    const std::string& bad = pending.outOfRange.empty() ? pageOutOfRange[r.page] : pending.outOfRange;
    if (!bad.empty()) {
      log("[Atlas] - Error: " + name + ": region " + r.name + ": the number " + bad + " is out of range, left out");
      return;
    }
    if (!pending.hasOrig) {
      r.originalWidth = r.width;
      r.originalHeight = r.height;
    }
    atlas->regions.push_back(r);
  };

  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty()) {
      finishRegion();
      in = In::Nothing;
      if (end == text.size()) break;
      continue;
    }
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      finishRegion();
      if (in == In::Nothing) {
        AtlasPage page;
        page.name = std::string(line);
        atlas->pages.push_back(std::move(page));
        pageOutOfRange.emplace_back();
        in = In::Page;
      } else {
        pending = PendingRegion{};
        pending.r.name = std::string(line);
        pending.r.page = static_cast<int>(atlas->pages.size()) - 1;
        in = In::Region;
      }
      continue;
    }
    if (in == In::Nothing) {
      log("[Atlas] - Error: " + name + ": \"" + std::string(line) + "\" before any page");
      continue;
    }
    std::string_view key = trim(line.substr(0, colon));
    std::string_view value = trim(line.substr(colon + 1));
    int v[4] = {};
    if (in == In::Page) {
      AtlasPage& page = atlas->pages.back();
      if (key == "size") {
        if (readInts(value, v, 2, pageOutOfRange.back()) == 2) {
          page.width = v[0];
          page.height = v[1];
        }
      } else if (key != "format" && key != "filter" && key != "repeat" && key != "pma") {
        ignored.insert(std::string(key));
      }
      continue;
    }
    AtlasRegion& r = pending.r;
    const auto readInts = [&](std::string_view text, int* out, int max) {
      return engine::readInts(text, out, max, pending.outOfRange);
    };
    if (key == "xy" && readInts(value, v, 2) == 2) {
      r.x = v[0];
      r.y = v[1];
    } else if (key == "size" && readInts(value, v, 2) == 2) {
      r.width = v[0];
      r.height = v[1];
    } else if (key == "bounds" && readInts(value, v, 4) == 4) {
      r.x = v[0];
      r.y = v[1];
      r.width = v[2];
      r.height = v[3];
    } else if (key == "orig" && readInts(value, v, 2) == 2) {
      r.originalWidth = v[0];
      r.originalHeight = v[1];
      pending.hasOrig = true;
    } else if (key == "offset" && readInts(value, v, 2) == 2) {
      r.offsetX = static_cast<float>(v[0]);
      r.offsetY = static_cast<float>(v[1]);
    } else if (key == "offsets" && readInts(value, v, 4) == 4) {
      r.offsetX = static_cast<float>(v[0]);
      r.offsetY = static_cast<float>(v[1]);
      r.originalWidth = v[2];
      r.originalHeight = v[3];
      pending.hasOrig = true;
    } else if (key == "rotate") {
      if (value == "true" || value == "90") r.rotate = true;
      else if (value != "false" && value != "0") ignored.insert("rotate: " + std::string(value));
    } else if (key == "index") {
      readInts(value, v, 1);
      r.index = v[0];
    } else if (key != "split" && key != "pad") {
      ignored.insert(std::string(key));
    }
  }
  finishRegion();

  for (size_t i = 0; i < atlas->pages.size(); ++i) {
    AtlasPage& page = atlas->pages[i];
    if (!pageOutOfRange[i].empty())
      log("[Atlas] - Error: " + name + ": page " + page.name + ": the number " + pageOutOfRange[i] +
          " is out of range, its regions are left out");
    if (loader) page.image = loader(page.name);
    if ((page.width <= 0 || page.height <= 0) && page.image) {
      page.width = page.image->width;
      page.height = page.image->height;
    }
    if (page.width <= 0 || page.height <= 0) log("[Atlas] - Error: " + name + ": page " + page.name + " has no size");
  }
  for (AtlasRegion& r : atlas->regions) {
    const AtlasPage& page = atlas->pages[r.page];
    const float pw = page.width > 0 ? static_cast<float>(page.width) : 1.f;
    const float ph = page.height > 0 ? static_cast<float>(page.height) : 1.f;
    // A turned picture covers height x width pixels of the page.
    const int w = r.rotate ? r.height : r.width, h = r.rotate ? r.width : r.height;
    r.u = r.x / pw;
    r.v = r.y / ph;
    r.u2 = (r.x + w) / pw;
    r.v2 = (r.y + h) / ph;
  }
  for (const std::string& key : ignored) log("[Atlas] - Warning: " + name + ": \"" + key + "\" is not supported (ignored)");
  return atlas;
}

std::shared_ptr<Atlas> Atlas::load(const std::string& atlasFile, const std::string& imagesPath) {
  Files& files = rt().files();
  auto text = files.read(files.pathFor(atlasFile));
  if (!text) {
    log("[Atlas] - Error: cannot read " + atlasFile);
    return nullptr;
  }
  Resources& res = rt().resources();
  return parse(*text, atlasFile, [&](const std::string& page) { return res.image(imagesPath + page); });
}

const AtlasRegion* Atlas::findRegion(std::string_view name) const {
  for (const AtlasRegion& r : regions)
    if (r.name == name) return &r;
  return nullptr;
}

}  // namespace engine
