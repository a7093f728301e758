/*
 * Plays a keypad addition game in rounds. build() prepares the level list and the nine keys;
 * nextIteration() draws a sum, shows it and has it spoken; a key's press and release go through
 * onTouchButton() to judge(). pGameFinished is the gate between them: judge() closes it, and a new
 * round or the delay after a wrong answer opens it again. Touch and transition callbacks hold a
 * Lifetime from gameLifetime() and do nothing once it has ended.
 */
#include "core/booksystem/sceneitems/games/maths/additionanditemscount.h"

#include "core/libs/instructions/tap.h"
#include "core/libs/particledesigner.h"
#include "core/soundmanager.h"
#include "engine/easing.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace {

constexpr const char* kTag = "[Addition]";
constexpr const char* kStarsFile = "resource/particles/stars.json";
constexpr int kKeys = 9;

std::string numberVoice(int n) { return "number" + std::to_string(n) + ".mp3"; }

}  // namespace

AdditionAndItemsCount::AdditionAndItemsCount() { pGameModule = kModule; }

AdditionAndItemsCount::~AdditionAndItemsCount() = default;

std::shared_ptr<engine::Group> AdditionAndItemsCount::build(const std::string& id, const XmlElement& element,
                                                            const std::string& resourcePath,
                                                            std::optional<engine::Dir> baseDir, SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  // Without its play button the game would wait for ever.
  if (!hasPlayButton())
    engine::log(std::string(kTag) + " - Error: the game starts only from its play button, and item " + id +
                " has none");
  // Cleared first, so a second build would not lengthen the list.
  pLevelData.clear();
  // Iterations 1 to 3 draw with a maximum of 5, 4 to 6 with 7 and 7 to 9 with 9.
  for (int max : {5, 5, 5, 7, 7, 7, 9, 9, 9}) pLevelData.push_back({{operations::Kind::Addition}, max});
  buildKeypad();
  // The veil covers the keypad.
  if (auto* veil = pBlackBg.get()) veil->toFront();
  return group;
}

void AdditionAndItemsCount::buildKeypad() {
  engine::Group* gameGroup = pGameGroup.get();
  if (!gameGroup) return;
  const engine::Lifetime life = gameLifetime();
  for (int n = 1; n <= kKeys; ++n) {
    KeypadButton key;
    key.pId = n;
    key.image = engine::newImage(gameGroup, resourceFile("addition/button" + std::to_string(n) + ".png"),
                                 kButtonSize, kButtonSize);
    if (auto* image = key.image.get()) {
      // Three keys to a row: key 6 falls in column 2 of row 1, counted from 0, which puts it at x
      // = 460 + 300 = 760 and y = 490 + 122 = 612.
      image->x = kKeypadLeft + kKeypadColumnStep * static_cast<float>((n - 1) % 3);
      image->y = kKeypadTop + kKeypadRowStep * static_cast<float>((n - 1) / 3);
      image->addEventListener("touch", [this, life, n](engine::Event& e) {
        return life.alive() ? onTouchButton(n, e) : false;
      });
    }
    // Added even when its picture did not load, so that key n stays at index n - 1, as button()
    // expects.
    pButtons.push_back(key);
  }
}

const AdditionAndItemsCount::LevelEntry& AdditionAndItemsCount::levelFor(int iteration) const {
  // Iteration 0 reads the first entry and 12 reads the ninth. The list must not be empty, or the
  // upper bound would lie below the lower one.
  const size_t at = static_cast<size_t>(std::clamp(iteration, 1, static_cast<int>(pLevelData.size())));
  return pLevelData[at - 1];
}

// The pointer leads into pButtons and holds until that vector changes; destroy() empties it.
AdditionAndItemsCount::KeypadButton* AdditionAndItemsCount::button(int n) {
  return n >= 1 && n <= static_cast<int>(pButtons.size()) ? &pButtons[static_cast<size_t>(n - 1)] : nullptr;
}

bool AdditionAndItemsCount::customStartGame() {
  // Forgets the sums of the previous start, so they can be drawn again.
  pOldOperations.clear();
  return true;
}

void AdditionAndItemsCount::nextIteration() {
  beforeNextIteration();
  engine::Group* gameGroup = pGameGroup.get();
  if (!gameGroup || isDestroyed()) return;
  // The pulses belong to the pictures removed next, and their callbacks would still speak the old
  // numbers.
  engine::rt().transitions().cancelTag(kPulseTag);
  if (auto* old = pTextItem.get()) old->removeSelf();
  if (auto* old = pSolutionItems.group.get()) old->removeSelf();
  pSolutionItems = {};

  const LevelEntry& level = levelFor(pIteration);
  const operations::Drawn drawn = pOldOperations.createComplexOperation(level.kinds, {operations::Form::Value},
                                                                        level.max);
  const int a = drawn.a, b = drawn.b;
  pSolution = a + b;

  auto picture = [this](engine::Group* parent, const std::string& kind, int n, float x) {
    auto image = engine::newImage(parent, resourceFile("addition/" + kind + std::to_string(n) + ".png"),
                                  kNumberWidth, kNumberHeight);
    if (auto* i = image.get()) i->x = x;
    return image;
  };
  pTextItem = engine::newGroup(gameGroup);
  engine::Group* statement = pTextItem.get();
  // The dots are created before the numeral, which therefore lies over them.
  picture(statement, "dots", a, 0);
  auto first = picture(statement, "number", a, 0);
  picture(statement, "dots", b, kSecondOperandX);
  auto second = picture(statement, "number", b, kSecondOperandX);
  const engine::Bounds content = statement->localBounds();
  // Centres the statement by its real extent: bounds from -53 to 248 have their middle at 97.5, so
  // x becomes 500 - 97.5 = 402.5.
  statement->x = kStatementX - (content.xMin + content.xMax) / 2;
  statement->y = kStatementY - (content.yMin + content.yMax) / 2;

  pSolutionItems.group = engine::newGroup(gameGroup);
  engine::Group* answer = pSolutionItems.group.get();
  answer->x = kAnswerX;
  answer->y = kStatementY;
  pSolutionItems.pDots = picture(answer, "dots", pSolution, 0);
  pSolutionItems.pNumber = picture(answer, "number", pSolution, 0);
  // The numeral of the sum stays hidden until judge() accepts the answer; the dots show from the
  // start and can be counted.
  if (auto* number = pSolutionItems.pNumber.get()) number->isVisible = false;
  // The two groups were just added in front of the veil, so it has to be raised again.
  if (auto* veil = pBlackBg.get()) veil->toFront();

  // The keypad opens here, when pSolution already belongs to the new statement.
  pGameFinished = false;
  if (pIteration == 1) {
    destroyInstructions();
    if (KeypadButton* key = button(pSolution); key && key->image) {
      instructions::TapParams tap;
      tap.x = key->image->x;
      tap.y = key->image->y;
      tap.parent = gameGroup;
      // The hint is created here but not started; speakStatement() starts it after the second
      // number.
      pInstructions = instructions::newTap(tap);
    }
  }
  speakStatement(first, second, a, b);
}

// Times the speech by two pulses: the first number at 0 ms, "plus" when its pulse ends at 1000 ms,
// the second number at 2000 ms and the hint at 3000 ms. The shared tag lets one cancelTag() stop
// both.
void AdditionAndItemsCount::speakStatement(const engine::Ref<engine::Image>& first,
                                           const engine::Ref<engine::Image>& second, int a, int b) {
  engine::Transitions& transitions = engine::rt().transitions();
  const engine::Lifetime life = gameLifetime();
  auto pulse = [](double delay) {
    engine::Tween t;
    t.set("xScale", kPulseScale).set("yScale", kPulseScale);
    t.time = kPulseMs;
    t.delay = delay;
    t.easing = engine::easing::continuousLoop;
    t.tag = kPulseTag;
    return t;
  };
  engine::Tween one = pulse(0);
  one.onStart = [life, a](engine::DisplayObject*) {
    if (life.alive() && gSoundManager) gSoundManager->directPlayVoiceOff(numberVoice(a));
  };
  one.onComplete = [life](engine::DisplayObject*) {
    if (life.alive() && gSoundManager) gSoundManager->directPlayVoiceOff("plus.mp3");
  };
  transitions.to(first, one);
  engine::Tween two = pulse(kSecondPulseDelayMs);
  two.onStart = [life, b](engine::DisplayObject*) {
    if (life.alive() && gSoundManager) gSoundManager->directPlayVoiceOff(numberVoice(b));
  };
  two.onComplete = [this, life](engine::DisplayObject*) {
    if (life.alive() && pInstructions) pInstructions->startAnimation();
  };
  transitions.to(second, two);
}

bool AdditionAndItemsCount::onTouchButton(int n, engine::Event& e) {
  KeypadButton* key = button(n);
  engine::Image* image = key ? key->image.get() : nullptr;
  if (!image || isDestroyed()) return false;
  engine::Runtime& r = engine::rt();
  if (e.phase == "began") {
    // One press at a time: while a finger holds a key, a second finger on any key is ignored.
    if (pGameFinished || pressed_) return false;
    pressed_ = true;
    pressedButton_ = n;
    pressedTouch_ = e.id;
    // With the focus on the key, the release reaches it even when the finger has slid off.
    r.input().setFocus(image, e.id);
    // A spring still running from the last release would overwrite the pressed scale.
    r.transitions().cancel(image);
    image->xScale = image->yScale = kPressedScale;
  } else if ((e.phase == "ended" || e.phase == "cancelled") && pressed_ && pressedButton_ == n &&
             pressedTouch_ == e.id) {
    pressed_ = false;
    r.input().setFocus(nullptr, e.id);
    engine::Tween back;
    back.set("xScale", 1).set("yScale", 1);
    back.time = kSpringMs;
    back.easing = engine::easing::outElastic;
    r.transitions().to(key->image, back);
    // Comes last because judge() can lead to the next round or to the end of the game.
    if (!pGameFinished) judge(n);
  }
  return false;
}

void AdditionAndItemsCount::judge(int n) {
  // Closed before the answer is handled, so no other key is judged meanwhile. After a wrong one
  // the callback reopens it.
  pGameFinished = true;
  if (n != pSolution) {
    badAnswer([this] { pGameFinished = false; }, kReopenAfterWrongMs);
    return;
  }
  KeypadButton* key = button(n);
  if (engine::Group* gameGroup = pGameGroup.get(); gameGroup && key && key->image) {
    auto stars = particledesigner::newEmitter(gameGroup, kStarsFile);
    if (stars) {
      stars->x = key->image->x;
      stars->y = key->image->y;
    }
  }
  if (auto* number = pSolutionItems.pNumber.get()) number->isVisible = true;
  destroyInstructions();
  // Stops a statement still being spoken, so that its numbers do not run into the sum.
  engine::rt().transitions().cancelTag(kPulseTag);
  // Copied first, because goodAnswer() may move the game on and change pSolution, or destroy the
  // game.
  const int solution = pSolution;
  goodAnswer();
  if (isDestroyed()) return;
  // The sum, not the praise, is what the child hears.
  if (gSoundManager) gSoundManager->directPlayVoiceOff(numberVoice(solution));
}

void AdditionAndItemsCount::destroy() {
  if (isDestroyed()) return;
  if (pressed_ && engine::hasRuntime()) {
    // The focus is given back only if this key still holds it. This has to come before pButtons is
    // cleared, since button() looks the key up there.
    if (KeypadButton* key = button(pressedButton_); key && key->image &&
                                                    engine::rt().input().focus(pressedTouch_) == key->image.get())
      engine::rt().input().setFocus(nullptr, pressedTouch_);
  }
  pressed_ = false;
  pButtons.clear();
  afterDestroy();
}

SceneItemPtr newAdditionAndItemsCountGame() { return std::make_unique<AdditionAndItemsCount>(); }

}  // namespace app
