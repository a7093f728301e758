// The animation state: tracks of entries, queues and crossfades.
//
// A track shows its current entry; while that entry fades in, the entries it
// replaced (its mixingFrom chain) are shown under it. The track's pose is
// built from the oldest entry up: each entry pulls the properties it keys
// towards its own values, and the properties only older entries key back
// towards the setup pose, both by its mix (0 -> 1 over its mix duration).
// So a crossfade is continuous, and once it is complete the pose is exactly
// the new entry's. Higher tracks layer the same way over the pose of the
// tracks under them. Attachments and the draw order switch at once: only
// the current entry of a track sets them.
//
// Keyed events fire for the current entry only; completions for every entry
// still shown. Events wait in a queue until the state is consistent.
#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/skeleton.h"

namespace engine {
namespace {

constexpr int kBoneFields = 7;  // x, y, rotation, scaleX, scaleY, shearX, shearY
constexpr int kSlotFields = 4;  // r, g, b, a

float turn(float a, float b) {
  float d = std::fmod(b - a, 360.f);
  if (d > 180) d -= 360;
  else if (d < -180) d += 360;
  return d;
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

float mixOf(const TrackEntry& e) {
  return e.mixDuration > 0 ? std::min(1.f, e.mixTime / e.mixDuration) : 1.f;
}

// The pose a fade returns to: the setup pose, or for a higher track the pose
// of the tracks under it.
struct Base {
  const Skeleton& skeleton;
  const std::vector<float>* values;
  float bone(int i, int field) const {
    if (values) return (*values)[i * kBoneFields + field];
    const BoneData& d = *skeleton.bones[i].data;
    const float setup[kBoneFields] = {d.x, d.y, d.rotation, d.scaleX, d.scaleY, d.shearX, d.shearY};
    return setup[field];
  }
  Color color(int slot) const {
    if (!values) return skeleton.slots[slot].data->color;
    const float* c = &(*values)[skeleton.bones.size() * kBoneFields + slot * kSlotFields];
    return {c[0], c[1], c[2], c[3]};
  }
};

void setSetupAttachment(Skeleton& skeleton, Slot& slot) {
  const std::string& name = slot.data->attachmentName;
  slot.attachment = name.empty() ? nullptr : skeleton.getAttachment(slot.data->index, name);
}

void setSetupDrawOrder(Skeleton& skeleton) {
  for (size_t i = 0; i < skeleton.slots.size(); ++i) skeleton.drawOrder[i] = &skeleton.slots[i];
}

}  // namespace

// --- AnimationStateData ---

bool AnimationStateData::setMix(std::string_view from, std::string_view to, float duration) {
  const Animation* a = data_->findAnimation(from);
  const Animation* b = data_->findAnimation(to);
  if (!a || !b) {
    log("[Skeleton] - Error: " + data_->name + ": no animation " + std::string(a ? to : from) + " for a mix");
    return false;
  }
  setMix(a, b, duration);
  return true;
}

void AnimationStateData::setMix(const Animation* from, const Animation* to, float duration) {
  mixes_[{from, to}] = duration;
}

float AnimationStateData::mix(const Animation* from, const Animation* to) const {
  auto it = mixes_.find({from, to});
  return it == mixes_.end() ? defaultMix : it->second;
}

// --- TrackEntry ---

float TrackEntry::animationTime() const {
  const float d = animation ? animation->duration : 0;
  if (d <= 0) return 0;
  if (loop) return std::fmod(trackTime, d);
  return std::min(trackTime, d);
}

int TrackEntry::completedLoops() const {
  const float d = animation ? animation->duration : 0;
  if (d <= 0) return lastTrackTime >= 0 ? 1 : 0;
  if (!loop) return trackTime >= d ? 1 : 0;
  return static_cast<int>(std::floor(trackTime / d));
}

// --- AnimationState ---

AnimationState::AnimationState(std::shared_ptr<AnimationStateData> data)
    : data_(std::move(data)), alive_(std::make_shared<bool>(true)) {
  const SkeletonData& sd = *data_->skeletonData();
  below_.assign(sd.channelCount(), 0);
  lowerTracks_.assign(sd.channelCount(), 0);
  base_.assign(sd.bones.size() * kBoneFields + sd.slots.size() * kSlotFields, 0.f);
  events_.reserve(16);
}

AnimationState::~AnimationState() { *alive_ = false; }

TrackEntry* AnimationState::current(int track) const {
  return track >= 0 && track < static_cast<int>(tracks_.size()) ? tracks_[track] : nullptr;
}

TrackEntry* AnimationState::newEntry(int track, const Animation* animation, bool loop, const TrackEntry* last) {
  TrackEntry* e;
  if (!free_.empty()) {
    e = free_.back();
    free_.pop_back();
    *e = TrackEntry{};
  } else {
    owned_.push_back(std::make_unique<TrackEntry>());
    e = owned_.back().get();
  }
  e->animation = animation;
  e->track = track;
  e->loop = loop;
  e->mixDuration = last ? data_->mix(last->animation, animation) : 0;
  return e;
}

void AnimationState::setCurrent(int track, TrackEntry* entry, bool interrupt) {
  if (track >= static_cast<int>(tracks_.size())) tracks_.resize(track + 1, nullptr);
  TrackEntry* from = tracks_[track];
  tracks_[track] = entry;
  if (from) {
    if (interrupt) queue(AnimationEventType::Interrupt, from);
    from->next = nullptr;
    entry->mixingFrom = from;
    entry->mixTime = 0;
  }
  queue(AnimationEventType::Start, entry);
}

void AnimationState::disposeQueue(TrackEntry* first) {
  for (TrackEntry* e = first; e;) {
    TrackEntry* n = e->next;
    e->next = nullptr;
    disposed_.push_back(e);
    e = n;
  }
}

void AnimationState::endChain(TrackEntry* entry) {
  while (entry) {
    TrackEntry* from = entry->mixingFrom;
    entry->mixingFrom = nullptr;
    disposeQueue(entry->next);
    entry->next = nullptr;
    queue(AnimationEventType::End, entry);
    disposed_.push_back(entry);
    entry = from;
  }
}

TrackEntry* AnimationState::setAnimation(int track, std::string_view name, bool loop) {
  const Animation* a = data_->skeletonData()->findAnimation(name);
  if (!a) {
    log("[Skeleton] - Error: " + data_->skeletonData()->name + ": no animation " + std::string(name));
    return nullptr;
  }
  return setAnimation(track, a, loop);
}

TrackEntry* AnimationState::setAnimation(int track, const Animation* animation, bool loop) {
  if (track < 0 || !animation) return nullptr;
  TrackEntry* cur = current(track);
  bool interrupt = true;
  if (cur) {
    disposeQueue(cur->next);
    cur->next = nullptr;
    if (cur->lastTrackTime < 0) {
      // Never shown: dropped outright; the new entry fades from what was shown.
      tracks_[track] = cur->mixingFrom;
      cur->mixingFrom = nullptr;
      queue(AnimationEventType::Interrupt, cur);
      queue(AnimationEventType::End, cur);
      disposed_.push_back(cur);
      cur = tracks_[track];
      interrupt = false;
    }
  }
  TrackEntry* e = newEntry(track, animation, loop, cur);
  setCurrent(track, e, interrupt);
  drain();
  return e;
}

TrackEntry* AnimationState::addAnimation(int track, std::string_view name, bool loop, float delay) {
  const Animation* a = data_->skeletonData()->findAnimation(name);
  if (!a) {
    log("[Skeleton] - Error: " + data_->skeletonData()->name + ": no animation " + std::string(name));
    return nullptr;
  }
  return addAnimation(track, a, loop, delay);
}

TrackEntry* AnimationState::addAnimation(int track, const Animation* animation, bool loop, float delay) {
  if (track < 0 || !animation) return nullptr;
  TrackEntry* last = current(track);
  while (last && last->next) last = last->next;
  TrackEntry* e = newEntry(track, animation, loop, last);
  if (!last) {
    e->delay = std::max(delay, 0.f);
    setCurrent(track, e, true);
    drain();
    return e;
  }
  last->next = e;
  if (delay <= 0) {
    const float d = last->animation->duration;
    if (d > 0) {
      if (last->loop) delay += d * (1 + std::floor(last->trackTime / d));
      else delay += std::max(d, last->trackTime);
      delay -= data_->mix(last->animation, animation);
    } else {
      delay = last->trackTime;
    }
  }
  e->delay = delay;
  return e;
}

void AnimationState::clearTrack(int track) {
  TrackEntry* e = current(track);
  if (!e) return;
  tracks_[track] = nullptr;
  endChain(e);
  drain();
}

void AnimationState::clearTracks() {
  for (int t = 0; t < static_cast<int>(tracks_.size()); ++t) {
    if (TrackEntry* e = tracks_[t]) {
      tracks_[t] = nullptr;
      endChain(e);
    }
  }
  drain();
}

void AnimationState::update(float delta) {
  delta *= timeScale;
  // Fading entries keep playing under the one that replaces them.
  auto advanceFading = [delta](TrackEntry* to) {
    for (; to->mixingFrom; to = to->mixingFrom) {
      to->mixTime += delta;
      to->mixingFrom->trackTime += delta * to->mixingFrom->timeScale;
    }
  };
  for (int t = 0; t < static_cast<int>(tracks_.size()); ++t) {
    TrackEntry* e = tracks_[t];
    if (!e) continue;
    float d = delta * e->timeScale;
    if (e->delay > 0) {
      e->delay -= d;
      if (e->delay > 0) continue;
      d = -e->delay;
      e->delay = 0;
    }
    TrackEntry* next = e->next;
    if (next) {
      // The queued entry starts when this one's track time reaches its delay.
      const float over = e->trackTime + d - next->delay;
      if (over >= 0) {
        const float seconds = e->timeScale != 0 ? over / e->timeScale : 0;
        next->delay = 0;
        next->trackTime = seconds * next->timeScale;
        e->trackTime += d;
        advanceFading(e);
        setCurrent(t, next, true);
        next->mixTime = seconds;
        continue;
      }
    }
    e->trackTime += d;
    advanceFading(e);
  }
}

bool AnimationState::apply(Skeleton& skeleton) {
  if (&skeleton.data() != data_->skeletonData().get()) {
    log("[Skeleton] - Error: an animation state applied to a skeleton of other data");
    return false;
  }
  bool any = false;
  std::fill(lowerTracks_.begin(), lowerTracks_.end(), 0);
  const SkeletonData& sd = skeleton.data();
  for (int t = 0; t < static_cast<int>(tracks_.size()); ++t) {
    TrackEntry* e = tracks_[t];
    if (!e || e->delay > 0) continue;
    any = true;
    const std::vector<float>* base = nullptr;
    if (t > 0) {
      // What this track fades back to: the lower tracks' pose where they key
      // a property, the setup pose elsewhere.
      for (size_t i = 0; i < skeleton.bones.size(); ++i) {
        const Bone& b = skeleton.bones[i];
        const BoneData& bd = *b.data;
        const int bi = static_cast<int>(i);
        float* v = &base_[i * kBoneFields];
        const bool tr = lowerTracks_[sd.boneChannel(bi, kTranslateChannel)];
        const bool ro = lowerTracks_[sd.boneChannel(bi, kRotateChannel)];
        const bool sc = lowerTracks_[sd.boneChannel(bi, kScaleChannel)];
        const bool sh = lowerTracks_[sd.boneChannel(bi, kShearChannel)];
        v[0] = tr ? b.x : bd.x;
        v[1] = tr ? b.y : bd.y;
        v[2] = ro ? b.rotation : bd.rotation;
        v[3] = sc ? b.scaleX : bd.scaleX;
        v[4] = sc ? b.scaleY : bd.scaleY;
        v[5] = sh ? b.shearX : bd.shearX;
        v[6] = sh ? b.shearY : bd.shearY;
      }
      for (size_t i = 0; i < skeleton.slots.size(); ++i) {
        const Slot& s = skeleton.slots[i];
        const Color c = lowerTracks_[sd.slotChannel(static_cast<int>(i), kColorChannel)] ? s.color : s.data->color;
        float* v = &base_[skeleton.bones.size() * kBoneFields + i * kSlotFields];
        v[0] = c.r;
        v[1] = c.g;
        v[2] = c.b;
        v[3] = c.a;
      }
      base = &base_;
    }
    std::fill(below_.begin(), below_.end(), 0);
    applyEntry(e, skeleton, true, base);
    for (size_t c = 0; c < below_.size(); ++c) lowerTracks_[c] |= below_[c];
  }
  drain();
  return any;
}

void AnimationState::applyEntry(TrackEntry* e, Skeleton& skeleton, bool top, const std::vector<float>* base) {
  const auto& keyed = e->animation->keyed;
  if (TrackEntry* from = e->mixingFrom) {
    applyEntry(from, skeleton, false, base);
    const float m = mixOf(*e);
    applyTimelines(e, skeleton, m * e->alpha, top, base);
    fadeToBase(skeleton, e, m, top, base);
    for (size_t c = 0; c < below_.size(); ++c) below_[c] |= keyed[c];
    // Kept one more frame at no weight once the mix is complete, so that an
    // entry that ends with the mix still reports its completion.
    if (m >= 1 && e->mixDone) {
      e->mixingFrom = nullptr;
      endChain(from);
    } else if (m >= 1) {
      e->mixDone = true;
    }
  } else {
    applyTimelines(e, skeleton, e->alpha, top, base);
    for (size_t c = 0; c < below_.size(); ++c) below_[c] |= keyed[c];
  }
  queueTimeEvents(e, top);
  e->lastTrackTime = e->trackTime;
}

void AnimationState::applyTimelines(TrackEntry* e, Skeleton& skeleton, float alpha, bool top,
                                    const std::vector<float>* base) {
  if (alpha <= 0 && !top) return;
  const SkeletonData& sd = skeleton.data();
  const Base b{skeleton, base};
  const float time = e->animationTime();
  const bool full = alpha >= 1;
  for (const Timeline& tl : e->animation->timelines) {
    const bool before = time < tl.times.front();
    // A property no entry under this one keys blends from the base pose,
    // not from whatever the previous frame left there.
    int channel = -1;
    switch (tl.type) {
      case TimelineType::Rotate: channel = sd.boneChannel(tl.target, kRotateChannel); break;
      case TimelineType::Translate: channel = sd.boneChannel(tl.target, kTranslateChannel); break;
      case TimelineType::Scale: channel = sd.boneChannel(tl.target, kScaleChannel); break;
      case TimelineType::Shear: channel = sd.boneChannel(tl.target, kShearChannel); break;
      case TimelineType::Color: channel = sd.slotChannel(tl.target, kColorChannel); break;
      default: break;
    }
    const bool fromBase = channel >= 0 && !below_[channel];
    switch (tl.type) {
      case TimelineType::Rotate: {
        Bone& bone = skeleton.bones[tl.target];
        const float target = bone.data->rotation + (before ? 0.f : tl.sample(time, 0));
        const float cur = fromBase ? b.bone(tl.target, 2) : bone.rotation;
        bone.rotation = full ? target : cur + turn(cur, target) * alpha;
        break;
      }
      case TimelineType::Translate:
      case TimelineType::Shear: {
        Bone& bone = skeleton.bones[tl.target];
        const bool tr = tl.type == TimelineType::Translate;
        const float sx = tr ? bone.data->x : bone.data->shearX, sy = tr ? bone.data->y : bone.data->shearY;
        const float tx = sx + (before ? 0.f : tl.sample(time, 0)), ty = sy + (before ? 0.f : tl.sample(time, 1));
        float& x = tr ? bone.x : bone.shearX;
        float& y = tr ? bone.y : bone.shearY;
        const float cx = fromBase ? b.bone(tl.target, tr ? 0 : 5) : x;
        const float cy = fromBase ? b.bone(tl.target, tr ? 1 : 6) : y;
        x = full ? tx : lerp(cx, tx, alpha);
        y = full ? ty : lerp(cy, ty, alpha);
        break;
      }
      case TimelineType::Scale: {
        Bone& bone = skeleton.bones[tl.target];
        const float tx = bone.data->scaleX * (before ? 1.f : tl.sample(time, 0));
        const float ty = bone.data->scaleY * (before ? 1.f : tl.sample(time, 1));
        const float cx = fromBase ? b.bone(tl.target, 3) : bone.scaleX;
        const float cy = fromBase ? b.bone(tl.target, 4) : bone.scaleY;
        bone.scaleX = full ? tx : lerp(cx, tx, alpha);
        bone.scaleY = full ? ty : lerp(cy, ty, alpha);
        break;
      }
      case TimelineType::Color: {
        Slot& slot = skeleton.slots[tl.target];
        Color target = slot.data->color;
        if (!before) target = {tl.sample(time, 0), tl.sample(time, 1), tl.sample(time, 2), tl.sample(time, 3)};
        const Color cur = fromBase ? b.color(tl.target) : slot.color;
        slot.color = full ? target
                          : Color{lerp(cur.r, target.r, alpha), lerp(cur.g, target.g, alpha),
                                  lerp(cur.b, target.b, alpha), lerp(cur.a, target.a, alpha)};
        break;
      }
      case TimelineType::Attachment: {
        if (!top) break;
        Slot& slot = skeleton.slots[tl.target];
        const std::string& name = before ? slot.data->attachmentName : tl.names[tl.keyAt(time)];
        if (name.empty()) slot.attachment = nullptr;
        else if (!slot.attachment || slot.attachment->name != name) slot.attachment = skeleton.getAttachment(tl.target, name);
        break;
      }
      case TimelineType::DrawOrder: {
        if (!top) break;
        const std::vector<int>* order = before ? nullptr : &tl.orders[tl.keyAt(time)];
        if (!order || order->empty()) setSetupDrawOrder(skeleton);
        else
          for (size_t i = 0; i < order->size(); ++i) skeleton.drawOrder[i] = &skeleton.slots[(*order)[i]];
        break;
      }
    }
  }
}

void AnimationState::fadeToBase(Skeleton& skeleton, const TrackEntry* e, float m, bool top,
                                const std::vector<float>* base) {
  const SkeletonData& sd = skeleton.data();
  const auto& keyed = e->animation->keyed;
  const Base b{skeleton, base};
  const int nb = static_cast<int>(skeleton.bones.size());
  for (int i = 0; i < nb; ++i) {
    Bone& bone = skeleton.bones[i];
    auto fading = [&](int c) {
      const int ch = sd.boneChannel(i, c);
      return below_[ch] && !keyed[ch];
    };
    if (fading(kRotateChannel)) bone.rotation += turn(bone.rotation, b.bone(i, 2)) * m;
    if (fading(kTranslateChannel)) {
      bone.x = lerp(bone.x, b.bone(i, 0), m);
      bone.y = lerp(bone.y, b.bone(i, 1), m);
    }
    if (fading(kScaleChannel)) {
      bone.scaleX = lerp(bone.scaleX, b.bone(i, 3), m);
      bone.scaleY = lerp(bone.scaleY, b.bone(i, 4), m);
    }
    if (fading(kShearChannel)) {
      bone.shearX = lerp(bone.shearX, b.bone(i, 5), m);
      bone.shearY = lerp(bone.shearY, b.bone(i, 6), m);
    }
  }
  const int ns = static_cast<int>(skeleton.slots.size());
  for (int i = 0; i < ns; ++i) {
    Slot& slot = skeleton.slots[i];
    const int cc = sd.slotChannel(i, kColorChannel);
    if (below_[cc] && !keyed[cc]) {
      const Color t = b.color(i);
      slot.color = {lerp(slot.color.r, t.r, m), lerp(slot.color.g, t.g, m), lerp(slot.color.b, t.b, m),
                    lerp(slot.color.a, t.a, m)};
    }
    const int ac = sd.slotChannel(i, kAttachmentChannel);
    if (top && below_[ac] && !keyed[ac]) setSetupAttachment(skeleton, slot);
  }
  const int dc = sd.drawOrderChannel();
  if (top && below_[dc] && !keyed[dc]) setSetupDrawOrder(skeleton);
}

void AnimationState::queueTimeEvents(TrackEntry* e, bool keyed) {
  const float last = e->lastTrackTime, now = e->trackTime;
  if (last >= 0 && now <= last) return;
  const Animation& a = *e->animation;
  const float d = a.duration;
  // Keyed events with lo < time <= hi; lo < 0 takes events at 0 too.
  auto fire = [&](float lo, float hi) {
    if (!keyed) return;
    for (const EventKey& k : a.events) {
      if (k.time > hi) break;
      if (k.time > lo || (lo < 0 && k.time >= 0)) queue(AnimationEventType::Event, e, &k);
    }
  };
  if (d <= 0) {
    if (last < 0) {
      fire(-1, 0);
      queue(AnimationEventType::Complete, e, nullptr, 1);
    }
    return;
  }
  if (!e->loop) {
    fire(last, std::min(now, d));
    if (last < d && now >= d) queue(AnimationEventType::Complete, e, nullptr, 1);
    return;
  }
  const int lastPass = last < 0 ? 0 : static_cast<int>(std::floor(last / d));
  const int nowPass = static_cast<int>(std::floor(now / d));
  // A huge step reports its last few passes only.
  for (int p = std::max(lastPass, nowPass - 8); p <= nowPass; ++p) {
    const float lo = (p == lastPass && last >= 0) ? last - p * d : -1;
    const float hi = p == nowPass ? now - p * d : d;
    fire(lo, hi);
    if (p < nowPass) queue(AnimationEventType::Complete, e, nullptr, p + 1);
  }
}

void AnimationState::queue(AnimationEventType type, TrackEntry* entry, const EventKey* event, int loops) {
  events_.push_back({type, entry, event, loops});
}

void AnimationState::drain() {
  if (draining_) return;  // the outer drain delivers what is added
  draining_ = true;
  const std::shared_ptr<bool> alive = alive_;
  for (size_t i = 0; i < events_.size(); ++i) {
    const QueuedEvent q = events_[i];
    if (!listener_) continue;
    const std::shared_ptr<Listener> listener = listener_;
    (*listener)(AnimationEvent{q.type, q.entry, q.event, q.loopCount});
    if (!*alive) return;  // a listener destroyed the state
  }
  events_.clear();
  draining_ = false;
  free_.insert(free_.end(), disposed_.begin(), disposed_.end());
  disposed_.clear();
}

}  // namespace engine
