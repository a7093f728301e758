/*
 * Builds a yes-or-no overlay from a layout file and reports one answer to its caller. create()
 * fills in the message, hides the no button when it is not wanted, starts the recording and wires
 * both buttons to answer(), which calls the caller back, stops the speech and then hides the
 * overlay. Music is paused at the end of create() and resumed in the "will" phase of hide().
 */
#include "scenes/genericpopup.h"

#include "core/booksystem/sceneitems/elasticbuttonitem.h"
#include "core/booksystem/sceneitems/simpletext.h"
#include "core/booksystem/scenelayer.h"
#include "core/soundmanager.h"
#include "engine/runtime.h"

namespace app {
namespace {

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
char toUpper(char c) { return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
char toLower(char c) { return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Raises the first letter before looking for small ones, so that letter does not count: "hELLO"
// becomes "HELLO", has no small letters left, and ends as "Hello". "delete Haus" still has some
// and comes out as "Delete Haus".
std::string popupMessageCase(const std::string& message) {
  std::string out = message;
  if (out.empty()) return out;
  out[0] = toUpper(out[0]);
  bool hasSmallLetters = false;
  for (char c : out) hasSmallLetters = hasSmallLetters || isLower(c);
  if (hasSmallLetters) return out;
  for (size_t i = 1; i < out.size(); ++i) out[i] = toLower(out[i]);
  return out;
}

GenericPopup::GenericPopup() = default;
// Defined here because the header only declares SceneLayer, and the unique_ptr needs the full type
// to delete it.
GenericPopup::~GenericPopup() = default;

void GenericPopup::create(engine::SceneEvent& e) {
  if (gSoundManager) gSoundManager->stopVoiceOff();

  const engine::ContentArea& area = engine::rt().content();
  pVeil = engine::newRect(view(), area.width / 2, area.height / 2, area.width, area.height);
  pVeil->setFillColor(1, 1, 1);
  pVeil->alpha = kVeilAlpha;
  pVeil->name = "veil";
  // Returning true marks touches and taps as handled, so they do not go on to the screen under the
  // veil.
  pVeil->addEventListener("touch", [](engine::Event&) { return true; });
  pVeil->addEventListener("tap", [](engine::Event&) { return true; });

  pSceneLayer = std::make_unique<SceneLayer>(this);
  if (engine::Group* group = pSceneLayer->buildFromFile(kLayoutFile, kResourcePath, "genericpopup"))
    view()->insert(std::static_pointer_cast<engine::Group>(group->shared_from_this()));

  auto* yes = pSceneLayer->getItem<ElasticButtonItem>("yesbutton");
  auto* no = pSceneLayer->getItem<ElasticButtonItem>("nobutton");
  if (!e.params.has("cancelbuttontext") && no) {
    engine::Group* noGroup = no->pDisplayGroup.get();
    engine::Group* yesGroup = yes ? yes->pDisplayGroup.get() : nullptr;
    if (noGroup) noGroup->isVisible = false;
    // A lone yes button moves to the midpoint of the two: with yes at 200 and no at 400 it goes to
    // 300.
    if (noGroup && yesGroup) yesGroup->x = (yesGroup->x + noGroup->x) / 2;
  }

  if (e.params.has("message")) {
    if (auto* text = pSceneLayer->getItem<SimpleText>("message"))
      text->changeText(popupMessageCase(e.params.str("message")));
  }
  if (auto* callback = e.params.find<std::function<void(bool)>>("callback")) pCallback = *callback;

  if (auto* sound = e.params.find<engine::SoundHandle>("audioHandler"); sound && *sound) {
    pSound = *sound;
    // Without audio the channel stays 0, which stopSound() takes as nothing to stop.
    if (engine::Audio* audio = engine::rt().audio()) pSoundChannel = audio->play(pSound);
  }

  const engine::Lifetime alive = lifetime();
  if (yes) yes->setCallback([this, alive] {
      if (alive.alive()) onOkButton();
    });
  if (no) no->setCallback([this, alive] {
      if (alive.alive()) onCancelButton();
    });

  if (gSoundManager) gSoundManager->pauseMusic();
}

void GenericPopup::answer(bool yes) {
  if (pAnswered) return;
  // Set before the callback runs, so a press or a nested call arriving during it cannot answer
  // twice.
  pAnswered = true;
  if (pCallback) pCallback(yes);
  if (gSoundManager) gSoundManager->stopVoiceOff();
  stopSound();
  engine::rt().scenes().hideOverlay();
}

void GenericPopup::stopSound() {
  engine::Audio* audio = engine::rt().audio();
  // Only while the channel still plays our sound: it may have been reused.
  if (audio && pSoundChannel > 0 && audio->soundOn(pSoundChannel) == pSound) audio->stop(pSoundChannel);
  pSoundChannel = 0;
}

void GenericPopup::hide(engine::SceneEvent& e) {
  // Tied to hide() and not to answer(), so the music also comes back when the popup is hidden
  // without an answer.
  if (e.phase == "will" && gSoundManager) gSoundManager->resumeMusic();
}

void GenericPopup::destroy(engine::SceneEvent&) {
  if (pSceneLayer) pSceneLayer->destroy();
  pSceneLayer.reset();
}

}  // namespace app
