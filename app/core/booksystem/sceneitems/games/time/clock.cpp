/*
 * Plays a game in which a spoken hour has to be set on a clock face with one hand. build places
 * the hand, the label and the drag hint and shuffles the list of hours; nextIteration moves the
 * cursor on, shows the hour and speaks it through repeatAudio, which also opens the game. Dragging
 * turns the hand, and letting go settles it on a full hour kept in pHour. checkResult compares
 * that value, not the current rotation, with the asked hour and after a wrong answer schedules the
 * hour to be spoken again.
 */
#include "core/booksystem/sceneitems/games/time/clock.h"

#include <cmath>

#include "core/libs/instructions/circulardrag.h"
#include "core/libs/tablehelper.h"
#include "core/libs/xmlparser.h"
#include "core/soundmanager.h"
#include "engine/easing.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace clockgame {

int faceHour(int entry) { return entry > 12 ? entry - 12 : entry; }

float clockAngle(engine::Point pivot, engine::Point at) {
  // The arguments are x first and y negated, which puts 0 at the top and counts clockwise on a
  // screen whose y grows downwards. A point to the right gives 90; one to the left gives -90,
  // which becomes 270.
  const double degrees = std::atan2(at.x - pivot.x, pivot.y - at.y) * 180 / M_PI;
  const float angle = static_cast<float>(degrees < 0 ? degrees + 360 : degrees);
  // A tiny negative angle plus 360 can round to exactly 360 as a float, which would break the
  // range.
  return angle >= 360 ? 0 : angle;
}

float normalised(float rotation) {
  // 360 itself is left as it is, while 370 becomes 10 and -10 becomes 350.
  if (rotation > 360) rotation = std::fmod(rotation, 360.f);
  if (rotation < 0) rotation += 360;
  return rotation;
}

// Rotation 44 gives 1 and 45 gives 2. From 345 upwards the result is 12, and below 15 it is 0;
// onTouchHand treats both as twelve o'clock.
int restingHour(float rotation) { return static_cast<int>(std::floor(rotation / 30 + 0.5f)); }

// Rounds down, unlike restingHour, so the step changes as the hand passes an hour mark: 59 is step
// 1 and 60 is step 2.
int hourStep(float rotation) { return static_cast<int>(std::floor(rotation / 30)); }

}  // namespace clockgame

namespace {

constexpr const char* kTag = "[Clock]";

}  // namespace

Clock::Clock() { pGameModule = kModule; }

Clock::~Clock() = default;

std::shared_ptr<engine::Group> Clock::build(const std::string& id, const XmlElement& element,
                                            const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                            SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  engine::Group* gameGroup = pGameGroup.get();
  if (!pCheckButton)
    engine::log(std::string(kTag) + " - Error: the hour is judged only by the check button, and item " + id +
                " has none");
  if (const XmlElement* hand = element.child("hourshand"); hand && gameGroup) {
    const float w = static_cast<float>(hand->numberOr("width", 40)), h = static_cast<float>(hand->numberOr("height", 200));
    // The pivot lies half the hand's height below its top value, and the image hangs on it at 0.9
    // of its height. With top 300 and height 200 the pivot is at y 400 and the upright hand
    // reaches from 220 to 420.
    pPivot = {static_cast<float>(hand->numberOr("left", pFrameWidth / 2)),
              static_cast<float>(hand->numberOr("top", pFrameHeight / 2)) + h / 2};
    pHoursHand.image = engine::newImage(gameGroup, resourceFile(elementText(*hand)), w, h);
    if (auto* image = pHoursHand.image.get()) {
      image->anchorY = kHangAt;
      image->x = pPivot.x;
      image->y = pPivot.y;
      const engine::Lifetime life = gameLifetime();
      image->addEventListener("touch", [this, life](engine::Event& e) { return life.alive() && onTouchHand(e); });
    }
  } else {
    engine::log(std::string(kTag) + " - Error: no hourshand element (item " + id + ")");
  }
  if (const XmlElement* label = element.child("timelabel")) {
    pHourLabel = std::make_unique<SimpleText>();
    if (auto text = pHourLabel->build("hourlabel", *label, resourcePath, baseDir, nullptr); text && gameGroup) {
      text->x = static_cast<float>(label->numberOr("left", 0));
      text->y = static_cast<float>(label->numberOr("top", 0));
      text->isVisible = false;
      gameGroup->insert(text);
    }
  }
  pSolutions = unsortTable(clockgame::kSolutions);
  pIndex = 0;
  instructions::CircularDragParams hint;
  hint.center = engine::Point{pPivot.x + kHintCentreShift, pPivot.y};
  hint.radius = kHintRadius;
  hint.duration = kHintDuration;
  hint.parent = gameGroup;
  pInstructions = instructions::newCircularDrag(hint);
  // Done last, since anything inserted later would lie above it.
  if (auto* veil = pBlackBg.get()) veil->toFront();
  return group;
}

// The cursor counts from 1, so entry 1 is element 0 of the list. The result 0 means that nothing
// has been asked yet, and checkResult then does nothing.
int Clock::askedEntry() const {
  return pIndex >= 1 && pIndex <= static_cast<int>(pSolutions.size()) ? pSolutions[static_cast<size_t>(pIndex - 1)]
                                                                      : 0;
}

void Clock::cancelRepeat() {
  if (engine::hasRuntime()) engine::rt().timers().cancel(pRepeatTimer);
  pRepeatTimer = {};
}

void Clock::nextIteration() {
  beforeNextIteration();
  if (isDestroyed() || pSolutions.empty()) return;
  cancelRepeat();
  const int count = static_cast<int>(pSolutions.size());
  // Never the hour the hand already shows; after the last entry the list
  // starts again.
  pIndex = pIndex % count + 1;
  // Different entries can show the same hour: after 7 has been solved, 19 is skipped because the
  // hand already stands at 7. The count of tries ends the loop even if every entry matched.
  for (int tries = 1; tries < count && clockgame::faceHour(askedEntry()) == pHoursHand.pHour; ++tries)
    pIndex = pIndex % count + 1;
  // Needed even without sound, because it also clears pGameFinished and so lets the hand be
  // turned.
  repeatAudio();
  if (pHourLabel) {
    pHourLabel->changeText(std::to_string(clockgame::faceHour(askedEntry())) + ":00");
    if (auto* label = pHourLabel->pDisplayGroup.get()) label->isVisible = true;
  }
  if (pInstructions) pInstructions->startAnimation();
}

void Clock::repeatAudio() {
  if (isDestroyed()) return;
  if (gSoundManager) gSoundManager->directPlayVoiceOff("clock" + std::to_string(askedEntry()) + ".mp3");
  pGameFinished = false;
}

bool Clock::onTouchHand(engine::Event& e) {
  engine::Image* hand = pHoursHand.image.get();
  engine::Group* gameGroup = pGameGroup.get();
  if (!hand || !gameGroup || isDestroyed()) return false;
  engine::Runtime& r = engine::rt();
  const engine::Point at = gameGroup->contentToLocal(e.x, e.y);
  const float angle = clockgame::clockAngle(pPivot, at);
  const bool mine = held_ && e.id == heldTouch_;
  if (e.phase == "began") {
    if (pGameFinished || held_) return false;
    held_ = true;
    heldTouch_ = e.id;
    r.input().setFocus(hand, e.id);
    // The settling tween is stopped before the rotation is read, or the hand would go on turning
    // under the finger.
    r.transitions().cancel(hand);
    // Keeps the offset between finger and hand, so the hand does not jump when touched. With the
    // hand at 90 and the finger at 100 the offset is 10; moving the finger to 130 turns the hand
    // to 120.
    pHoursHand.pCurrentAngle = angle - hand->rotation;
  } else if (e.phase == "moved" && mine) {
    if (pGameFinished) return false;
    hand->rotation = clockgame::normalised(angle - pHoursHand.pCurrentAngle);
    const int step = clockgame::hourStep(hand->rotation);
    // pLastHour is empty at first, so the first move sounds in any case; after that only a change
    // of step does.
    if (step != pHoursHand.pLastHour) {
      playSound(kClac);
      pHoursHand.pLastHour = step;
    }
  } else if ((e.phase == "ended" || e.phase == "cancelled") && mine) {
    // The hold and the focus are given up before the finished test, so that a game that ends
    // during a drag does not leave the hand held and deaf to later presses.
    held_ = false;
    r.input().setFocus(nullptr, e.id);
    if (pGameFinished) return false;
    const int hour = clockgame::restingHour(hand->rotation);
    engine::Tween turn;
    // Hour 12 turns on to 360 and hour 0 back to 0, so the hand takes the short way from either
    // side of the top.
    turn.set("rotation", static_cast<float>(hour * 30));
    turn.time = kTurnMs;
    turn.easing = engine::easing::outBounce;
    r.transitions().to(pHoursHand.image, turn);
    pHoursHand.pHour = hour;
    // Rotation 0 is twelve o'clock, and pHour must hold 12 for it to be comparable with faceHour,
    // which gives 12 and not 0.
    if (hour == 0) pHoursHand.pHour = *(pHoursHand.pLastHour = 12);
    destroyInstructions();
  }
  return false;
}

void Clock::checkResult() {
  if (pGameFinished || isDestroyed() || askedEntry() == 0) return;
  if (gSoundManager) gSoundManager->stopVoiceOff();
  // Only the newest check may repeat the hour.
  cancelRepeat();
  if (pHoursHand.pHour == clockgame::faceHour(askedEntry())) {
    goodAnswer();
    return;
  }
  badAnswer(nullptr, std::nullopt, true);
  // badAnswer may have led to the game being destroyed, and no timer may be started then.
  if (isDestroyed()) return;
  pRepeatTimer = engine::rt().timers().performWithDelay(
      kRepeatMs, [this](const engine::TimerEvent&) { repeatAudio(); }, 1, gameLifetime());
}

void Clock::destroy() {
  if (isDestroyed()) return;
  cancelRepeat();
  if (held_ && engine::hasRuntime()) {
    // The focus is released only if the hand still has it, so that another object's hold on the
    // same touch is left alone.
    if (auto* hand = pHoursHand.image.get(); hand && engine::rt().input().focus(heldTouch_) == hand)
      engine::rt().input().setFocus(nullptr, heldTouch_);
  }
  held_ = false;
  if (pHourLabel) pHourLabel->destroy();
  pHourLabel.reset();
  afterDestroy();
}

SceneItemPtr newClockGame() { return std::make_unique<Clock>(); }

}  // namespace app
