/*
 * Builds one album page and runs the drag of its waiting stickers. The constructor asks the
 * progress manager for each sticker's status, draws what is won and gives the waiting ones a touch
 * listener. A touch then works on the shared Sticker record from "began" to "ended" or
 * "cancelled": a drop near the spot goes to place, which stores the progress and plays the burst,
 * and any other drop glides back to the column. Listeners hold the record weakly, so they do
 * nothing once destroy has cleared the list.
 */
#include "scenes/albumpage.h"

#include <cmath>

#include "core/globals.h"
#include "core/libs/particledesigner.h"
#include "core/soundmanager.h"
#include "core/usersmanagement/progressmanager.h"
#include "engine/easing.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/timers.h"
#include "engine/transitions.h"

namespace app {
namespace {

// The burst is spent well before this; its emitters then go.
constexpr double kBurstLifetimeMs = 3000;

void tween(engine::Image* image, float x, float y, float scale, float alpha, double ms) {
  engine::Tween t;
  t.set("x", x).set("y", y).set("xScale", scale).set("yScale", scale).set("alpha", alpha);
  t.time = ms;
  t.easing = engine::easingByName("outQuad");
  engine::rt().transitions().to(image->ref(), std::move(t));
}

void place(AlbumPage::Sticker& s, engine::Group* page) {
  engine::Image* image = s.display.get();
  // Set before the glide starts: from here on onStickerTouch returns false, so the sticker can't
  // be picked up on its way or placed twice.
  s.placed = true;
  if (gProgressManager) gProgressManager->placeSticker(s.entry.id);
  if (engine::Image* mark = s.spotMark.get()) mark->removeSelf();
  tween(image, s.spot.x, s.spot.y, 1, 1, AlbumPage::kPlaceMs);

  auto stars = particledesigner::newEmitter(page, AlbumPage::kStarsFile);
  if (stars) {
    stars->x = s.spot.x;
    stars->y = s.spot.y;
    engine::Ref<engine::DisplayObject> burst = stars.display;
    // The timer checks its reference first, because the page may be removed, with the emitter in
    // it, before the 3000 ms are up.
    engine::rt().timers().performWithDelay(
        kBurstLifetimeMs,
        [burst](const engine::TimerEvent&) {
          if (auto* b = burst.get()) b->removeSelf();
        },
        1, burst);
  }
  if (gSoundManager) gSoundManager->playFX(AlbumPage::kPlacedSound);
}

bool onStickerTouch(const std::weak_ptr<AlbumPage::Sticker>& weak, engine::Event& e) {
  auto s = weak.lock();
  engine::Image* image = s ? s->display.get() : nullptr;
  engine::Group* page = image ? image->parent() : nullptr;
  // A placed sticker is inert: the touch goes on to what lies beneath.
  if (!page || s->placed) return false;
  engine::Input& input = engine::rt().input();

  if (e.phase == "began") {
    if (s->held) return true;  // one finger at a time
    input.setFocus(image, e.id);
    s->held = true;
    s->touchId = e.id;
    const engine::Point p = page->contentToLocal(e.x, e.y);
    // Keeps the grabbed point under the finger: a sticker at x 100 grabbed at 130 has a hold of
    // 30, so a move to 200 puts it at 170.
    s->hold = {p.x - image->x, p.y - image->y};
    image->toFront();
    // The sticker may be caught while it still glides back; without the cancel that tween would go
    // on pulling it to the column.
    engine::rt().transitions().cancel(image);
    engine::Tween t;
    t.set("xScale", 1).set("yScale", 1).set("alpha", AlbumPage::kHeldAlpha);
    t.time = AlbumPage::kPickUpMs;
    engine::rt().transitions().to(image->ref(), std::move(t));
    return true;
  }
  // Events of a finger that doesn't hold the sticker are consumed but change nothing.
  if (!s->held || e.id != s->touchId) return true;

  const engine::Point p = page->contentToLocal(e.x, e.y);
  if (e.phase == "moved") {
    image->x = p.x - s->hold.x;
    image->y = p.y - s->hold.y;
    return true;
  }
  if (e.phase != "ended" && e.phase != "cancelled") return true;

  // Both endings must clear the hold, or every later "began" would be taken for a second finger.
  input.setFocus(nullptr, e.id);
  s->held = false;
  // A cancelled touch may not say where the finger was; it stays where it was.
  if (e.phase == "ended") {
    image->x = p.x - s->hold.x;
    image->y = p.y - s->hold.y;
  }
  // Measured from centre to centre and strictly below 200: 120 across and 150 down is about 192
  // and places it, while 120 and 160 is exactly 200 and sends it back. A cancelled touch is judged
  // the same way.
  if (std::hypot(image->x - s->spot.x, image->y - s->spot.y) < AlbumPage::kPlaceDistance) {
    place(*s, page);
  } else {
    tween(image, s->column.x, s->column.y, s->columnScale, 1, AlbumPage::kReturnMs);
  }
  return true;
}

}  // namespace

AlbumPage::AlbumPage(engine::Group* parent, const AlbumCatalogue& catalogue, int number, float x, float y)
    : number_(number) {
  std::shared_ptr<engine::Group> group = engine::makeGroup();
  group->name = "albumpage" + std::to_string(number);
  group->x = x;
  group->y = y;
  pDisplayGroup = group;
  if (parent) parent->insert(group);

  auto frame = engine::newRect(group.get(), 0, 0, kDesignWidth, kDesignHeight);
  frame->isVisible = false;

  // A number outside the catalogue leaves a group with just the hidden frame. Past this check
  // pages[number - 1] is a valid index.
  if (number < 1 || number > catalogue.pageCount()) return;
  if (number <= static_cast<int>(catalogue.bases.size())) {
    const AlbumPageBase& base = catalogue.bases[number - 1];
    auto bg = engine::newImage(group.get(), std::string(AlbumCatalogue::kFolder) + base.file, base.width,
                               base.height);
    const engine::Point at = fromDesign(base.left, base.top);
    bg->x = at.x;
    bg->y = at.y;
    bg->name = "pagebackground";
  } else {
    engine::log("[Album] - Error: No background for page " + std::to_string(number));
  }

  auto tray = engine::newImage(group.get(), kTrayImage, kTrayWidth, kTrayHeight);
  // Design coordinates start at a corner, the group's at its centre: (250, 480) becomes (-416, 0).
  const engine::Point trayAt = fromDesign(AlbumColumn::kX, kDesignHeight / 2);
  tray->x = trayAt.x;
  tray->y = trayAt.y;
  tray->name = "tray";

  const std::vector<AlbumSticker>& entries = catalogue.pages[number - 1];
  const int count = static_cast<int>(entries.size());
  for (int k = 1; k <= count; ++k) {
    const AlbumSticker& entry = entries[k - 1];
    const std::string status = gProgressManager ? gProgressManager->getStickerStatus(entry.id) : "TOWIN";
    // k counts the skipped stickers too, so rows stay fixed: with the first of four not won, the
    // second still waits at y 400, not 240. Without a progress manager no sticker is drawn.
    if (status != "PLACED" && status != "TOPLACE") continue;

    auto s = std::make_shared<Sticker>();
    s->entry = entry;
    s->row = k;
    s->spot = fromDesign(entry.left, entry.top);
    s->column = fromDesign(AlbumColumn::kX, AlbumColumn::y(k, count));
    s->columnScale = AlbumColumn::scale(entry.width, entry.height);
    s->placed = status == "PLACED";
    if (!s->placed) {
      // Where it goes, under everything the child moves.
      s->spotMark = engine::newImage(group.get(), kSpotImage, entry.width, entry.height);
      s->spotMark->x = s->spot.x;
      s->spotMark->y = s->spot.y;
      s->spotMark->name = "spot:" + entry.id;
    }
    stickers_.push_back(std::move(s));
  }

  // A second loop, because in a single one the mark of a later sticker would lie over an earlier
  // sticker.
  for (const auto& s : stickers_) {
    auto image = engine::newImage(group.get(), std::string(AlbumCatalogue::kFolder) + s->entry.file,
                                  s->entry.width, s->entry.height);
    image->name = "sticker:" + s->entry.id;
    s->display = image;
    if (s->placed) {
      image->x = s->spot.x;
      image->y = s->spot.y;
      continue;
    }
    image->x = s->column.x;
    image->y = s->column.y;
    image->xScale = image->yScale = s->columnScale;
    std::weak_ptr<Sticker> weak = s;
    image->addEventListener("touch", [weak](engine::Event& e) { return onStickerTouch(weak, e); });
  }
}

AlbumPage::~AlbumPage() = default;

// Knows just the drawn stickers: one not yet won gives null, as an unknown id does. The page owns
// the record, so the pointer must not be kept past destroy.
AlbumPage::Sticker* AlbumPage::find(const std::string& id) const {
  for (const auto& s : stickers_)
    if (s->entry.id == id) return s.get();
  return nullptr;
}

void AlbumPage::destroy() {
  if (engine::Group* g = pDisplayGroup.get()) g->removeSelf();
  pDisplayGroup.reset();
  stickers_.clear();
}

}  // namespace app
