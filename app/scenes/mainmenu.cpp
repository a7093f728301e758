/*
 * Shows the character buttons and starts the move to the chosen character's menu. create() builds
 * the layer, hooks a touch listener to each button it finds, and adds the more-apps button, the
 * options menu and the gate. A touch squashes the button; its release locks the buttons, plays the
 * character's name and sets a timer that changes the scene. show() plays the spoken introduction
 * unless gSoundInstructions already notes it, and destroy() brings the back button back unless the
 * current screen hides it too.
 */
#include "scenes/mainmenu.h"

#include "core/booksystem/sceneitems/elasticbuttonitem.h"
#include "core/booksystem/scenelayer.h"
#include "core/globals.h"
#include "core/libs/crossselling/moreappsbutton.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "core/libs/navigationbuttons/optionsmenu.h"
#include "core/libs/squash.h"
#include "core/scenechange.h"
#include "core/soundmanager.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"
#include "scenes/parentalgate.h"
#include "scenes/submenu.h"

namespace app {
namespace {

void setBackButtonVisible(bool visible) {
  if (!gBackButton) return;
  if (auto* g = gBackButton->pDisplayGroup.get()) g->isVisible = visible;
}

// Screens that keep the back button hidden while they are shown.
bool hidesBackButton(const std::string& scene) {
  // Matches any part of the name: "scenes.licensesplash" contains "splash" and keeps the button
  // hidden, while "scenes.submenu" contains none of these.
  for (const char* part : {"splash", "languagereload", "mainmenu", "spacequest.leveleditor"})
    if (scene.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace

MainMenu::MainMenu() = default;
MainMenu::~MainMenu() = default;

void MainMenu::create(engine::SceneEvent&) {
  pSceneLayer = std::make_unique<SceneLayer>(this);
  if (engine::Group* group = pSceneLayer->buildFromFile(kLayoutFile, kResourcePath, "mainmenu")) {
    view()->insert(std::static_pointer_cast<engine::Group>(group->shared_from_this()));
  }
  pMoreAppsButton = MoreAppsButton::create(view());

  for (const char* id : kCharacterIds) {
    const std::string characterId = id;
    auto found = pSceneLayer->getItemById(buttonId(characterId));
    engine::Group* group = found ? found->item->pDisplayGroup.get() : nullptr;
    if (!group) {
      engine::log("[MainMenu] - Error: No button for the character: " + characterId);
      // One missing button is logged and skipped; the others still get their listeners.
      continue;
    }
    // The id is captured by value, since the loop's own string ends before any touch comes.
    group->addEventListener("touch", [this, characterId](engine::Event& e) { return onTouchButton(e, characterId); });
  }
  if (auto* album = pSceneLayer->getItem<ElasticButtonItem>(kAlbumButton)) {
    const engine::Lifetime alive = lifetime();
    album->setCallback([this, alive] {
      if (alive.alive()) openAlbum();
    });
  } else {
    engine::log(std::string("[MainMenu] - Error: No album button: ") + kAlbumButton);
  }

  pOptionsMenu = std::make_unique<OptionsMenu>(view(), OptionsMenu::standardEntries(), OptionsMenu::FoldCallback{},
                                               "down");
  // Made for outside links; none opens here (the more-apps overlay, above
  // this view, has a gate of its own).
  pParentalGate = ParentalGate::create(view());

  setBackButtonVisible(false);
  if (gSoundManager) gSoundManager->playMusic("maintheme", SoundManager::kLoopForever);
}

// Returns true for touches it takes, and false when the buttons are locked or the button cannot be
// found.
bool MainMenu::onTouchButton(engine::Event& e, const std::string& characterId) {
  if (!pButtonsEnabled) return false;
  auto found = pSceneLayer ? pSceneLayer->getItemById(buttonId(characterId)) : std::nullopt;
  engine::Group* button = found ? found->item->pDisplayGroup.get() : nullptr;
  if (!button) return false;
  engine::Input& input = engine::rt().input();

  if (e.phase == "began") {
    // Focus ties this finger to the button, so its release arrives here even after it has slid
    // off.
    input.setFocus(button, e.id);
    // A tween still running on the button would pull against the squash.
    engine::rt().transitions().cancel(button);
    cancelTimer();
    squash(*button);
    return true;
  }
  const bool ending = e.phase == "ended" || e.phase == "cancelled";
  // Moves, and releases by a finger that does not hold this button's focus, are swallowed. A
  // cancelled touch that does hold it goes on like a normal release.
  if (!ending || input.focus(e.id) != button) return true;

  // Locked before the timer is set, so a second tap cannot start another navigation during the
  // delay.
  pButtonsEnabled = false;
  input.setFocus(nullptr, e.id);
  if (gSoundManager) gSoundManager->playFX("tap");
  springBack(button->ref(), kSpringBackMs);
  // The names are recorded once, in Spanish, for every language.
  if (gSoundManager) gSoundManager->directPlayVoiceOff("name_" + characterId + ".mp3", "resource/speech/", true, "es");

  // The timer is bound to the scene's lifetime, and its callback captures just the id, so nothing
  // in it touches the menu.
  pTimer = engine::rt().timers().performWithDelay(
      kNavigationDelayMs,
      [characterId](const engine::TimerEvent&) {
        engine::SceneOptions options{"fade", kFadeMs, {}, false};
        options.params.set("bookId", characterId);
        changeScene(kSubMenuScene, std::move(options));
      },
      1, lifetime());
  return true;
}

void MainMenu::openAlbum() {
  engine::SceneManager& scenes = engine::rt().scenes();
  // Always built anew.
  scenes.removeScene(kAlbumScene);
  scenes.showOverlay(kAlbumScene, engine::SceneOptions{"fade", kFadeMs, {}, false});
}

void MainMenu::show(engine::SceneEvent& e) {
  if (e.phase == "will") {
    engine::rt().scenes().removeHidden();
    return;
  }
  if (e.phase != "did" || gSoundInstructions.count(kIntroKey)) return;
  if (gSoundManager) gSoundManager->directPlayVoiceOff("main_menu.mp3");
  // Noted even without a sound manager, so the introduction is not tried again on the next
  // showing.
  gSoundInstructions.insert(kIntroKey);
}

void MainMenu::cancelTimer() {
  if (pTimer) engine::rt().timers().cancel(pTimer);
  // Cleared so that a second call, such as the one from destroy(), has nothing left to cancel.
  pTimer = {};
}

void MainMenu::destroy(engine::SceneEvent&) {
  cancelTimer();
  if (pMoreAppsButton) pMoreAppsButton->destroy();
  pMoreAppsButton.reset();
  if (pParentalGate) pParentalGate->destroy();
  pParentalGate.reset();
  if (pOptionsMenu) pOptionsMenu->destroy();
  pOptionsMenu.reset();
  if (pSceneLayer) {
    // The springs of the character buttons; the menu is destroyed once the
    // next screen has shown, so the tweens of that screen are left alone.
    for (const char* id : kCharacterIds)
      if (auto found = pSceneLayer->getItemById(buttonId(id)))
        if (auto* group = found->item->pDisplayGroup.get()) engine::rt().transitions().cancel(group);
    // Has to come after the loop, which looks the buttons up through the layer.
    pSceneLayer->destroy();
  }
  pSceneLayer.reset();
  // Shown again for the next screen, the character menu; the screens that
  // hide it themselves (the splashes, the language reload) may already be up.
  if (!hidesBackButton(engine::rt().scenes().currentName())) setBackButtonVisible(true);
}

}  // namespace app
