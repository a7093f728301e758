/*
 * Runs the game in rounds: nextIteration slides the old model out, nextIteration2 builds the new
 * round, and a right tap in onButtonTouch reports goodAnswer. The colours are worked out first as
 * plain data, four slot-to-colour maps from createKites, and newKite then paints one map onto a
 * fresh skeleton. Map 0 colours both the model and the solution button, which is what makes them
 * match. pGameFinished is the gate for new presses: it is shut while a round changes and opened as
 * the last step of the set-up.
 */
#include "core/booksystem/sceneitems/games/sortandclassify/samepattern.h"

#include "core/booksystem/sceneitems/games/gamepieces.h"
#include "core/helpers.h"
#include "core/libs/instructions/tap.h"
#include "core/libs/squash.h"
#include "core/libs/tablehelper.h"
#include "engine/easing.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/skeleton.h"
#include "engine/timers.h"
#include "engine/transitions.h"

namespace app {

using samepattern::Button;
using samepattern::Colouring;
using engine::Color;

namespace samepattern {

// Integer division pairs the iterations: 4 gives 5 / 2 = 2, 5 gives 6 / 2 = 3. The clamp lifts
// iteration 0 to tier 1 and holds 11 and later at 5.
int tierOf(int iteration) { return std::clamp((iteration + 1) / 2, 1, 5); }

}  // namespace samepattern

namespace {

constexpr const char* kTag = "[Same pattern]";
constexpr const char* kColourSet[] = {"ffa900", "ffe400", "e31c1c", "006fe7", "3413e7", "1ab4e0", "c21ae0", "5ac91f"};
const Color kHidden{0, 0, 0, 0};

std::vector<std::string> named(const char* stem) {
  std::vector<std::string> out;
  for (int i = 1; i <= 4; ++i) out.push_back(stem + std::to_string(i));
  return out;
}

// One application per slot.
void eachSlot(const std::vector<std::string>& slots, Colouring& kite, Color colour, std::vector<Color>& cues) {
  // applyColorToSlots records one cue per call, not per slot, so four dots painted here add four
  // cues where a single call would add one.
  for (const std::string& slot : slots) SamePattern::applyColorToSlots({slot}, kite, colour, cues);
}

void tween(const engine::Ref<engine::DisplayObject>& o, float x, double ms, engine::EasingFn easing,
           std::function<void(engine::DisplayObject*)> done = nullptr) {
  // With no object nothing starts and `done` is dropped uncalled, which is why nextIteration tests
  // for the model before it relies on this.
  if (!o.get()) return;
  engine::Tween t;
  t.set("x", x);
  t.time = ms;
  t.easing = easing;
  t.onComplete = std::move(done);
  engine::rt().transitions().to(o, t);
}

}  // namespace

SamePattern::SamePattern() {
  pGameModule = kModule;
  for (const char* hex : kColourSet) pColors.push_back(hex2rgb(hex));
}

SamePattern::~SamePattern() = default;

void SamePattern::applyColorToSlots(const std::vector<std::string>& slots, Colouring& kite, Color colour,
                                    std::vector<Color>& cues) {
  for (const std::string& slot : slots) kite[slot] = colour;
  cues.push_back(colour);
}

void SamePattern::hideDots(Colouring& kite) {
  for (const std::string& slot : named("dotsquad")) kite[slot] = kHidden;
}

void SamePattern::hideStripes(Colouring& kite) {
  for (const std::string& slot : named("stripesquad")) kite[slot] = kHidden;
}

// Fills cue1 to cue4 from the start of the list and goes round again when it is short: cues A, B
// give A, B, A, B. Entries after the fourth are ignored.
void SamePattern::createCue(Colouring& kite, const std::vector<Color>& cues) {
  if (cues.empty()) return;
  for (size_t i = 0; i < 4; ++i) kite["cue" + std::to_string(i + 1)] = cues[i % cues.size()];
}

// Follows the tier's recipe for kites k = 1 to 4, with k = 1 the solution. Fewer than eight
// colours give four empty maps, and tintSlots then changes nothing.
std::array<Colouring, 4> SamePattern::createKites(int iteration, const std::vector<Color>& c8) {
  std::array<Colouring, 4> kites;
  if (c8.size() < 8) return kites;
  const auto c = [&c8](int i) { return c8[static_cast<size_t>(i - 1)]; };
  const std::vector<std::string> quads = named("quad"), dots = named("dotsquad"), stripes = named("stripesquad");
  const int tier = samepattern::tierOf(iteration);
  // The quarters of tiers 3 to 5, kite by kite.
  static constexpr int kQuarters[3][4][4] = {
      {{1, 2, 3, 4}, {5, 6, 7, 8}, {6, 8, 1, 3}, {5, 2, 7, 4}},
      {{1, 2, 3, 4}, {5, 6, 3, 4}, {1, 2, 7, 8}, {1, 2, 5, 6}},
      {{1, 2, 3, 4}, {1, 2, 3, 5}, {6, 2, 3, 4}, {7, 2, 3, 4}},
  };
  for (int k = 1; k <= 4; ++k) {
    Colouring& kite = kites[static_cast<size_t>(k - 1)];
    std::vector<Color> cues;
    switch (tier) {
      case 1:
        applyColorToSlots({"quad1", "quad2"}, kite, c(2 * k - 1), cues);
        applyColorToSlots({"quad3", "quad4"}, kite, c(2 * k), cues);
        if (k % 2 == 1) hideDots(kite);
        else eachSlot(dots, kite, c(k), cues);
        if (k != 3) hideStripes(kite);
        else eachSlot(stripes, kite, c(3), cues);
        break;
      case 2:
        applyColorToSlots({"quad1", "quad2"}, kite, c(1), cues);
        applyColorToSlots({"quad3", "quad4"}, kite, c(k + 1), cues);
        if (k != 3) {
          eachSlot(dots, kite, c(1), cues);
          hideStripes(kite);
        } else {
          eachSlot(stripes, kite, c(1), cues);
          hideDots(kite);
        }
        break;
      default: {
        // The clamp in tierOf keeps tier - 3 within the three tables. In the last one a wrong kite
        // differs from the model in a single quarter: kite 2 has c5 for c4 in quarter 4, kite 3
        // has c6 for c1 in quarter 1.
        const int(&q)[4] = kQuarters[tier - 3][k - 1];
        // The quarters go in first and add four cues, so in these tiers the cue slots repeat the
        // quarters and the dots and stripes below do not reach them.
        for (int i = 0; i < 4; ++i) applyColorToSlots({quads[static_cast<size_t>(i)]}, kite, c(q[i]), cues);
        if (tier == 3) {
          hideDots(kite);
          hideStripes(kite);
          eachSlot({"stripesquad1", "stripesquad2"}, kite, hex2rgb("FFFFFF00"), cues);
          eachSlot({"stripesquad3", "stripesquad4"}, kite, c(k + 1), cues);
          hideDots(kite);
        } else if (tier == 4) {
          eachSlot(dots, kite, c(k % 2 == 1 ? 1 : 2), cues);
          hideStripes(kite);
        } else {
          eachSlot(stripes, kite, c(8), cues);
          hideDots(kite);
        }
        break;
      }
    }
    createCue(kite, cues);
  }
  return kites;
}

// A name the skeleton lacks changes nothing, and a missing alpha counts as opaque.
void SamePattern::setSlotColor(SpineObject& skeleton, const std::string& slot, float r, float g, float b,
                               std::optional<float> a) {
  for (engine::Slot& s : skeleton.getSkeleton().slots)
    if (s.data && s.data->name == slot) s.color = Color{r, g, b, a.value_or(1)};
}

void SamePattern::tintSlots(SpineObject& skeleton, const Colouring& kite) {
  for (const auto& [slot, colour] : kite) setSlotColor(skeleton, slot, colour.r, colour.g, colour.b, colour.a);
}

std::shared_ptr<engine::Group> SamePattern::build(const std::string& id, const XmlElement& element,
                                                  const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                                  SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  if (engine::Group* frame = pGameGroup.get()) {
    pCharacter = engine::newImage(frame, resourceFile(kCharacter),
                                  kCharacterWidth, kCharacterHeight);
    if (auto* c = pCharacter.get()) {
      c->x = kCharacterX;
      c->y = kCharacterY;
    }
  }
  return group;
}

// On failure this logs and returns an empty reference, so callers test the kite before they place
// it.
engine::Ref<SpineObject> SamePattern::newKite(engine::Group* parent, const Colouring& colouring) {
  SpineOptions options;
  options.skeletonFile = pResourcePath + kSkeleton;
  options.imagesPath = pResourcePath + kImages;
  options.parent = parent;
  engine::Ref<SpineObject> kite = newSpineObject(options);
  if (auto* k = kite.get()) tintSlots(*k, colouring);
  else engine::log(std::string(kTag) + " - Error: the kite " + pResourcePath + kSkeleton + " cannot be made");
  return kite;
}

// Focus is released before its group goes, so a finger still down is not left bound to a removed
// object. The vector is cleared last because the touch listeners on the groups point to its
// Buttons.
void SamePattern::destroyButtons() {
  for (auto& button : pButtons) {
    releaseFocus(button->group.get(), button->touch);
    if (auto* g = button->group.get()) g->removeSelf();
  }
  pButtons.clear();
}

void SamePattern::nextIteration() {
  beforeNextIteration();
  if (isDestroyed()) return;
  // Shut before the branch, so that both ways into nextIteration2 start with presses blocked. The
  // first round has no model to slide out.
  pGameFinished = true;
  if (!pOriginalItem.get()) {
    nextIteration2();
    return;
  }
  const engine::Lifetime life = gameLifetime();
  engine::Transitions& transitions = engine::rt().transitions();
  transitions.cancel(pOriginalItem.get());
  // The model's slide alone leads on, so the set-up runs once.
  tween(pOriginalItem, pOriginalItem->x - kSlide, kSlideMs, engine::easing::inQuad,
        [this, life](engine::DisplayObject*) {
          if (life.alive()) nextIteration2();
        });
  // The character is not rebuilt: it leaves by the same kSlide, and nextIteration2 brings the same
  // image back.
  if (auto* c = pCharacter.get()) {
    transitions.cancel(c);
    tween(pCharacter, c->x - kSlide, kSlideMs, engine::easing::inQuad);
  }
  for (auto& button : pButtons) {
    engine::Tween fade;
    fade.set("alpha", 0);
    fade.time = kButtonFadeMs;
    if (button->group.get()) transitions.to(button->group, fade);
  }
}

void SamePattern::nextIteration2() {
  if (isDestroyed()) return;
  engine::Group* frame = pGameGroup.get();
  if (!frame) return;
  if (auto* model = pOriginalItem.get()) model->removeSelf();
  pOriginalItem = {};
  destroyButtons();

  const std::array<Colouring, 4> kites = createKites(pIteration, unsortTable(pColors));
  pOriginalItem = newKite(frame, kites[0]);
  if (auto* model = pOriginalItem.get()) {
    // A later model enters at -150, where the old one's slide from 450 by 600 ends.
    model->x = pIsFirst ? kModelX : kModelEntryX;
    model->y = kModelY;
    model->yScale = -1;
    tween(pOriginalItem, kModelX, kSlideMs, engine::easing::outQuad);
  }
  pIsFirst = false;
  if (pCharacter.get()) tween(pCharacter, kCharacterX, kSlideMs, engine::easing::outQuad);

  const std::vector<int> order = unsortedTable(4);
  const engine::Lifetime life = gameLifetime();
  for (size_t k = 0; k < 4; ++k) {
    auto button = std::make_unique<Button>();
    button->pIsSolution = k == 0;
    button->group = engine::newGroup(frame);
    engine::Group* g = button->group.get();
    // The order counts from 1, hence the - 1: if it begins with 3, the solution stands at
    // kPlaces[2], which is 1050, 320.
    const engine::Point place = kPlaces[order[k] - 1];
    g->x = place.x;
    g->y = place.y;
    engine::newImage(g, resourceFile(kButtonBg), kButtonWidth,
                     kButtonHeight);
    engine::Ref<engine::Group> clip = engine::newGroup(g);
    setMaskAtSize(*clip, pResourcePath + kButtonMask, kButtonWidth, kButtonHeight);
    button->pKite = newKite(clip.get(), kites[k]);
    if (auto* kite = button->pKite.get()) {
      kite->x = kKiteDx;
      kite->y = kKiteDy;
      kite->xScale = kKiteScale;
      kite->yScale = -kKiteScale;
      kite->setAnimation(0, kAnimation, true);
    }
    // The listener keeps this plain pointer. It stays good when the unique_ptr moves into
    // pButtons, because the Button itself does not move; destroyButtons ends its life.
    Button* b = button.get();
    g->addEventListener("touch", [this, life, b](engine::Event& e) { return life.alive() && onButtonTouch(*b, e); });
    g->alpha = 0;
    engine::Tween fade;
    fade.set("alpha", 1);
    fade.time = kButtonFadeMs;
    engine::rt().transitions().to(button->group, fade);
    pButtons.push_back(std::move(button));
  }
  if (pIteration == 1) {
    destroyInstructions();
    instructions::TapParams tap;
    // The solution was pushed first, so the front button is the one to point at.
    tap.x = pButtons.front()->group->x;
    tap.y = pButtons.front()->group->y;
    tap.parent = frame;
    pInstructions = instructions::newTap(tap);
    if (pInstructions) pInstructions->startAnimation();
  }
  pGameFinished = false;
}

bool SamePattern::onButtonTouch(Button& button, engine::Event& event) {
  engine::Group* g = button.group.get();
  if (!g || isDestroyed()) return false;
  if (event.phase == "began") {
    if (pGameFinished) return false;
    engine::rt().input().setFocus(g, event.id);
    button.touch = event.id;
    // A press can land while the button still fades in; without the full alpha it would stay half
    // transparent once the fade is cancelled.
    engine::rt().transitions().cancel(g);
    g->alpha = 1;
    squash(*g);
    return true;
  }
  // Moves and the events of a second finger stop here, and count as handled while the button is
  // held.
  if (!button.touch || *button.touch != event.id || (event.phase != "ended" && event.phase != "cancelled"))
    return button.touch.has_value();
  releaseFocus(g, button.touch);
  springBack(button.group, kSpringMs);
  // Two buttons can be held at once. If play closed since this press, the button only springs
  // back.
  if (pGameFinished) return true;
  if (button.pIsSolution) {
    starBurst(pGameGroup.get(), g->x, g->y);
    destroyInstructions();
    goodAnswer();
  } else {
    // The same round goes on: this callback opens play again with the buttons unchanged.
    badAnswer([this] { pGameFinished = false; }, kWrongBlockMs);
  }
  return true;
}

// A second call does nothing. The model and buttons go first, afterDestroy last.
void SamePattern::destroy() {
  if (isDestroyed()) return;
  if (auto* model = pOriginalItem.get()) model->removeSelf();
  pOriginalItem = {};
  destroyButtons();
  afterDestroy();
}

SceneItemPtr newSamePatternGame() { return std::make_unique<SamePattern>(); }

}  // namespace app
