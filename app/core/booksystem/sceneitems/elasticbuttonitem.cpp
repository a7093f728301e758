/*
 * Shows an image that reacts to a finger and reports a press through a delayed callback. `onTouch`
 * sends the start of a touch to `press` and its end to `release`; `pressed_` and `touchId_` make
 * sure that only the finger that pressed can release. `release` starts a one-shot timer for the
 * callback, and a new press cancels it. `detach` undoes listeners, tweens, timer and focus for
 * both `destroy` and the destructor.
 */
#include "core/booksystem/sceneitems/elasticbuttonitem.h"

#include "core/booksystem/sceneitems/builtinitems.h"
#include "core/libs/contentbounds.h"
#include "core/libs/squash.h"
#include "core/libs/xmlparser.h"
#include "core/soundmanager.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace {
constexpr const char* kTag = "[Elastic Button]";
}

ElasticButtonItem::~ElasticButtonItem() { detach(); }

std::shared_ptr<engine::Group> ElasticButtonItem::build(const std::string& id, const XmlElement& element,
                                                        const std::string& resourcePath,
                                                        std::optional<engine::Dir> baseDir, SceneItem* parent) {
  auto group = baseClassBuild(id, element, resourcePath, baseDir, parent);
  pMainImage = newItemImage(*group, itemFileName(element), contentSizeOr(element, "width", 0, kTag),
                            contentSizeOr(element, "height", 0, kTag), kTag);
  // The listener holds a bare `this`, so it must come off the group before the item dies; `detach`
  // sees to that.
  touchListener_ = group->addEventListener("touch", [this](engine::Event& e) { return onTouch(e); });
  tapListener_ = group->addEventListener("tap", [](engine::Event&) { return true; });
  return group;
}

bool ElasticButtonItem::onTouch(engine::Event& e) {
  engine::Group* group = pDisplayGroup.get();
  if (!group) return true;
  if (e.phase == "began") {
    press(*group, e.id);
  } else if ((e.phase == "ended" || e.phase == "cancelled") && pressed_ && e.id == touchId_) {
    release(*group, e.id);
  }
  return true;
}

void ElasticButtonItem::press(engine::Group& group, int touchId) {
  engine::Runtime& r = engine::rt();
  r.input().setFocus(&group, touchId);
  pressed_ = true;
  touchId_ = touchId;
  r.transitions().cancel(&group);
  // A press within the delay drops the pending call. Release at 100 ms sets the call for 400; a
  // press at 250 cancels it, and a release at 350 sets it for 650.
  r.timers().cancel(pTimer);
  pTimer = {};
  squash(group);
}

void ElasticButtonItem::release(engine::Group& group, int touchId) {
  engine::Runtime& r = engine::rt();
  pressed_ = false;
  r.input().setFocus(nullptr, touchId);
  if (gSoundManager) gSoundManager->playFX("tap");

  // The spring outlasts the callback delay, 1000 ms against 300, so the callback runs while the
  // image is still moving.
  springBack(pDisplayGroup, kSpringMs);

  // Dropped with the group; destroy and the destructor cancel it as well.
  pTimer = r.timers().performWithDelay(
      kCallbackDelayMs,
      [this](const engine::TimerEvent&) {
        // Cleared before the call: nothing of the item is touched afterwards, even if the callback
        // destroys it.
        pTimer = {};
        if (auto callback = pCallback) callback();  // a copy: the callback may replace itself
      },
      1, engine::Lifetime(pDisplayGroup));
}

void ElasticButtonItem::detach() {
  // The destructor may run after the runtime has gone, and then there is nothing to detach from.
  if (!engine::hasRuntime()) return;
  engine::Runtime& r = engine::rt();
  r.timers().cancel(pTimer);
  pTimer = {};
  if (auto* group = pDisplayGroup.get()) {
    r.transitions().cancel(group);
    group->removeEventListener(touchListener_);
    group->removeEventListener(tapListener_);
    // Focus is given up only if this group still holds it, so another object's hold on the same
    // touch stays.
    if (pressed_ && r.input().focus(touchId_) == group) r.input().setFocus(nullptr, touchId_);
  }
  touchListener_ = tapListener_ = 0;
  pressed_ = false;
}

void ElasticButtonItem::destroy() {
  detach();
  pCallback = nullptr;
  if (auto* image = pMainImage.get()) image->removeSelf();
  pMainImage.reset();
}

SceneItemPtr newElasticButtonItem() { return std::make_unique<ElasticButtonItem>(); }

}  // namespace app
