/*
 * Loads a particle description from JSON and shows it as an emitter inside the item's group.
 * `build` reads the file, completes the texture name and creates the emitter; if loading fails it
 * returns the empty group. The start, stop and pause operations go through `pEmitter` and do
 * nothing while it is empty.
 */
#include "core/booksystem/sceneitems/emitteritem.h"

#include "core/booksystem/sceneitems/builtinitems.h"
#include "core/libs/xmlparser.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace app {

// With "fx/fire.json" as parameter file, "spark.png" becomes "fx/spark.png". A missing or
// non-string name, a name with a folder, and a parameter file without a folder leave the
// parameters as they were.
void prefixEmitterTexture(nlohmann::json& params, const std::string& parameterFile) {
  auto it = params.find("textureFileName");
  if (it == params.end() || !it->is_string()) return;
  const std::string name = it->get<std::string>();
  if (name.find('/') != std::string::npos) return;
  const auto slash = parameterFile.rfind('/');
  if (slash == std::string::npos) return;
  *it = parameterFile.substr(0, slash + 1) + name;
}

std::shared_ptr<engine::Group> EmitterItem::build(const std::string& id, const XmlElement& element,
                                                  const std::string& resourcePath,
                                                  std::optional<engine::Dir> baseDir, SceneItem* parent) {
  auto group = baseClassBuild(id, element, resourcePath, baseDir, parent);
  const std::string file = pResourcePath + itemFileName(element) + ".json";
  // Logs a file that is missing or does not decode; the item stays empty.
  std::optional<nlohmann::json> params = engine::rt().files().loadJson(file, pBasePath);
  // Valid JSON that is not an object, such as a list, is refused too, since the texture rule looks
  // up a key.
  if (!params || !params->is_object()) {
    engine::log("[Emitter Item] - Error: No particle parameters in " + file + " (item " + id + ")");
    return group;
  }
  // Must come before the emitter is made, because the emitter is given these parameters at
  // construction.
  prefixEmitterTexture(*params, file);
  // Textures are relative to the base directory, like the parameter file.
  const std::string textureDir = pBasePath == engine::Dir::Resource ? "" : engine::rt().files().dir(pBasePath);
  pEmitter = group->insertRef(std::make_shared<engine::Emitter>(*params, textureDir));
  return group;
}

void EmitterItem::destroy() {
  if (auto* e = pEmitter.get()) e->removeSelf();
  pEmitter.reset();
  baseClassDestroy();
}

void EmitterItem::start() {
  if (auto* e = pEmitter.get()) e->start();
}
void EmitterItem::stop() {
  if (auto* e = pEmitter.get()) e->stop();
}
void EmitterItem::pause() {
  if (auto* e = pEmitter.get()) e->pause();
}
// The answer is true even without an emitter, so a caller can't learn from it whether anything
// started. The stop and pause operations answer the same way.
bool EmitterItem::startEmitter() {
  start();
  return true;
}
bool EmitterItem::stopEmitter() {
  stop();
  return true;
}
bool EmitterItem::pauseEmitter() {
  pause();
  return true;
}

SceneItemPtr newEmitterItem() { return std::make_unique<EmitterItem>(); }

}  // namespace app
