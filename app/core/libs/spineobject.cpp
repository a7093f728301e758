#include "core/libs/spineobject.h"

#include <algorithm>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/runtime.h"

namespace app {

namespace {

constexpr const char* kTag = "[SPINE] - ";

// Weak: an object removed by other means simply drops out.
std::vector<std::weak_ptr<SpineObject>>& sceneObjects() {
  static auto* list = new std::vector<std::weak_ptr<SpineObject>>;  // outlives every object
  return *list;
}

void forget(const SpineObject* object) {
  auto& list = sceneObjects();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [object](const std::weak_ptr<SpineObject>& w) {
                              auto s = w.lock();
                              return !s || s.get() == object;
                            }),
             list.end());
}

std::string defaultAtlas(const std::string& skeletonFile) {
  const size_t keep = skeletonFile.size() >= 5 ? skeletonFile.size() - 5 : 0;
  return skeletonFile.substr(0, keep) + ".atlas";
}

const char* phaseOf(engine::AnimationEventType type) {
  switch (type) {
    case engine::AnimationEventType::Start: return "start";
    case engine::AnimationEventType::End: return "end";
    case engine::AnimationEventType::Complete: return "complete";
    case engine::AnimationEventType::Event: return "animationEvent";
    case engine::AnimationEventType::Interrupt: break;
  }
  return nullptr;
}

// The atlas and skeleton through the engine, with every page image present.
std::shared_ptr<const engine::SkeletonData> loadData(const SpineOptions& o, const std::string& atlasFile) {
  engine::Files& files = engine::rt().files();
  if (!files.exists(files.pathFor(atlasFile))) {
    engine::log(std::string(kTag) + "File not found: " + atlasFile);
    return nullptr;
  }
  auto atlas = engine::Atlas::load(atlasFile, o.imagesPath);
  if (!atlas || atlas->pages.empty()) {
    engine::log(std::string(kTag) + "Error: atlas has no pages: " + atlasFile);
    return nullptr;
  }
  for (const engine::AtlasPage& page : atlas->pages) {
    if (!page.image || !page.image->valid()) {
      engine::log(std::string(kTag) + "Error: image not found or unreadable: " + o.imagesPath + page.name);
      return nullptr;
    }
  }
  auto data = engine::loadSkeletonData(o.skeletonFile, std::move(atlas));
  if (!data) engine::log(std::string(kTag) + "Error: skeleton does not decode: " + o.skeletonFile);
  return data;
}

}  // namespace

SpineObject::SpineObject(std::shared_ptr<const engine::SkeletonData> data) : data_(std::move(data)) {
  view_ = std::make_shared<engine::SkeletonView>(data_);
  view_->pause();  // advanced by this object's clock, so that a frame's events go out together
  insert(view_);
  // The view drops this listener when it leaves the tree with the group.
  view_->state().setListener([this](const engine::AnimationEvent& e) { onAnimationEvent(e); });
  pending_.reserve(8);
  sending_.reserve(8);
  held_.reserve(4);
  if (!engine::hasRuntime()) return;
  runtime_ = &engine::rt();
  clock_ = runtime_->addEventListener("enterFrame", [this](engine::Event& e) {
    auto keep = weak_from_this().lock();
    if (!isRemoved()) frame(e.fields.num("time") / 1000.0);
    return false;
  });
}

SpineObject::~SpineObject() {
  detachClock();
  forget(this);
}

void SpineObject::detachClock() {
  if (clock_ && engine::hasRuntime() && &engine::rt() == runtime_) runtime_->removeEventListener(clock_);
  clock_ = 0;
}

void SpineObject::markRemoved() {
  detachClock();
  forget(this);
  pending_.clear();
  Group::markRemoved();
}

void SpineObject::pause() { time_.pause(); }

void SpineObject::resume() { time_.resume(); }

bool SpineObject::paused() const { return time_.paused(); }

void SpineObject::frame(double seconds) {
  const std::optional<double> step = time_.step(seconds);
  if (!step) return;
  const double delta = *step;
  auto keep = weak_from_this().lock();
  inFrame_ = true;
  view_->update(static_cast<float>(delta));
  inFrame_ = false;
  deliverFrameEvents();
}

void SpineObject::onAnimationEvent(const engine::AnimationEvent& e) {
  if (e.type == engine::AnimationEventType::Interrupt || !e.entry || !e.entry->animation) return;
  std::optional<SpineEventData> data;
  if (e.type == engine::AnimationEventType::Event) {
    if (!e.event || !e.event->data) return;
    data = SpineEventData{e.event->data->name, e.event->intValue, e.event->floatValue, e.event->stringValue};
  }
  if (inFrame_) {
    pending_.push_back({e.type, e.entry->animation, e.entry, e.loopCount, std::move(data)});
    return;
  }
  deliver(e.type, e.entry->animation, e.loopCount, std::move(data));
}

// The runtime reaches a queued entry before it reports the end of the pass
// that led to it; a start is held back until something of its own entry
// comes, or the frame's other events are out.
void SpineObject::deliverFrameEvents() {
  if (pending_.empty()) return;
  sending_.clear();
  held_.clear();
  for (Pending& p : pending_) {
    if (p.type == engine::AnimationEventType::Start) {
      held_.push_back(std::move(p));
      continue;
    }
    for (auto it = held_.begin(); it != held_.end();) {
      if (it->entry == p.entry) {
        sending_.push_back(std::move(*it));
        it = held_.erase(it);
      } else {
        ++it;
      }
    }
    sending_.push_back(std::move(p));
  }
  for (Pending& h : held_) sending_.push_back(std::move(h));
  pending_.clear();
  held_.clear();
  // Events of calls made by the listeners go out at once, not through here.
  for (size_t i = 0; i < sending_.size() && !isRemoved(); ++i) {
    Pending& p = sending_[i];
    deliver(p.type, p.animation, p.loopCount, std::move(p.data));
  }
  sending_.clear();
}

void SpineObject::deliver(engine::AnimationEventType type, const engine::Animation* animation, int loopCount,
                          std::optional<SpineEventData> data) {
  const char* phase = phaseOf(type);
  if (!phase || isRemoved()) return;
  // A listener may remove the object; it stays valid until this returns.
  auto keep = weak_from_this().lock();
  engine::Event ev;
  ev.name = "spine";
  ev.phase = phase;
  ev.target = keep;
  ev.fields.set("animationName", animation->name);
  if (type == engine::AnimationEventType::Complete) ev.fields.set("loopCount", loopCount);
  std::string effect;
  if (data) {
    if (data->name == "playFX") effect = data->stringValue;
    ev.fields.set("data", std::move(*data));
  }
  dispatchEvent(ev);
  if (!effect.empty()) playEffect(effect);
}

void SpineObject::playEffect(const std::string& name) {
  if (!engine::hasRuntime() || !engine::rt().audio()) return;
  engine::Audio& audio = *engine::rt().audio();
  const std::string path = "resource/common/sound/" + name + ".mp3";
  auto it = effects_.find(path);
  if (it == effects_.end()) it = effects_.emplace(path, audio.loadSound(path)).first;  // a miss is logged once
  if (!it->second) return;
  if (int channel = audio.play(it->second)) audio.setVolume(1, channel);
}

void SpineObject::setAnimation(int track, std::string_view name, bool loop, float mix,
                               std::optional<float> timeScale) {
  const engine::Animation* a = data_->findAnimation(name);
  if (!a) {
    engine::log(std::string(kTag) + "Error: No existing animation: " + std::string(name));
    return;
  }
  auto keep = weak_from_this().lock();
  engine::TrackEntry* entry = view_->state().setAnimation(track, a, loop);
  if (!entry) return;
  entry->mixDuration = mix > 0 ? mix : 0;
  if (timeScale) entry->timeScale = *timeScale;
}

void SpineObject::addAnimation(int track, std::string_view name, bool loop, float delay, float mix) {
  const engine::Animation* a = data_->findAnimation(name);
  if (!a) {
    engine::log(std::string(kTag) + "Error: Animation not found: " + std::string(name));
    return;
  }
  auto keep = weak_from_this().lock();
  engine::TrackEntry* entry = view_->state().addAnimation(track, a, loop, delay);
  if (entry) entry->mixDuration = mix > 0 ? mix : 0;
}

void SpineObject::setMix(std::string_view from, std::string_view to, float duration) {
  view_->stateData().setMix(from, to, duration);
}

std::optional<std::string> SpineObject::getCurrentAnimation(int track) const {
  const engine::TrackEntry* e = view_->state().current(track);
  if (!e || !e->animation) return std::nullopt;
  return e->animation->name;
}

std::optional<float> SpineObject::getAnimationDuration(std::string_view name) const {
  const engine::Animation* a = data_->findAnimation(name);
  if (!a) return std::nullopt;
  return a->duration;
}

engine::Slot* SpineObject::findSlot(std::string_view name) { return view_->skeleton().findSlot(name); }

engine::Bone* SpineObject::findBone(std::string_view name) { return view_->skeleton().findBone(name); }

const engine::Attachment* SpineObject::getAttachment(std::string_view slot, std::string_view name) const {
  return view_->skeleton().getAttachment(slot, name);
}

bool SpineObject::setAttachment(std::string_view slot, std::string_view name) {
  return view_->skeleton().setAttachment(slot, name);
}

void SpineObject::setSkin(std::string_view name) {
  view_->skeleton().setSlotsToSetupPose();
  view_->skeleton().setSkin(name);
}

void SpineObject::setToSetupPose() { view_->skeleton().setToSetupPose(); }

void SpineObject::updateWorldTransform() { view_->skeleton().updateWorldTransform(); }

void SpineObject::getBounds(engine::Point& offset, engine::Point& size) const {
  view_->skeleton().getBounds(offset, size);
}

engine::Skeleton& SpineObject::getSkeleton() { return view_->skeleton(); }

engine::AnimationState& SpineObject::state() { return view_->state(); }

void SpineObject::setFillColor(float r, float g, float b, float) {
  for (engine::Slot& slot : view_->skeleton().slots) {
    slot.color.r = r;
    slot.color.g = g;
    slot.color.b = b;
  }
  if (engine::hasRuntime()) engine::rt().markDirty();
}

engine::Ref<SpineObject> newSpineObject(const SpineOptions& o) {
  engine::Files& files = engine::rt().files();
  if (o.skeletonFile.empty() || !files.exists(files.pathFor(o.skeletonFile))) {
    engine::log(std::string(kTag) + "File not found: " + o.skeletonFile);
    return {};
  }
  auto data = loadData(o, o.atlasFile.empty() ? defaultAtlas(o.skeletonFile) : o.atlasFile);
  if (!data) return {};

  auto object = std::make_shared<SpineObject>(data);
  engine::Skeleton& skeleton = object->getSkeleton();
  object->x = o.x;
  object->y = o.y;
  skeleton.setToSetupPose();
  if (!o.skin.empty()) skeleton.setSkin(o.skin);
  skeleton.updateWorldTransform();

  engine::Ref<SpineObject> ref(object);
  (o.parent ? o.parent : &engine::rt().stage())->insert(object);
  if (data->findAnimation("idle")) object->setAnimation(0, "idle", true);
  engine::rt().markDirty();
  return ref;
}

void removeAtNextSceneChange(const engine::Ref<SpineObject>& object) {
  if (auto s = object.lock()) {
    forget(s.get());
    sceneObjects().push_back(s);
  }
}

void removeSceneSpineObjects() {
  auto& list = sceneObjects();
  while (!list.empty()) {
    auto s = list.back().lock();
    list.pop_back();
    if (s) s->removeSelf();
  }
}

int sceneSpineObjectCount() {
  forget(nullptr);  // drops the expired
  return static_cast<int>(sceneObjects().size());
}

}  // namespace app
