/*
 * Assembles the free painting screen from an XML layout and takes it down again, and adds a small
 * scene that cuts a captured circle to a square. The layout's layer gives a group that receives
 * the canvas and then the menu, which works on the canvas through a bare pointer; the canvas
 * learns of the menu last. The buttons are added after that and exist even when the layout fails
 * to load. Resetting goes through the menu, while the check button ends the game directly.
 */
#include "specialgames/paint/paint.h"

#include <string>

#include "core/booksystem/scenelayer.h"
#include "core/globals.h"
#include "core/usersmanagement/progressmanager.h"
#include "engine/capture.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/scenes.h"
#include "engine/transitions.h"
#include "specialgames/paint/paintcanvas.h"
#include "specialgames/paint/paintmenu.h"

namespace app {

namespace {
constexpr const char* kTag = "[Paint] - ";
constexpr float kDesignWidth = 1332, kDesignHeight = 960;
constexpr float kButtonInset = 60, kCheckAbove = 180;
}  // namespace

PaintScreen::PaintScreen() : StandaloneGame(*standaloneGame("freepainting")) {}
PaintScreen::~PaintScreen() = default;

// Without a progress manager, or without an answer from it, the game counts as not completed, so
// the check button is shown.
bool PaintScreen::completed() {
  if (!gProgressManager) return false;
  return gProgressManager->isGameCompleted(gLastSubmenu.value_or("gorvin"), "freepainting").value_or(false);
}

void PaintScreen::buildScreen(engine::SceneEvent&) {
  pLayout = XmlParser().loadFile(kLayoutFile);
  // The element belongs to the tree that pLayout owns, so pLayout must not be replaced while it is
  // in use.
  const XmlElement* scene = pLayout ? pLayout->child("scene") : nullptr;
  if (scene)
    buildScene(*scene);
  else
    engine::log(std::string(kTag) + "Error: Scene XML file doesn't exist");
  const engine::ContentArea& area = engine::rt().content();
  const float x = area.width - gWideScreenCorrection - kButtonInset;
  // The callbacks test the token before they touch any member. The reset callback also tests
  // pMenu, which stays null when the layout gave no group.
  std::weak_ptr<const void> token = screenToken();
  pResetButton = newElasticButton(view(), kResetImage, kButtonWidth, kButtonHeight, [this, token] {
    if (!token.expired() && pMenu) pMenu->onResetCanvas();
  });
  pResetButton->name = "resetbutton";
  pResetButton->x = x;
  pResetButton->y = area.height - kButtonInset;
  if (!completed()) {
    pCheckButton = newElasticButton(view(), kCheckImage, kButtonWidth, kButtonHeight, [this, token] {
      if (!token.expired()) endGame(std::nullopt);
    });
    pCheckButton->name = "checkbutton";
    pCheckButton->x = x;
    pCheckButton->y = area.height - kCheckAbove;
  }
}

void PaintScreen::buildScene(const XmlElement& scene) {
  const XmlElement* layer = scene.child("layer");
  pSceneLayer = std::make_unique<SceneLayer>(this);
  engine::Group* group = nullptr;
  if (layer) {
    group = pSceneLayer->build(*layer, scene.attrOr("id", ""), nullptr, kResourcePath, engine::Dir::Resource);
  } else {
    engine::log(std::string(kTag) + "Error: the layout has no layer");
  }
  // Without a group neither canvas nor menu is made; code that runs later has to test both for
  // null.
  if (!group) return;
  pCanvas = std::make_unique<PaintCanvas>(kResourcePath);
  pCanvas->build();
  engine::Group* canvas = pCanvas->pDisplayGroup.get();
  group->insert(canvas->shared_from_this());
  // The canvas group has its origin in its middle, so in the 1332 by 960 design frame it goes to
  // (666, 480).
  canvas->x = kDesignWidth / 2;
  canvas->y = kDesignHeight / 2;
  pMenu = std::make_unique<PaintMenu>(pCanvas.get(), kResourcePath);
  if (const XmlElement* tools = scene.child("tools")) pMenu->build(*tools);
  engine::Group* menu = pMenu->pDisplayGroup.get();
  group->insert(menu->shared_from_this());
  // In content 1532 units wide this moves the menu by (1332 - 1532) / 2 = -100, to the left of its
  // place in the layout.
  menu->x += (kDesignWidth - engine::rt().content().width) / 2;
  pCanvas->setMenu(pMenu.get());
  view()->insert(group->shared_from_this());
}

void PaintScreen::show(engine::SceneEvent& e) {
  StandaloneGame::show(e);
  // The voice playing now is noted so that onHide stops this one and not another started since.
  if (e.phase == "did" && !isLeaving() && gSoundManager) voice_ = gSoundManager->currentVoice();
}

void PaintScreen::onHide() {
  // Only the painting's own tweens: the next screen's are running already.
  engine::rt().transitions().cancelTag(PaintCanvas::kTransitionTag);
  if (voice_ && gSoundManager) gSoundManager->stopVoiceOff(voice_);
  voice_ = {};
}

void PaintScreen::onDestroy() {
  engine::rt().transitions().cancelTag(PaintCanvas::kTransitionTag);
  // The menu goes before the canvas it points to, and the owners are reset only after the destroy
  // calls have run.
  if (pMenu) pMenu->destroy();
  if (pCanvas) pCanvas->destroy();
  if (pSceneLayer) pSceneLayer->destroy();
  pMenu.reset();
  pCanvas.reset();
  pSceneLayer.reset();
}

void PaintTestScene::create(engine::SceneEvent&) {
  const engine::ContentArea& area = engine::rt().content();
  // The picture's area is fixed by a transparent square; the circle
  // reaches past it and is cut to it.
  engine::Ref<engine::Group> texture = engine::newGroup(view());
  texture->x = area.width / 2;
  texture->y = area.height / 2;
  auto frame = engine::newRect(texture.get(), 0, 0, kSide, kSide);
  frame->setFillColor(0, 0, 0, 0);
  auto circle = engine::newCircle(texture.get(), kCircleAt, kCircleAt, kRadius);
  circle->setFillColor(1, 1, 1);
  // Both bounds are taken while the shapes still exist. The square spans -64 to 64 and the circle
  // -24 to 104 about the group's origin, so the whole is 168 units wide and the square starts at
  // its left edge.
  const engine::Bounds whole = texture->contentBounds();
  const engine::Bounds square = frame->contentBounds();
  engine::Ref<engine::Image> shot = engine::captureObject(texture.get(), view());
  circle->removeSelf();
  texture->removeSelf();
  if (!shot) return;
  const engine::ImageSource& src = *shot->source();
  // The capture may have more or fewer pixels than units: 336 pixels for 168 units give a scale of
  // 2 and a cut 256 pixels wide.
  const float scale = src.width / std::max(1.0f, whole.width());
  const int x0 = static_cast<int>(std::lround((square.xMin - whole.xMin) * scale));
  const int y0 = static_cast<int>(std::lround((square.yMin - whole.yMin) * scale));
  const int side = static_cast<int>(std::lround(kSide * scale));
  auto cut = std::make_shared<engine::ImageSource>();
  cut->path = "(painttest)";
  cut->width = cut->height = side;
  cut->pixels.assign(static_cast<size_t>(side) * side * 4, 0);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const int sx = x0 + x, sy = y0 + y;
      // Rounding can put the cut partly outside the capture; such pixels are skipped and keep the
      // zeros assigned above, which are transparent.
      if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height || src.pixels.empty()) continue;
      for (int c = 0; c < 4; ++c)
        cut->pixels[(static_cast<size_t>(y) * side + x) * 4 + c] =
            src.pixels[(static_cast<size_t>(sy) * src.width + sx) * 4 + c];
    }
  shot->removeSelf();
  // The picture is shown kSide units wide whatever its pixel count, so the capture's scale does
  // not change its size on screen.
  pTexture = engine::Ref<engine::Image>(view()->insertRef(std::make_shared<engine::Image>(cut, kSide, kSide)));
  pTexture->name = "painttexture";
  pTexture->x = area.width / 2;
  pTexture->y = area.height / 2;
}

void PaintTestScene::show(engine::SceneEvent& e) {
  if (e.phase == "will") engine::rt().scenes().removeHidden();
}

}  // namespace app
