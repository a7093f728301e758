#pragma once
// Skeleton data: what a skeleton JSON file (the 3.8 layout) and its text
// atlas describe. Stateless and shared by every skeleton made from it; the
// subset read is listed in skeleton_json.cpp and docs/skeleton-format.md.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display.h"
#include "engine/geometry.h"

namespace engine {

struct ImageSource;

// --- Atlas ---

struct AtlasPage {
  std::string name;
  int width = 0, height = 0;  // from the page's "size"; the image's when absent
  std::shared_ptr<const ImageSource> image;
};

struct AtlasRegion {
  std::string name;
  int page = 0;                     // index into Atlas::pages
  int x = 0, y = 0;                 // top-left corner in the page, pixels
  int width = 0, height = 0;        // packed picture, unrotated
  int originalWidth = 0, originalHeight = 0;  // before blank edges were cut
  float offsetX = 0, offsetY = 0;   // of the packed picture in the original, from its bottom-left
  bool rotate = false;              // stored turned 90 degrees counter-clockwise
  int index = -1;
  float u = 0, v = 0, u2 = 0, v2 = 0;  // the page area it covers (0..1, v down)
  // Page texture coordinates of a point of the picture, (s, t) in 0..1 with t down.
  Point uv(float s, float t) const;
};

class Atlas {
 public:
  using PageLoader = std::function<std::shared_ptr<const ImageSource>(const std::string& pageName)>;
  // Never null; problems are logged with `name`. The loader may be empty
  // (pages then have no image).
  static std::shared_ptr<Atlas> parse(std::string_view text, const std::string& name, const PageLoader& loader);
  // Reads `atlasFile` (relative to the resource directory) and loads each page
  // from imagesPath + page name through the runtime's resources. Null when
  // the file cannot be read (logged).
  static std::shared_ptr<Atlas> load(const std::string& atlasFile, const std::string& imagesPath);

  const AtlasRegion* findRegion(std::string_view name) const;

  std::vector<AtlasPage> pages;
  std::vector<AtlasRegion> regions;
};

// --- Setup pose ---

enum class TransformMode { Normal, OnlyTranslation };

struct BoneData {
  std::string name;
  int index = 0;
  int parent = -1;
  float length = 0;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  TransformMode transformMode = TransformMode::Normal;
};

struct SlotData {
  std::string name;
  int index = 0;
  int bone = 0;
  Color color;
  std::string attachmentName;  // empty: none in the setup pose
  BlendMode blend = BlendMode::Normal;
};

enum class AttachmentType { Region, Mesh };

struct Attachment {
  virtual ~Attachment() = default;
  AttachmentType type = AttachmentType::Region;
  std::string name;
  Color color;
  const AtlasRegion* region = nullptr;  // never null once read
};

struct RegionAttachment : Attachment {
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
  float corners[8] = {};  // BL, UL, UR, BR in the bone's space
  float uvs[8] = {};      // page coordinates of the corners
  void update();          // corners and uvs from the fields and the region
};

struct MeshAttachment : Attachment {
  int vertexCount = 0;
  // Unweighted: x, y per vertex in the bone's space. Weighted: per vertex a
  // bone count n in `bones`, then n bone indices; `vertices` holds x, y,
  // weight for each of those bones.
  std::vector<float> vertices;
  std::vector<int> bones;  // empty when unweighted
  std::vector<float> regionUVs;  // as written: 0..1 over the region's picture
  std::vector<float> uvs;        // page coordinates, 2 per vertex
  std::vector<int> triangles;
  float width = 0, height = 0;
  void updateUVs();  // uvs from regionUVs and the region
};

// Attachments by slot and name.
class Skin {
 public:
  std::string name;
  void set(int slot, const std::string& name, std::unique_ptr<Attachment> attachment);
  const Attachment* find(int slot, std::string_view name) const;
  // Each of a slot's attachments with its name, for skin swaps.
  const std::map<std::string, std::unique_ptr<Attachment>, std::less<>>* slotAttachments(int slot) const;

 private:
  std::vector<std::map<std::string, std::unique_ptr<Attachment>, std::less<>>> bySlot_;
};

struct EventData {
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
  std::string audioPath;
  float volume = 1, balance = 0;
};

// A keyed event: the event and the values this key gives it.
struct EventKey {
  float time = 0;
  const EventData* data = nullptr;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

// --- Animations ---

enum class CurveType : std::uint8_t { Linear, Stepped, Bezier };

enum class TimelineType : std::uint8_t {
  Rotate,
  Translate,
  Scale,
  Shear,
  Color,
  Attachment,
  DrawOrder,
};

// One animated property of one bone or slot: key times, values (`stride`
// per key) and, per key, the curve to the next key.
struct Timeline {
  TimelineType type = TimelineType::Rotate;
  int target = 0;  // bone or slot index; unused for draw order
  int stride = 1;
  std::vector<float> times;
  std::vector<float> values;
  std::vector<CurveType> curves;
  std::vector<float> bezier;          // cx1, cy1, cx2, cy2 per key (used for Bezier keys)
  std::vector<std::string> names;     // attachment keys; empty: no attachment
  std::vector<std::vector<int>> orders;  // draw-order keys: slot indices front to back; empty: setup order

  int keyCount() const { return static_cast<int>(times.size()); }
  // The key at or before `time`; -1 before the first key.
  int keyAt(float time) const;
  // Progress 0..1 between key i and key i + 1 after the curve of key i.
  float curvedPercent(int key, float time) const;
  // Value `channel` at `time` (time at or after the first key).
  float sample(float time, int channel) const;
};

// Property channels an animation keys: 4 per bone (rotate, translate, scale,
// shear), 2 per slot (attachment, colour) and one for the draw order.
enum BoneChannel { kRotateChannel, kTranslateChannel, kScaleChannel, kShearChannel, kBoneChannels };
enum SlotChannel { kAttachmentChannel, kColorChannel, kSlotChannels };

struct Animation {
  std::string name;
  float duration = 0;
  std::vector<Timeline> timelines;
  std::vector<EventKey> events;  // by time
  std::vector<std::uint8_t> keyed;  // per property channel
};

// Bezier easing of the skeleton format: control points (cx1, cy1) and
// (cx2, cy2) of a curve from (0, 0) to (1, 1); y for a given x.
float bezierEase(float cx1, float cy1, float cx2, float cy2, float x);

class SkeletonData {
 public:
  std::string name;     // for logs: the file it came from
  std::string version;  // "spine" of the skeleton section
  float x = 0, y = 0, width = 0, height = 0;  // setup-pose bounds the editor wrote
  float fps = 30;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<std::unique_ptr<Skin>> skins;
  const Skin* defaultSkin = nullptr;
  std::vector<std::unique_ptr<EventData>> events;
  std::vector<Animation> animations;
  std::shared_ptr<Atlas> atlas;

  int findBone(std::string_view name) const;  // -1 when absent
  int findSlot(std::string_view name) const;
  const Skin* findSkin(std::string_view name) const;
  const EventData* findEvent(std::string_view name) const;
  const Animation* findAnimation(std::string_view name) const;

  int channelCount() const { return static_cast<int>(bones.size()) * kBoneChannels + static_cast<int>(slots.size()) * kSlotChannels + 1; }
  int boneChannel(int bone, int c) const { return bone * kBoneChannels + c; }
  int slotChannel(int slot, int c) const { return static_cast<int>(bones.size()) * kBoneChannels + slot * kSlotChannels + c; }
  int drawOrderChannel() const { return channelCount() - 1; }
};

// Reads skeleton JSON. Null on text that is not JSON or has no bones
// (logged); features outside the subset read are logged and skipped.
std::shared_ptr<SkeletonData> readSkeletonJson(std::string_view text, std::shared_ptr<Atlas> atlas, const std::string& name);
// Reads the file (relative to the resource directory) through the runtime.
// Null when it is missing or unreadable (logged).
std::shared_ptr<SkeletonData> loadSkeletonData(const std::string& jsonFile, std::shared_ptr<Atlas> atlas);

}  // namespace engine
