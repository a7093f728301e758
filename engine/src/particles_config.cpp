// The emitter parameter file: the keys of the designer tools' format that
// the runtime uses. Unknown keys (editor settings, embedded texture data)
// are left alone.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/log.h"
#include "engine/particles.h"

namespace engine {
namespace {

using nlohmann::json;

// GL blend factors as the files store them.
constexpr int kGlOne = 1;
// Every parameter of a real file lies well inside this; one past it is
// refused and the parameter keeps its default.
constexpr double kMaxValue = 1e6;

class Reader {
 public:
  explicit Reader(const json& j) : j_(j) {}

  // The first present key of `keys` (older files use other spellings).
  void num(std::initializer_list<const char*> keys, float& out) const {
    for (const char* k : keys) {
      auto it = j_.find(k);
      if (it == j_.end()) continue;
      if (it->is_number()) {
        const double v = it->get<double>();
        if (std::abs(v) <= kMaxValue) out = static_cast<float>(v);
        else log(std::string("[Particles] - Error: parameter ") + k + " " + it->dump() + " is out of range, ignored");
      } else if (it->is_boolean()) {
        out = it->get<bool>() ? 1.f : 0.f;
      } else {
        log(std::string("[Particles] - Error: parameter ") + k + " is not a number");
      }
      return;
    }
  }
  void num(const char* key, float& out) const { num({key}, out); }
  void colour(const char* prefix, Color& c) const {
    const std::string p(prefix);
    num((p + "Red").c_str(), c.r);
    num((p + "Green").c_str(), c.g);
    num((p + "Blue").c_str(), c.b);
    num((p + "Alpha").c_str(), c.a);
  }
  const json* find(const char* key) const {
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
  }

 private:
  const json& j_;
};

}  // namespace

EmitterConfig emitterConfigFromJson(const json& params, const std::string& baseDir) {
  EmitterConfig c;
  if (!params.is_object()) {
    log("[Particles] - Error: emitter parameters are not an object");
    c.maxParticles = 0;
    return c;
  }
  Reader r(params);
  float f = 0;
  r.num("emitterType", f);
  c.type = f == 1 ? EmitterConfig::Type::Radial : EmitterConfig::Type::Gravity;
  f = static_cast<float>(c.maxParticles);
  r.num("maxParticles", f);
  c.maxParticles = static_cast<int>(std::clamp(f, 0.f, 20000.f));
  r.num("duration", c.duration);
  r.num("emissionRate", c.emissionRate);
  r.num("particleLifespan", c.lifespan);
  r.num("particleLifespanVariance", c.lifespanVariance);
  r.num("angle", c.angle);
  r.num("angleVariance", c.angleVariance);
  r.num("speed", c.speed);
  r.num("speedVariance", c.speedVariance);
  r.num("gravityx", c.gravityX);
  r.num("gravityy", c.gravityY);
  r.num("radialAcceleration", c.radialAcceleration);
  r.num({"radialAccelVariance", "radialAccelerationVariance"}, c.radialAccelerationVariance);
  r.num("tangentialAcceleration", c.tangentialAcceleration);
  r.num({"tangentialAccelVariance", "tangentialAccelerationVariance"}, c.tangentialAccelerationVariance);
  r.num("maxRadius", c.maxRadius);
  r.num("maxRadiusVariance", c.maxRadiusVariance);
  r.num("minRadius", c.minRadius);
  r.num("minRadiusVariance", c.minRadiusVariance);
  r.num("rotatePerSecond", c.rotatePerSecond);
  r.num("rotatePerSecondVariance", c.rotatePerSecondVariance);
  r.num("startParticleSize", c.startSize);
  r.num("startParticleSizeVariance", c.startSizeVariance);
  r.num("finishParticleSize", c.finishSize);
  r.num("finishParticleSizeVariance", c.finishSizeVariance);
  r.num("rotationStart", c.rotationStart);
  r.num("rotationStartVariance", c.rotationStartVariance);
  r.num("rotationEnd", c.rotationEnd);
  r.num("rotationEndVariance", c.rotationEndVariance);
  r.colour("startColor", c.startColor);
  r.colour("startColorVariance", c.startColorVariance);
  r.colour("finishColor", c.finishColor);
  r.colour("finishColorVariance", c.finishColorVariance);
  r.num("sourcePositionVariancex", c.sourceVarianceX);
  r.num("sourcePositionVariancey", c.sourceVarianceY);

  // Anything that adds the source to the destination reads as additive.
  f = 0;
  r.num("blendFuncDestination", f);
  c.blend = static_cast<int>(f) == kGlOne ? BlendMode::Add : BlendMode::Normal;

  if (const json* a = r.find("absolutePosition")) {
    if (a->is_boolean()) c.absolutePosition = a->get<bool>();
    else if (a->is_number()) c.absolutePosition = a->get<double>() != 0;
  }
  if (const json* t = r.find("textureFileName")) {
    if (t->is_string() && !t->get<std::string>().empty()) {
      std::filesystem::path p(t->get<std::string>());
      c.texture = (p.is_absolute() || baseDir.empty() ? p : std::filesystem::path(baseDir) / p).lexically_normal().string();
    } else if (!t->is_string()) {
      log("[Particles] - Error: parameter textureFileName is not a text");
    }
  }
  if (c.lifespan < 0) c.lifespan = 0;
  return c;
}

}  // namespace engine
