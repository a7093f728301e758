#pragma once
// The app's skeletal-animation object (`newSpineObject`): a display group
// holding one skeleton that the engine's runtime draws and plays. It starts
// "idle" when the skeleton has one, advances every frame while it is in the
// tree and reports what it plays as "spine" events on itself:
//
//   phase "start"          an entry starts (set, or reached from the queue)
//   phase "end"            an entry ends (replaced and faded out, or its track emptied)
//   phase "complete"       an entry reaches the end of a pass; field "loopCount" (int)
//   phase "animationEvent" the animation passes a keyed event; field "data" (SpineEventData)
//
// Every event carries "animationName" (std::string) and the object as its
// target. A keyed event named "playFX" then plays "resource/common/sound/" +
// its text + ".mp3" once on a free channel.
//
// Its y axis points up: show it upright with yScale = -xScale.
//
// Removing the object, or a group that holds it, stops its clock and its
// events for good.
//
// The events of one frame are sent once the frame has posed the skeleton,
// and an entry's end of pass comes before the start of the entry queued
// after it, even when both fall in the same frame.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.h"
#include "engine/display.h"
#include "engine/skeleton.h"

namespace app {

struct SpineOptions {
  std::string skeletonFile;  // relative to the resource directory
  // Empty: the skeleton path with ".atlas" in place of its last five
  // characters (".json").
  std::string atlasFile;
  std::string imagesPath;  // put before every page name of the atlas
  float x = 0, y = 0;
  std::string skin;  // empty: the default skin
  engine::Group* parent = nullptr;  // the stage when null
};

// The "data" of an "animationEvent": the event's name and the values its key
// gives it (the key's own values, else the event's defaults).
struct SpineEventData {
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

class SpineObject : public engine::Group {
 public:
  // Use newSpineObject.
  explicit SpineObject(std::shared_ptr<const engine::SkeletonData> data);
  ~SpineObject() override;

  // Replaces what the track plays. The entry crossfades for `mix` seconds
  // (at once when 0), whatever setMix declared. An unknown name is logged
  // and changes nothing.
  void setAnimation(int track, std::string_view name, bool loop, float mix = 0,
                    std::optional<float> timeScale = std::nullopt);
  // Queues after what the track has queued; a delay of 0 or less counts from
  // the end of the previous entry's current pass, less the mix setMix
  // declared between the two. The entry then crossfades for `mix` seconds.
  void addAnimation(int track, std::string_view name, bool loop, float delay = 0, float mix = 0);
  // Declares the mix between two animations (moves the start of queued
  // entries only).
  void setMix(std::string_view from, std::string_view to, float duration);

  std::optional<std::string> getCurrentAnimation(int track = 0) const;
  std::optional<float> getAnimationDuration(std::string_view name) const;
  engine::Slot* findSlot(std::string_view name);
  engine::Bone* findBone(std::string_view name);
  const engine::Attachment* getAttachment(std::string_view slot, std::string_view name) const;
  bool setAttachment(std::string_view slot, std::string_view name);
  // Slots back to their setup pose, then the skin.
  void setSkin(std::string_view name);
  void setToSetupPose();
  void updateWorldTransform();
  void getBounds(engine::Point& offset, engine::Point& size) const;
  engine::Skeleton& getSkeleton();
  engine::AnimationState& state();

  // While paused the skeleton holds still; the frame after resume advances
  // nothing, so it goes on from where it stopped.
  void pause();
  void resume();
  bool paused() const;

  // Every slot takes the red, green and blue and keeps its own alpha; `a` is
  // ignored.
  void setFillColor(float r, float g, float b, float a = 1);

  // The drawing; the object drives it (the view's own clock stays paused).
  engine::SkeletonView* view() const { return view_.get(); }
  // One frame of the clock at `seconds`: the first one (and the first after
  // resume) advances nothing.
  void frame(double seconds);

 protected:
  void markRemoved() override;

 private:
  struct Pending {
    engine::AnimationEventType type;
    const engine::Animation* animation;
    const engine::TrackEntry* entry;  // only to group a frame's events
    int loopCount;
    std::optional<SpineEventData> data;
  };
  void onAnimationEvent(const engine::AnimationEvent& event);
  void deliver(engine::AnimationEventType type, const engine::Animation* animation, int loopCount,
               std::optional<SpineEventData> data);
  void deliverFrameEvents();
  void playEffect(const std::string& name);
  void detachClock();

  // Held even after removal, so that the operations stay safe to call.
  std::shared_ptr<engine::SkeletonView> view_;
  std::shared_ptr<const engine::SkeletonData> data_;
  engine::FrameClock time_;
  engine::Runtime* runtime_ = nullptr;
  engine::ListenerId clock_ = 0;
  // Events of the frame being advanced, sent once it is done.
  bool inFrame_ = false;
  std::vector<Pending> pending_, sending_, held_;
  // Effects of "playFX" events, decoded once per object.
  std::map<std::string, engine::SoundHandle, std::less<>> effects_;
};

// Nothing (logged) when the skeleton file does not exist, or when it, the
// atlas or an atlas page is missing or does not decode.
engine::Ref<SpineObject> newSpineObject(const SpineOptions& options);

// Skeletons the next change of screen removes (those built from layout
// elements outside a scene layer). Removing one earlier takes it off.
void removeAtNextSceneChange(const engine::Ref<SpineObject>& object);
// Removes them, newest first; the change of screen calls it.
void removeSceneSpineObjects();
int sceneSpineObjectCount();

}  // namespace app
