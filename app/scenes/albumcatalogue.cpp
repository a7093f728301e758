/*
 * Turns the sticker XML into pages in two passes. The first keeps the valid entries in a flat list
 * and collects the distinct page numbers; the second deals the stickers out to as many pages as
 * there are distinct numbers. The page backgrounds are then read in file order, so position alone
 * ties a background to its page. A bad sticker entry is logged and skipped, and the load goes on
 * with the rest.
 */
#include "scenes/albumcatalogue.h"

#include <cmath>
#include <set>

#include "core/libs/xmlparser.h"
#include "engine/log.h"

namespace app {
namespace {

constexpr const char* kTag = "[Album]";
constexpr double kMaxPage = 10000;

void logError(const std::string& message) { engine::log(std::string(kTag) + " - Error: " + message); }

float numberOf(const XmlElement& e, std::string_view name) { return static_cast<float>(e.numberOr(name, 0)); }

}  // namespace

AlbumCatalogue AlbumCatalogue::load(const std::string& path) {
  AlbumCatalogue catalogue;
  auto root = newParser().loadFile(path);
  const XmlElement* doc = root ? root->child("stickers") : nullptr;
  if (!doc) {
    logError("No sticker catalogue in " + path);
    return catalogue;
  }

  std::vector<AlbumSticker> stickers;
  std::set<int> pageNumbers;
  for (const XmlElement* item : doc->children("item")) {
    AlbumSticker s;
    s.id = item->attrOr("id", "");
    // Whole numbers from 1 to 10000 pass. 2.5 is rejected, and so is NaN, which never equals its
    // own floor.
    const std::optional<double> page = item->number("page");
    // A page number must also fit the int it is kept in.
    if (s.id.empty() || !page || *page < 1 || *page > kMaxPage || std::floor(*page) != *page) {
      logError("Sticker without an id or a page: " + s.id);
      continue;
    }
    s.page = static_cast<int>(*page);
    s.width = numberOf(*item, "width");
    s.height = numberOf(*item, "height");
    s.left = numberOf(*item, "left");
    s.top = numberOf(*item, "top");
    s.locked = item->hasAttr("locked");
    s.file = std::string(item->text());
    pageNumbers.insert(s.page);
    stickers.push_back(std::move(s));
  }

  // Pages run from 1 without gaps, as many as there are page numbers.
  catalogue.pages.resize(pageNumbers.size());
  // Stickers on pages 1, 2 and 5 give three pages: the one on 5 is logged and dropped, and page 3
  // stays empty.
  for (AlbumSticker& s : stickers) {
    if (s.page > catalogue.pageCount()) {
      logError("Sticker page beyond the pages in use: " + s.id + " on page " + std::to_string(s.page));
      continue;
    }
    catalogue.pages[s.page - 1].push_back(std::move(s));
  }

  if (const XmlElement* bases = doc->child("bases")) {
    for (const XmlElement* item : bases->children("item")) {
      AlbumPageBase b;
      b.width = numberOf(*item, "width");
      b.height = numberOf(*item, "height");
      b.left = numberOf(*item, "left");
      b.top = numberOf(*item, "top");
      b.file = std::string(item->text());
      catalogue.bases.push_back(std::move(b));
    }
  }
  if (static_cast<int>(catalogue.bases.size()) < catalogue.pageCount())
    logError("Fewer page backgrounds than pages in " + path);
  return catalogue;
}

}  // namespace app
