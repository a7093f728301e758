#pragma once
// The sticker album "scenes.album": one page at a time, with the stickers
// placed at their spots and the won ones waiting in a column at the left,
// which the child drags onto their spots. Opened as an overlay over the
// main menu and as a full screen after a win. Built in code, placed
// relative to the centre of the content area. The back button shows while
// it is open.
#include <memory>

#include "core/soundmanager.h"
#include "engine/display.h"
#include "engine/scenes.h"
#include "scenes/albumcatalogue.h"
#include "scenes/albumpage.h"

namespace app {

class ElasticButton;

class Album : public engine::Scene {
 public:
  static constexpr float kVeilAlpha = 0.8f;
  static constexpr const char* kBackground = "resource/album/background.png";
  static constexpr float kBackgroundWidth = 1183, kBackgroundHeight = 695;
  static constexpr const char* kPreviousArrow = "resource/album/leftarrow.png";
  static constexpr const char* kNextArrow = "resource/album/rightarrow.png";
  static constexpr float kArrowWidth = 72, kArrowHeight = 74;
  // From the centre of the content area.
  static constexpr float kPreviousArrowDx = -213, kNextArrowDx = 509, kArrowsDy = 271;
  static constexpr const char* kIntroKey = "album";
  static constexpr const char* kIntroVoice = "stickers_album.mp3";

  Album();
  ~Album() override;

  void create(engine::SceneEvent& e) override;
  void hide(engine::SceneEvent& e) override;
  void destroy(engine::SceneEvent& e) override;

  // The page shown plus the step, wrapping round at either end; with no
  // page shown, page 1.
  void nextPage(int step);
  // A number outside 1 to the page count is ignored.
  void gotoPage(int number);
  int pageCount() const { return pCatalogue.pageCount(); }
  // 0 while no page is shown.
  int currentPage() const { return pPage ? pPage->number() : 0; }

  AlbumCatalogue pCatalogue;
  engine::Ref<engine::Rect> pVeil;
  engine::Ref<engine::Image> pBackground;
  engine::Ref<ElasticButton> pPreviousButton, pNextButton;
  std::unique_ptr<AlbumPage> pPage;

 private:
  VoiceHandle voice_;  // the album's own intro: the only voice its destroy stops
};

}  // namespace app
