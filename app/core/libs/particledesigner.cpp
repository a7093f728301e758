#include "core/libs/particledesigner.h"

#include "engine/files.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace app::particledesigner {

namespace {

constexpr const char* kTag = "[Particle Designer] - ";

}  // namespace

void ParticleEffect::start() const {
  for (const auto& e : emitters)
    if (e) e->start();
}

void ParticleEffect::stop() const {
  for (const auto& e : emitters)
    if (e) e->stop();
}

bool isStarsFile(std::string_view path) {
  for (size_t at = path.find("stars"); at != std::string_view::npos; at = path.find("stars", at + 1)) {
    if (at + 10 <= path.size() && path.substr(at + 6, 4) == "json") return true;
  }
  return false;
}

std::optional<nlohmann::json> loadParameters(const std::string& path, const nlohmann::json& overrides,
                                             bool keepTexture, const std::optional<std::string>& texturePrefix) {
  engine::Files& files = engine::rt().files();
  auto text = files.read(files.pathFor(path));
  if (!text) {
    engine::log(std::string(kTag) + "Error: File not found: " + path);
    return std::nullopt;
  }
  nlohmann::json params = nlohmann::json::parse(*text, nullptr, false);
  if (!params.is_object()) {
    engine::log(std::string(kTag) + "Error: not a JSON object: " + path);
    return std::nullopt;
  }
  if (overrides.is_object()) {
    for (const auto& [key, value] : overrides.items()) params[key] = value;
  }
  auto texture = params.find("textureFileName");
  if (texture == params.end() || !texture->is_string()) {
    engine::log(std::string(kTag) + "Error: no textureFileName in " + path);
  } else if (!keepTexture) {
    *texture = std::string(kParticlesFolder) + texture->get<std::string>();
  } else if (texturePrefix) {
    *texture = *texturePrefix + texture->get<std::string>();
  }
  return params;
}

ParticleEffect newEmitter(engine::Group* parent, const std::string& path, const nlohmann::json& overrides,
                          bool keepTexture, const std::optional<std::string>& texturePrefix) {
  if (!parent) parent = &engine::rt().stage();
  ParticleEffect effect;
  auto params = loadParameters(path, overrides, keepTexture, texturePrefix);
  if (!params) {
    // Callers place and remove what they get; an empty group keeps that simple.
    effect.display = engine::newGroup(parent);
    return effect;
  }
  // The texture path is already relative to the resource directory.
  if (!isStarsFile(path)) {
    auto emitter = engine::newEmitter(parent, *params, "");
    effect.display = emitter;
    effect.emitters.push_back(emitter);
    return effect;
  }
  auto group = engine::newGroup(parent);
  effect.display = group;
  for (const StarColor& c : kStarColors) {
    for (const char* side : {"startColor", "finishColor"}) {
      (*params)[std::string(side) + "Red"] = c.r;
      (*params)[std::string(side) + "Green"] = c.g;
      (*params)[std::string(side) + "Blue"] = c.b;
    }
    effect.emitters.push_back(engine::newEmitter(group.get(), *params, ""));
  }
  return effect;
}

}  // namespace app::particledesigner
