#pragma once
// The particle emitter loader `particledesigner`: newEmitter reads a JSON
// parameter file, applies overrides and the texture rule, and makes the
// engine's emitter. A path naming the stars file ("stars" + one character +
// "json", as in "resource/particles/stars.json") gives the star burst
// instead: a group of six emitters, one per colour of kStarColors.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.h"
#include "engine/particles.h"

namespace app::particledesigner {

struct StarColor {
  float r, g, b;
};
// The burst's start and finish colours, one emitter each, in this order.
inline constexpr std::array<StarColor, 6> kStarColors{{
    {0.49f, 0.87f, 0.58f},
    {1.f, 0.65f, 0.8f},
    {1.f, 0.9f, 0.58f},
    {0.49f, 0.86f, 0.95f},
    {1.f, 0.65f, 0.68f},
    {1.f, 0.76f, 0.58f},
}};

// The common particles folder textures come from unless the caller keeps
// its own.
inline constexpr std::string_view kParticlesFolder = "resource/particles/";

// What newEmitter makes: the display object to place (the emitter, the
// burst's group, or an empty group when the file did not load) and the
// emitters in it.
struct ParticleEffect {
  engine::Ref<engine::DisplayObject> display;
  std::vector<engine::Ref<engine::Emitter>> emitters;

  engine::DisplayObject* operator->() const { return display.get(); }
  explicit operator bool() const { return display.alive(); }
  // Every emitter of the effect.
  void start() const;
  void stop() const;
};

// Whether the path names the stars file.
bool isStarsFile(std::string_view path);

// The parameters as the emitter gets them: the file's members with the
// overrides in place, textureFileName rewritten: "resource/particles/" +
// name, or with keepTexture the prefix + name (the name as it is without a
// prefix). Relative to the resource directory. Nullopt (logged) when the
// file is missing or is not a JSON object.
std::optional<nlohmann::json> loadParameters(const std::string& path, const nlohmann::json& overrides = nullptr,
                                             bool keepTexture = false,
                                             const std::optional<std::string>& texturePrefix = std::nullopt);

// Inserted into `parent` (the stage when null) at 0, 0; emitting at once.
ParticleEffect newEmitter(engine::Group* parent, const std::string& path, const nlohmann::json& overrides = nullptr,
                          bool keepTexture = false, const std::optional<std::string>& texturePrefix = std::nullopt);

}  // namespace app::particledesigner
