// Placeholder until the simple item types exist.
#include "core/booksystem/sceneitems/builtinitems.h"

namespace app {
SceneItemPtr newImageItem() { return nullptr; }
SceneItemPtr newGroupItem() { return nullptr; }
SceneItemPtr newButtonItem() { return nullptr; }
SceneItemPtr newElasticButtonItem() { return nullptr; }
SceneItemPtr newEmitterItem() { return nullptr; }
SceneItemPtr newSpeechButtonItem() { return nullptr; }
SceneItemPtr newSpineObjectItem() { return nullptr; }
// Empty default for item types that do not override it; the layer still calls it on each item
// before dropping that item.
void SceneItem::destroy() {}
}  // namespace app
