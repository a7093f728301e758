/*
 * Runs the game in which one of several pictures matches a shown and spoken word. build reads the
 * settings, items and positions once; nextIteration then deals pictures into slots, and the first
 * one dealt, the front of pObjects, is the answer that word and playAudio read. A release in
 * onTouchObject is judged and passed on to rightAnswer or badAnswer. pGameFinished is the gate
 * they share: while it is set, new presses are ignored and playAudio stays silent.
 */
#include "core/booksystem/sceneitems/games/language/chooseimage.h"

#include <algorithm>

#include "core/booksystem/sceneitems/sceneitemabstract.h"
#include "core/globals.h"
#include "core/libs/localize.h"
#include "core/libs/squash.h"
#include "core/libs/tablehelper.h"
#include "core/libs/textcase.h"
#include "core/libs/xmlparser.h"
#include "core/soundmanager.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace {

constexpr const char* kTag = "[ChooseImage]";

}  // namespace

ChooseImage::ChooseImage() { pGameModule = kModule; }

ChooseImage::~ChooseImage() = default;

std::shared_ptr<engine::Group> ChooseImage::build(const std::string& id, const XmlElement& element,
                                                  const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                                  SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  if (const XmlElement* languages = element.child("languages")) {
    const std::string current = gLocalize ? gLocalize->pCurrentLanguage : std::string();
    const std::string primary(languages->attrOr("primary", ""));
    // The word must not be in the app's own language. With primary "es" and secondary "en", an app
    // in "es" plays "en", and an app in "fr" plays "es". An empty result becomes no language at
    // all.
    pLanguage = primary == current ? std::string(languages->attrOr("secondary", "")) : primary;
    if (pLanguage->empty()) pLanguage.reset();
  }
  engine::Group* gameGroup = pGameGroup.get();
  if (!gameGroup) return group;
  const engine::Lifetime life = gameLifetime();

  if (const XmlElement* style = element.child("textstyle")) {
    pText = std::make_unique<SimpleText>();
    if (auto g = pText->build("text", *style, pResourcePath, pBasePath, nullptr)) {
      g->x = static_cast<float>(style->numberOr("left", pFrameWidth / 2));
      g->y = static_cast<float>(style->numberOr("top", 0));
      gameGroup->insert(g);
      g->addEventListener("tap", [this, life](engine::Event&) {
        if (life.alive()) playAudio();
        return true;
      });
    }
    // Blank until nextIteration puts the first word in.
    pText->changeText("");
  } else {
    engine::log(std::string(kTag) + " - Error: no textstyle element (item " + id + ")");
  }
  if (const XmlElement* audio = element.child("audiobutton")) buildAudioButton(*audio);

  if (const XmlElement* objects = element.child("objects")) {
    pRandom = objects->attr("random") == std::optional<std::string_view>("1");
    // The defaults differ: pictures are elastic unless the attribute is "0", while `random` is off
    // unless it is "1".
    pElastic = objects->attr("elasticbuttons") != std::optional<std::string_view>("0");
    // The list holds pointers into the element tree, so that tree must outlive the game's last
    // iteration.
    pObjectsXML = unsortTable(objects->children("item"));
  }
  if (const XmlElement* positions = element.child("itempositions"))
    for (const XmlElement* p : positions->children("position"))
      pPositions.push_back({static_cast<float>(p->numberOr("x", 0)), static_cast<float>(p->numberOr("y", 0))});
  pObjectIndex = 0;
  // Too few items or positions are only logged; nextIteration copes by dealing as many pictures as
  // both lists allow, possibly none.
  if (pObjectsXML.size() < 2 || pPositions.size() < 2)
    engine::log(std::string(kTag) + " - Error: " + std::to_string(pObjectsXML.size()) + " items and " +
                std::to_string(pPositions.size()) + " positions; at least two of each are needed (item " + id + ")");
  // A picture shown twice in one iteration would be both right and wrong.
  else if (pObjectsXML.size() < pPositions.size())
    engine::log(std::string(kTag) + " - Error: " + std::to_string(pObjectsXML.size()) + " items for " +
                std::to_string(pPositions.size()) + " positions; showing " + std::to_string(pObjectsXML.size()) +
                " pictures (item " + id + ")");
  if (!hasPlayButton()) engine::log(std::string(kTag) + " - Error: no play button (item " + id + ")");
  return group;
}

void ChooseImage::buildAudioButton(const XmlElement& element) {
  engine::Group* gameGroup = pGameGroup.get();
  pAudioButton = engine::newImage(gameGroup, resourceFile(itemFileName(element)),
                                  static_cast<float>(element.numberOr("width", 0)),
                                  static_cast<float>(element.numberOr("height", 0)));
  engine::Image* button = pAudioButton.get();
  if (!button) return;
  button->name = "audiobutton";
  button->x = static_cast<float>(element.numberOr("left", 0));
  button->y = static_cast<float>(element.numberOr("top", 0));
  const engine::Lifetime life = gameLifetime();
  // After the game's end the listener still answers true but no longer touches `this`.
  button->addEventListener("touch", [this, life](engine::Event& e) { return life.alive() ? onTouchAudioButton(e) : true; });
  button->addEventListener("tap", [](engine::Event&) { return true; });
}

void ChooseImage::clearPictures() {
  for (Picture& p : pObjects) {
    // A picture removed while a finger holds it must give the touch focus back, or that touch
    // would stay tied to a removed image. The comparison leaves alone a focus that has since moved
    // to another object. Without a runtime there is no input to ask.
    if (p.pressed && engine::hasRuntime()) {
      engine::Input& input = engine::rt().input();
      if (auto* image = p.image.get(); image && input.focus(p.touchId) == image) input.setFocus(nullptr, p.touchId);
    }
    if (auto* image = p.image.get()) image->removeSelf();
  }
  pObjects.clear();
}

void ChooseImage::nextIteration() {
  beforeNextIteration();
  engine::Group* gameGroup = pGameGroup.get();
  if (!gameGroup || isDestroyed()) return;
  clearPictures();
  if (pRandom && pObjectsXML.size() >= 2) std::rotate(pObjectsXML.begin(), pObjectsXML.begin() + 1, pObjectsXML.end());

  // Never more pictures than items, so none is dealt twice in a round. With 2 items and 4
  // positions, two slots stay empty. With no items the loop does not run, which also keeps the
  // modulo below from dividing by zero.
  const size_t count = std::min(pPositions.size(), pObjectsXML.size());
  // The answer may stand in any slot, the first included.
  const std::vector<int> slots = unsortedTable(static_cast<int>(pPositions.size()), true);
  const engine::Lifetime life = gameLifetime();
  for (size_t i = 0; i < count; ++i) {
    // The cursor runs on from round to round and wraps from the last item to 1. Without `random`,
    // 5 items and 3 positions deal items 1, 2, 3, then 4, 5, 1, so the answers are item 1 and then
    // item 4.
    pObjectIndex = pObjectIndex % static_cast<int>(pObjectsXML.size()) + 1;
    const XmlElement* item = pObjectsXML[static_cast<size_t>(pObjectIndex - 1)];
    const engine::Point slot = pPositions[static_cast<size_t>(slots[i] - 1)];
    Picture picture;
    picture.pText = item->child("text");
    picture.pAudioFile = std::string(item->attrOr("audiofile", ""));
    // The first picture dealt is the answer; word and playAudio rely on it being at the front. The
    // shuffled slots keep its place on screen from giving it away.
    picture.right = i == 0;
    picture.image = engine::newImage(gameGroup, resourceFile(std::string(item->attrOr("image", ""))),
                                     static_cast<float>(item->numberOr("width", 0)),
                                     static_cast<float>(item->numberOr("height", 0)));
    if (auto* image = picture.image.get()) {
      // An item's own x or y overrides the slot's coordinate.
      image->x = static_cast<float>(item->numberOr("x", slot.x));
      image->y = static_cast<float>(item->numberOr("y", slot.y));
      image->name = std::string(item->attrOr("image", "picture"));
      // The listener keeps the index and not a pointer, because the Picture is moved into pObjects
      // afterwards and moves again when the vector grows.
      image->addEventListener("touch", [this, life, i](engine::Event& e) { return life.alive() ? onTouchObject(e, i) : true; });
      image->addEventListener("tap", [](engine::Event&) { return true; });
    }
    // Added even when its image did not load, so that the index in each listener still matches its
    // place in the vector.
    pObjects.push_back(std::move(picture));
  }

  if (pText) {
    pText->changeText(word());
    // The new pictures were added after the text, so it is raised above them again.
    if (auto* g = pText->pDisplayGroup.get()) g->toFront();
  }
  // The gate opens before playAudio, which would otherwise return without speaking.
  pGameFinished = false;
  playAudio();
}

std::string ChooseImage::word() const {
  // Empty before the first deal; a word without a translation also comes out empty.
  if (pObjects.empty() || !gLocalize) return "";
  const auto text = gLocalize->getTranslationFromXML(pObjects.front().pText, pLanguage);
  return toUpperUtf8(text.value_or(""));
}

void ChooseImage::playAudio(const std::optional<std::string>& file) {
  if (pGameFinished || isDestroyed()) return;
  std::string name = file.value_or(pObjects.empty() ? std::string() : pObjects.front().pAudioFile);
  if (name.empty() || !gSoundManager) return;
  // Pressing again restarts the word instead of speaking over itself.
  gSoundManager->stopVoiceOff();
  gSoundManager->directPlayVoiceOff(name, pResourcePath + "speech/", true, pLanguage.value_or(""));
}

bool ChooseImage::release(engine::DisplayObject& object, bool& pressed, int touchId, engine::Event& event) {
  // With two fingers down, the release of the one that does not hold the object has another id and
  // changes nothing. Clearing `pressed` makes a second end of the same touch return false too.
  if (!pressed || event.id != touchId) return false;
  pressed = false;
  engine::Input& input = engine::rt().input();
  if (input.focus(touchId) == &object) input.setFocus(nullptr, touchId);
  springBack(object.ref(), kSpringMs);
  return true;
}

bool ChooseImage::onTouchObject(engine::Event& event, size_t index) {
  // The index was fixed when the picture was dealt, and pObjects may have been emptied since.
  if (index >= pObjects.size()) return true;
  Picture& picture = pObjects[index];
  engine::Image* image = picture.image.get();
  if (!image) return true;
  if (event.phase == "began") {
    // A press refused here never sets `pressed`, so its later release is not judged either.
    if (pGameFinished) return true;
    engine::rt().input().setFocus(image, event.id);
    picture.pressed = true;
    picture.touchId = event.id;
    // Stops a spring-back that is still running, which would work against the squash.
    engine::rt().transitions().cancel(image);
    if (pElastic) squash(*image);
  } else if (event.phase == "ended" || event.phase == "cancelled") {
    // A touch that was held always lets go and springs back; only a touch
    // while the game plays is judged.
    if (!release(*image, picture.pressed, picture.touchId, event) || pGameFinished) return true;
    // Closed before the answer is handled: with two pictures held by two fingers, the first
    // release is judged and the second only springs back.
    pGameFinished = true;
    if (auto* veil = pBlackBg.get()) veil->isVisible = false;
    if (gSoundManager) gSoundManager->stopVoiceOff();
    // A wrong pick deals nothing new; the callback only reopens the gate, so the same pictures
    // stay for another try.
    if (picture.right)
      rightAnswer();
    else
      badAnswer([this] { pGameFinished = false; }, kWrongDelayMs);
  }
  return true;
}

// Follows the press and release steps of a picture but leaves pGameFinished alone, so the word can
// be repeated as often as the child likes.
bool ChooseImage::onTouchAudioButton(engine::Event& event) {
  engine::Image* button = pAudioButton.get();
  if (!button) return true;
  if (event.phase == "began") {
    if (pGameFinished) return true;
    engine::rt().input().setFocus(button, event.id);
    audioPressed_ = true;
    audioTouchId_ = event.id;
    engine::rt().transitions().cancel(button);
    squash(*button);
  } else if (event.phase == "ended" || event.phase == "cancelled") {
    if (!release(*button, audioPressed_, audioTouchId_, event) || pGameFinished) return true;
    if (auto* veil = pBlackBg.get()) veil->isVisible = false;
    if (gSoundManager) gSoundManager->stopVoiceOff();
    playAudio();
  }
  return true;
}

void ChooseImage::rightAnswer() {
  if (gSoundManager) gSoundManager->stopVoiceOff();
  engine::rt().timers().cancel(pTimer);
  // The handle is emptied with the cancel, so it no longer names a stopped timer when goodAnswer
  // runs.
  pTimer = {};
  goodAnswer();
}

void ChooseImage::destroy() {
  // Touch focus and images are given up first, while the picture list and the button are still
  // there to compare with, and only if the engine is still running. The base class's own teardown
  // comes last.
  if (engine::hasRuntime()) {
    clearPictures();
    if (audioPressed_) {
      engine::Input& input = engine::rt().input();
      if (auto* b = pAudioButton.get(); b && input.focus(audioTouchId_) == b) input.setFocus(nullptr, audioTouchId_);
      audioPressed_ = false;
    }
  }
  if (pText) pText->destroy();
  pText.reset();
  afterDestroy();
}

SceneItemPtr newChooseImageGame() { return std::make_unique<ChooseImage>(); }

}  // namespace app
