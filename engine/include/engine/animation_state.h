#pragma once
// Plays animations on a skeleton: numbered tracks, each with a current entry
// and a queue, crossfades between entries, and events. Events (start,
// interrupt, end, complete, keyed events) are queued while the state works
// and delivered once it is consistent: at the end of apply(), or at the end
// of setAnimation/addAnimation/clear when those start or end an entry. A
// listener may therefore set, queue or clear animations, or even destroy the
// state.
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/skeleton_data.h"

namespace engine {

class Skeleton;

// Mix (crossfade) durations declared per pair of animations.
class AnimationStateData {
 public:
  explicit AnimationStateData(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}
  const std::shared_ptr<const SkeletonData>& skeletonData() const { return data_; }
  float defaultMix = 0;
  // False (logged) when either animation does not exist.
  bool setMix(std::string_view from, std::string_view to, float duration);
  void setMix(const Animation* from, const Animation* to, float duration);
  float mix(const Animation* from, const Animation* to) const;

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::map<std::pair<const Animation*, const Animation*>, float> mixes_;
};

// One animation played on a track. Owned by the state; valid until its End
// event has been delivered.
struct TrackEntry {
  const Animation* animation = nullptr;
  int track = 0;
  bool loop = false;
  float delay = 0;        // queued: start when the previous entry's track time reaches it
  float trackTime = 0;    // seconds played, scaled by timeScale
  float timeScale = 1;
  float alpha = 1;        // weight over lower tracks
  float mixDuration = 0;  // crossfade from the entry it replaced; 0: at once
  float mixTime = 0;

  // The animation's own time (looped or held at its end).
  float animationTime() const;
  // Whole passes completed.
  int completedLoops() const;

  // Kept by the state.
  float lastTrackTime = -1;  // at the previous apply; -1 before the first
  TrackEntry* mixingFrom = nullptr;
  TrackEntry* next = nullptr;
  bool mixDone = false;  // the mix reached full weight at the previous apply
};

enum class AnimationEventType { Start, Interrupt, End, Complete, Event };

struct AnimationEvent {
  AnimationEventType type = AnimationEventType::Start;
  TrackEntry* entry = nullptr;
  const EventKey* event = nullptr;  // Event only: name in event->data->name
  int loopCount = 0;                // Complete only: passes completed so far
};

class AnimationState {
 public:
  using Listener = std::function<void(const AnimationEvent&)>;

  explicit AnimationState(std::shared_ptr<AnimationStateData> data);
  ~AnimationState();
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  AnimationStateData& data() { return *data_; }
  void setListener(Listener listener) {
    listener_ = listener ? std::make_shared<Listener>(std::move(listener)) : nullptr;
  }
  float timeScale = 1;

  // Advances every track by `delta` seconds; reaches queued entries.
  void update(float delta);
  // Poses the skeleton (world transforms are the caller's), then delivers
  // the events. False when no track had anything to apply.
  bool apply(Skeleton& skeleton);

  // Replaces what the track plays (the queue is dropped). The entry's mix
  // duration is the declared mix from the replaced animation. Null (logged)
  // for an unknown name.
  TrackEntry* setAnimation(int track, std::string_view name, bool loop);
  TrackEntry* setAnimation(int track, const Animation* animation, bool loop);
  // Queues after the last entry of the track. delay <= 0 counts from the end
  // of that entry's current pass (its duration when it does not loop), less
  // the declared mix between the two; mix duration as for setAnimation.
  TrackEntry* addAnimation(int track, std::string_view name, bool loop, float delay);
  TrackEntry* addAnimation(int track, const Animation* animation, bool loop, float delay);
  // Ends the track's entries at once; the pose stays as it was.
  void clearTrack(int track);
  void clearTracks();

  TrackEntry* current(int track) const;
  int trackCount() const { return static_cast<int>(tracks_.size()); }

 private:
  struct QueuedEvent {
    AnimationEventType type;
    TrackEntry* entry;
    const EventKey* event;
    int loopCount;
  };
  TrackEntry* newEntry(int track, const Animation* animation, bool loop, const TrackEntry* last);
  void setCurrent(int track, TrackEntry* entry, bool interrupt);
  void disposeQueue(TrackEntry* first);
  void endChain(TrackEntry* entry);  // entry and everything it mixes from
  void applyEntry(TrackEntry* entry, Skeleton& skeleton, bool top, const std::vector<float>* base);
  void applyTimelines(TrackEntry* entry, Skeleton& skeleton, float alpha, bool top, const std::vector<float>* base);
  void fadeToBase(Skeleton& skeleton, const TrackEntry* entry, float mix, bool top, const std::vector<float>* base);
  void queueTimeEvents(TrackEntry* entry, bool keyed);
  void queue(AnimationEventType type, TrackEntry* entry, const EventKey* event = nullptr, int loops = 0);
  void drain();

  std::shared_ptr<AnimationStateData> data_;
  std::vector<TrackEntry*> tracks_;
  std::vector<std::unique_ptr<TrackEntry>> owned_;  // every entry ever made
  std::vector<TrackEntry*> free_;                   // reusable
  std::vector<TrackEntry*> disposed_;               // back to free_ after the drain
  std::vector<QueuedEvent> events_;
  std::vector<std::uint8_t> below_;  // channels keyed by the entries under the one applied
  std::vector<std::uint8_t> lowerTracks_;  // channels keyed by lower tracks
  std::vector<float> base_;          // pose under a higher track (see apply)
  std::shared_ptr<Listener> listener_;  // shared: a listener may replace it while it runs
  bool draining_ = false;
  std::shared_ptr<bool> alive_;
};

}  // namespace engine
