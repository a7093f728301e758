// Placeholder until the text, animation and progress bar items exist.
#include "core/booksystem/sceneitems/builtinitems.h"

namespace app {
SceneItemPtr newSimpleTextItem() { return nullptr; }
SceneItemPtr newAnimationItem() { return nullptr; }
SceneItemPtr newProgressBarItem() { return nullptr; }
}  // namespace app
