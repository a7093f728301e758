/*
 * Shows a sum and sends objects with numbers or equations across the scene until the child taps
 * one whose value equals the result. build reads the layout, the look of the objects and the tap
 * hint; nextIteration draws a sum and schedules the first object. From then on each created object
 * schedules the next one, and this chain ends when createFlyingObject finds pGameFinished set or
 * the game destroyed. pProb, shared by the objects of one round, raises the chance of a right
 * object with each one that carries a random number. Timer, tween and touch callbacks are tied to
 * gameLifetime, because they hold a bare this.
 */
#include "core/booksystem/sceneitems/games/maths/tapflyingoperation.h"

#include <string_view>

#include "core/helpers.h"
#include "core/libs/instructions/tap.h"
#include "core/libs/random.h"
#include "core/libs/xmlparser.h"
#include "core/soundmanager.h"
#include "engine/easing.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace {

constexpr const char* kTag = "[Flying operations]";

// The cast cuts off the fraction, so 7.9 is read as 7.
int wholeOr(const XmlElement& e, std::string_view name, int fallback) {
  return static_cast<int>(e.numberOr(name, fallback));
}

}  // namespace

TapFlyingOperation::TapFlyingOperation() { pGameModule = kModule; }

TapFlyingOperation::~TapFlyingOperation() = default;

std::shared_ptr<engine::Group> TapFlyingOperation::build(const std::string& id, const XmlElement& element,
                                                         const std::string& resourcePath,
                                                         std::optional<engine::Dir> baseDir, SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  engine::Group* gameGroup = pGameGroup.get();
  if (const XmlElement* operation = element.child("operation")) {
    pOperation = std::make_unique<SimpleText>();
    if (auto text = pOperation->build("operation", *operation, resourcePath, baseDir, nullptr); text && gameGroup) {
      text->x = static_cast<float>(operation->numberOr("left", 0));
      text->y = static_cast<float>(operation->numberOr("top", 0));
      gameGroup->insert(text);
    }
    // Keeps the text blank until nextIteration writes the first sum.
    pOperation->changeText(" ");
  } else {
    engine::log(std::string(kTag) + " - Error: no operation element (item " + id + ")");
  }
  if (const XmlElement* objects = element.child("objects")) {
    // The present values serve as fallbacks, so a bound left out of the XML keeps its default of 0
    // or 1332.
    pLeftBound = static_cast<float>(objects->numberOr("leftbound", pLeftBound));
    pRightBound = static_cast<float>(objects->numberOr("rightbound", pRightBound));
    if (const XmlElement* item = objects->child("item")) {
      pSkeletonFile = item->attrOr("skeletonfile", "");
      pImagesPath = item->attrOr("imagespath", "");
      pFont = item->attrOr("font", "");
      pFontSize = static_cast<float>(item->numberOr("fontsize", pFontSize));
      pFontWidth = static_cast<float>(item->numberOr("fontwidth", pFontWidth));
      pTextLeft = static_cast<float>(item->numberOr("textleft", 0));
      pTextTop = static_cast<float>(item->numberOr("texttop", 0));
      pColor = hex2rgb(item->attr("color"));
    }
  }
  if (pSkeletonFile.empty())
    engine::log(std::string(kTag) + " - Error: objects need an item with a skeletonfile (item " + id + ")");
  // Over the in-game character.
  if (gameGroup) gameGroup->toFront();
  // Raised after the game group, so that among siblings the veil ends up above it.
  if (auto* veil = pBlackBg.get()) veil->toFront();
  instructions::TapParams tap;
  tap.x = kHintStartX;
  tap.y = kHintStartY;
  tap.parent = gameGroup;
  pInstructions = instructions::newTap(tap);
  pFree = true;
  return group;
}

// Turns a puzzle element into usable ranges: on return each maximum is at least its minimum,
// flight times are at least 1 ms and creation gaps at least 100 ms. createFlyingObject passes
// these pairs straight to randomInt, so the order must hold.
TapFlyingOperation::Settings TapFlyingOperation::readSettings(const XmlElement* puzzle) {
  Settings s;
  if (!puzzle) {
    engine::log(std::string(kTag) + " - Error: no puzzle for the level; playing additions up to 9");
    return s;
  }
  auto kinds = operations::parseKinds(puzzle->attrOr("operations", "addition"));
  // An attribute that yields no known kind leaves the default, so the generator gets at least one
  // kind to draw from; the forms below work alike.
  if (!kinds.empty()) s.kinds = std::move(kinds);
  auto forms = operations::parseForms(puzzle->attrOr("resulttype", "value"));
  if (!forms.empty()) s.forms = std::move(forms);
  s.max = wholeOr(*puzzle, "max", s.max);
  s.minSpeed = wholeOr(*puzzle, "minspeed", s.minSpeed);
  // The fallback is the minimum just read, so a puzzle with only minspeed 6000 gives each object a
  // flight of exactly 6000 ms.
  s.maxSpeed = wholeOr(*puzzle, "maxspeed", s.minSpeed);
  s.minCreation = wholeOr(*puzzle, "mincreationtime", s.minCreation);
  s.maxCreation = wholeOr(*puzzle, "maxcreationtime", s.minCreation);
  if (s.maxSpeed < s.minSpeed || s.maxCreation < s.minCreation) {
    engine::log(std::string(kTag) + " - Error: a puzzle's maximum time is below its minimum; using the minimum");
    s.maxSpeed = std::max(s.maxSpeed, s.minSpeed);
    s.maxCreation = std::max(s.maxCreation, s.minCreation);
  }
  // An object every frame or a flight of no time would flood the scene.
  s.minSpeed = std::max(s.minSpeed, 1);
  // The maximum is already no lower than the minimum here, so raising both to 1 keeps their order.
  s.maxSpeed = std::max(s.maxSpeed, 1);
  s.minCreation = std::max(s.minCreation, 100);
  // Needed again after the floor of 100: times of 20 and 50 would otherwise become 100 and 50, and
  // now become 100 and 100.
  s.maxCreation = std::max(s.maxCreation, s.minCreation);
  return s;
}

bool TapFlyingOperation::customStartGame() {
  // Cleared once per start and not per iteration, so the operations drawn so far stay on record
  // through the rounds of one start.
  pOldOperations.clear();
  // With a play button the button starts the first iteration.
  if (!hasPlayButton()) nextIteration();
  return true;
}

void TapFlyingOperation::nextIteration() {
  beforeNextIteration();
  // Checked after the base step, so nothing below runs if the game is gone by then.
  if (isDestroyed()) return;
  pGameFinished = false;
  pSettings = readSettings(pCurrentPuzzle);
  const operations::Drawn drawn = pOldOperations.createComplexOperation(pSettings.kinds, pSettings.forms,
                                                                        pSettings.max);
  pSolution = drawn.result;
  // A new round starts its odds afresh instead of inheriting the chance built up for the previous
  // result.
  pProb = 0;
  if (pOperation) {
    pOperation->changeText(std::to_string(drawn.a) + (drawn.kind == operations::Kind::Addition ? "+" : "-") +
                           std::to_string(drawn.b));
    if (auto* text = pOperation->pDisplayGroup.get()) {
      // Ends a pop still running from the last sum, or two tweens would drive the same scale.
      engine::rt().transitions().cancel(text);
      text->xScale = text->yScale = kPopFromScale;
      engine::Tween pop;
      pop.set("xScale", 1).set("yScale", 1);
      pop.time = kPopMs;
      pop.easing = engine::easing::outElastic;
      engine::rt().transitions().to(pOperation->pDisplayGroup, pop);
    }
  }
  scheduleCreation(kFirstObjectDelayMs, pSettings.max, pSolution, pSettings);
}

// Keeps a single creation timer: the pending one is cancelled first, so a new round replaces the
// old chain instead of running beside it. The result and settings travel inside the callback, so
// an object is built with the values its chain was started with.
void TapFlyingOperation::scheduleCreation(double ms, int max, Value result, Settings settings) {
  engine::Timers& timers = engine::rt().timers();
  timers.cancel(pCreationTimer);
  pCreationTimer = timers.performWithDelay(
      ms,
      [this, max, result = std::move(result), settings = std::move(settings)](const engine::TimerEvent&) {
        createFlyingObject(max, result, settings);
      },
      1, gameLifetime());
}

void TapFlyingOperation::createFlyingObject(int max, const Value& result, const Settings& settings) {
  engine::Group* gameGroup = pGameGroup.get();
  if (pGameFinished || isDestroyed() || !gameGroup) return;
  auto object = std::make_shared<FlyingObject>();
  object->pValue = randomInt(1, max);
  // The chance grows by 5 before the draw, and the test below is a strict "less than". The first
  // object is right for draws 1 to 4 of 100, the second for 1 to 9, and so on; by the 21st pProb
  // is 105 and the result is certain.
  pProb += kProbStep;
  // Read once, because pFree changes further down while the later steps still need the first
  // answer.
  const bool hintFollows = hintFree();
  // While the hint is free it must show the child a right object.
  if (hintFollows) pProb = kCertain;
  // The second condition is needed even with pProb at 100, since a draw of 100 is not below it.
  if (randomInt(1, 100) < pProb || hintFollows) {
    pProb = 0;
    object->pValue = result;
  }

  object->group = engine::newGroup(gameGroup);
  engine::Group* g = object->group.get();
  SpineOptions spine;
  spine.skeletonFile = resourceFile(pSkeletonFile);
  spine.imagesPath = resourceFile(pImagesPath);
  spine.parent = g;
  object->pSpine = newSpineObject(spine);
  if (auto* s = object->pSpine.get()) {
    s->xScale = 1;
    // Spine skeletons have y pointing up while y grows downwards in the scene, so the figure is
    // flipped to stand upright.
    s->yScale = -1;
  }
  engine::TextOptions text;
  text.text = operations::resultText(object->pValue);
  text.font = pFont;
  text.fontSize = pFontSize;
  text.width = pFontWidth;
  text.align = engine::TextAlign::Center;
  object->pText = engine::newText(g, text, pTextLeft, pTextTop);
  if (auto* t = object->pText.get()) t->color = pColor;

  const float y = static_cast<float>(randomInt(kLowestY, kHighestY));
  g->x = pLeftBound;
  g->y = y;
  const double flight = randomInt(settings.minSpeed, settings.maxSpeed);
  const engine::Lifetime life = gameLifetime();
  // The callbacks are held by the object's own group, so a shared pointer in them would make the
  // object keep itself alive.
  std::weak_ptr<FlyingObject> weak = object;
  engine::Tween fly;
  fly.set("x", pRightBound);
  fly.time = flight;
  // An object that reaches the right bound untapped is just removed; it costs the child nothing
  // here.
  fly.onComplete = [this, life, weak](engine::DisplayObject*) {
    if (auto o = weak.lock(); o && life.alive()) destroyFlyingObject(o);
  };
  engine::rt().transitions().to(object->group, fly);
  g->addEventListener("touch", [this, life, weak](engine::Event& e) {
    if (e.phase == "began" && life.alive())
      if (auto o = weak.lock()) tapObject(o);
    return false;
  });

  if (hintFollows) {
    if (auto* hint = pInstructions->pDisplayGroup.get()) {
      // Marks the hint as busy until its flight ends, so objects created meanwhile go by the
      // normal odds. The hint gets the same start, end and duration as the object and so stays
      // level with it.
      pFree = false;
      hint->x = pLeftBound;
      hint->y = y + kHintBelowObject;
      pInstructions->startAnimation();
      engine::Tween follow;
      follow.set("x", pRightBound);
      follow.time = flight;
      follow.onComplete = [this, life](engine::DisplayObject*) {
        if (life.alive()) pFree = true;
      };
      engine::rt().transitions().to(pInstructions->pDisplayGroup, follow);
    }
  }
  if (pInstructions)
    if (auto* hint = pInstructions->pDisplayGroup.get()) hint->toFront();
  pFlyingObjects.push_back(object);
  scheduleCreation(randomInt(settings.minCreation, settings.maxCreation), max, result, settings);
}

void TapFlyingOperation::destroyFlyingObject(const std::shared_ptr<FlyingObject>& object) {
  std::erase(pFlyingObjects, object);
  if (auto* s = object->pSpine.get()) s->removeSelf();
  if (auto* g = object->group.get()) g->removeSelf();
}

// Judges an object at most once: pTouched blocks a second press while the feedback plays. The
// comparison is by value, so a random number that happens to equal a numeric result counts as
// right too.
void TapFlyingOperation::tapObject(const std::shared_ptr<FlyingObject>& object) {
  engine::Group* g = object->group.get();
  if (pGameFinished || object->pTouched || !g || isDestroyed()) return;
  object->pTouched = true;
  if (gSoundManager) gSoundManager->stopVoiceOff();
  engine::Transitions& transitions = engine::rt().transitions();
  // Stops the flight, so the object stays where it was tapped while it springs back to full size.
  transitions.cancel(g);
  g->xScale = g->yScale = kTappedScale;
  engine::Tween grow;
  grow.set("xScale", 1).set("yScale", 1);
  grow.time = kGrowBackMs;
  grow.easing = engine::easing::outElastic;
  transitions.to(object->group, grow);
  if (auto* t = object->pText.get()) t->isVisible = false;
  const bool right = object->pValue == pSolution;
  if (auto* s = object->pSpine.get()) s->setAnimation(0, right ? "gameok" : "gamewrong", false);
  if (right) {
    goodAnswer();
    destroyInstructions();
  } else {
    badAnswer(nullptr, std::nullopt, true);
  }
}

void TapFlyingOperation::destroy() {
  if (isDestroyed()) return;
  // The engine may already be gone when the game is torn down, so its transitions and timers are
  // touched only while it exists.
  const bool runtime = engine::hasRuntime();
  if (runtime) engine::rt().transitions().cancelAll();
  while (!pFlyingObjects.empty()) destroyFlyingObject(pFlyingObjects.back());
  if (runtime) {
    engine::rt().timers().cancel(pTimer);
    engine::rt().timers().cancel(pCreationTimer);
  }
  pCreationTimer = {};
  if (gSoundManager) gSoundManager->stopAmbience();
  if (pOperation) pOperation->destroy();
  pOperation.reset();
  afterDestroy();
}

SceneItemPtr newTapFlyingOperationGame() { return std::make_unique<TapFlyingOperation>(); }

}  // namespace app
