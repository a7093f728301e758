/*
 * Shows a large pixelated picture that slowly changes block size, with three smaller pictures to
 * choose from, one of them the same still. nextIteration fades out the old set and hands over to
 * nextIteration2, which builds the next one from a shuffled list. A tap replaces the slow change
 * with a quick clearing and, after a delay, reports a good or bad answer; a bad one leads to
 * another set. pGameFinished keeps taps out during the fade-out and set-up, and again after a
 * pick.
 */
#include "core/booksystem/sceneitems/games/perception/pixels.h"

#include <cstdint>
#include <functional>

#include "core/booksystem/sceneitems/games/gamepieces.h"
#include "core/libs/instructions/tap.h"
#include "core/libs/tablehelper.h"
#include "core/soundmanager.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/timers.h"
#include "engine/transitions.h"

namespace app {

using pixels::Button;

namespace {

// When the image is gone nothing runs, not even done, so a caller that relies on done must check
// the image first, as nextIteration does.
void fadeTo(const engine::Ref<engine::Image>& image, float alpha, double ms,
            std::function<void(engine::DisplayObject*)> done = nullptr) {
  if (!image.get()) return;
  engine::Tween t;
  t.set("alpha", alpha);
  t.time = ms;
  t.onComplete = std::move(done);
  engine::rt().transitions().to(image, t);
}

}  // namespace

Pixels::Pixels() { pGameModule = kModule; }

Pixels::~Pixels() = default;

std::shared_ptr<engine::Group> Pixels::build(const std::string& id, const XmlElement& element,
                                             const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                             SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  // Shuffled once per build; the cursor then walks this fixed order by 1-based places, with 0
  // meaning that none has been used.
  pImagesIds = unsortedTable(kStills);
  pCursor = 0;
  return group;
}

// The object's address makes the tag its own, so cancelling it leaves the falls of other live
// games alone.
std::string Pixels::fallTag() const {
  return "pixels.fall." + std::to_string(reinterpret_cast<std::uintptr_t>(this));
}

// place must lie between 1 and the list's size; 0 would wrap round to a huge index.
std::string Pixels::stillFile(int place) const {
  const int still = pImagesIds[static_cast<size_t>(place - 1)];
  return resourceFile("pixels/still" + std::to_string(still) + ".jpg");
}

void Pixels::clearIteration() {
  for (auto it = pButtons.rbegin(); it != pButtons.rend(); ++it)
    if (auto* image = (*it)->image.get()) image->removeSelf();
  pButtons.clear();
  if (auto* statement = pStatement.get()) statement->removeSelf();
  pStatement = {};
}

void Pixels::nextIteration() {
  beforeNextIteration();
  if (isDestroyed()) return;
  pGameFinished = true;
  for (auto& button : pButtons) fadeTo(button->image, 0, kFadeMs);
  if (!pStatement.get()) {
    nextIteration2();
    return;
  }
  // Only the large picture's fade leads on, so the set-up runs once.
  const engine::Lifetime life = gameLifetime();
  // Stops a pixelate tween or an earlier fade still running on the picture, so that only the fade
  // started next leads on.
  engine::rt().transitions().cancel(pStatement.get());
  fadeTo(pStatement, 0, kFadeMs, [this, life](engine::DisplayObject*) {
    if (life.alive()) nextIteration2();
  });
}

void Pixels::nextIteration2() {
  if (isDestroyed()) return;
  engine::Group* frame = pGameGroup.get();
  if (!frame) return;
  clearIteration();
  // Steps to the next place, or back to 1 after the last still. From 0 it goes to 1, the set uses
  // places 1 to 3 and leaves the cursor on 4, and the next set starts at 5 if there are more than
  // four stills. With kStills a multiple of four, the three places never run past the end.
  pCursor = pCursor % kStills + 1;
  pStatement = engine::newImage(frame, stillFile(pCursor), kStatementWidth, kStatementHeight);
  const engine::Lifetime life = gameLifetime();
  // Button 1 shows the same still as the large picture, so only its slot is random: slots of {3,
  // 1, 2} put the right answer at kSlotY[2].
  const std::vector<int> slots = unsortedTable(3);
  const float w = kStatementWidth * kButtonScale, h = kStatementHeight * kButtonScale;
  for (int k = 1; k <= 3; ++k) {
    auto button = std::make_unique<Button>();
    button->pId = k;
    button->image = engine::newImage(frame, stillFile(pCursor), w, h);
    if (auto* image = button->image.get()) {
      image->x = kSlotX;
      image->y = kSlotY[slots[static_cast<size_t>(k - 1)] - 1];
      image->alpha = 0;
      setMaskAtSize(*image, pResourcePath + kButtonMask, w, h);
      Button* b = button.get();
      image->addEventListener("tap", [this, life, b](engine::Event&) {
        if (life.alive()) onTapButton(*b);
        return true;
      });
      fadeTo(button->image, 1, kFadeMs);
    }
    pButtons.push_back(std::move(button));
    ++pCursor;
  }
  // The cursor now stands on the fourth place, which the next set-up passes over.
  if (auto* statement = pStatement.get()) {
    statement->x = kStatementX;
    statement->y = kStatementY;
    statement->alpha = 0;
    statement->pixelate = kBlockStart;
    setMaskAtSize(*statement, pResourcePath + kStatementMask, kStatementWidth, kStatementHeight);
    fadeTo(pStatement, 1, kFadeMs);
    engine::Tween fall;
    fall.set("pixelate", kBlockSlow);
    fall.time = kSlowFallMs;
    // The tag lets a pick stop this tween alone, without touching the fade-in on the same picture.
    fall.tag = fallTag();
    engine::rt().transitions().to(pStatement, fall);
  }
  if (pIteration == 1 && !pButtons.empty()) {
    destroyInstructions();
    instructions::TapParams tap;
    // The front button is the right one, so the hint shows a correct pick; if its image is
    // missing, the first slot stands in.
    tap.x = pButtons.front()->image.get() ? pButtons.front()->image->x : kSlotX;
    tap.y = pButtons.front()->image.get() ? pButtons.front()->image->y : kSlotY[0];
    tap.parent = frame;
    pInstructions = instructions::newTap(tap);
    if (pInstructions) pInstructions->startAnimation();
  }
  pGameFinished = false;
}

void Pixels::onTapButton(Button& button) {
  if (pGameFinished || isDestroyed()) return;
  destroyInstructions();
  // Set at once, so a second tap during the wait cannot lower pIteration again or start another
  // judging.
  pGameFinished = true;
  if (gSoundManager) {
    gSoundManager->playFX("tap");
    gSoundManager->playFX(kMagicSpell);
  }
  engine::Transitions& transitions = engine::rt().transitions();
  // The slow fall gives way to the clearing, so the picture is clear 2000 ms
  // after the pick whatever block size it had reached.
  transitions.cancelTag(fallTag());
  if (pStatement.get()) {
    engine::Tween clear;
    clear.set("pixelate", kBlockClear);
    clear.time = kClearMs;
    transitions.to(pStatement, clear);
  }
  for (auto& other : pButtons)
    if (other.get() != &button) fadeTo(other->image, 0, kOthersFadeMs);
  const bool right = button.pId == 1;
  if (!right) --pIteration;  // a wrong pick does not count
  // The result is captured by value rather than through the button, whose record may have been
  // cleared by the time the timer fires.
  engine::rt().timers().performWithDelay(
      kJudgeMs,
      [this, right](const engine::TimerEvent&) {
        if (right)
          goodAnswer();
        else
          badAnswer([this] { nextIteration(); }, kWrongNextMs);
      },
      1, gameLifetime());
}

void Pixels::destroy() {
  if (isDestroyed()) return;
  // The runtime may already be gone at teardown, so it is checked before the transitions are asked
  // for.
  if (engine::hasRuntime()) engine::rt().transitions().cancelTag(fallTag());
  clearIteration();
  afterDestroy();
}

SceneItemPtr newPixelsGame() { return std::make_unique<Pixels>(); }

}  // namespace app
