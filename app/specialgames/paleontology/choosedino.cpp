/*
 * Builds the menu from its layout file and gives each numbered button found in it a callback that
 * changes to the dig scene. The button's number travels along as the `dinoId` parameter, which the
 * dig reads when it builds its own screen.
 */
#include "specialgames/paleontology/choosedino.h"

#include <string>

#include "core/booksystem/sceneitems/elasticbuttonitem.h"
#include "core/scenechange.h"
#include "engine/log.h"
#include "specialgames/paleontology/digup.h"

namespace app {

ChooseDino::ChooseDino() : StandaloneGame(*standaloneGame("finddinosaurs")) {}
ChooseDino::~ChooseDino() = default;

void ChooseDino::buildScreen(engine::SceneEvent&) {
  pSceneLayer = std::make_unique<SceneLayer>(this);
  engine::Group* group = pSceneLayer->buildFromFile(kLayoutFile, kMenuFolder, kSceneName);
  if (!group) return;  // logged by the layer
  view()->insert(std::static_pointer_cast<engine::Group>(group->shared_from_this()));
  std::weak_ptr<const void> token = screenToken();
  for (int i = 1; i <= kDinosaurs; ++i) {
    const std::string id = "dinobutton" + std::to_string(i);
    auto* button = pSceneLayer->getItem<ElasticButtonItem>(id);
    if (!button) {
      engine::log("[Paleontology] - Error: " + std::string(kLayoutFile) + " has no elastic button " + id);
      // One missing button costs only its own dinosaur; the others still get their callbacks.
      continue;
    }
    // The callback holds the screen's token, not `this`, so a press after the token has expired
    // does nothing.
    button->setCallback([token, i] {
      if (token.expired()) return;
      engine::SceneOptions options;
      options.params.set("dinoId", i);
      changeScene(DigUp::kSceneName, std::move(options));
    });
  }
}

void ChooseDino::onDestroy() {
  if (pSceneLayer) pSceneLayer->destroy();
  pSceneLayer.reset();
}

}  // namespace app
