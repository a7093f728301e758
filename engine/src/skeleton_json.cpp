// Reads skeleton JSON in the 3.8 layout (3.7 files read too: skins as an
// object, curves as a list). The subset read:
//   skeleton  spine (version), x, y, width, height, fps
//   bones     name, parent, length, x, y, rotation, scaleX, scaleY, shearX,
//             shearY, transform ("normal", "onlyTranslation")
//   slots     name, bone, color, attachment, blend (normal, additive,
//             multiply, screen)
//   skins     region attachments (path, x, y, scaleX, scaleY, rotation,
//             width, height, color), mesh attachments (path, uvs, triangles,
//             vertices weighted or not, width, height, color), linked meshes
//             (their own region, the parent's geometry)
//   events    name, int, float, string, audio, volume, balance
//   animations bones: rotate, translate, scale, shear; slots: attachment,
//             color, twoColor (light colour only); drawOrder; events;
//             curves: linear, "stepped", bezier (curve, c2, c3, c4)
// Everything else (ik, transform and path constraints, deform timelines,
// bounding box, point, path and clipping attachments, dark colours, other
// transform modes, skin constraints) is logged once per file and skipped.
#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/skeleton_data.h"

namespace engine {
namespace {

using nlohmann::json;

// Coordinates, times, counts and indices of any real file lie well inside
// this; a number past it refuses the file.
constexpr double kMaxValue = 1e6;

std::string str(const json& j, const char* key, const std::string& fallback = {}) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

int hexByte(const std::string& s, size_t at, int fallback) {
  if (at + 2 > s.size()) return fallback;
  int v = 0;
  for (size_t i = at; i < at + 2; ++i) {
    char c = s[i];
    v *= 16;
    if (c >= '0' && c <= '9') v += c - '0';
    else if (c >= 'a' && c <= 'f') v += c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v += c - 'A' + 10;
    else return fallback;
  }
  return v;
}

// "rrggbbaa" (alpha optional).
Color color(const json& j, const char* key, Color fallback = {}) {
  std::string s = str(j, key);
  if (s.size() != 6 && s.size() != 8) return fallback;
  Color c;
  c.r = hexByte(s, 0, 255) / 255.f;
  c.g = hexByte(s, 2, 255) / 255.f;
  c.b = hexByte(s, 4, 255) / 255.f;
  c.a = s.size() == 8 ? hexByte(s, 6, 255) / 255.f : 1.f;
  return c;
}

class Reader {
 public:
  Reader(SkeletonData& d) : d_(d) {}

  bool read(const json& root) {
    if (!root.is_object()) return fail("the file does not hold an object");
    if (!readAll(root)) return false;
    if (!outOfRange_.empty()) return fail("a number is out of range (" + outOfRange_ + ")");
    return true;
  }

  void flushNotes() const {
    for (const auto& n : notes_) log("[Skeleton] - Warning: " + d_.name + ": not supported, ignored: " + n);
  }

 private:
  // A number of the file; one past kMaxValue is noted (the file is then
  // refused) and reads as the fallback.
  float value(const json& v, float fallback, const char* key = "") {
    if (!v.is_number()) return fallback;
    const double d = v.get<double>();
    if (std::abs(d) <= kMaxValue) return static_cast<float>(d);
    if (outOfRange_.empty()) outOfRange_ = std::string(*key ? key : "value") + " " + v.dump();
    return fallback;
  }
  float num(const json& j, const char* key, float fallback) {
    auto it = j.find(key);
    return it == j.end() ? fallback : value(*it, fallback, key);
  }

  bool readAll(const json& root) {
    readHeader(root.value("skeleton", json::object()));
    if (!readBones(root)) return false;
    readSlots(root);
    for (const char* k : {"ik", "transform", "path"})
      if (root.contains(k) && !root[k].empty()) note(std::string(k) + " constraints");
    readEvents(root);
    readSkins(root);
    resolveLinkedMeshes();
    readAnimations(root);
    return true;
  }

  bool fail(const std::string& why) {
    log("[Skeleton] - Error: " + d_.name + ": " + why);
    return false;
  }
  void note(const std::string& what) { notes_.insert(what); }
  void error(const std::string& what) { log("[Skeleton] - Error: " + d_.name + ": " + what); }

  void readHeader(const json& s) {
    if (!s.is_object()) return;
    d_.version = str(s, "spine");
    d_.x = num(s, "x", 0);
    d_.y = num(s, "y", 0);
    d_.width = num(s, "width", 0);
    d_.height = num(s, "height", 0);
    d_.fps = num(s, "fps", 30);
    if (!d_.version.empty() && d_.version.rfind("3.", 0) != 0)
      log("[Skeleton] - Warning: " + d_.name + ": version " + d_.version + " is read as the 3.8 layout");
  }

  bool readBones(const json& root) {
    const json& bones = root.value("bones", json::array());
    if (!bones.is_array() || bones.empty()) return fail("no bones");
    for (const json& b : bones) {
      if (!b.is_object()) continue;
      BoneData bd;
      bd.name = str(b, "name");
      bd.index = static_cast<int>(d_.bones.size());
      std::string parent = str(b, "parent");
      if (!parent.empty()) {
        bd.parent = d_.findBone(parent);
        if (bd.parent < 0) error("bone " + bd.name + ": parent " + parent + " comes later or does not exist");
      }
      bd.length = num(b, "length", 0);
      bd.x = num(b, "x", 0);
      bd.y = num(b, "y", 0);
      bd.rotation = num(b, "rotation", 0);
      bd.scaleX = num(b, "scaleX", 1);
      bd.scaleY = num(b, "scaleY", 1);
      bd.shearX = num(b, "shearX", 0);
      bd.shearY = num(b, "shearY", 0);
      std::string mode = str(b, "transform", "normal");
      if (mode == "onlyTranslation") bd.transformMode = TransformMode::OnlyTranslation;
      else if (mode != "normal") note("bone transform \"" + mode + "\" (drawn as normal)");
      d_.bones.push_back(std::move(bd));
    }
    return !d_.bones.empty() || fail("no bones");
  }

  void readSlots(const json& root) {
    const json& slots = root.value("slots", json::array());
    if (!slots.is_array()) return;
    for (const json& s : slots) {
      if (!s.is_object()) continue;
      SlotData sd;
      sd.name = str(s, "name");
      sd.index = static_cast<int>(d_.slots.size());
      std::string bone = str(s, "bone");
      sd.bone = d_.findBone(bone);
      if (sd.bone < 0) {
        error("slot " + sd.name + ": no bone " + bone);
        sd.bone = 0;
      }
      sd.color = color(s, "color");
      if (s.contains("dark")) note("dark slot colours");
      sd.attachmentName = str(s, "attachment");
      std::string blend = str(s, "blend", "normal");
      if (blend == "additive") sd.blend = BlendMode::Add;
      else if (blend == "multiply") sd.blend = BlendMode::Multiply;
      else if (blend == "screen") sd.blend = BlendMode::Screen;
      else if (blend != "normal") note("blend \"" + blend + "\"");
      d_.slots.push_back(std::move(sd));
    }
  }

  void readEvents(const json& root) {
    const json& events = root.value("events", json::object());
    if (!events.is_object()) return;
    for (const auto& [name, e] : events.items()) {
      auto ed = std::make_unique<EventData>();
      ed->name = name;
      if (e.is_object()) {
        ed->intValue = static_cast<int>(num(e, "int", 0));
        ed->floatValue = num(e, "float", 0);
        ed->stringValue = str(e, "string");
        ed->audioPath = str(e, "audio");
        ed->volume = num(e, "volume", 1);
        ed->balance = num(e, "balance", 0);
      }
      d_.events.push_back(std::move(ed));
    }
  }

  void readSkins(const json& root) {
    auto it = root.find("skins");
    if (it == root.end()) return;
    if (it->is_array()) {  // 3.8: [{name, attachments}]
      for (const json& s : *it) {
        if (!s.is_object()) continue;
        for (const char* k : {"bones", "ik", "transform", "path"})
          if (s.contains(k)) note("skin constraints");
        readSkin(str(s, "name"), s.value("attachments", json::object()));
      }
    } else if (it->is_object()) {  // 3.7: {name: attachments}
      for (const auto& [name, s] : it->items()) readSkin(name, s);
    }
    d_.defaultSkin = d_.findSkin("default");
  }

  void readSkin(const std::string& name, const json& slots) {
    auto skin = std::make_unique<Skin>();
    skin->name = name;
    if (slots.is_object()) {
      for (const auto& [slotName, attachments] : slots.items()) {
        int slot = d_.findSlot(slotName);
        if (slot < 0) {
          error("skin " + name + ": no slot " + slotName);
          continue;
        }
        if (!attachments.is_object()) continue;
        for (const auto& [key, a] : attachments.items())
          if (auto att = readAttachment(*skin, slot, key, a)) skin->set(slot, key, std::move(att));
      }
    }
    d_.skins.push_back(std::move(skin));
  }

  const AtlasRegion* region(const std::string& path, const std::string& what) {
    const AtlasRegion* r = d_.atlas ? d_.atlas->findRegion(path) : nullptr;
    if (!r) error(what + ": region " + path + " is not in the atlas");
    return r;
  }

  std::unique_ptr<Attachment> readAttachment(const Skin& skin, int slot, const std::string& key, const json& a) {
    if (!a.is_object()) return nullptr;
    const std::string type = str(a, "type", "region");
    const std::string name = str(a, "name", key);
    const std::string path = str(a, "path", name);
    const std::string what = "attachment " + key;
    if (type == "region") {
      auto r = std::make_unique<RegionAttachment>();
      r->region = region(path, what);
      if (!r->region) return nullptr;
      r->name = key;
      r->x = num(a, "x", 0);
      r->y = num(a, "y", 0);
      r->rotation = num(a, "rotation", 0);
      r->scaleX = num(a, "scaleX", 1);
      r->scaleY = num(a, "scaleY", 1);
      r->width = num(a, "width", static_cast<float>(r->region->originalWidth));
      r->height = num(a, "height", static_cast<float>(r->region->originalHeight));
      r->color = color(a, "color");
      r->update();
      return r;
    }
    if (type == "mesh" || type == "linkedmesh") {
      auto m = std::make_unique<MeshAttachment>();
      m->type = AttachmentType::Mesh;
      m->region = region(path, what);
      if (!m->region) return nullptr;
      m->name = key;
      m->color = color(a, "color");
      m->width = num(a, "width", 0);
      m->height = num(a, "height", 0);
      if (type == "linkedmesh") {
        if (a.contains("deform") && a["deform"].is_boolean() && !a["deform"].get<bool>()) note("linked meshes without deform");
        linked_.push_back({m.get(), str(a, "skin", "default"), slot, str(a, "parent")});
        return m;
      }
      if (!readMesh(*m, a, what)) return nullptr;
      return m;
    }
    note(type + " attachments");
    return nullptr;
  }

  bool readMesh(MeshAttachment& m, const json& a, const std::string& what) {
    const json& uvs = a.value("uvs", json::array());
    const json& verts = a.value("vertices", json::array());
    const json& tris = a.value("triangles", json::array());
    if (!uvs.is_array() || !verts.is_array() || !tris.is_array() || uvs.size() < 6 || uvs.size() % 2)
      return fail(what + ": a mesh needs uvs, vertices and triangles");
    for (const json& v : uvs) m.regionUVs.push_back(value(v, 0, "uvs"));
    m.vertexCount = static_cast<int>(uvs.size() / 2);
    std::vector<float> raw;
    for (const json& v : verts) raw.push_back(value(v, 0, "vertices"));
    if (!outOfRange_.empty()) return false;  // the file is refused
    if (raw.size() == uvs.size()) {
      m.vertices = std::move(raw);
    } else {
      // Weighted: per vertex a bone count, then (bone, x, y, weight) for each.
      size_t i = 0;
      for (int v = 0; v < m.vertexCount; ++v) {
        if (i >= raw.size()) return fail(what + ": weighted vertices end early");
        int n = static_cast<int>(raw[i++]);
        if (n <= 0 || i + 4 * n > raw.size()) return fail(what + ": bad weighted vertices");
        m.bones.push_back(n);
        for (int k = 0; k < n; ++k, i += 4) {
          int bone = static_cast<int>(raw[i]);
          if (bone < 0 || bone >= static_cast<int>(d_.bones.size())) return fail(what + ": weighted to a bone that does not exist");
          m.bones.push_back(bone);
          m.vertices.push_back(raw[i + 1]);
          m.vertices.push_back(raw[i + 2]);
          m.vertices.push_back(raw[i + 3]);
        }
      }
      if (i != raw.size()) return fail(what + ": bad weighted vertices");
    }
    for (const json& t : tris) {
      const int idx = static_cast<int>(value(t, -1, "triangles"));
      if (idx < 0 || idx >= m.vertexCount) return fail(what + ": a triangle names a vertex that does not exist");
      m.triangles.push_back(idx);
    }
    if (m.triangles.size() % 3) return fail(what + ": triangles are not in threes");
    m.updateUVs();
    return true;
  }

  void resolveLinkedMeshes() {
    for (const Linked& l : linked_) {
      const Skin* skin = d_.findSkin(l.skin);
      const Attachment* parent = skin ? skin->find(l.slot, l.parent) : nullptr;
      if (!parent || parent->type != AttachmentType::Mesh) {
        error("linked mesh " + l.mesh->name + ": no parent mesh " + l.parent);
        continue;  // stays without triangles: draws nothing
      }
      const auto& p = static_cast<const MeshAttachment&>(*parent);
      l.mesh->vertexCount = p.vertexCount;
      l.mesh->vertices = p.vertices;
      l.mesh->bones = p.bones;
      l.mesh->triangles = p.triangles;
      l.mesh->regionUVs = p.regionUVs;
      if (l.mesh->width == 0) l.mesh->width = p.width;
      if (l.mesh->height == 0) l.mesh->height = p.height;
      l.mesh->updateUVs();
    }
  }

  // --- animations ---

  void readCurve(Timeline& t, const json& key) {
    auto it = key.find("curve");
    if (it == key.end()) {
      t.curves.push_back(CurveType::Linear);
      t.bezier.insert(t.bezier.end(), {0, 0, 1, 1});
      return;
    }
    if (it->is_string()) {
      std::string s = it->get<std::string>();
      if (s != "stepped" && s != "linear") note("curve \"" + s + "\"");
      t.curves.push_back(s == "stepped" ? CurveType::Stepped : CurveType::Linear);
      t.bezier.insert(t.bezier.end(), {0, 0, 1, 1});
      return;
    }
    float c[4] = {0, 0, 1, 1};
    if (it->is_number()) {
      c[0] = value(*it, 0, "curve");
      c[1] = num(key, "c2", 0);
      c[2] = num(key, "c3", 1);
      c[3] = num(key, "c4", 1);
    } else if (it->is_array() && it->size() == 4) {
      for (int i = 0; i < 4; ++i) c[i] = value((*it)[i], c[i], "curve");
    } else {
      note("curves with absolute control points");
      t.curves.push_back(CurveType::Linear);
      t.bezier.insert(t.bezier.end(), {0, 0, 1, 1});
      return;
    }
    t.curves.push_back(CurveType::Bezier);
    t.bezier.insert(t.bezier.end(), {std::clamp(c[0], 0.f, 1.f), c[1], std::clamp(c[2], 0.f, 1.f), c[3]});
  }

  // Keys of a value timeline: `fields` name the values and their defaults.
  bool readValueKeys(Timeline& t, const json& keys, std::initializer_list<std::pair<const char*, float>> fields,
                     float& duration) {
    if (!keys.is_array() || keys.empty()) return false;
    t.stride = static_cast<int>(fields.size());
    float last = -1;
    for (const json& k : keys) {
      if (!k.is_object()) continue;
      float time = num(k, "time", 0);
      if (time < last) {
        error("animation keys out of time order");
        return false;
      }
      last = time;
      t.times.push_back(time);
      for (const auto& [field, def] : fields) t.values.push_back(num(k, field, def));
      readCurve(t, k);
    }
    duration = std::max(duration, last);
    return !t.times.empty();
  }

  bool readColorKeys(Timeline& t, const json& keys, const char* field, float& duration) {
    if (!keys.is_array() || keys.empty()) return false;
    t.stride = 4;
    float last = -1;
    for (const json& k : keys) {
      if (!k.is_object()) continue;
      float time = num(k, "time", 0);
      if (time < last) {
        error("animation keys out of time order");
        return false;
      }
      last = time;
      Color c = color(k, field);
      t.times.push_back(time);
      t.values.insert(t.values.end(), {c.r, c.g, c.b, c.a});
      readCurve(t, k);
    }
    duration = std::max(duration, last);
    return !t.times.empty();
  }

  void readAnimations(const json& root) {
    const json& anims = root.value("animations", json::object());
    if (!anims.is_object()) return;
    for (const auto& [name, a] : anims.items()) {
      if (!a.is_object()) continue;
      Animation anim;
      anim.name = name;
      anim.keyed.assign(d_.channelCount(), 0);
      readBoneTimelines(anim, a.value("bones", json::object()));
      readSlotTimelines(anim, a.value("slots", json::object()));
      const json* order = a.contains("drawOrder") ? &a["drawOrder"] : a.contains("draworder") ? &a["draworder"] : nullptr;
      if (order) readDrawOrder(anim, *order);
      readEventKeys(anim, a.value("events", json::array()));
      for (const char* k : {"ik", "transform", "path"})
        if (a.contains(k) && !a[k].empty()) note(std::string(k) + " constraint timelines");
      if (a.contains("deform") || a.contains("ffd")) note("deform timelines");
      d_.animations.push_back(std::move(anim));
    }
  }

  void readBoneTimelines(Animation& anim, const json& bones) {
    if (!bones.is_object()) return;
    for (const auto& [boneName, timelines] : bones.items()) {
      int bone = d_.findBone(boneName);
      if (bone < 0) {
        error("animation " + anim.name + ": no bone " + boneName);
        continue;
      }
      if (!timelines.is_object()) continue;
      for (const auto& [kind, keys] : timelines.items()) {
        Timeline t;
        t.target = bone;
        int channel;
        bool ok;
        if (kind == "rotate") {
          t.type = TimelineType::Rotate;
          channel = kRotateChannel;
          ok = readValueKeys(t, keys, {{"angle", 0.f}}, anim.duration);
        } else if (kind == "translate") {
          t.type = TimelineType::Translate;
          channel = kTranslateChannel;
          ok = readValueKeys(t, keys, {{"x", 0.f}, {"y", 0.f}}, anim.duration);
        } else if (kind == "scale") {
          t.type = TimelineType::Scale;
          channel = kScaleChannel;
          ok = readValueKeys(t, keys, {{"x", 1.f}, {"y", 1.f}}, anim.duration);
        } else if (kind == "shear") {
          t.type = TimelineType::Shear;
          channel = kShearChannel;
          ok = readValueKeys(t, keys, {{"x", 0.f}, {"y", 0.f}}, anim.duration);
        } else {
          note("bone timeline \"" + kind + "\"");
          continue;
        }
        if (!ok) continue;
        anim.keyed[d_.boneChannel(bone, channel)] = 1;
        anim.timelines.push_back(std::move(t));
      }
    }
  }

  void readSlotTimelines(Animation& anim, const json& slots) {
    if (!slots.is_object()) return;
    for (const auto& [slotName, timelines] : slots.items()) {
      int slot = d_.findSlot(slotName);
      if (slot < 0) {
        error("animation " + anim.name + ": no slot " + slotName);
        continue;
      }
      if (!timelines.is_object()) continue;
      for (const auto& [kind, keys] : timelines.items()) {
        Timeline t;
        t.target = slot;
        if (kind == "attachment") {
          t.type = TimelineType::Attachment;
          if (!keys.is_array() || keys.empty()) continue;
          float last = -1;
          bool ordered = true;
          for (const json& k : keys) {
            if (!k.is_object()) continue;
            const float time = num(k, "time", 0);
            ordered = ordered && time >= last;
            last = std::max(last, time);
            t.times.push_back(time);
            t.names.push_back(str(k, "name"));
          }
          if (!ordered) error("animation keys out of time order");
          if (!ordered || t.times.empty()) continue;
          anim.duration = std::max(anim.duration, last);
          anim.keyed[d_.slotChannel(slot, kAttachmentChannel)] = 1;
        } else if (kind == "color" || kind == "twoColor") {
          t.type = TimelineType::Color;
          if (kind == "twoColor") note("dark colours of twoColor timelines");
          if (!readColorKeys(t, keys, kind == "color" ? "color" : "light", anim.duration)) continue;
          anim.keyed[d_.slotChannel(slot, kColorChannel)] = 1;
        } else {
          note("slot timeline \"" + kind + "\"");
          continue;
        }
        anim.timelines.push_back(std::move(t));
      }
    }
  }

  void readDrawOrder(Animation& anim, const json& keys) {
    if (!keys.is_array() || keys.empty()) return;
    Timeline t;
    t.type = TimelineType::DrawOrder;
    const int n = static_cast<int>(d_.slots.size());
    for (const json& k : keys) {
      if (!k.is_object()) continue;
      float time = num(k, "time", 0);
      if (!t.times.empty() && time < t.times.back()) {
        error("animation " + anim.name + ": draw-order keys out of time order");
        return;
      }
      anim.duration = std::max(anim.duration, time);
      t.times.push_back(time);
      t.orders.emplace_back();
      const json& offsets = k.value("offsets", json::array());
      if (!offsets.is_array() || offsets.empty()) continue;  // back to the setup order
      std::vector<int> order(n, -1), unchanged;
      int original = 0;
      bool ok = true;
      for (const json& o : offsets) {
        int slot = d_.findSlot(str(o, "slot"));
        int offset = static_cast<int>(num(o, "offset", 0));
        if (slot < original) {  // offsets come in setup order
          ok = false;
          break;
        }
        while (original < slot) unchanged.push_back(original++);
        int at = original + offset;
        if (at < 0 || at >= n || order[at] != -1) {
          ok = false;
          break;
        }
        order[at] = original++;
      }
      if (!ok) {
        error("animation " + anim.name + ": a draw-order key is not valid (setup order used)");
        continue;
      }
      while (original < n) unchanged.push_back(original++);
      for (int i = n - 1; i >= 0; --i)
        if (order[i] == -1) {
          order[i] = unchanged.back();
          unchanged.pop_back();
        }
      t.orders.back() = std::move(order);
    }
    if (t.times.empty()) return;
    anim.keyed[d_.drawOrderChannel()] = 1;
    anim.timelines.push_back(std::move(t));
  }

  void readEventKeys(Animation& anim, const json& keys) {
    if (!keys.is_array()) return;
    for (const json& k : keys) {
      if (!k.is_object()) continue;
      const EventData* ed = d_.findEvent(str(k, "name"));
      if (!ed) {
        error("animation " + anim.name + ": no event " + str(k, "name"));
        continue;
      }
      EventKey e;
      e.time = num(k, "time", 0);
      e.data = ed;
      e.intValue = static_cast<int>(num(k, "int", static_cast<float>(ed->intValue)));
      e.floatValue = num(k, "float", ed->floatValue);
      e.stringValue = str(k, "string", ed->stringValue);
      anim.duration = std::max(anim.duration, e.time);
      anim.events.push_back(std::move(e));
    }
    std::stable_sort(anim.events.begin(), anim.events.end(),
                     [](const EventKey& a, const EventKey& b) { return a.time < b.time; });
  }

  struct Linked {
    MeshAttachment* mesh;
    std::string skin;
    int slot;
    std::string parent;
  };

  SkeletonData& d_;
  std::set<std::string> notes_;
  std::string outOfRange_;  // the first number past kMaxValue
  std::vector<Linked> linked_;
};

}  // namespace

std::shared_ptr<SkeletonData> readSkeletonJson(std::string_view text, std::shared_ptr<Atlas> atlas, const std::string& name) {
  json root = json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) {
    log("[Skeleton] - Error: " + name + ": not valid JSON");
    return nullptr;
  }
  auto data = std::make_shared<SkeletonData>();
  data->name = name;
  data->atlas = std::move(atlas);
  Reader reader(*data);
  bool ok = false;
  try {
    ok = reader.read(root);
  } catch (const json::exception& e) {
    log("[Skeleton] - Error: " + name + ": " + e.what());
  }
  reader.flushNotes();
  return ok ? data : nullptr;
}

std::shared_ptr<SkeletonData> loadSkeletonData(const std::string& jsonFile, std::shared_ptr<Atlas> atlas) {
  Files& files = rt().files();
  auto text = files.read(files.pathFor(jsonFile));
  if (!text) {
    log("[Skeleton] - Error: cannot read " + jsonFile);
    return nullptr;
  }
  return readSkeletonJson(*text, std::move(atlas), jsonFile);
}

}  // namespace engine
