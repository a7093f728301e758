#include "core/libs/navigationbuttons/optionsmenu.h"

#include <algorithm>
#include <cctype>

#include "core/config.h"
#include "core/globals.h"
#include "core/libs/navigationbuttons/chooselanguage.h"
#include "core/libs/squash.h"
#include "core/soundmanager.h"
#include "engine/easing.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "engine/scenes.h"
#include "engine/transitions.h"

namespace app {
namespace {

constexpr float kCornerInset = 60;  // the back button's place
constexpr float kFirstEntryDown = 104, kFirstEntryUp = 4, kEntrySpacing = 100;
constexpr double kSpringBackMs = 1000;

std::string lowerCase(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

void moveTo(engine::Group* g, float y, std::function<void(engine::DisplayObject*)> onComplete = {}) {
  engine::Tween t;
  t.set("x", 0).set("y", y);
  t.time = OptionsMenu::kFoldMs;
  t.easing = engine::easing::outQuad;
  t.onComplete = std::move(onComplete);
  engine::rt().transitions().to(g->ref(), std::move(t));
}

}  // namespace

std::vector<OptionsMenuEntry> OptionsMenu::standardEntries() { return {{"languagebutton", {}}, {"musicon", {}}}; }

OptionsMenu::OptionsMenu(engine::Group* parent, std::vector<OptionsMenuEntry> entries, FoldCallback callback,
                         std::string direction)
    : pCallback(std::move(callback)) {
  engine::Runtime& runtime = engine::rt();
  pDisplayGroup = engine::newGroup(parent);
  engine::Group* group = pDisplayGroup.get();
  group->name = "optionsmenu";
  group->x = runtime.content().width - gWideScreenCorrection - kCornerInset;
  group->y = kCornerInset;

  const bool down = direction == "down";
  const bool oem = !gConfig || gConfig->pPlatform == "OEM";
  int made = 0;
  for (const OptionsMenuEntry& e : entries) {
    if (oem && (e.file == "sharebutton" || e.file == "ratebutton")) continue;
    addEntry(e, made++, down);
  }

  // Made last, so drawn above the entries resting under it.
  pMainButton = engine::newGroup(group);
  pMainButton->name = "optionsbutton";
  engine::newImage(pMainButton.get(), "resource/common/optionsbutton.png", kButtonWidth, kButtonHeight);
  engine::Group* main = pMainButton.get();
  main->addEventListener("touch", [this, main](engine::Event& e) { return onTouch(e, main, -1); });
  main->addEventListener("tap", [](engine::Event&) { return true; });
}

OptionsMenu::~OptionsMenu() { destroy(); }

void OptionsMenu::addEntry(const OptionsMenuEntry& entry, int index, bool down) {
  Button b;
  b.file = entry.file;
  b.unfoldedY = down ? kFirstEntryDown + kEntrySpacing * index : kFirstEntryUp - kEntrySpacing * index;
  b.group = engine::newGroup(pDisplayGroup.get());
  engine::Group* g = b.group.get();
  g->name = entry.file;
  g->isVisible = false;

  if (entry.file == "musicon") {
    const bool on = !gConfig || gConfig->getMusicOn();
    b.musicOn = engine::newImage(g, "resource/common/musicon.png", kEntryWidth, kEntryHeight);
    b.musicOff = engine::newImage(g, "resource/common/musicoff.png", kEntryWidth, kEntryHeight);
    b.musicOn->isVisible = on;
    b.musicOff->isVisible = !on;
  } else {
    engine::newImage(g, "resource/common/" + entry.file + ".png", kEntryWidth, kEntryHeight);
  }
  if (entry.file == "languagebutton") {
    engine::TextOptions o;
    o.text = lowerCase(gConfig ? gConfig->getLanguage() : "");
    o.font = "Montserrat-Bold";
    o.fontSize = 40;
    pLanguageButtonLabel = engine::newText(g, o);
    pLanguageButtonLabel->setFillColor(0xfd / 255.f, 0xd1 / 255.f, 0x42 / 255.f);
  }

  const size_t slot = pButtons.size();
  if (entry.callback) {
    b.action = entry.callback;
  } else if (entry.file == "languagebutton") {
    b.action = [] {
      engine::SceneOptions o;
      o.effect = "fade";
      o.time = 300;
      engine::rt().scenes().showOverlay(kChooseLanguageScene, std::move(o));
    };
  } else if (entry.file == "musicon") {
    b.action = [this, slot] { toggleMusic(pButtons[slot]); };
  }
  g->addEventListener("touch", [this, g, slot](engine::Event& e) { return onTouch(e, g, int(slot)); });
  g->addEventListener("tap", [](engine::Event&) { return true; });
  pButtons.push_back(std::move(b));
}

OptionsMenu::Button* OptionsMenu::entry(const std::string& file) {
  for (Button& b : pButtons)
    if (b.file == file) return &b;
  return nullptr;
}

bool OptionsMenu::onTouch(engine::Event& e, engine::Group* button, int entryIndex) {
  engine::Input& input = engine::rt().input();
  engine::Transitions& transitions = engine::rt().transitions();
  // Only the press's own spring: a fold under way keeps going, so an entry
  // pressed while it folds still comes to rest.
  engine::TransitionHandle& spring = entryIndex < 0 ? mainSpring_ : pButtons[size_t(entryIndex)].spring;
  if (e.phase == "began") {
    input.setFocus(button, e.id);
    transitions.cancel(spring);
    squash(*button);
  } else if ((e.phase == "ended" || e.phase == "cancelled") && input.focus(e.id) == button) {
    input.setFocus(nullptr, e.id);
    if (gSoundManager) gSoundManager->playFX("tap");
    spring = springBack(button->ref(), kSpringBackMs);
    if (entryIndex < 0) {
      toggleOptions();
    } else {
      // Copied: the action may replace the screen and with it this menu.
      std::function<void()> action = pButtons[size_t(entryIndex)].action;
      cancelTimer();
      // Only ever folds: an entry pressed while the menu folds must not
      // open it again.
      pTimer = engine::rt().timers().performWithDelay(
          kFoldAfterEntryMs,
          [this](const engine::TimerEvent&) {
            pTimer = {};
            if (!pIsFolded) toggleOptions();
          },
          1, pDisplayGroup);
      if (action) action();
    }
  }
  return true;
}

void OptionsMenu::cancelTimer() {
  if (pTimer && engine::hasRuntime()) engine::rt().timers().cancel(pTimer);
  pTimer = {};
}

void OptionsMenu::toggleOptions() {
  cancelTimer();
  engine::Transitions& transitions = engine::rt().transitions();
  for (Button& b : pButtons) {
    engine::Group* g = b.group.get();
    if (!g) continue;
    transitions.cancel(g);
    // A press's spring back may have been cut short.
    g->xScale = g->yScale = 1;
    if (pIsFolded) {
      g->isVisible = true;
      moveTo(g, b.unfoldedY);
    } else {
      moveTo(g, 0, [](engine::DisplayObject* o) { o->isVisible = false; });
    }
  }
  pIsFolded = !pIsFolded;
  if (pCallback) pCallback(pIsFolded);
  if (!pIsFolded) {
    pTimer = engine::rt().timers().performWithDelay(
        kAutoFoldMs,
        [this](const engine::TimerEvent&) {
          pTimer = {};
          toggleOptions();
        },
        1, pDisplayGroup);
  }
}

void OptionsMenu::toggleMusic(Button& entry) {
  if (!gConfig) return;
  const bool on = !gConfig->getMusicOn();
  gConfig->setMusicOn(on);
  if (entry.musicOn) entry.musicOn->isVisible = on;
  if (entry.musicOff) entry.musicOff->isVisible = !on;
  if (gSoundManager) {
    if (on)
      gSoundManager->resumeMusic();
    else
      gSoundManager->pauseMusic();
  }
}

void OptionsMenu::destroy() {
  cancelTimer();
  if (engine::hasRuntime()) {
    engine::Transitions& transitions = engine::rt().transitions();
    for (Button& b : pButtons)
      if (b.group) transitions.cancel(b.group.get());
    if (pMainButton) transitions.cancel(pMainButton.get());
  }
  if (pDisplayGroup) pDisplayGroup->removeSelf();
  pDisplayGroup.reset();
}

}  // namespace app
