#pragma once
// The sticker catalogue "resource/album/stickers.xml" as the album reads
// it: the stickers grouped by page (catalogue order kept within a page) and
// the page backgrounds in page order. Also the waiting column's layout.
#include <string>
#include <vector>

namespace app {

struct AlbumSticker {
  std::string id;
  int page = 0;
  float width = 0, height = 0;
  float left = 0, top = 0;  // centre of its spot, design-area coordinates
  bool locked = false;
  std::string file;  // relative to "resource/album/"
};

struct AlbumPageBase {
  float width = 0, height = 0;
  float left = 0, top = 0;
  std::string file;
};

struct AlbumCatalogue {
  static constexpr const char* kFolder = "resource/album/";

  // pages[n - 1] holds the stickers of page n.
  std::vector<std::vector<AlbumSticker>> pages;
  std::vector<AlbumPageBase> bases;

  int pageCount() const { return static_cast<int>(pages.size()); }
  // Missing or malformed files and bad entries are logged; what is left is
  // kept (no catalogue gives no pages).
  static AlbumCatalogue load(const std::string& path);
};

// The waiting column, in design-area coordinates.
struct AlbumColumn {
  static constexpr float kX = 250;
  static constexpr float kRowHeight = 160;
  static constexpr float kMaxWidth = 150, kMaxHeight = 140;

  // Row k (1-based) of a page holding `stickersOnPage` stickers.
  static float y(int k, int stickersOnPage) {
    const float start = stickersOnPage == 3 ? 335.f : 240.f;
    return start + kRowHeight * static_cast<float>(k - 1);
  }
  // Fits the sticker inside 150 by 140, never enlarging it.
  static float scale(float width, float height) {
    if (width <= 0 || height <= 0) return 1;
    const float s = width / height > kMaxWidth / kMaxHeight ? kMaxWidth / width : kMaxHeight / height;
    return s < 1 ? s : 1;
  }
};

}  // namespace app
