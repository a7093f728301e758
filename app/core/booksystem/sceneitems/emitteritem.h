#pragma once
// "emitter": a particle emitter from the parameter file the element names
// (without ".json") under the item's resource path. A texture named
// without a folder is taken from the parameter file's own folder.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/booksystem/sceneitems/sceneitemabstract.h"
#include "engine/particles.h"

namespace app {

class EmitterItem : public SceneItemAbstract {
 public:
  EmitterItem() { pType = "emitter"; }
  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  void destroy() override;

  // Each acts only when the emitter exists.
  void start();
  void stop();
  void pause();
  bool startEmitter() override;
  bool stopEmitter() override;
  bool pauseEmitter() override;

  engine::Ref<engine::Emitter> pEmitter;
};

// The texture rule of emitter items: a textureFileName without "/" gets the
// folder of the parameter file (up to its last "/") in front.
void prefixEmitterTexture(nlohmann::json& params, const std::string& parameterFile);

}  // namespace app
