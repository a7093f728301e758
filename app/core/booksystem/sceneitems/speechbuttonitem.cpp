/*
 * A button that plays one speech file, once when built and again on each tap. build loads both
 * icons hidden, lays an invisible hit area over them, preloads the speech for the current language
 * and connects the tap to play. play starts the voice-over and a timer; the timer or a
 * "soundManager" event with this speech's handle leads to hideIcons. The listeners and the timer
 * capture this, so detach has to disconnect them before the object goes.
 */
#include "core/booksystem/sceneitems/speechbuttonitem.h"

#include <algorithm>

#include "core/booksystem/sceneitems/builtinitems.h"
#include "core/config.h"
#include "core/globals.h"
#include "core/libs/contentbounds.h"
#include "core/libs/xmlparser.h"
#include "core/soundmanager.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace app {

namespace {
constexpr const char* kTag = "[Speech Button]";
}

// Covers an item that is let go without destroy; its callbacks would otherwise reach a dead
// object.
SpeechButtonItem::~SpeechButtonItem() { detach(); }

std::shared_ptr<engine::Group> SpeechButtonItem::build(const std::string& id, const XmlElement& element,
                                                       const std::string& resourcePath,
                                                       std::optional<engine::Dir> baseDir, SceneItem* parent) {
  auto group = baseClassBuild(id, element, resourcePath, baseDir, parent);
  pSoundManagerCallback = engine::rt().addEventListener("soundManager", [this](engine::Event& e) {
    // Nothing matches until preload has returned a handle, so events for other sounds are passed
    // over.
    if (pSoundHandler && e.fields.get<engine::SoundHandle>("handler") == pSoundHandler) hideIcons();
    return false;
  });

  // Grows to the larger side of either icon: 80 by 60 and 70 by 90 give an 80 by 90 hit area. A
  // missing icon adds nothing.
  float areaW = 0, areaH = 0;
  auto icon = [&](const char* child) -> engine::Ref<engine::Image> {
    const XmlElement* e = element.child(child);
    if (!e) {
      engine::log(std::string(kTag) + " - Error: No " + child + " (item " + id + ")");
      return {};
    }
    auto image = newItemImage(*group, itemFileName(*e), contentSizeOr(*e, "width", 0, kTag),
                              contentSizeOr(*e, "height", 0, kTag), kTag);
    image->isVisible = false;
    areaW = std::max(areaW, image->width());
    areaH = std::max(areaH, image->height());
    return image;
  };
  pButton.paused = icon("pausedicon");
  pButton.playing = icon("playingicon");

  // The icons stay hidden, so this is what a tap lands on.
  auto area = std::make_shared<engine::Rect>(areaW, areaH);
  area->isVisible = false;
  area->isHitTestable = true;
  area->name = "hitarea";
  pHitArea = group->insertRef(area);

  if (const XmlElement* speech = element.child("speech")) {
    pSpeech = itemFileName(*speech);
    // The name is the key that play uses, while the file depends on the language: "a.mp3" in "en"
    // loads "resource/speech/en/a.mp3". pResourcePath plays no part here.
    const std::string language = gConfig ? gConfig->getLanguage() : std::string("en");
    if (gSoundManager)
      pSoundHandler = gSoundManager->preload(pSpeech, "resource/speech/" + language + "/" + pSpeech, pBasePath);
    else
      engine::log(std::string(kTag) + " - Error: No sound manager for " + pSpeech);
  }

  tapListener_ = group->addEventListener("tap", [this](engine::Event&) {
    play();
    return true;
  });
  play();
  group->isVisible = false;
  return group;
}

void SpeechButtonItem::play() {
  if (pSpeech.empty()) return;
  if (gSoundManager) gSoundManager->playVoiceOff(pSpeech, true);
  engine::Timers& timers = engine::rt().timers();
  // A tap during the delay starts it afresh; the earlier timer would otherwise fire too soon for
  // the new playback.
  timers.cancel(pTimer);
  pTimer = timers.performWithDelay(
      kHideIconsMs,
      [this](const engine::TimerEvent&) {
        // This timer has fired, so its handle is dropped before a later cancel can use it.
        pTimer = {};
        hideIcons();
      },
      1, engine::Lifetime(pDisplayGroup));
}

void SpeechButtonItem::hideIcons() {
  if (auto* i = pButton.paused.get()) i->isVisible = false;
  if (auto* i = pButton.playing.get()) i->isVisible = false;
}

// Runs from destroy and again from the destructor, so each handle is cleared once used. The
// destructor may run after the runtime has gone, and then there is nothing left to disconnect
// from.
void SpeechButtonItem::detach() {
  if (!engine::hasRuntime()) return;
  engine::Runtime& r = engine::rt();
  r.timers().cancel(pTimer);
  pTimer = {};
  if (pSoundManagerCallback) r.removeEventListener(pSoundManagerCallback);
  pSoundManagerCallback = 0;
  if (auto* group = pDisplayGroup.get()) group->removeEventListener(tapListener_);
  tapListener_ = 0;
}

void SpeechButtonItem::destroy() {
  // Listeners go first, so no sound event arrives while the handle is being released.
  detach();
  pSoundHandler.reset();
}

SceneItemPtr newSpeechButtonItem() { return std::make_unique<SpeechButtonItem>(); }

}  // namespace app
