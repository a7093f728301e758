/*
 * Turns touches into marks and flattens them into a single image after strokes. onPaint passes
 * each phase of a stroke to the brush code, which lists its marks in pLines. When a stroke ends,
 * one timer captures the drawing group into pMergedDraw and a second removes the marks that were
 * captured; pCapturing stays true through both, so only one such chain runs at a time. A
 * background picture lies behind the drawing group, a colouring page and its line art in front of
 * it, and changing either clears the drawing and the stickers.
 */
#include "specialgames/paint/paintcanvas.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/config.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/libs/localize.h"
#include "core/soundmanager.h"
#include "engine/audio.h"
#include "engine/capture.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scenes.h"
#include "engine/transitions.h"
#include "scenes/genericpopup.h"

namespace app {

namespace {
constexpr const char* kTag = "[Paint Canvas] - ";
constexpr const char* kQuestion = "Are you sure you want to delete your drawing?";
constexpr const char* kQuestionVoice = "delete_drawing.mp3";
}  // namespace

void askToDeleteDrawing(std::function<void()> onYes, engine::Lifetime owner) {
  const std::string language = gConfig ? gConfig->getLanguage() : "en";
  auto text = [](const char* s) { return gLocalize ? gLocalize->t(s) : std::string(s); };
  engine::SceneOptions options;
  options.effect = "fade";
  options.time = 300;
  // The answer comes after this function has returned, when the asker may be gone; onYes runs only
  // while its owner is alive.
  std::function<void(bool)> callback = [onYes = std::move(onYes), owner](bool yes) {
    if (yes && owner.alive()) onYes();
  };
  options.params.set("callback", std::move(callback));
  options.params.set("message", text(kQuestion));
  options.params.set("okbuttontext", text("Yes"));
  options.params.set("cancelbuttontext", text("No"));
  if (engine::Audio* audio = engine::rt().audio()) {
    engine::Files& files = engine::rt().files();
    const std::string voice = "resource/speech/" + language + "/" + kQuestionVoice;
    // The voice is optional: if it does not load, the popup opens without it.
    if (engine::SoundHandle sound = audio->loadSound(files.pathFor(voice)))
      options.params.set("audioHandler", sound);
  }
  engine::rt().scenes().showOverlay(kGenericPopupScene, std::move(options));
}

PaintCanvas::PaintCanvas(std::string resourcesPath, engine::Dir basePath)
    : pColor(hex2rgb(std::string_view(kDefaultColor))),
      pResourcesPath(std::move(resourcesPath)),
      pBasePath(basePath) {
  auto group = engine::makeGroup();
  group->name = "paintcanvas";
  pDisplayGroup = group;
  holder_ = group;
  pDrawingCanvas = engine::newGroup(group.get());
  engine::Group* drawing = pDrawingCanvas.get();
  drawing->name = "drawing";
  const engine::ContentArea& area = engine::rt().content();
  // The canvas group stands at the content centre: content coordinates inside.
  drawing->x = -area.width / 2;
  drawing->y = -area.height / 2;
  pBackground = engine::newRect(drawing, area.width / 2, area.height / 2, area.width, area.height);
  pBackground->name = "paperrect";
  pBackground->setFillColor(1, 1, 1);
  // changeBackground sets the paper's alpha to 0 under pictures and pages, and touches must still
  // land on it then.
  pBackground->isHitTestable = true;
}

PaintCanvas::~PaintCanvas() { destroy(); }

void PaintCanvas::build() {
  pDisplayGroup->addEventListener("touch", [this](engine::Event& e) { return onPaint(e); });
}

void PaintCanvas::setColor(std::string_view hex) {
  engine::Color c = hex2rgb(hex);
  pColor = {c.r, c.g, c.b, 1};
}

std::string PaintCanvas::image(const std::string& name) const {
  const std::string relative = pResourcesPath + name;
  return pBasePath == engine::Dir::Resource ? relative : engine::rt().files().pathFor(relative, pBasePath);
}

engine::Point PaintCanvas::toDrawing(float cx, float cy) const {
  const engine::Group* drawing = pDrawingCanvas.get();
  return drawing ? drawing->contentToLocal(cx, cy) : engine::Point{cx, cy};
}

float PaintCanvas::speed() const {
  // With no segment measured yet, 1 avoids a division by zero here and in the brushes that divide
  // by the result.
  if (pDistances.empty()) return 1;
  return std::accumulate(pDistances.begin(), pDistances.end(), 0.0f) / static_cast<float>(pDistances.size());
}

bool PaintCanvas::darkCanvas() const { return (pCanvasColor.r + pCanvasColor.g + pCanvasColor.b) / 3 < 0.6f; }

// changeBackground hides the paper exactly when it sets a picture or a page, so a hidden paper
// tells that one is in place.
bool PaintCanvas::backgroundHidden() const {
  const engine::Rect* rect = pBackground.get();
  return rect && rect->alpha <= 0;
}

bool PaintCanvas::onPaint(engine::Event& e) {
  engine::Input& input = engine::rt().input();
  const engine::Point p = toDrawing(e.x, e.y);
  if (e.phase == "began") {
    // One stroke at a time: another finger would draw from the stroke's
    // last point to itself.
    if (strokeTouch_ >= 0) return true;
    strokeTouch_ = e.id;
    input.setFocus(pDisplayGroup.get(), e.id);
    pDistances.clear();
    drawStart(p.x, p.y);
    pLastPoint = p;
    return true;
  }
  // Events of other fingers are consumed without drawing.
  if (e.id != strokeTouch_) return true;
  if (e.phase == "moved") {
    if (!pLastPoint || (pLastPoint->x == p.x && pLastPoint->y == p.y)) return true;
    const engine::Point a = *pLastPoint;
    // A move of 0.4 units counts as 1, which keeps the average from falling below 1. Only the
    // latest kSpeedSegments lengths are kept, so the average follows the finger's present pace.
    pDistances.push_back(std::max(1.0f, std::hypot(p.x - a.x, p.y - a.y)));
    if (pDistances.size() > static_cast<size_t>(kSpeedSegments)) pDistances.erase(pDistances.begin());
    drawLine(a, p);
    pLastPoint = p;
    pIsBlank = false;
    return true;
  }
  if (e.phase == "ended" || e.phase == "cancelled") {
    input.setFocus(nullptr, e.id);
    strokeTouch_ = -1;
    drawEnd(p.x, p.y);
    // If a flattening is already running, this stroke's marks wait in pLines for one started by a
    // later stroke, unless the pending capture still takes them in.
    if (!pCapturing) startFlattening();
    clearStrokeState();
    pLastPoint.reset();
  }
  return true;
}

void PaintCanvas::clearStrokeState() {
  pStrokeColor.reset();
  pNeonLine.reset();
}

// The mark enters pLines and the drawing group together: the list is how flattening and erasing
// find it again.
void PaintCanvas::addMark(std::shared_ptr<engine::DisplayObject> mark, bool erases) {
  engine::Group* drawing = pDrawingCanvas.get();
  if (!drawing) return;
  pLines.push_back({engine::Ref<engine::DisplayObject>(mark), erases});
  drawing->insert(std::move(mark));
}

void PaintCanvas::startFlattening() {
  if (!pDrawingCanvas) return;
  pCapturing = true;
  pTimer = engine::rt().timers().performWithDelay(
      kCaptureDelayMs, [this](const engine::TimerEvent&) { captureScreen(); }, 1, lifetime());
}

void PaintCanvas::captureScreen() {
  pTimer = {};
  engine::Group* drawing = pDrawingCanvas.get();
  if (!drawing) {
    pCapturing = false;
    return;
  }
  // Eraser marks erase only over a picture or a page; each mark knows
  // whether it is one, whichever stroke started this flattening.
  if (backgroundHidden())
    for (const Mark& m : pLines)
      if (m.erases)
        if (engine::DisplayObject* o = m.object.get()) o->blendMode = engine::BlendMode::Erase;
  engine::Ref<engine::Image> merged = engine::captureObject(drawing, drawing);
  if (!merged) {
    // The marks stay; the next stroke's flattening takes them.
    engine::log(std::string(kTag) + "the drawing could not be captured; its marks stay");
    pCapturing = false;
    return;
  }
  merged->name = "mergeddraw";
  // The old picture stood in the drawing group during the capture, so the new one contains it and
  // nothing is lost by removing it.
  if (engine::Image* old = pMergedDraw.get()) old->removeSelf();
  pMergedDraw = merged;
  // Marks may be added before the second timer fires. With 12 captured and 3 drawn since,
  // destroyLines removes the first 12 and keeps the 3, which works because marks are only appended
  // at the back.
  capturedMarks_ = pLines.size();
  pTimer = engine::rt().timers().performWithDelay(
      kCaptureDelayMs, [this](const engine::TimerEvent&) { destroyLines(); }, 1, lifetime());
}

void PaintCanvas::destroyLines() {
  pTimer = {};
  const size_t n = std::min(capturedMarks_, pLines.size());
  for (size_t i = 0; i < n; ++i)
    if (engine::DisplayObject* o = pLines[i].object.get()) o->removeSelf();
  pLines.erase(pLines.begin(), pLines.begin() + static_cast<std::ptrdiff_t>(n));
  capturedMarks_ = 0;
  pCapturing = false;
}

void PaintCanvas::eraseCanvas() {
  // A timer left running would act on the next drawing. As its callbacks are what clears
  // pCapturing, the flag must be cleared by hand once it is cancelled, or no later stroke would be
  // flattened.
  if (pTimer) engine::rt().timers().cancel(pTimer);
  pTimer = {};
  pCapturing = false;
  capturedMarks_ = 0;
  if (engine::Image* merged = pMergedDraw.get()) merged->removeSelf();
  pMergedDraw.reset();
  for (const Mark& m : pLines)
    if (engine::DisplayObject* o = m.object.get()) {
      // Star, flower and heart marks may still be growing, so their tweens end before the objects
      // go.
      engine::rt().transitions().cancel(o);
      o->removeSelf();
    }
  pLines.clear();
  clearStrokeState();
}

void PaintCanvas::deleteStickers() {
  for (const auto& sticker : pStickers)
    if (engine::Group* g = sticker.get()) {
      engine::rt().transitions().cancel(g);
      g->removeSelf();
    }
  pStickers.clear();
}

void PaintCanvas::resetCanvas() {
  eraseCanvas();
  deleteStickers();
  pIsBlank = true;
  // The areas of a colouring page are hidden and not removed, so the page stays and can be filled
  // again.
  if (pVectorBg)
    for (const VectorShape& s : pVectorBg->shapes)
      if (engine::DisplayObject* o = s.object.get()) o->alpha = 0;
}

void PaintCanvas::setVectorialBackground(const PaintBackground& background) {
  // Stickers are tested separately because pIsBlank tells only of marks and fills.
  if (pIsBlank && pStickers.empty()) {
    changeBackground(background);
    return;
  }
  if (gSoundManager) gSoundManager->playFX("tap");
  // The background is captured by value, since the caller's object may be gone when the popup is
  // answered.
  askToDeleteDrawing([this, background] { changeBackground(background); }, lifetime());
}

void PaintCanvas::removeBackgroundPicture() {
  if (pVectorBg)
    if (engine::Group* g = pVectorBg->pDisplayGroup.get()) g->removeSelf();
  pVectorBg.reset();
  // pVectorBgRef holds either a background picture or a page's line art, so this one removal
  // serves both.
  if (engine::Image* art = pVectorBgRef.get()) art->removeSelf();
  pVectorBgRef.reset();
}

void PaintCanvas::changeBackground(const PaintBackground& background) {
  engine::Group* canvas = pDisplayGroup.get();
  engine::Group* drawing = pDrawingCanvas.get();
  if (!canvas || !drawing) return;
  eraseCanvas();
  deleteStickers();
  pIsBlank = true;
  removeBackgroundPicture();
  engine::Rect* rect = pBackground.get();
  if (background.value == "blank") {
    const engine::Color c = hex2rgb(std::string_view(background.color));
    pCanvasColor = {c.r, c.g, c.b, 1};
    rect->setFillColor(c.r, c.g, c.b);
    rect->alpha = 1;
    // Plain paper needs no isolation, as the eraser covers marks with the paper's colour there.
    drawing->isolated = false;
    return;
  }
  rect->alpha = 0;
  // Erasing marks then clear to the background beneath, never to black.
  drawing->isolated = true;
  if (background.isPicture) {
    pVectorBgRef = engine::newImage(canvas, image("backgrounds/" + background.value), kPictureWidth, kPictureHeight);
    pVectorBgRef->name = "backgroundpicture";
    pVectorBgRef->toBack();
    return;
  }
  VectorImporterOptions options;
  options.file = image("vectorialbg/" + background.value + ".json");
  options.parent = canvas;
  options.x = background.xOffset;
  options.y = background.yOffset;
  options.bezierSubdivisions = 5;
  options.strokeWidthScalar = 2;
  options.autoCenter = true;
  pVectorBg = newVectorDrawing(options);
  engine::Group* page = pVectorBg->pDisplayGroup.get();
  page->name = "colouringpage";
  page->xScale = background.xScale;
  page->yScale = background.yScale;
  // The page goes directly above the drawing group and the line art directly above the page, so
  // fills cover strokes and the outlines stay visible over both.
  canvas->insert(canvas->indexOf(drawing) + 1, pVectorBg->pDisplayGroup.lock());
  for (const VectorShape& s : pVectorBg->shapes) {
    engine::DisplayObject* area = s.object.get();
    if (!area) continue;
    // An area is invisible until it is filled, yet has to receive the tap that fills it.
    area->alpha = 0;
    area->isHitTestable = true;
    // The listener keeps a reference and not a bare pointer; the method it calls accepts null.
    area->addEventListener("tap", [this, ref = s.object](engine::Event&) {
      paintVectorialBackgroundArea(ref.get());
      return true;
    });
  }
  pVectorBgRef = engine::newImage(canvas, image("vectorialbg/" + background.value + ".png"), kLineArtWidth,
                                  kLineArtHeight);
  pVectorBgRef->name = "lineart";
  canvas->insert(canvas->indexOf(page) + 1, pVectorBgRef.lock());
}

void PaintCanvas::paintVectorialBackgroundArea(engine::DisplayObject* area) {
  if (pBrushType != "bucket" || !area) return;
  // A line has no inside to fill.
  auto* polygon = dynamic_cast<engine::Polygon*>(area);
  if (!polygon) return;
  polygon->fill = pColor;
  polygon->alpha = 1;
  // A fill is no mark in pLines and is never flattened, but it counts as work that a new
  // background would lose.
  pIsBlank = false;
}

// Runs from the screen's onDestroy and again from the destructor, so each step must tolerate a
// second call. The runtime is tested because the canvas may be destroyed after it.
void PaintCanvas::destroy() {
  if (pTimer && engine::hasRuntime()) engine::rt().timers().cancel(pTimer);
  pTimer = {};
  alive_.reset();
  if (engine::hasRuntime()) engine::rt().transitions().cancelTag(kTransitionTag);
  pVectorBg.reset();
  if (engine::Group* g = pDisplayGroup.get()) g->removeSelf();
  pDisplayGroup.reset();
  pDrawingCanvas.reset();
  holder_.reset();
}

}  // namespace app
