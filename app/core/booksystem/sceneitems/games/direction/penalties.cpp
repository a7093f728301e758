/*
 * Runs a penalty shoot-out in which the release of a touch on the ball turns the arrow's angle and
 * stretch into a landing point, a verdict and a keeper dive. The free functions in the penalties
 * namespace do that arithmetic without touching the display. nextIteration sets up a kick and
 * opens it for touch, onTouchBall aims and releases, and shootBall settles the result at once,
 * then schedules the steps that act it out. updateScore schedules either the next kick or the
 * gameCompleted event, so the kicks form a chain of timed steps. listening_ and touch_ decide
 * which touch events count, and pSwingLevel carries the difficulty from kick to kick.
 */
#include "core/booksystem/sceneitems/games/direction/penalties.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/config.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/libs/instructions/tap.h"
#include "core/libs/random.h"
#include "core/libs/xmlparser.h"
#include "core/soundmanager.h"
#include "engine/easing.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace app {

namespace penalties {

namespace {

constexpr double kDegrees = std::numbers::pi / 180;

}  // namespace

const char* resultName(Result result) {
  switch (result) {
    case Result::Goal: return "goal";
    case Result::Saved: return "saved";
    case Result::Post: return "post";
    case Result::Out: return "out";
  }
  return "";
}

// Gives 390 units at power 1 and 780 at power 2, the two ends of the arrow's stretch.
float distance(float power) { return 300 * 1.3f * power; }

engine::Point target(float rotation, float power) {
  // Taking off 90 degrees makes rotation 0 point up, because y grows downwards: rotation 0 at
  // power 1 has cosine 0 and sine -1 and lands at (666, 380).
  const double a = (rotation - 90) * kDegrees;
  const double d = distance(power);
  return {kBallHome.x + static_cast<float>(d * std::cos(a)), kBallHome.y + static_cast<float>(d * std::sin(a))};
}

Outcome outcome(engine::Point t) {
  // The goal mouth must be tested first. The posts area overlaps most of it, so the reverse order
  // would call nearly every good shot a post.
  if (isPointInside(t, kGoalMouth)) return Outcome::OnTarget;
  if (isPointInside(t, kPosts)) return Outcome::Post;
  return Outcome::Out;
}

std::string netAnimation(engine::Point t) {
  // The name must match an animation in the net's skeleton. A goal at (800, 300) gives
  // "goalupright", while (580, 331) gives "goalcenterleft", as 580 itself still counts as left.
  const char* row = t.y <= 330 ? "up" : "center";
  const char* column = t.x > 770 ? "right" : t.x > 580 ? "center" : "left";
  return std::string("goal") + row + column;
}

// Decides the whole dive before anything moves. Up to a distance of 450 an on-target shot is
// saved, above 550 it is not, and in between two draws must both spare the save.
KeeperDecision keeperDecision(engine::Point t, float d, const Draw& draw) {
  const float kx = kKeeperHome.x, ky = kKeeperHome.y;
  KeeperDecision k;
  if (outcome(t) != Outcome::OnTarget) {
    const int j = draw(200, 300), m = draw(50, 150);
    // A miss sends the keeper to the ball's side, 200 to 300 across and 50 to 150 up. A ball
    // exactly in line with him counts as right.
    k.dive = {kx - t.x > 0 ? kx - j : kx + j, ky - m};
    return k;
  }
  k.dive = t;
  k.saved = true;
  if (d <= 450) return k;
  // There is no return here, so the two draws below still run for a hard shot. They can change its
  // dive and delay but never set saved back to true.
  if (d > 550) {
    k.saved = false;
    k.delayMs = draw(100, 250);
  }
  // Values 1 to 39 pass, a 39 percent chance with even draws. The keeper then dives to the
  // mirrored side: a ball at x 800 sends him to 532.
  if (draw(1, 100) < 40) {
    k.dive = {2 * kx - t.x, ky - draw(10, 100)};
    k.saved = false;
  }
  // This draw is independent of the one before, so a shot between 450 and 550 is saved with a
  // chance of about 0.61 times 0.61, or 37 percent.
  if (draw(1, 100) < 40) {
    k.saved = false;
    k.delayMs = draw(100, 250);
  }
  return k;
}

// Level 1 takes 2000 ms and each further level 100 ms less, down to a floor of 500 ms at level 16.
double swingTime(int level) { return std::max(500.0, 2000.0 - 100.0 * (level - 1)); }

}  // namespace penalties

namespace {

constexpr const char* kTag = "[Penalties]";
constexpr engine::Color kGoalColour{0.40625f, 0.6484375f, 0.28515625f, 1};
constexpr engine::Color kMissColour{0.8515625f, 0.2890625f, 0.2890625f, 1};
constexpr float kPendingAlpha = 0.5f;

engine::Tween tween(double ms, engine::EasingFn easing = nullptr) {
  engine::Tween t;
  t.time = ms;
  t.easing = easing;
  return t;
}

}  // namespace

using penalties::Result;

Penalties::Penalties() : pDraw(randomInt) { pGameModule = kModule; }

Penalties::~Penalties() = default;

std::shared_ptr<engine::Group> Penalties::build(const std::string& id, const XmlElement& element,
                                                const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                                SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  engine::Group* frame = pGameGroup.get();
  // Without a frame there is nothing to attach the pieces to, so the methods that use them test
  // their references for null.
  if (!frame) return group;
  if (!element.child("playbutton"))
    engine::log(std::string(kTag) + " - Error: no playbutton; no kick can start (item " + id + ")");

  SpineOptions net;
  net.skeletonFile = resourceFile("penalties/animatedgoal.json");
  net.imagesPath = resourceFile("penalties/");
  net.x = 660;
  net.y = 562;
  net.parent = frame;
  pAnimatedGoal = newSpineObject(net);
  // Spine's y axis points up and the frame's points down, so the skeleton has to be flipped.
  if (auto* n = pAnimatedGoal.get()) n->yScale = -1;

  pGoalFront = engine::newImage(frame, resourceFile("penalties/goalfront.png"), 838, 427);
  pGoalFront->x = 655;
  pGoalFront->y = 361;

  pGoalKeeper = engine::newGroup(frame);
  pGoalKeeper->name = "keeper";
  pGoalKeeper->x = penalties::kKeeperHome.x;
  pGoalKeeper->y = penalties::kKeeperHome.y;
  pKeeperStanding = engine::newImage(pGoalKeeper.get(), resourceFile("penalties/zelka1.png"), 169, 264);
  pKeeperDiving = engine::newImage(pGoalKeeper.get(), resourceFile("penalties/zelka2.png"), 194, 264);
  pKeeperDiving->isVisible = false;

  pArrow = engine::newImage(frame, resourceFile("penalties/arrow.png"), 81, 144);
  pArrow->name = "arrow";
  // Anchored at its lower end, the arrow turns about the ball and stretches away from it.
  pArrow->anchorY = 1;
  pBall = engine::newImage(frame, resourceFile("penalties/ball.png"), 123, 123);
  pBall->name = "ball";
  const engine::Lifetime life = gameLifetime();
  pBall->addEventListener("touch", [this, life](engine::Event& e) { return life.alive() && onTouchBall(e); });

  // Shots are judged by kGoalMouth and kPosts. These hidden rectangles cover the same areas, so a
  // change to either pair has to be made in both.
  pPosts = engine::newRect(frame, 666, 380, 700, 440);
  pGoal = engine::newRect(frame, 666, 420, 590, 400);
  for (engine::Rect* r : {pPosts.get(), pGoal.get()}) r->isVisible = false;

  pScore = engine::newGroup(frame);
  pScore->name = "score";
  pScore->x = 290;
  fromDeviceBottom(*pScore, 65);
  engine::newImage(pScore.get(), resourceFile("penalties/scorebg.png"), 490, 92);
  for (int n = 1; n <= kKicks; ++n) {
    auto marker = engine::newImage(pScore.get(), resourceFile("penalties/ball.png"), 40, 40);
    // The markers are centred on the score group, 45 apart, running from -205 for the first kick
    // to 200 for the tenth.
    marker->x = -205 + 45.f * (n - 1);
    marker->y = -3;
    marker->alpha = kPendingAlpha;
    pMarkers.push_back(marker);
  }

  instructions::TapParams tap;
  tap.x = penalties::kBallHome.x;
  tap.y = penalties::kBallHome.y;
  tap.parent = frame;
  pInstructions = instructions::newTap(tap);
  resetBall();
  pSwingLevel = 1;
  return group;
}

// Puts back what an earlier game left behind: marker colours and sizes, the swing level, the shot
// list and a touch still held.
bool Penalties::customStartGame() {
  for (auto& m : pMarkers)
    if (auto* marker = m.get()) {
      // A pop animation still running would otherwise go on changing the scale that is set below.
      engine::rt().transitions().cancel(marker);
      marker->setFillColor(1, 1, 1);
      marker->alpha = kPendingAlpha;
      marker->xScale = marker->yScale = 1;
    }
  pSwingLevel = 1;
  pShots.clear();
  listening_ = false;
  releaseTouch();
  // The kicks start from the play button only.
  return true;
}

// The dive's tweens are cancelled first, or they would pull the keeper away again after he is put
// back.
void Penalties::keeperHome() {
  engine::Group* keeper = pGoalKeeper.get();
  if (!keeper) return;
  engine::rt().transitions().cancel(keeper);
  keeper->x = penalties::kKeeperHome.x;
  keeper->y = penalties::kKeeperHome.y;
  keeper->rotation = 0;
  keeper->xScale = 1;
  pKeeperStanding->isVisible = true;
  pKeeperDiving->isVisible = false;
}

// The arrow's rotation is left alone, so the next swing starts from the angle of the last shot.
void Penalties::resetBall() {
  engine::Image* ball = pBall.get();
  engine::Image* arrow = pArrow.get();
  if (!ball || !arrow) return;
  engine::Transitions& transitions = engine::rt().transitions();
  transitions.cancel(ball);
  transitions.cancel(swing_);
  transitions.cancel(stretch_);
  ball->x = penalties::kBallHome.x;
  ball->y = penalties::kBallHome.y;
  ball->xScale = ball->yScale = 1;
  arrow->x = ball->x;
  arrow->y = ball->y;
  arrow->anchorY = 1;
  arrow->isVisible = true;
  arrow->yScale = 1;
  // The arrow is raised first and the ball second, which leaves the ball on top, and both above
  // the goal front and keeper that a goal has raised.
  arrow->toFront();
  ball->toFront();
}

// Swings without end by starting the next half from the completion of the last. swing_ is replaced
// each time, so cancelling it stops the half now running.
void Penalties::startArrowRotation() {
  engine::Image* arrow = pArrow.get();
  if (!arrow || isDestroyed()) return;
  const double d = penalties::swingTime(pSwingLevel);
  const float r = arrow->rotation;
  // From the upright position only 85 of the usual 170 degrees are covered, so half the time is
  // used: 1000 ms at level 1, then 2000 ms for each full sweep.
  engine::Tween half = tween(r == 0 ? d / 2 : d, engine::easing::inOutQuad);
  half.set("rotation", r > 0 ? -kSwingLimit : kSwingLimit);
  const engine::Lifetime life = gameLifetime();
  half.onComplete = [this, life](engine::DisplayObject*) {
    if (life.alive()) startArrowRotation();
  };
  swing_ = engine::rt().transitions().to(pArrow, half);
}

void Penalties::nextIteration() {
  if (isDestroyed() || !pBall) return;
  beforeNextIteration();
  // Both resets come before the new swing, because resetBall cancels swing_. Touches are accepted
  // only once everything is in place.
  keeperHome();
  resetBall();
  startArrowRotation();
  playSound("whistle");
  listening_ = true;
  if (pInstructions && pInstructions->pDisplayGroup) {
    pInstructions->startAnimation();
    pInstructions->pDisplayGroup->toFront();
  }
}

bool Penalties::onTouchBall(engine::Event& e) {
  engine::Input& input = engine::rt().input();
  if (e.phase == "began") {
    // One touch aims; any other finger is ignored until the shot.
    if (!listening_ || touch_) return true;
    touch_ = e.id;
    // With the focus set, the ball still receives the release when the finger has slid off it.
    input.setFocus(pBall.get(), e.id);
    engine::Transitions& transitions = engine::rt().transitions();
    transitions.cancel(swing_);
    // A hold of one second brings the stretch to 2, the full power. Holding longer adds nothing.
    engine::Tween stretch = tween(kStretchMs);
    stretch.set("yScale", 2);
    stretch_ = transitions.to(pArrow, stretch);
    destroyInstructions();
    return true;
  }
  // Moves and other fingers are swallowed here. A cancelled touch shoots just like a lifted one.
  if (!touch_ || e.id != *touch_ || (e.phase != "ended" && e.phase != "cancelled")) return true;
  releaseTouch();
  engine::rt().transitions().cancel(stretch_);
  listening_ = false;
  engine::Image* arrow = pArrow.get();
  // Both values are read after the tweens have stopped, so the shot uses the angle and length the
  // player last saw.
  const float rotation = arrow->rotation, power = arrow->yScale;
  arrow->isVisible = false;
  shootBall(rotation, power);
  return true;
}

void Penalties::releaseTouch() { releaseFocus(pBall.get(), touch_); }

void Penalties::shootBall(float rotation, float power) {
  if (isDestroyed()) return;
  const engine::Point t = penalties::target(rotation, power);
  const float d = penalties::distance(power);
  const penalties::KeeperDecision keeper = penalties::keeperDecision(t, d, pDraw);
  // The result is final here, before the ball moves. A goal needs a shot on target and a keeper
  // who does not save, and it speeds up the next kick's swing.
  Result result;
  switch (penalties::outcome(t)) {
    case penalties::Outcome::OnTarget: result = keeper.saved ? Result::Saved : Result::Goal; break;
    case penalties::Outcome::Post: result = Result::Post; break;
    default: result = Result::Out; break;
  }
  const Shot shot{t, result, result == Result::Goal ? penalties::netAnimation(t) : std::string()};
  pShots.push_back(shot);
  if (result == Result::Goal) ++pSwingLevel;

  if (keeper.delayMs > 0)
    scheduleStep(keeper.delayMs, [this, k = keeper.dive] { dive(k); });
  else
    dive(keeper.dive);

  playSound("shoot");
  // The ball flies to a drawn end point that can lie beyond the judged one: 30 further into the
  // net for a goal, 300 further and smaller for a miss.
  float dd = d, scale = 0.5f;
  if (result == Result::Goal) dd = d + 30;
  if (result == Result::Out) {
    dd = d + 300;
    scale = 0.3f;
  }
  const double a = (rotation - 90) * std::numbers::pi / 180;
  const engine::Point b{penalties::kBallHome.x + static_cast<float>(dd * std::cos(a)),
                        penalties::kBallHome.y + static_cast<float>(dd * std::sin(a))};
  engine::Tween flight = tween(kFlightMs);
  flight.set("x", b.x).set("y", b.y).set("xScale", scale).set("yScale", scale);
  engine::rt().transitions().to(pBall, flight);
  // Counted from the release, the ball arrives after 400 ms and the score changes after 1000 ms.
  // updateScore then waits another 2000 ms before the next kick.
  scheduleStep(kFlightMs, [this, shot, b, scale] { arrive(shot, b, scale); });
  scheduleStep(kFeedbackMs, [this, result] {
    if (pAnimatedCharacter) {
      pAnimatedCharacter->startAnimation(result == Result::Goal ? "ok" : "wrong");
      if (result != Result::Goal && gSoundManager) gSoundManager->playFX(kLoseSoundFile);
    }
    updateScore(result);
  });
}

void Penalties::dive(engine::Point k) {
  engine::Group* keeper = pGoalKeeper.get();
  if (!keeper || isDestroyed()) return;
  const float kx = penalties::kKeeperHome.x, ky = penalties::kKeeperHome.y;
  float ux = k.x - kx, uy = k.y - ky;
  const float len = std::hypot(ux, uy);
  // Dividing by the length gives the direction of the dive. A target equal to the home position
  // has no direction, so straight up is used instead of dividing by zero.
  if (len > 0) {
    ux /= len;
    uy /= len;
  } else {
    uy = -1;
  }
  // The keeper's position stops 60 units short of the target. For a dive to (866, 440) that is
  // (806, 440), with a tilt of 90 degrees.
  const engine::Point near{k.x - 60 * ux, k.y - 60 * uy};
  const float tilt = std::clamp(static_cast<float>(std::atan2(ux, -uy) * 180 / std::numbers::pi), -90.f, 90.f);
  pKeeperStanding->isVisible = false;
  pKeeperDiving->isVisible = true;
  keeper->xScale = tilt < 0 ? -1 : 1;

  engine::Transitions& transitions = engine::rt().transitions();
  // x and y run as separate tweens so that y alone can ease out, which bends the path into an arc.
  transitions.to(pGoalKeeper, tween(kDiveMs).set("x", near.x).set("rotation", tilt));
  transitions.to(pGoalKeeper, tween(kDiveMs, engine::easing::outQuad).set("y", near.y));
  engine::Tween turn = tween(kDiveMs);
  turn.delay = kDiveMs;
  // The second half covers the same sideways distance again while he falls: from 666 through 806
  // to 946.
  turn.set("rotation", k.x >= kx ? 90 : -90).set("x", 2 * near.x - kx);
  transitions.to(pGoalKeeper, turn);
  engine::Tween fall = tween(kDiveMs, engine::easing::inQuad);
  fall.delay = kDiveMs;
  fall.set("y", 530);
  transitions.to(pGoalKeeper, fall);
}

void Penalties::arrive(const Shot& shot, engine::Point b, float scale) {
  engine::Image* ball = pBall.get();
  if (!ball) return;
  // The flight ends here whichever of its frame and this step comes first.
  engine::Transitions& transitions = engine::rt().transitions();
  transitions.cancel(ball);
  ball->x = b.x;
  ball->y = b.y;
  ball->xScale = ball->yScale = scale;
  switch (shot.result) {
    case Result::Saved:
      playSound("post");
      // The bounce applies to y only, so the change of size needs its own tween. The goal below
      // does the same.
      transitions.to(pBall, tween(1000, engine::easing::outBounce).set("y", 650));
      transitions.to(pBall, tween(1000).set("xScale", 0.8f).set("yScale", 0.8f));
      break;
    case Result::Goal: {
      if (auto* net = pAnimatedGoal.get()) net->setAnimation(0, shot.netAnimation, false);
      playSound("goal");
      if (gSoundManager) {
        const std::string file = "football_" + std::to_string(randomInt(1, 2)) + ".mp3";
        gSoundManager->directPlayVoiceOff(file, kVoiceFolder, true, gConfig ? gConfig->getLanguage() : "");
      }
      // The goal front now covers the ball, so it lies behind the net, and the keeper stands
      // before both. resetBall undoes this order.
      pGoalFront->toFront();
      pGoalKeeper->toFront();
      transitions.to(pBall, tween(1000, engine::easing::outBounce).set("y", 520));
      transitions.to(pBall, tween(1000).set("xScale", 0.55f).set("yScale", 0.55f));
      break;
    }
    case Result::Post: {
      playSound("post");
      // The ball keeps its sideways direction and reverses its vertical one. From (366, 370) the
      // cosine is -0.6 and the sine -0.8, so it goes to (-114, 1010), growing as if it came
      // nearer.
      const double a = std::atan2(b.y - penalties::kBallHome.y, b.x - penalties::kBallHome.x);
      engine::Tween back = tween(400);
      back.set("x", b.x + static_cast<float>(800 * std::cos(a)))
          .set("y", b.y - static_cast<float>(800 * std::sin(a)))
          .set("xScale", 1.4f)
          .set("yScale", 1.4f);
      transitions.to(pBall, back);
      break;
    }
    case Result::Out: break;
  }
}

void Penalties::updateScore(Result result) {
  if (isDestroyed()) return;
  // pIteration counts from 1 and the markers from 0, so kick 3 colours marker 2. A value below 1
  // is treated as the first kick.
  const size_t kick = static_cast<size_t>(std::max(pIteration, 1) - 1);
  if (kick < pMarkers.size())
    if (auto* marker = pMarkers[kick].get()) {
      const engine::Color& c = result == Result::Goal ? kGoalColour : kMissColour;
      marker->setFillColor(c.r, c.g, c.b);
      marker->alpha = 1;
      marker->xScale = marker->yScale = 0.5f;
      engine::rt().transitions().to(pMarkers[kick],
                                    tween(kMarkerPopMs, engine::easing::outElastic).set("xScale", 1).set("yScale", 1));
    }
  scheduleStep(kNextKickMs, [this] {
    if (pIteration < kKicks) {
      nextIteration();
      return;
    }
    engine::Event done;
    done.name = "gameCompleted";
    done.fields.set(kGameCompletedParamsField, GameCompletedParams{});
    dispatchGameEvent(done);
  });
}

void Penalties::destroy() {
  // The focus is given back while the ball can still be reached, before afterDestroy.
  releaseTouch();
  listening_ = false;
  if (auto* net = pAnimatedGoal.get()) net->removeSelf();
  pAnimatedGoal.reset();
  afterDestroy();
}

SceneItemPtr newPenaltiesGame() { return std::make_unique<Penalties>(); }

}  // namespace app
