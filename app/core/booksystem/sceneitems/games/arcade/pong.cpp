/*
 * Runs a two-sided ball game as a small state machine with two drivers: delayed steps move it from
 * state to state, and a per-frame listener moves the puck. build lays out the field and sets
 * playable_ once the required elements were found; customStartGame then shows a start button whose
 * press leads to customStartGame2. A point runs through USERTOSERVE or COMPUTERTOSERVE, the
 * matching serve state, PLAYING and SCORE, and nextPoint closes the circle until one side reaches
 * pScoreToWin. pState, pActive and pGameFinished decide what the frame step does, so the order in
 * which the other methods set them matters.
 */
#include "core/booksystem/sceneitems/games/arcade/pong.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/helpers.h"
#include "core/libs/random.h"
#include "core/libs/xmlparser.h"
#include "engine/easing.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace pong {

// Maps the height at which the puck meets the pusher to an angle. With y growing downward, a puck
// 74.5 above the centre gives f = 1 and 240 degrees, one at the centre 180, one 74.5 below 120. f
// is not clamped, so a puck that touches with only its edge can go past these ends.
double returnAngle(float pusherY, float puckY) {
  const double f = (pusherY - puckY) / (2 * Pong::kUserRadius) + 0.5;
  return 120 + 120 * f;
}

}  // namespace pong

namespace {

constexpr const char* kTag = "[Pong]";

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

}  // namespace

Pong::Pong() { pGameModule = kModule; }

Pong::~Pong() { removeFrameListener(); }

// Each early return leaves playable_ false. The group is still handed back, so the page shows what
// was built, but customStartGame then offers no button and the frame step does nothing.
std::shared_ptr<engine::Group> Pong::build(const std::string& id, const XmlElement& element,
                                           const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                           SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  engine::Group* frame = pGameGroup.get();
  if (!frame) return group;
  const XmlElement* puck = element.child("puck");
  if (!puck || !puck->number("width") || !puck->number("height")) {
    engine::log(std::string(kTag) + " - Error: puck needs a picture, width and height (item " + id + ")");
    return group;
  }
  if (!buildPushers(element) || !buildScores(element)) return group;

  // The rectangle is placed by its centre: 700 + 333 = 1033, so it spans x from 700 to 1366. Being
  // hit-testable while invisible, it lets the finger steer from well beside the pusher.
  pDragArea = engine::newRect(frame, kDragAreaLeft + kDragAreaWidth / 2, pFrameHeight / 2, kDragAreaWidth,
                              pFrameHeight);
  pDragArea->isVisible = false;
  pDragArea->isHitTestable = true;
  pDragArea->name = "dragarea";
  const engine::Lifetime life = gameLifetime();
  pDragArea->addEventListener("touch", [this, life](engine::Event& e) { return life.alive() && onPusherTouch(e); });

  pPuck = engine::newImage(frame, resourceFile(trimmedText(puck)), static_cast<float>(*puck->number("width")),
                           static_cast<float>(*puck->number("height")));
  pPuck->name = "puck";
  pPuck->x = pUserPusher.pOriginalX - kUserRadius;
  pPuck->y = pUserPusher.pOriginalY;

  instructions::DragParams drag;
  drag.from = {pUserPusher.pOriginalX, pUserPusher.pOriginalY};
  drag.to = engine::Point{pUserPusher.pOriginalX, pUserPusher.pOriginalY - 200};
  drag.duration = 500;
  drag.backvisible = true;
  drag.parent = frame;
  pDragInstructions = instructions::newDrag(drag);
  if (pDragInstructions) pDragInstructions->startAnimation();

  // This listener hangs on the runtime, not on a display object, so removing the group does not
  // end it. Its id is kept for removeFrameListener, and life guards the captured this.
  pEnterFrameCallback = engine::rt().addEventListener("enterFrame", [this, life](engine::Event&) {
    if (life.alive()) onEnterFrame();
    return false;
  });
  playable_ = true;
  return group;
}

bool Pong::buildPushers(const XmlElement& element) {
  engine::Group* frame = pGameGroup.get();
  for (const char* name : {"computerpusher", "userpusher"}) {
    const XmlElement* e = element.child(name);
    const auto w = e ? e->number("width") : std::nullopt, h = e ? e->number("height") : std::nullopt;
    const auto left = e ? e->number("left") : std::nullopt, top = e ? e->number("top") : std::nullopt;
    if (!w || !h || !left || !top) {
      engine::log(std::string(kTag) + " - Error: " + name + " needs a picture, width, height, left and top (item " +
                  pId + ")");
      return false;
    }
    const bool user = std::string_view(name) == "userpusher";
    Pusher& pusher = user ? pUserPusher : pComputerPusher;
    pusher.group = engine::newGroup(frame);
    engine::Group* g = pusher.group.get();
    g->name = name;
    // The start position is kept as well: the computer's pusher slides back to its pOriginalY
    // between points and heads there while the puck moves away.
    g->x = pusher.pOriginalX = static_cast<float>(*left);
    g->y = pusher.pOriginalY = static_cast<float>(*top);
    auto image = engine::newImage(g, resourceFile(trimmedText(e)), static_cast<float>(*w), static_cast<float>(*h));
    if (user) {
      image->x = kUserImageDx;
      // The collision shapes are invisible children of the pusher's group, so they follow it
      // without further code. The computer's is a thin strip, 50 to 70 to the right of its group's
      // origin, rather than the whole picture.
      auto circle = engine::newCircle(g, 0, 0, kUserRadius);
      circle->isVisible = false;
      pusher.pCollisionArea = circle;
    } else {
      auto rect = engine::newRect(g, kComputerAreaDx, 0, kComputerAreaWidth, kComputerAreaHeight);
      rect->isVisible = false;
      pusher.pCollisionArea = rect;
    }
  }
  return true;
}

bool Pong::buildScores(const XmlElement& element) {
  engine::Group* outer = pDisplayGroup.get();
  for (const char* name : {"computerscore", "userscore"}) {
    const XmlElement* e = element.child(name);
    const auto size = e ? e->number("fontsize") : std::nullopt;
    const auto left = e ? e->number("left") : std::nullopt, top = e ? e->number("top") : std::nullopt;
    if (!size || !left || !top || !e->hasAttr("color")) {
      engine::log(std::string(kTag) + " - Error: " + name + " needs font, fontsize, color, left and top (item " + pId +
                  ")");
      return false;
    }
    engine::TextOptions o;
    o.text = "0";
    o.font = e->attrOr("font", "");
    o.fontSize = static_cast<float>(*size);
    // Scores sit in the outer group, whose origin is the frame's centre, while the XML counts from
    // the frame's corner. A left of pFrameWidth / 2 therefore becomes 0.
    auto text = engine::newText(outer, o, static_cast<float>(*left) - pFrameWidth / 2,
                                static_cast<float>(*top) - pFrameHeight / 2);
    text->anchorX = 0.5f;
    text->anchorY = 0;
    text->name = name;
    const engine::Color c = hex2rgb(e->attr("color"));
    text->setFillColor(c.r, c.g, c.b, c.a);
    (std::string_view(name) == "userscore" ? pUserScore : pComputerScore).text = text;
  }
  return true;
}

// Start

bool Pong::customStartGame() {
  if (!playable_) return true;
  // A second call before the button is pressed replaces the old veil instead of stacking another
  // one over it.
  if (auto* old = pPlayButtonGroup.get()) old->removeSelf();
  pPlayButtonGroup = engine::newGroup(pGameGroup.get());
  engine::Group* veil = pPlayButtonGroup.get();
  veil->name = "startveil";
  newVeil(veil, pFrameWidth / 2, pFrameHeight / 2, pFrameWidth, pFrameHeight, kVeilAlpha);
  const engine::Lifetime life = gameLifetime();
  pStartButton = newElasticButton(veil, kPlayButtonFile, kPlayButtonSize, kPlayButtonSize, [this, life] {
    if (life.alive()) customStartGame2();
  });
  pStartButton->name = "startbutton";
  pStartButton->x = pFrameWidth / 2;
  pStartButton->y = pFrameHeight / 2;
  return true;
}

void Pong::customStartGame2() {
  if (isDestroyed() || !playable_) return;
  if (auto* veil = pPlayButtonGroup.get()) veil->removeSelf();
  pPlayButtonGroup.reset();
  pStartButton.reset();
  // Takes the pusher's present place, not the original one, because the child may already have
  // dragged it.
  pPuck->x = pUserPusher.group->x - kUserRadius;
  pPuck->y = pUserPusher.group->y;
  engine::Transitions& transitions = engine::rt().transitions();
  // A slide left from an earlier point would otherwise go on pulling the same pusher against the
  // new one.
  transitions.cancel(pComputerPusher.group.get());
  engine::Tween slide;
  slide.set("y", pComputerPusher.pOriginalY);
  slide.time = kSlideMs;
  slide.easing = engine::easing::outQuad;
  transitions.to(pComputerPusher.group, slide);
  pGameFinished = false;
  resetScore();
  setState("USERTOSERVE");
}

void Pong::resetScore() {
  for (Score* s : {&pComputerScore, &pUserScore}) {
    s->pNumber = 0;
    if (auto* t = s->text.get()) t->setText("0");
  }
}

// States

void Pong::setState(const std::string& state) {
  pState = state;
  processState();
}

// Acts on the state just entered. USERTOSERVE waits 1000 ms and enters USERSERVE, which serves and
// moves on to PLAYING in the same call, through a nested setState. Other states need no entry
// action and fall through.
void Pong::processState() {
  if (isDestroyed()) return;
  if (pState == "USERTOSERVE" || pState == "COMPUTERTOSERVE") {
    const bool user = pState == "USERTOSERVE";
    pActive = true;
    pPuck->isVisible = true;
    // 10 per frame for the child's serve; it holds until the child's first return draws a much
    // lower speed.
    if (user) pComputerPusher.pSpeed = 0.5f * kBallSpeed;
    scheduleStep(kServeDelayMs, [this, user] { setState(user ? "USERSERVE" : "COMPUTERSERVE"); });
  } else if (pState == "USERSERVE" || pState == "COMPUTERSERVE") {
    serve(pState == "USERSERVE");
    setState("PLAYING");
  }
}

// Picks a direction towards the other side. The child's 120 to 240 degrees point left, the
// computer's 0 to 60 or 300 to 360 point right, and the horizontal part stays at least half the
// speed: at 60 degrees it is 10 of 20.
void Pong::serve(bool user) {
  int angle;
  if (user) {
    angle = randomInt(120, 240);
  } else {
    angle = randomInt(0, 60);
    if (randomInt(1, 100) < 50) angle = randomInt(300, 360);
  }
  pSpeedX = pBallSpeed * static_cast<float>(std::cos(radians(angle)));
  pSpeedY = pBallSpeed * static_cast<float>(std::sin(radians(angle)));
}

// Play

void Pong::onEnterFrame() {
  if (pGameFinished || !pActive || !playable_ || isDestroyed()) return;
  engine::Image* puck = pPuck.get();
  engine::Group* user = pUserPusher.group.get();
  engine::Group* computer = pComputerPusher.group.get();
  if (!puck || !user || !computer) return;
  // While a serve is pending the puck is set beside the server on each frame, so it follows the
  // child's pusher when that is dragged.
  if (pState == "USERTOSERVE") {
    puck->x = user->x - kServeGap;
    puck->y = user->y;
  } else if (pState == "COMPUTERTOSERVE") {
    puck->x = computer->x + kServeGap;
    puck->y = computer->y;
  }
  if (pState != "PLAYING") return;

  // Speeds are distances per frame, not per second.
  puck->x += pSpeedX;
  puck->y += pSpeedY;
  // Putting the puck back on the limit keeps the next frame from turning it again: from 275 at -17
  // it reaches 258, is set to 270, and then moves to 287.
  if (puck->y < kTopLimit) {
    pSpeedY = -pSpeedY;
    puck->y = kTopLimit;
  } else if (puck->y > kBottomLimit) {
    pSpeedY = -pSpeedY;
    puck->y = kBottomLimit;
  }

  // Testing the direction first makes one contact count once: after the turn the puck may still
  // overlap the pusher for some frames, but it is already moving away. A hit also comes before the
  // goal tests below.
  if (pSpeedX < 0 && objectsOverlap(puck, pComputerPusher.pCollisionArea.get()).overlaps) {
    pSpeedX = -pSpeedX;
    playSound("shoot");
  } else if (pSpeedX > 0 && objectsOverlap(puck, pUserPusher.pCollisionArea.get()).overlaps) {
    playSound("shoot");
    const double angle = pong::returnAngle(user->y, puck->y);
    pSpeedX = kBallSpeed * static_cast<float>(std::cos(radians(angle)));
    pSpeedY = kBallSpeed * static_cast<float>(std::sin(radians(angle)));
    // Drawn anew at each return, from 1.4 to 3 per frame. The puck can climb or fall much faster,
    // 10 per frame at 210 degrees, and this is what lets the child score.
    pComputerPusher.pSpeed = kBallSpeed * static_cast<float>(randomInt(7, 15)) / 100;
  } else if (puck->x > pFrameWidth) {
    if (pAnimatedCharacter) pAnimatedCharacter->startAnimation("wrong");
    scoreGoal("computer");
  } else if (puck->x < 0) {
    if (pAnimatedCharacter) pAnimatedCharacter->startAnimation("ok");
    scoreGoal("user");
  }
  // scoreGoal may have just changed the state; the computer's pusher then stays put until the
  // slide in nextPoint.
  if (pState != "PLAYING") return;

  // Chases the puck only while it approaches, otherwise drifts home. Within one step of the target
  // it lands exactly on it, as from 300 to 302 with a step of 3, instead of swinging around it.
  const float target = pSpeedX < 0 ? puck->y : pComputerPusher.pOriginalY;
  const float step = pComputerPusher.pSpeed;
  if (std::abs(target - computer->y) <= step)
    computer->y = target;
  else
    computer->y += target > computer->y ? step : -step;
}

void Pong::scoreGoal(const std::string& scorer) {
  if (pGameFinished || !pActive || isDestroyed()) return;
  // Set directly, since SCORE has no entry action. Clearing pActive stops the frame step and makes
  // a repeated call return at the guard until the next serve is prepared.
  pState = "SCORE";
  pActive = false;
  const bool user = scorer == "user";
  playSound(user ? "goal" : "losegame");
  Score& score = user ? pUserScore : pComputerScore;
  ++score.pNumber;
  if (auto* t = score.text.get()) {
    t->setText(std::to_string(score.pNumber));
    t->xScale = t->yScale = 0.2f;
    engine::Tween pop;
    pop.set("xScale", 1).set("yScale", 1);
    pop.time = kScorePopMs;
    pop.easing = engine::easing::outElastic;
    engine::rt().transitions().to(score.text, pop);
  }
  pPuck->isVisible = false;
  pSpeedX = pSpeedY = 0;
  if (score.pNumber == pScoreToWin) {
    pGameFinished = true;
    // Must happen here: once pGameFinished is set, onPusherTouch returns before it looks at the
    // phase, so lifting the finger would no longer release the focus.
    releaseDrag();
    scheduleStep(kPointDelayMs, [this, user] {
      engine::Event done;
      done.name = "gameCompleted";
      GameCompletedParams params;
      // Only a defeat carries completion data; after the child's win the parameters stay as
      // constructed.
      if (!user) params = CompletionData{true, std::nullopt};
      done.fields.set(kGameCompletedParamsField, params);
      dispatchGameEvent(done);
    });
  } else {
    scheduleStep(kPointDelayMs, [this, scorer] { nextPoint(scorer); });
  }
}

void Pong::nextPoint(const std::string& scorer) {
  engine::Tween slide;
  slide.set("y", pComputerPusher.pOriginalY);
  slide.delay = kSlideDelayMs;
  slide.time = kSlideMs;
  slide.easing = engine::easing::outQuad;
  engine::rt().transitions().to(pComputerPusher.group, slide);
  // A step of its own rather than the slide's end, which a cancelled
  // transition would never reach.
  const bool user = scorer == "user";
  // Whoever scored serves next. From goal to serve this adds up to 2000 + 1300 + 1000 = 4300 ms.
  scheduleStep(kSlideDelayMs + kSlideMs, [this, user] { setState(user ? "USERTOSERVE" : "COMPUTERTOSERVE"); });
}

bool Pong::onPusherTouch(engine::Event& e) {
  if (pGameFinished) return true;
  engine::Input& input = engine::rt().input();
  if (e.phase == "began") {
    // One finger steers; another one landing meanwhile is ignored.
    if (dragTouch_ && input.focus(*dragTouch_) == pDragArea.get()) return true;
    // Also reached when an earlier finger is still noted but no longer holds the focus, so the new
    // one can take over.
    dragTouch_ = e.id;
    dragY_ = e.y;
    input.setFocus(pDragArea.get(), e.id);
    return true;
  }
  if (!dragTouch_ || e.id != *dragTouch_) return true;
  if (e.phase == "moved") {
    if (auto* user = pUserPusher.group.get()) {
      // Moves by the finger's change in y, so the pusher does not jump to the finger. dragY_
      // advances even at a limit: from 795 a move of +20 stops at 800, and a following -10 gives
      // 790 at once.
      user->y = std::clamp(user->y + (e.y - dragY_), kPusherTop, kPusherBottom);
    }
    dragY_ = e.y;
    if (!hintHidden_ && pDragInstructions) {
      hintHidden_ = true;
      pDragInstructions->hide();
    }
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    releaseDrag();
  }
  return true;
}

void Pong::releaseDrag() { releaseFocus(pDragArea.get(), dragTouch_); }

// Called from both destroy and the destructor; the zeroed id turns the second call into a no-op.
// The runtime is tested because the object may outlive it.
void Pong::removeFrameListener() {
  if (pEnterFrameCallback && engine::hasRuntime()) engine::rt().removeEventListener(pEnterFrameCallback);
  pEnterFrameCallback = 0;
}

void Pong::destroy() {
  removeFrameListener();
  releaseDrag();
  if (pDragInstructions) pDragInstructions->destroy();
  pDragInstructions.reset();
  afterDestroy();
}

SceneItemPtr newPongGame() { return std::make_unique<Pong>(); }

}  // namespace app
