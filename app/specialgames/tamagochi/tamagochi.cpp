/*
 * Leads an animated dog through a fixed series of care steps. nextState plays a step's spoken
 * instruction, onSpeechFinished unlocks its button or starts it directly, createInteractiveObject
 * brings the tool or animation, and prepareNextState rewards the player and sets the timer for the
 * next step. pArmed and pStepEnded keep a step from opening or closing twice. Progress inside a
 * step is kept as rubbed distance and as the alpha of slots on the dog's skeleton. The last step,
 * Sleep, ends the game by a timer, and hiding, destroying and destruction share one cleanup.
 */
#include "specialgames/tamagochi/tamagochi.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/libs/xmlparser.h"
#include "engine/easing.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {
namespace {

constexpr const char* kTag = "[Tamagochi]";
// Slot names on the dog's skeleton. Each list is faded as one layer, so its slots share the same
// alpha.
constexpr std::initializer_list<const char*> kMud = {"Mud", "Mud_Head"};
constexpr std::initializer_list<const char*> kWater = {"Water", "Water_Head", "Water_Head2"};
constexpr std::initializer_list<const char*> kSoap = {"Jabon", "Jabon_Head", "Jabon_Head2"};

std::string file(const std::string& name) { return std::string(Tamagochi::kFolder) + name; }

float distance(engine::Point a, engine::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

const char* Tamagochi::stepName(Step step) {
  switch (step) {
    case Step::Init: return "";
    case Step::Shower1: return "shower1";
    case Step::Soap: return "soap";
    case Step::Shower2: return "shower2";
    case Step::Comb: return "comb";
    case Step::Bone: return "bone";
    case Step::Ball: return "ball";
    case Step::Food: return "food";
    case Step::Doctor: return "doctor";
    case Step::Sleep: return "sleep";
  }
  return "";
}

// Both shower steps share one button. A step whose name is not in kButtons gives an empty id,
// which makes onSpeechFinished start it without waiting for a press.
std::string Tamagochi::buttonId(Step step) {
  if (step == Step::Shower1 || step == Step::Shower2) return "shower";
  const std::string name = stepName(step);
  for (const char* id : kButtons)
    if (name == id) return name;
  return "";
}

Tamagochi::Tamagochi() : StandaloneGame(*standaloneGame("tamagochi")) {}
Tamagochi::~Tamagochi() { cleanUp(); }

engine::Point Tamagochi::centre() const {
  const engine::ContentArea& area = engine::rt().content();
  return {area.width / 2, area.height / 2};
}

void Tamagochi::buildScreen(engine::SceneEvent&) {
  engine::Group* root = view();
  const engine::Point c = centre();
  pDogPlace = {c.x, c.y + kDogDy};
  makeDog("dog.json");
  // The mud starts opaque; the first shower fades it as the water rises.
  setSlots(kMud, 1);

  std::weak_ptr<const void> token = screenToken();
  for (size_t i = 0; i < kButtons.size(); ++i) {
    Button& b = pButtons[i];
    b.id = kButtons[i];
    b.image = engine::newImage(root, file(b.id + "button.png"), kButtonWidth, kButtonHeight);
    b.image->name = b.id + "button";
    b.image->x = c.x + kButtonDx + kButtonStep * static_cast<float>(i);
    b.image->y = c.y + kButtonDy;
    b.image->addEventListener("touch", [this, token, i](engine::Event& e) {
      return !token.expired() && onTouchButton(pButtons[i], e);
    });
  }

  pProgressBar = std::make_unique<ProgressBar>();
  auto bare = newNode("item");
  if (std::shared_ptr<engine::Group> bar = pProgressBar->build("tamagochiBar", *bare, "", std::nullopt, nullptr)) {
    root->insert(bar);
    bar->xScale = bar->yScale = kBarScale;
    fromDeviceRight(*bar, kBarFromRight);
    bar->y = c.y + kBarDy;
    pProgressBar->reset();
  }

  if (gSoundManager) gSoundManager->preload("sponge", file("sponge.mp3"));
  // Runs from the moment the screen is built, but step does nothing until the hose sprays or a
  // water fade is pending.
  frameListener_ = engine::rt().addEventListener("enterFrame", [this, token](engine::Event&) {
    if (!token.expired()) step();
    return false;
  });
}

// Swaps the whole dog for one with another skeleton at the same place. The listeners sat on the
// old object, so they are attached anew, and slot alphas set on the old dog are not carried over.
// Pointers to the old dog must not be used after this call.
void Tamagochi::makeDog(const std::string& skeleton, const char* animation) {
  if (SpineObject* old = pDog.get()) old->removeSelf();
  SpineOptions o;
  o.skeletonFile = file(skeleton);
  o.imagesPath = kFolder;
  o.parent = view();
  o.x = pDogPlace.x;
  o.y = pDogPlace.y;
  pDog = newSpineObject(o);
  SpineObject* dog = pDog.get();
  if (!dog) return;  // logged
  dog->name = "dog";
  dog->xScale = kDogScale;
  // Spine skeletons have y pointing up and the screen has it pointing down, so the negative scale
  // keeps the dog upright.
  dog->yScale = -kDogScale;
  // Behind the buttons, the bar and the tools.
  dog->toBack();
  std::weak_ptr<const void> token = screenToken();
  dog->addEventListener("spine", [this, token](engine::Event& e) {
    if (!token.expired()) onSpineDog(e);
    return false;
  });
  dog->addEventListener("touch", [this, token](engine::Event& e) { return !token.expired() && onSoap(e); });
  if (animation) dog->setAnimation(0, animation, true);
}

// Sets the slots to white at the clamped alpha and passes over names the current skeleton lacks.
// The colours are written directly, so the runtime is marked dirty here.
void Tamagochi::setSlots(std::initializer_list<const char*> slots, float alpha) {
  SpineObject* dog = pDog.get();
  if (!dog) return;
  for (const char* name : slots)
    if (engine::Slot* slot = dog->findSlot(name)) slot->color = {1, 1, 1, std::clamp(alpha, 0.f, 1.f)};
  engine::rt().markDirty();
}

float Tamagochi::slotAlpha(const char* name) {
  SpineObject* dog = pDog.get();
  engine::Slot* slot = dog ? dog->findSlot(name) : nullptr;
  return slot ? slot->color.a : 0;
}

// One slot speaks for the whole water layer, since setSlots gives all of kWater the same alpha.
float Tamagochi::waterAlpha() { return slotAlpha("Water"); }

Tamagochi::Button* Tamagochi::button(const std::string& id) {
  for (Button& b : pButtons)
    if (b.id == id) return &b;
  return nullptr;
}

void Tamagochi::show(engine::SceneEvent& e) {
  StandaloneGame::show(e);
  // Without started_ a second "did" would register another sound listener and skip a step ahead.
  if (e.phase != "did" || isLeaving() || started_) return;
  started_ = true;
  std::weak_ptr<const void> token = screenToken();
  // Registered before nextState, so the end of the very first instruction is heard.
  soundListener_ = engine::rt().addEventListener("soundManager", [this, token](engine::Event& ev) {
    if (!token.expired()) onSoundManager(ev);
    return false;
  });
  nextState();
}

void Tamagochi::nextState() {
  // Sleep is the last step; the index must not move past it.
  if (isLeaving() || current() == Step::Sleep) return;
  // This looks at the step being left, so it has to come before the index moves on. The dog that
  // has eaten is exchanged for the injured one here.
  if (current() == Step::Food) {
    makeDog("dog3.json", "injured");
  }
  ++pIndex;
  // Everything tied to the previous step is cleared before the new voice starts, so a late notice
  // about an old instruction no longer matches.
  pArmed = false;
  pStepEnded = false;
  pInstruction = {};
  pInstructionSound.reset();
  const std::string voice = std::string("tamagochi_") + stepName(current()) + ".mp3";
  engine::Audio* audio = engine::rt().audio();
  if (gSoundManager && audio) {
    gSoundManager->directPlayVoiceOff(voice);
    pInstruction = gSoundManager->currentVoice();
    // The sound's handle is kept because onSoundManager compares it with the one in the completion
    // notice.
    if (pInstruction) pInstructionSound = audio->soundOn(gSoundManager->pVoiceOffChannel);
  }
  if (!pInstruction || !pInstructionSound) {
    // No notice would ever come: the step must not wait for it.
    engine::log(std::string(kTag) + " - Error: the instruction " + voice + " could not be played; the step goes on");
    onSpeechFinished();
  }
}

// Effects and other voices send notices too. Only the completion of this step's own instruction
// may open the step.
void Tamagochi::onSoundManager(const engine::Event& e) {
  if (!e.fields.flag("completed") || !pInstructionSound) return;
  if (e.fields.get<engine::SoundHandle>("handler") != pInstructionSound) return;
  onSpeechFinished();
}

// Opens the step once per instruction, whether the voice ended or could not be played. A step with
// a button shows a tap hint and waits for the press; one without goes straight to its tool or
// animation.
void Tamagochi::onSpeechFinished() {
  if (pArmed || isLeaving()) return;
  pArmed = true;
  Button* b = button(buttonId(current()));
  if (!b) {
    createInteractiveObject();
    return;
  }
  destroyHints();
  if (engine::Image* image = b->image.get()) {
    instructions::TapParams hint;
    hint.x = image->x;
    hint.y = image->y;
    hint.parent = view();
    pTapHint = instructions::newTap(hint);
    if (pTapHint) pTapHint->startAnimation();
  }
  b->takesTouches = true;
}

// One touch owns the button from "began" until it ends; other fingers are turned away by their id.
// The step starts on release, and a cancelled touch takes the same path as an ended one.
bool Tamagochi::onTouchButton(Button& b, engine::Event& e) {
  engine::Image* image = b.image.get();
  if (!image) return false;
  auto& input = engine::rt().input();
  if (e.phase == "began") {
    if (!b.takesTouches || b.pressed) return false;
    input.setFocus(image, e.id);
    b.touchId = e.id;
    b.pressed = true;
    image->xScale = 0.8f;
    image->yScale = 0.7f;
    destroyHints();
    return true;
  }
  if (!b.pressed || e.id != b.touchId) return false;
  if (e.phase != "ended" && e.phase != "cancelled") return true;
  b.pressed = false;
  // The focus is given back only if this button still holds it, so another object's focus is left
  // alone.
  if (input.focus(b.touchId) == image) input.setFocus(nullptr, b.touchId);
  // One press per step: the button stays closed until onSpeechFinished opens it again.
  b.takesTouches = false;
  if (gSoundManager) gSoundManager->playFX("tap");
  engine::Tween spring;
  spring.set("xScale", 1).set("yScale", 1);
  spring.time = 1000;
  spring.easing = engine::easing::outElastic;
  spring.owner = screenLifetime();
  engine::rt().transitions().to(b.image, std::move(spring));
  if (gSoundManager) gSoundManager->stopVoiceOff();
  createInteractiveObject();
  pDogSound.stop();
  return true;
}

// Starts the active part of the current step. The tool steps reset the rubbed distance and are
// finished by touches or by the frame step. Bone, Ball, Food and Doctor are finished by onSpineDog
// when their animation completes.
void Tamagochi::createInteractiveObject() {
  SpineObject* dog = pDog.get();
  switch (current()) {
    case Step::Shower1:
    case Step::Shower2:
      pRubbing = 0;
      createHose();
      break;
    case Step::Soap:
      pRubbing = 0;
      createSoap();
      break;
    case Step::Comb:
      pRubbing = 0;
      createComb();
      break;
    case Step::Bone:
      if (dog) {
        dog->setAnimation(0, "bone", false, kMix);
        // "bone2" is queued behind "bone", and it is the completion of "bone2" that ends the step.
        dog->addAnimation(0, "bone2", false, 0, 0);
      }
      break;
    case Step::Ball:
      if (dog) dog->setAnimation(0, "ball", false);
      break;
    case Step::Food:
      if (dog) dog->setAnimation(0, "eat", false);
      break;
    case Step::Doctor:
      pDogSound.stop();
      if (dog) {
        dog->setAnimation(0, "putbandaid", false);
        // Queued as a loop, but its first completion already makes onSpineDog switch to "bandaid2"
        // and end the step.
        dog->addAnimation(0, "bandaid", true, 0, 0);
      }
      break;
    case Step::Sleep: {
      if (dog) {
        dog->setAnimation(0, "goingtosleep", false);
        dog->addAnimation(0, "sleep", true, 0, 0);
      }
      pDogSound.play(file("dogsleeping.mp3"), SoundManager::kLoopForever);
      // No instruction follows this step, so the sound notices are no longer needed. The "sleep"
      // loop ends nothing by itself; the timer below calls endGame.
      stopListening();
      auto& timers = engine::rt().timers();
      timers.cancel(pStepTimer);
      pStepTimer = timers.performWithDelay(
          kSleepEndMs, [this](const engine::TimerEvent&) { endGame(std::nullopt); }, 1, screenLifetime());
      break;
    }
    case Step::Init: break;
  }
}

// Puts a new tool in pTool after removing the one before it. The emitter is a child of the tool's
// group, so its point is an offset from the tool and moves along with it. It is stopped at once
// and starts only when the tool is used.
void Tamagochi::makeTool(ToolKind kind, const char* name, float width, float height, engine::Point at,
                         const char* emitterFile, engine::Point emitterAt) {
  removeTool();
  pTool.kind = kind;
  pTool.group = engine::newGroup(view());
  engine::Group* group = pTool.group.get();
  group->name = name;
  group->x = at.x;
  group->y = at.y;
  engine::newImage(group, file(std::string(name) + ".png"), width, height);
  pTool.emitter = particledesigner::newEmitter(group, file(emitterFile), nullptr, true, kFolder);
  if (pTool.emitter) {
    pTool.emitter->x = emitterAt.x;
    pTool.emitter->y = emitterAt.y;
    pTool.emitter.stop();
  }
}

void Tamagochi::slideIn(float toX, engine::Point hintFrom, engine::Point hintTo) {
  // The kind is remembered so that a slide ending after the tool was replaced by another kind does
  // not open the new one to touches.
  const ToolKind kind = pTool.kind;
  engine::Tween in;
  in.set("x", toX);
  in.time = kSlideMs;
  in.easing = engine::easing::outQuad;
  in.owner = screenLifetime();
  in.onComplete = [this, kind, hintFrom, hintTo](engine::DisplayObject* o) {
    // The hint's ends are offsets from where the tool came to rest.
    startDragHint({o->x + hintFrom.x, o->y + hintFrom.y}, {o->x + hintTo.x, o->y + hintTo.y});
    if (pTool.kind == kind) pTool.takesTouches = true;
  };
  engine::rt().transitions().to(pTool.group, std::move(in));
}

void Tamagochi::startDragHint(engine::Point from, engine::Point to) {
  destroyHints();
  instructions::DragParams hint;
  hint.from = instructions::HintPoint(from.x, from.y);
  hint.to = to;
  hint.duration = 500;
  hint.backvisible = true;
  hint.parent = view();
  pDragHint = instructions::newDrag(hint);
  if (pDragHint) pDragHint->startAnimation();
}

void Tamagochi::createHose() {
  constexpr float kWidth = 509;
  // The hose starts half its width left of 0, at x -254.5, and slides to gWideScreenCorrection +
  // 154.5.
  makeTool(ToolKind::Hose, "hoseback", kWidth, 286, {-kWidth / 2, centre().y + 50}, "hosewater.json", {245, -122});
  std::weak_ptr<const void> token = screenToken();
  pTool.group->addEventListener("touch", [this, token](engine::Event& e) { return !token.expired() && onHoseTouch(e); });
  slideIn(gWideScreenCorrection - 100 + kWidth / 2, {300, -100}, {300, 200});
}

bool Tamagochi::onHoseTouch(engine::Event& e) {
  engine::Group* hose = pTool.group.get();
  if (!hose || pTool.kind != ToolKind::Hose) return false;
  auto& input = engine::rt().input();
  if (e.phase == "began") {
    // Refuses a touch while the hose is still sliding in, and a second finger while one already
    // holds it.
    if (!pTool.takesTouches || toolFocused_) return false;
    input.setFocus(hose, e.id);
    toolTouch_ = e.id;
    toolFocused_ = true;
    // Keeps the distance between finger and hose so that it does not jump when grabbed: with the
    // hose at 160 and the finger at 100 the offset is 60, and a move to 130 puts the hose at 190.
    grab_ = {hose->x - e.x, hose->y - e.y};
    pTool.emitter.start();
    pSpraying = true;
    pShowerSound.play(file("shower.mp3"), SoundManager::kLoopForever);
    destroyHints();
    if (SpineObject* dog = pDog.get()) dog->setAnimation(0, "caress", true, kMix);
    return true;
  }
  if (!toolFocused_ || e.id != toolTouch_) return true;
  if (e.phase == "moved") {
    constexpr float kHalf = 509.f / 2;
    const engine::Point c = centre();
    // The hose stays within x -45.5 and gWideScreenCorrection + 254.5, and between 50 above and
    // 400 below the centre line.
    hose->x = std::clamp(e.x + grab_.x, -300 + kHalf, gWideScreenCorrection + kHalf);
    hose->y = std::clamp(e.y + grab_.y, c.y - 50, c.y + 400);
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    releaseFocus();
    pTool.emitter.stop();
    pShowerSound.stop();
    if (SpineObject* dog = pDog.get()) dog->setAnimation(0, "idle", true, kMix);
    // Letting go only pauses the shower. The water keeps its alpha on the dog, and the next grab
    // carries on from there.
    pSpraying = false;
  }
  return true;
}

// The bottle only acts out the pouring, while the child rubs the dog itself. It slides in, tilts
// from 400 ms, turns back from 2500 ms and leaves from 2900 ms. The soap flows from the end of the
// tilt until the turn back begins.
void Tamagochi::createSoap() {
  const float hiddenX = -99 + gWideScreenCorrection;
  makeTool(ToolKind::Soap, "soapbottle", 99, 156, {hiddenX, centre().y - 100}, "soap.json", {15, -60});

  auto& transitions = engine::rt().transitions();
  const engine::Lifetime owner = screenLifetime();
  auto tween = [&](const char* prop, float to, double delay, engine::EasingFn easing) {
    engine::Tween t;
    t.set(prop, to);
    t.time = kSlideMs;
    t.delay = delay;
    t.easing = easing;
    t.owner = owner;
    return t;
  };
  transitions.to(pTool.group, tween("x", pDogPlace.x - 150, 0, engine::easing::outQuad));
  engine::Tween pour = tween("rotation", 120, 400, engine::easing::inOutQuad);
  // The step may be over before these tweens are, so the callbacks check that the tool is still
  // the soap before touching its emitter.
  pour.onComplete = [this](engine::DisplayObject*) {
    if (pTool.kind == ToolKind::Soap) pTool.emitter.start();
  };
  transitions.to(pTool.group, std::move(pour));
  engine::Tween back = tween("rotation", 0, 2500, engine::easing::inOutQuad);
  back.onStart = [this](engine::DisplayObject*) {
    if (pTool.kind == ToolKind::Soap) pTool.emitter.stop();
  };
  transitions.to(pTool.group, std::move(back));
  transitions.to(pTool.group, tween("x", hiddenX, 2900, engine::easing::inQuad));

  startDragHint({pDogPlace.x, pDogPlace.y - 150}, {pDogPlace.x, pDogPlace.y - 250});
  pTool.takesTouches = true;  // the dog takes the soap's touches
}

// This listener sits on the dog in every step, so the tool's kind decides whether a touch counts
// as soaping; otherwise it is left unhandled.
bool Tamagochi::onSoap(engine::Event& e) {
  SpineObject* dog = pDog.get();
  if (!dog || pTool.kind != ToolKind::Soap) return false;
  auto& input = engine::rt().input();
  if (e.phase == "began") {
    if (!pTool.takesTouches || toolFocused_) return false;
    input.setFocus(dog, e.id);
    toolTouch_ = e.id;
    toolFocused_ = true;
    lastPoint_ = {e.x, e.y};
    return true;
  }
  if (!toolFocused_ || e.id != toolTouch_) return true;
  if (e.phase == "moved") {
    destroyHints();
    pRubbing += distance(lastPoint_, {e.x, e.y});
    lastPoint_ = {e.x, e.y};
    if (gSoundManager) gSoundManager->playFX("sponge", 0, true);
    // The rubbed share drives both layers: at a quarter of kRubTotal the water is at 0.75 and the
    // soap at 0.25. Longer rubbing is capped at 1.
    const float a = std::min(1.f, pRubbing / kRubTotal);
    setSlots(kWater, 1 - a);
    setSlots(kSoap, a);
    caress();
    if (pRubbing >= kRubTotal) {
      // Touches are closed and the focus released before the step ends, so further moves of the
      // same finger find toolFocused_ false and add nothing.
      pTool.takesTouches = false;
      dog->setAnimation(0, "idle", true, kMix);
      releaseFocus();
      if (gSoundManager) gSoundManager->stopFX();
      prepareNextState();
    }
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    releaseFocus();
    if (gSoundManager) gSoundManager->stopFX();
    dog->setAnimation(0, "idle", true, kMix);
  }
  return true;
}

void Tamagochi::createComb() {
  constexpr float kWidth = 201;
  // Starts half its width left of 0, like the hose, and comes to rest beside the dog, where the
  // hint shows a short stroke up and to the left.
  makeTool(ToolKind::Comb, "comb", kWidth, 68, {-kWidth / 2, pDogPlace.y - 200}, "hairemitter.json", {-60, -30});
  std::weak_ptr<const void> token = screenToken();
  pTool.group->addEventListener("touch", [this, token](engine::Event& e) { return !token.expired() && onCombTouch(e); });
  slideIn(pDogPlace.x + kWidth / 2, {0, 0}, {-50, -50});
}

bool Tamagochi::onCombTouch(engine::Event& e) {
  engine::Group* comb = pTool.group.get();
  if (!comb || pTool.kind != ToolKind::Comb) return false;
  auto& input = engine::rt().input();
  if (e.phase == "began") {
    if (!pTool.takesTouches || toolFocused_) return false;
    input.setFocus(comb, e.id);
    toolTouch_ = e.id;
    toolFocused_ = true;
    grab_ = {comb->x - e.x, comb->y - e.y};
    lastPoint_ = {e.x, e.y};
    return true;
  }
  if (!toolFocused_ || e.id != toolTouch_) return true;
  if (e.phase == "moved") {
    destroyHints();
    comb->x = e.x + grab_.x;
    comb->y = e.y + grab_.y;
    SpineObject* dog = pDog.get();
    // Off the dog the comb still follows the finger, but the move adds nothing to pRubbing.
    if (!dog || !objectsOverlap(comb, dog).overlaps) return true;
    const float d = distance(lastPoint_, {e.x, e.y});
    pRubbing += d;
    lastPoint_ = {e.x, e.y};
    // A quick stroke, more than 10 units in one move, lets hair fly. The flag then holds back
    // another start until the timer clears it, as moves arrive in quick succession.
    if (d > 10 && !hairWindow_) {
      pTool.emitter.start();
      hairWindow_ = true;
      auto& timers = engine::rt().timers();
      timers.cancel(pHairTimer);
      pHairTimer = timers.performWithDelay(
          kHairWindowMs, [this](const engine::TimerEvent&) { hairWindow_ = false; }, 1, screenLifetime());
    }
    caress();
    if (pRubbing >= kRubTotal) {
      // The combed dog replaces the old one, so `dog` is no longer valid from here on.
      makeDog("dog2.json");
      pDogSound.play(file("dogbreath.mp3"), SoundManager::kLoopForever);
      pTool.emitter.stop();
      engine::rt().timers().cancel(pHairTimer);
      // The cancelled timer can no longer clear the flag, so it is cleared by hand.
      hairWindow_ = false;
      if (gSoundManager) gSoundManager->stopFX();
      prepareNextState();
    }
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    pTool.emitter.stop();
    releaseFocus();
    if (gSoundManager) gSoundManager->stopFX();
    if (SpineObject* dog = pDog.get()) dog->addAnimation(0, "idle", true, 0, kMix);
  }
  return true;
}

// Called for each counted move, so a stroke already playing is left to finish instead of being
// restarted. Idle is queued behind it.
void Tamagochi::caress() {
  SpineObject* dog = pDog.get();
  if (!dog || dog->getCurrentAnimation() == "caress") return;
  dog->setAnimation(0, "caress", false, kMix);
  dog->addAnimation(0, "idle", true, 0, kMix);
}

void Tamagochi::onSpineDog(const engine::Event& e) {
  const std::string animation = e.fields.str("animationName");
  if (e.phase == "animationEvent") {
    const SpineEventData* data = e.fields.find<SpineEventData>("data");
    if (!data || data->name.empty()) return;
    // The skeleton's animation events name their sounds: an event "bark" plays "bark.mp3" from the
    // game's folder.
    pDogSound.play(file(data->name + ".mp3"));
    return;
  }
  if (e.phase != "complete") return;
  SpineObject* dog = pDog.get();
  // Completions are matched with the current step, so one from an animation of another step ends
  // nothing. Those of "idle" or "caress" fall through to the last branch and return.
  if (animation == "bone2" || animation == "ball") {
    if (current() != Step::Bone && current() != Step::Ball) return;
    pDogSound.play(file("dogbreath.mp3"), SoundManager::kLoopForever);
    if (dog) dog->setAnimation(0, "idle", true);
  } else if (animation == "bandaid") {
    if (current() != Step::Doctor) return;
    if (dog) dog->setAnimation(0, "bandaid2", true);
  } else if (animation != "eat" || current() != Step::Food) {
    return;
  }
  prepareNextState();
}

// Closes the step once, even if touches, the frame step and an animation all report its end. It
// plays the reward, moves the bar, clears the tool and sets the timer that leads to nextState.
void Tamagochi::prepareNextState(bool slideOut) {
  if (pStepEnded || isLeaving()) return;
  pStepEnded = true;
  if (gSoundManager) gSoundManager->playFX("resource/common/sound/yeey.mp3");
  particledesigner::ParticleEffect stars = particledesigner::newEmitter(view(), "resource/particles/stars.json");
  if (stars) {
    stars->x = pDogPlace.x;
    stars->y = pDogPlace.y - 200;
  }
  if (gSoundManager) gSoundManager->playFX("resource/common/sound/gameok.mp3");
  if (pProgressBar) pProgressBar->update(pIndex - 1, kSteps);

  // Must run before pTool is emptied, because releaseFocus compares the focused object with the
  // tool's group.
  releaseFocus();
  pTool.takesTouches = false;
  pTool.emitter.stop();
  if (slideOut && pTool.group) {
    engine::Tween out;
    // Comes to -254.5, the place where createHose put the hose at first.
    out.set("x", -509 + 509.f / 2);
    out.time = kSlideMs;
    out.easing = engine::easing::inQuad;
    out.owner = screenLifetime();
    out.onComplete = [](engine::DisplayObject* o) { o->removeSelf(); };
    engine::rt().transitions().to(pTool.group, std::move(out));
    // The group is let go while it still slides; its tween removes it at the end. A tool made
    // meanwhile therefore does not cut the slide short through removeTool.
    pTool = {};
  } else {
    removeTool();
  }
  pShowerSound.stop();

  auto& timers = engine::rt().timers();
  timers.cancel(pStepTimer);
  pStepTimer =
      timers.performWithDelay(kStepGapMs, [this](const engine::TimerEvent&) { nextState(); }, 1, screenLifetime());
}

// Each frame of spraying adds a little water, read back from the slot itself, so no separate
// counter is kept. A full layer ends the shower step.
void Tamagochi::step() {
  if (pSpraying) {
    const float a = std::min(1.f, waterAlpha() + kWaterPerFrame);
    // 125 frames of 0.008 make 1; the float sum falls a hair short.
    const float water = a > 1 - 1e-4f ? 1.f : a;
    setSlots(kWater, water);
    // The dirt goes as the water comes: at water 0.4 the mud, or the soap in the second shower, is
    // at 0.6.
    if (current() == Step::Shower1) setSlots(kMud, 1 - water);
    if (current() == Step::Shower2) setSlots(kSoap, 1 - water);
    if (water >= 1) {
      pSpraying = false;
      if (SpineObject* dog = pDog.get()) dog->setAnimation(0, "idle", true, kMix);
      // Only the second shower dries off by itself. After the first, the water stays for the soap
      // step to rub away.
      if (current() == Step::Shower2) waterFadeStart_ = engine::rt().now() + kWaterFadeDelayMs;
      prepareNextState(true);
    }
  }
  // A negative start means no fade is pending. The start lies in the future during the delay, so t
  // is below 0 and nothing changes; halfway through kWaterFadeMs t is 0.5 and so is the alpha.
  if (waterFadeStart_ >= 0) {
    const double t = (engine::rt().now() - waterFadeStart_) / kWaterFadeMs;
    if (t >= 0) {
      setSlots(kWater, static_cast<float>(1 - std::min(1.0, t)));
      if (t >= 1) waterFadeStart_ = -1;
    }
  }
}

void Tamagochi::destroyHints() {
  if (pTapHint) pTapHint->destroy();
  pTapHint.reset();
  if (pDragHint) pDragHint->destroy();
  pDragHint.reset();
}

void Tamagochi::removeTool() {
  if (engine::Group* g = pTool.group.get()) g->removeSelf();
  pTool = {};
}

// Clears the flag first, so repeated calls from endGame, prepareNextState and cleanUp do nothing
// more. The focus is dropped only if the tool or the dog holds it, the two objects that tool
// touches are focused on.
void Tamagochi::releaseFocus() {
  if (!toolFocused_) return;
  toolFocused_ = false;
  if (!engine::hasRuntime()) return;
  auto& input = engine::rt().input();
  engine::DisplayObject* held = input.focus(toolTouch_);
  if (held && (held == pTool.group.get() || held == pDog.get())) input.setFocus(nullptr, toolTouch_);
}

void Tamagochi::stopLoopingSounds() {
  pDogSound.stop();
  pShowerSound.stop();
}

void Tamagochi::stopListening() {
  if (soundListener_ && engine::hasRuntime()) engine::rt().removeEventListener(soundListener_);
  soundListener_ = 0;
}

// Runs on hide, on destroy and again in the destructor, so it has to bear repetition: ids go back
// to 0 and references are reset. The runtime is checked because it may be gone by the last call.
void Tamagochi::cleanUp() {
  destroyHints();
  // Comes before the dog is removed, since the focus may be held by the dog and is compared with
  // it.
  releaseFocus();
  pSpraying = false;
  if (engine::hasRuntime()) {
    if (frameListener_) engine::rt().removeEventListener(frameListener_);
    engine::rt().timers().cancel(pStepTimer);
    engine::rt().timers().cancel(pHairTimer);
  }
  frameListener_ = 0;
  stopListening();
  stopLoopingSounds();
  if (gSoundManager && engine::hasRuntime()) gSoundManager->stopFX();
  if (SpineObject* dog = pDog.get()) dog->removeSelf();
  pDog.reset();
}

// Everything the screen runs ends as it starts to hide, the looping shower
// included: nothing plays on over the next screen.
void Tamagochi::onHide() { cleanUp(); }

void Tamagochi::onDestroy() { cleanUp(); }

}  // namespace app
