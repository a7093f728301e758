/*
 * Builds a sprite item from the sheets and sequences in its XML and plays those sequences on
 * request, at once, after a delay or at a repeated interval. Each start goes through
 * startAnimation, which also stores the sequence to play afterwards; the sprite's "ended" event
 * picks that up. Timers and the sprite listener are tied to alive_, so replacing that token in
 * destroy silences them all. Action methods return true even when they start nothing.
 */
#include "core/booksystem/sceneitems/animation.h"

#include "core/booksystem/actions.h"
#include "core/booksystem/sceneitems/builtinitems.h"
#include "core/libs/contentbounds.h"
#include "core/libs/random.h"
#include "core/libs/xmlparser.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/runtime.h"

namespace app {

namespace {

constexpr const char* kTag = "[Animation Item]";

// An action's text parameter; an empty one counts as absent.
std::optional<std::string> nameParam(const ActionRecord& action, size_t index) {
  // Lets an action leave an inner parameter blank and still supply a later one, such as a
  // follow-up sequence without a delay.
  auto text = action.text(index);
  if (text && text->empty()) return std::nullopt;
  return text;
}

}  // namespace

AnimationItem::~AnimationItem() { cancelTimers(); }

std::shared_ptr<engine::Group> AnimationItem::build(const std::string& id, const XmlElement& element,
                                                    const std::string& resourcePath,
                                                    std::optional<engine::Dir> baseDir, SceneItem* parent) {
  auto group = baseClassBuild(id, element, resourcePath, baseDir, parent);
  const auto itemRate = element.number("framessecond");
  // A missing, zero or negative rate falls back to the default, because the rate is a divisor in
  // the sequence times below.
  pFramesSecond = itemRate && *itemRate > 0 ? *itemRate : kDefaultFramesSecond;

  engine::Runtime& r = engine::rt();
  if (const XmlElement* sheets = element.child("spritesheets")) {
    for (const XmlElement* sheet : sheets->children("spritesheet")) {
      const std::string sheetId = sheet->attrOr("id", "");
      const std::string dataPath = pResourcePath + sheet->attrOr("sheetdata", "") + ".json";
      const std::string imagePath = pResourcePath + sheet->attrOr("image", "");
      auto data = r.files().loadJson(dataPath, pBasePath);
      auto image = r.resources().image(inBaseDir(imagePath));
      if (!data || !image->valid()) {
        engine::log(std::string(kTag) + " - Error: Sprite sheet \"" + sheetId + "\" not loaded (" + imagePath + ", " +
                    dataPath + ") at item " + pId);
        // A sheet that fails is skipped on its own; the remaining sheets still load.
        continue;
      }
      auto made = engine::ImageSheet::make(image, *data, dataPath);  // the description is what is at fault
      if (!made) continue;  // logged by the sheet
      // When two sheets share an id, the later one replaces the earlier in byId, while inOrder
      // keeps both.
      pImageSheets.byId[sheetId] = made;
      pImageSheets.inOrder.push_back(made);
    }
  }

  std::vector<engine::SpriteSequence> sequences;
  if (const XmlElement* list = element.child("sequences")) {
    for (const XmlElement* seq : list->children("sequence")) {
      engine::SpriteSequence s;
      s.name = seq->attrOr("name", "");
      s.start = contentCountOr(*seq, "start", 1, kTag);
      s.count = contentCountOr(*seq, "framecount", 1, kTag);
      const auto ownRate = seq->number("framessecond");
      const double rate = ownRate && *ownRate > 0 ? *ownRate : pFramesSecond;
      // Duration of the whole sequence in milliseconds: 12 frames at 24 per second give 1000 / 24
      // * 12 = 500.
      s.time = 1000.0 / rate * s.count;
      s.loopCount = contentCountOr(*seq, "loopcount", 0, kTag);
      s.loopDirection = engine::loopDirectionFromName(seq->attrOr("loopdirection", "forward"));
      auto found = pImageSheets.byId.find(seq->attrOr("sheet", ""));
      // A sequence naming an unknown sheet gets none of its own. The first sheet found by any
      // sequence becomes the default that the sprite is created with.
      if (found != pImageSheets.byId.end()) {
        s.sheet = found->second;
        if (!pDefaultImageSheet) pDefaultImageSheet = found->second;
      }
      // The name must be copied here, before s is moved into the list.
      pSequencesName.push_back(s.name);
      sequences.push_back(std::move(s));
    }
  }

  // Without a default sheet no sprite is made, and the later start and stop calls find pMainSprite
  // empty and do nothing.
  if (!pDefaultImageSheet) {
    engine::log(std::string(kTag) + " - Error: No sequence names a loaded sprite sheet at item " + pId);
    return group;
  }
  pMainSprite = engine::newSprite(group.get(), pDefaultImageSheet, std::move(sequences));
  if (auto* sprite = pMainSprite.get()) {
    // A weak copy lets the listener notice that the item was destroyed before it touches any
    // member through this.
    std::weak_ptr<int> alive = alive_;
    sprite->addEventListener("sprite", [this, alive](engine::Event& e) {
      if (alive.expired() || e.phase != "ended" || !pNextSequence) return false;
      // The copy is needed: startAnimation overwrites pNextSequence, which would destroy the
      // string while it was still being used as the name. Since no follow-up is passed, the chain
      // ends after this one sequence.
      const std::string next = *pNextSequence;
      startAnimation(next);
      return false;
    });
  }

  // Comes after the listener is attached and the sprite exists, since startAnimation needs the
  // sprite.
  if (auto autoplay = element.attr("autoplay")) startAnimation(std::string(*autoplay));
  return group;
}

void AnimationItem::startAnimation(const std::string& name, const std::optional<std::string>& next) {
  engine::Sprite* sprite = pMainSprite.get();
  if (!sprite || name.empty()) return;
  // Replaces any earlier follow-up, also with nothing, so a new start never inherits the chain of
  // the previous one.
  pNextSequence = next;
  if (sprite->setSequence(name)) sprite->play();
}

bool AnimationItem::playAnimation(const ActionRecord& action) {
  engine::Sprite* sprite = pMainSprite.get();
  // A request during playback is ignored. This is checked when the action arrives, not when a
  // delayed start fires.
  if (!sprite || sprite->isPlaying()) return true;
  auto name = nameParam(action, 0);
  if (!name) return true;
  auto next = nameParam(action, 2);
  if (auto delay = action.number(1)) {
    pTimer = engine::rt().timers().performWithDelay(
        *delay, [this, name = *name, next](const engine::TimerEvent&) { startAnimation(name, next); }, 1,
        engine::Lifetime(alive_));
  } else {
    startAnimation(*name, next);
  }
  return true;
}

// For bounds 1000 and 3000 the draw is from 1001 to 3000; if the first bound is not below the
// second, the second is used as it is.
int AnimationItem::randomLoopInterval(int a, int b) { return a < b ? randomInt(a + 1, b) : b; }

bool AnimationItem::playAnimationRandomLoop(const ActionRecord& action) {
  auto name = nameParam(action, 0);
  const auto low = action.number(1), high = action.number(2);
  if (!name || !low || !high) {
    engine::log(std::string(kTag) + " - Error: playRandomLoop needs a sequence and two bounds at item " + pId);
    return true;
  }
  auto next = nameParam(action, 3);
  // The interval is drawn once per action, so every repeat of this timer uses the same value.
  const int interval = randomLoopInterval(static_cast<int>(*low), static_cast<int>(*high));
  pRandomTimer = engine::rt().timers().performWithDelay(
      interval, [this, name = *name, next](const engine::TimerEvent&) { startAnimation(name, next); }, 0,
      engine::Lifetime(alive_));
  return true;
}

bool AnimationItem::stopAnimation() {
  if (auto* sprite = pMainSprite.get()) sprite->pause();
  return true;
}

void AnimationItem::cancelTimers() {
  // An item may outlive the runtime at shutdown, and rt() must not be used then.
  if (!engine::hasRuntime()) return;
  engine::rt().timers().cancel(pTimer);
  engine::rt().timers().cancel(pRandomTimer);
  pTimer = pRandomTimer = {};
}

void AnimationItem::destroy() {
  // The base class teardown comes last, after the timers, the token and the sprite that depend on
  // this item are gone.
  cancelTimers();
  // Earlier delayed starts and loops whose handles were replaced go with the token.
  alive_ = std::make_shared<int>(0);
  if (auto* sprite = pMainSprite.get()) sprite->removeSelf();
  pMainSprite.reset();
  pImageSheets = {};
  pDefaultImageSheet.reset();
  pNextSequence.reset();
  baseClassDestroy();
}

SceneItemPtr newAnimationItem() { return std::make_unique<AnimationItem>(); }

}  // namespace app
