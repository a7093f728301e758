#pragma once
// One page of the sticker album: an invisible design-area rectangle, the
// page background, the tray of the waiting column and the page's stickers
// by their status: placed ones at their spots, inert; waiting ones in the
// column at the left, draggable onto their spots (each spot marked while
// its sticker waits); not-won ones absent.
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/geometry.h"
#include "scenes/albumcatalogue.h"

namespace app {

class AlbumPage {
 public:
  static constexpr float kDesignWidth = 1332, kDesignHeight = 960;
  // A drop closer than this to the spot places the sticker.
  static constexpr float kPlaceDistance = 200;
  static constexpr double kPickUpMs = 200, kPlaceMs = 200, kReturnMs = 300;
  static constexpr float kHeldAlpha = 0.7f;
  static constexpr const char* kSpotImage = "resource/album/spot.png";
  // The tray the waiting column stands on.
  static constexpr const char* kTrayImage = "resource/album/tray.png";
  static constexpr float kTrayWidth = 180, kTrayHeight = 660;
  static constexpr const char* kStarsFile = "resource/particles/stars.json";
  static constexpr const char* kPlacedSound = "resource/common/sound/gameok.mp3";

  struct Sticker {
    AlbumSticker entry;
    int row = 0;  // 1-based position among the page's stickers
    engine::Ref<engine::Image> display;
    engine::Ref<engine::Image> spotMark;  // waiting stickers only
    engine::Point spot, column;           // page-group coordinates
    float columnScale = 1;
    bool placed = false;
    bool held = false;
    int touchId = 0;
    engine::Point hold;  // the finger's offset from the sticker's centre
  };

  // Builds page `number` (1-based, within the catalogue) into `parent`,
  // centred at (x, y).
  AlbumPage(engine::Group* parent, const AlbumCatalogue& catalogue, int number, float x, float y);
  ~AlbumPage();
  AlbumPage(const AlbumPage&) = delete;
  AlbumPage& operator=(const AlbumPage&) = delete;

  int number() const { return number_; }
  engine::Ref<engine::Group> pDisplayGroup;
  // Every sticker drawn on the page (placed and waiting), catalogue order.
  const std::vector<std::shared_ptr<Sticker>>& stickers() const { return stickers_; }
  Sticker* find(const std::string& id) const;

  // Design-area point -> page-group coordinates.
  static engine::Point fromDesign(float x, float y) { return {x - kDesignWidth / 2, y - kDesignHeight / 2}; }

  // Removes the page group and everything on it.
  void destroy();

 private:
  int number_ = 0;
  std::vector<std::shared_ptr<Sticker>> stickers_;
};

}  // namespace app
