// The skeleton's pose: bones with world transforms, slots with their
// colours and attachments, skins, and the box of what is shown.
#include <cmath>

#include "engine/log.h"
#include "engine/skeleton.h"

namespace engine {
namespace {
constexpr float kRadians = 3.14159265358979f / 180.f;
}

void Bone::setToSetupPose() {
  x = data->x;
  y = data->y;
  rotation = data->rotation;
  scaleX = data->scaleX;
  scaleY = data->scaleY;
  shearX = data->shearX;
  shearY = data->shearY;
}

float Bone::worldRotationX() const { return std::atan2(c, a) / kRadians; }

void Slot::setToSetupPose(const Skeleton& skeleton) {
  color = data->color;
  attachment = data->attachmentName.empty() ? nullptr : skeleton.getAttachment(data->index, data->attachmentName);
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  bones.resize(data_->bones.size());
  for (size_t i = 0; i < bones.size(); ++i) {
    const BoneData& bd = data_->bones[i];
    bones[i].data = &bd;
    bones[i].parent = bd.parent >= 0 ? &bones[bd.parent] : nullptr;
  }
  slots.resize(data_->slots.size());
  for (size_t i = 0; i < slots.size(); ++i) {
    slots[i].data = &data_->slots[i];
    slots[i].bone = &bones[data_->slots[i].bone];
  }
  setToSetupPose();
  updateWorldTransform();
}

void Skeleton::updateWorldTransform() {
  for (Bone& bone : bones) {
    const float rx = (bone.rotation + bone.shearX) * kRadians;
    const float ry = (bone.rotation + 90 + bone.shearY) * kRadians;
    const float la = std::cos(rx) * bone.scaleX, lb = std::cos(ry) * bone.scaleY;
    const float lc = std::sin(rx) * bone.scaleX, ld = std::sin(ry) * bone.scaleY;
    const Bone* p = bone.parent;
    if (!p) {
      bone.worldX = bone.x * scaleX + x;
      bone.worldY = bone.y * scaleY + y;
    } else {
      bone.worldX = p->a * bone.x + p->b * bone.y + p->worldX;
      bone.worldY = p->c * bone.x + p->d * bone.y + p->worldY;
    }
    if (!p || bone.data->transformMode == TransformMode::OnlyTranslation) {
      // Only the skeleton's own scale (mirroring) applies.
      bone.a = la * scaleX;
      bone.b = lb * scaleX;
      bone.c = lc * scaleY;
      bone.d = ld * scaleY;
    } else {
      bone.a = p->a * la + p->b * lc;
      bone.b = p->a * lb + p->b * ld;
      bone.c = p->c * la + p->d * lc;
      bone.d = p->c * lb + p->d * ld;
    }
  }
}

void Skeleton::setToSetupPose() {
  setBonesToSetupPose();
  setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
  for (Bone& b : bones) b.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
  drawOrder.clear();
  for (Slot& s : slots) {
    drawOrder.push_back(&s);
    s.setToSetupPose(*this);
  }
}

Bone* Skeleton::findBone(std::string_view name) {
  int i = data_->findBone(name);
  return i < 0 ? nullptr : &bones[i];
}

Slot* Skeleton::findSlot(std::string_view name) {
  int i = data_->findSlot(name);
  return i < 0 ? nullptr : &slots[i];
}

bool Skeleton::setSkin(std::string_view name) {
  const Skin* s = data_->findSkin(name);
  if (!s) {
    log("[Skeleton] - Error: " + data_->name + ": no skin " + std::string(name));
    return false;
  }
  setSkin(s);
  return true;
}

void Skeleton::setSkin(const Skin* newSkin) {
  if (newSkin == skin_) return;
  if (newSkin) {
    for (Slot& slot : slots) {
      const int i = slot.data->index;
      if (skin_) {
        if (slot.attachment && skin_->find(i, slot.attachment->name) == slot.attachment)
          if (const Attachment* a = newSkin->find(i, slot.attachment->name)) slot.attachment = a;
      } else if (!slot.data->attachmentName.empty()) {
        if (const Attachment* a = newSkin->find(i, slot.data->attachmentName)) slot.attachment = a;
      }
    }
  }
  skin_ = newSkin;
}

const Attachment* Skeleton::getAttachment(int slot, std::string_view name) const {
  if (skin_)
    if (const Attachment* a = skin_->find(slot, name)) return a;
  return data_->defaultSkin ? data_->defaultSkin->find(slot, name) : nullptr;
}

const Attachment* Skeleton::getAttachment(std::string_view slot, std::string_view name) const {
  int i = data_->findSlot(slot);
  return i < 0 ? nullptr : getAttachment(i, name);
}

bool Skeleton::setAttachment(std::string_view slotName, std::string_view name) {
  Slot* slot = findSlot(slotName);
  if (!slot) {
    log("[Skeleton] - Error: " + data_->name + ": no slot " + std::string(slotName));
    return false;
  }
  if (name.empty()) {
    slot->attachment = nullptr;
    return true;
  }
  const Attachment* a = getAttachment(slot->data->index, name);
  if (!a) {
    log("[Skeleton] - Error: " + data_->name + ": slot " + std::string(slotName) + " has no attachment " + std::string(name));
    return false;
  }
  slot->attachment = a;
  return true;
}

int Skeleton::vertexCount(const Attachment& a) {
  return a.type == AttachmentType::Region ? 4 : static_cast<const MeshAttachment&>(a).vertexCount;
}

int Skeleton::worldVertices(const Slot& slot, float* out) const {
  const Attachment* att = slot.attachment;
  if (!att) return 0;
  const Bone& bone = *slot.bone;
  if (att->type == AttachmentType::Region) {
    const auto& r = static_cast<const RegionAttachment&>(*att);
    for (int i = 0; i < 4; ++i) {
      Point p = bone.localToWorld(r.corners[2 * i], r.corners[2 * i + 1]);
      out[2 * i] = p.x;
      out[2 * i + 1] = p.y;
    }
    return 4;
  }
  const auto& m = static_cast<const MeshAttachment&>(*att);
  if (m.bones.empty()) {
    for (int i = 0; i < m.vertexCount; ++i) {
      Point p = bone.localToWorld(m.vertices[2 * i], m.vertices[2 * i + 1]);
      out[2 * i] = p.x;
      out[2 * i + 1] = p.y;
    }
    return m.vertexCount;
  }
  size_t bi = 0, vi = 0;
  for (int i = 0; i < m.vertexCount; ++i) {
    const int n = m.bones[bi++];
    float wx = 0, wy = 0;
    for (int k = 0; k < n; ++k, vi += 3) {
      const Bone& b = bones[m.bones[bi++]];
      const float lx = m.vertices[vi], ly = m.vertices[vi + 1], w = m.vertices[vi + 2];
      wx += (b.a * lx + b.b * ly + b.worldX) * w;
      wy += (b.c * lx + b.d * ly + b.worldY) * w;
    }
    out[2 * i] = wx;
    out[2 * i + 1] = wy;
  }
  return m.vertexCount;
}

Bounds Skeleton::bounds() const {
  Bounds box;
  for (const Slot* slot : drawOrder) {
    if (!slot->attachment) continue;
    const size_t need = 2 * static_cast<size_t>(vertexCount(*slot->attachment));
    if (scratch_.size() < need) scratch_.resize(need);
    const int n = worldVertices(*slot, scratch_.data());
    for (int i = 0; i < n; ++i) box.add(scratch_[2 * i], scratch_[2 * i + 1]);
  }
  return box;
}

void Skeleton::getBounds(Point& offset, Point& size) const {
  Bounds b = bounds();
  if (b.empty()) {
    offset = {0, 0};
    size = {0, 0};
    return;
  }
  offset = {b.xMin, b.yMin};
  size = {b.width(), b.height()};
}

}  // namespace engine
