// Lookups of the skeleton data and the geometry attachments derive from
// their regions once, at load.
#include <cmath>

#include "engine/skeleton_data.h"

namespace engine {

void Skin::set(int slot, const std::string& name, std::unique_ptr<Attachment> attachment) {
  if (slot < 0) return;
  if (static_cast<int>(bySlot_.size()) <= slot) bySlot_.resize(slot + 1);
  bySlot_[slot][name] = std::move(attachment);
}

const Attachment* Skin::find(int slot, std::string_view name) const {
  if (slot < 0 || slot >= static_cast<int>(bySlot_.size())) return nullptr;
  auto it = bySlot_[slot].find(name);
  return it == bySlot_[slot].end() ? nullptr : it->second.get();
}

const std::map<std::string, std::unique_ptr<Attachment>, std::less<>>* Skin::slotAttachments(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(bySlot_.size())) return nullptr;
  return &bySlot_[slot];
}

void RegionAttachment::update() {
  const AtlasRegion& r = *region;
  const float ow = r.originalWidth > 0 ? static_cast<float>(r.originalWidth) : 1.f;
  const float oh = r.originalHeight > 0 ? static_cast<float>(r.originalHeight) : 1.f;
  // The attachment's size covers the original picture; blank edges cut by the
  // packer move the packed part inside it.
  const float sx = width / ow * scaleX, sy = height / oh * scaleY;
  const float x0 = -width / 2 * scaleX + r.offsetX * sx, y0 = -height / 2 * scaleY + r.offsetY * sy;
  const float x1 = x0 + r.width * sx, y1 = y0 + r.height * sy;
  const float rad = rotation * 3.14159265358979f / 180.f;
  const float cs = std::cos(rad), sn = std::sin(rad);
  const float local[8] = {x0, y0, x0, y1, x1, y1, x1, y0};
  for (int i = 0; i < 4; ++i) {
    const float lx = local[2 * i], ly = local[2 * i + 1];
    corners[2 * i] = x + lx * cs - ly * sn;
    corners[2 * i + 1] = y + lx * sn + ly * cs;
  }
  // Picture corners (t runs down the picture): BL, UL, UR, BR.
  const float st[8] = {0, 1, 0, 0, 1, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    Point p = r.uv(st[2 * i], st[2 * i + 1]);
    uvs[2 * i] = p.x;
    uvs[2 * i + 1] = p.y;
  }
}

void MeshAttachment::updateUVs() {
  uvs.resize(regionUVs.size());
  for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
    Point p = region->uv(regionUVs[i], regionUVs[i + 1]);
    uvs[i] = p.x;
    uvs[i + 1] = p.y;
  }
}

int SkeletonData::findBone(std::string_view n) const {
  for (const BoneData& b : bones)
    if (b.name == n) return b.index;
  return -1;
}

int SkeletonData::findSlot(std::string_view n) const {
  for (const SlotData& s : slots)
    if (s.name == n) return s.index;
  return -1;
}

const Skin* SkeletonData::findSkin(std::string_view n) const {
  for (const auto& s : skins)
    if (s->name == n) return s.get();
  return nullptr;
}

const EventData* SkeletonData::findEvent(std::string_view n) const {
  for (const auto& e : events)
    if (e->name == n) return e.get();
  return nullptr;
}

const Animation* SkeletonData::findAnimation(std::string_view n) const {
  for (const Animation& a : animations)
    if (a.name == n) return &a;
  return nullptr;
}

}  // namespace engine
