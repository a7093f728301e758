#pragma once
// Skeletal animation: a posed skeleton made from skeleton data, and the
// display object that shows one, plays its animations and advances with the
// engine clock.
//
// Skeleton coordinates go into the object unchanged: their y axis points up,
// the screen's down, so users show a skeleton upright with yScale = -1.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation_state.h"
#include "engine/canvas.h"
#include "engine/display.h"
#include "engine/frame_clock.h"
#include "engine/skeleton_data.h"

namespace engine {

class Runtime;
class Skeleton;

struct Bone {
  const BoneData* data = nullptr;
  Bone* parent = nullptr;
  // Local pose.
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  // World transform (skeleton space): the x axis is (a, c), the y axis (b, d).
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

  void setToSetupPose();
  Point localToWorld(float lx, float ly) const { return {a * lx + b * ly + worldX, c * lx + d * ly + worldY}; }
  float worldRotationX() const;  // degrees
};

struct Slot {
  const SlotData* data = nullptr;
  Bone* bone = nullptr;
  Color color;  // tints what the slot shows
  const Attachment* attachment = nullptr;
  void setToSetupPose(const Skeleton& skeleton);
};

class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;

  const SkeletonData& data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& sharedData() const { return data_; }

  std::vector<Bone> bones;  // parents before children
  std::vector<Slot> slots;
  std::vector<Slot*> drawOrder;  // back to front
  Color color;                   // tints every slot
  // Placement of the root; a negative scale mirrors.
  float x = 0, y = 0, scaleX = 1, scaleY = 1;

  void updateWorldTransform();
  void setToSetupPose();
  void setBonesToSetupPose();
  void setSlotsToSetupPose();  // colours, attachments and draw order

  Bone* findBone(std::string_view name);
  Slot* findSlot(std::string_view name);
  int findSlotIndex(std::string_view name) const { return data_->findSlot(name); }

  const Skin* skin() const { return skin_; }
  // Attachments the old skin showed are swapped for the new skin's of the
  // same name; with no skin before, slots take their setup attachments from
  // it. False (logged) for an unknown name.
  bool setSkin(std::string_view name);
  void setSkin(const Skin* skin);

  // From the skin, then the default skin.
  const Attachment* getAttachment(int slot, std::string_view name) const;
  const Attachment* getAttachment(std::string_view slot, std::string_view name) const;
  // An empty name clears the slot. False (logged) when either is unknown.
  bool setAttachment(std::string_view slot, std::string_view name);

  static int vertexCount(const Attachment& attachment);
  // The slot attachment's vertices in skeleton space, 2 floats each, into
  // `out` (room for vertexCount floats x 2). Returns the vertex count.
  int worldVertices(const Slot& slot, float* out) const;
  // The box around every region and mesh shown, in skeleton space.
  Bounds bounds() const;
  // The same as offset (lower-left corner) and size.
  void getBounds(Point& offset, Point& size) const;

 private:
  std::shared_ptr<const SkeletonData> data_;
  const Skin* skin_ = nullptr;
  mutable std::vector<float> scratch_;
};

// Shows a skeleton in the display tree and plays it on the engine clock:
// every frame advances the state by the time since the previous frame,
// applies it and updates the world transform. The first frame after it is
// made (and after resume) advances nothing, so animations start from their
// beginning. The clock stops when the object is removed.
class SkeletonView : public DisplayObject {
 public:
  // A fresh mix table when stateData is null.
  explicit SkeletonView(std::shared_ptr<const SkeletonData> data, std::shared_ptr<AnimationStateData> stateData = nullptr);
  ~SkeletonView() override;

  Skeleton& skeleton() { return skeleton_; }
  const Skeleton& skeleton() const { return skeleton_; }
  AnimationState& state() { return state_; }
  AnimationStateData& stateData() { return *stateData_; }

  void pause();
  void resume();
  bool paused() const { return time_.paused(); }
  // Advances the state by `delta` seconds, applies it and poses the
  // skeleton. The clock calls it; tests may too.
  void update(float delta);
  // One frame of the clock at `seconds`.
  void frame(double seconds);

  // The current pose's box, in the object's coordinates (no anchoring).
  Bounds localBounds() const override { return skeleton_.bounds(); }
  float width() const override { return localBounds().width(); }
  float height() const override { return localBounds().height(); }
  void draw(Canvas& canvas, const Matrix& world, float alpha) const override;

 protected:
  void markRemoved() override;

 private:
  void detachClock();

  std::shared_ptr<AnimationStateData> stateData_;
  Skeleton skeleton_;
  AnimationState state_;
  FrameClock time_;
  Runtime* runtime_ = nullptr;
  ListenerId clock_ = 0;
  mutable std::vector<Vertex> vertices_;
  mutable std::vector<int> indices_;
  mutable std::vector<float> world_;
};

// Reads the atlas (pages from imagesPath + page name) and the skeleton file,
// both relative to the resource directory. Null when either is missing or
// unreadable (logged).
std::shared_ptr<const SkeletonData> loadSkeleton(const std::string& jsonFile, const std::string& atlasFile,
                                                 const std::string& imagesPath);
// A view at (x, y) in `parent` (the stage when null), like the other factories.
Ref<SkeletonView> newSkeletonView(Group* parent, std::shared_ptr<const SkeletonData> data, float x = 0, float y = 0);

}  // namespace engine
