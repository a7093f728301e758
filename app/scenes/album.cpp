#include "scenes/album.h"

#include "core/config.h"
#include "core/globals.h"
#include "core/libs/displayfactories.h"
#include "core/libs/localize.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "core/soundmanager.h"
#include "core/usersmanagement/progressmanager.h"
#include "engine/runtime.h"

namespace app {
namespace {

void setBackButtonVisible(bool visible) {
  if (!gBackButton) return;
  if (engine::Group* g = gBackButton->pDisplayGroup.get()) g->isVisible = visible;
}

engine::Point centre() {
  const engine::ContentArea& area = engine::rt().content();
  return {area.width / 2, area.height / 2};
}

}  // namespace

Album::Album() = default;
Album::~Album() = default;

void Album::create(engine::SceneEvent&) {
  const engine::ContentArea& area = engine::rt().content();
  const engine::Point c = centre();

  pVeil = engine::newRect(view(), c.x, c.y, area.width, area.height);
  pVeil->setFillColor(1, 1, 1);
  pVeil->alpha = kVeilAlpha;
  pVeil->name = "veil";
  pVeil->addEventListener("touch", [](engine::Event&) { return true; });
  pVeil->addEventListener("tap", [](engine::Event&) { return true; });
  if (gSoundManager) gSoundManager->stopVoiceOff();
  if (gLocalize && gConfig) gLocalize->setLanguage(gConfig->getLanguage());

  pCatalogue = AlbumCatalogue::load(kStickerCatalogue);

  pBackground = engine::newImage(view(), kBackground, kBackgroundWidth, kBackgroundHeight);
  pBackground->x = c.x;
  pBackground->y = c.y;
  pBackground->name = "albumbackground";

  const engine::Lifetime alive = lifetime();
  pPreviousButton = newElasticButton(view(), kPreviousArrow, kArrowWidth, kArrowHeight, [this, alive] {
    if (alive.alive()) nextPage(-1);
  });
  pNextButton = newElasticButton(view(), kNextArrow, kArrowWidth, kArrowHeight, [this, alive] {
    if (alive.alive()) nextPage(1);
  });
  pPreviousButton->x = c.x + kPreviousArrowDx;
  pNextButton->x = c.x + kNextArrowDx;
  pPreviousButton->y = pNextButton->y = c.y + kArrowsDy;
  pPreviousButton->name = "previouspage";
  pNextButton->name = "nextpage";

  if (!gLastAlbumPage) gLastAlbumPage = 1;
  setBackButtonVisible(true);

  if (!gSoundInstructions.count(kIntroKey)) {
    if (gSoundManager) {
      gSoundManager->directPlayVoiceOff(kIntroVoice);
      voice_ = gSoundManager->currentVoice();
    }
    gSoundInstructions.insert(kIntroKey);
  }
  gotoPage(*gLastAlbumPage);
}

void Album::nextPage(int step) {
  const int count = pageCount();
  if (count < 1) return;
  if (!pPage) {
    gotoPage(1);
    return;
  }
  int target = pPage->number() + step;
  if (target < 1) target = count;
  if (target > count) target = 1;
  gotoPage(target);
}

void Album::gotoPage(int number) {
  if (number < 1 || number > pageCount()) return;
  if (pPage) pPage->destroy();
  const engine::Point c = centre();
  pPage = std::make_unique<AlbumPage>(view(), pCatalogue, number, c.x, c.y);
  if (auto* b = pPreviousButton.get()) b->toFront();
  if (auto* b = pNextButton.get()) b->toFront();
  gLastAlbumPage = number;
}

void Album::hide(engine::SceneEvent&) {
  // Both as it begins to hide and once it has.
  setBackButtonVisible(false);
}

void Album::destroy(engine::SceneEvent&) {
  if (gSoundManager) gSoundManager->stopVoiceOff(voice_);
  if (pPage) pPage->destroy();
  pPage.reset();
}

}  // namespace app
