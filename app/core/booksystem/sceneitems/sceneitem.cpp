/*
 * Default teardown: the group leaves its parent, and a second call finds none.
 */
#include "core/booksystem/sceneitems/sceneitem.h"

namespace app {

void SceneItem::destroy() {
  if (auto* g = pDisplayGroup.get()) g->removeSelf();
  pDisplayGroup.reset();
}

}  // namespace app
