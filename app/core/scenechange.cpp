#include "core/scenechange.h"

#include "core/globals.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "core/libs/spineobject.h"
#include "engine/runtime.h"

namespace app {

void changeScene(const std::string& name, engine::SceneOptions options) {
  // Skeletons made from layout elements outside a scene layer belong to the
  // screen being left; nothing else would remove them.
  removeSceneSpineObjects();
  engine::rt().scenes().gotoScene(name, std::move(options));
  // Above the new screen and any overlay it opens: button, then the bars
  // over it.
  if (!gBackButton) return;
  if (auto* g = gBackButton->pDisplayGroup.get()) g->toFront();
  if (auto* r = gRect1.get()) r->toFront();
  if (auto* r = gRect2.get()) r->toFront();
}

}  // namespace app
