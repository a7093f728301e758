#pragma once
// Factories of the item types the layouts name by `type`.
#include "core/booksystem/sceneitems/sceneitem.h"

namespace app {

SceneItemPtr newImageItem();         // "image"
SceneItemPtr newGroupItem();         // "group"
SceneItemPtr newButtonItem();        // "button"
SceneItemPtr newElasticButtonItem(); // "elasticbutton"
SceneItemPtr newEmitterItem();       // "emitter"
SceneItemPtr newSpeechButtonItem();  // "speechbutton"
SceneItemPtr newSpineObjectItem();   // "spineobject"
SceneItemPtr newSimpleTextItem();    // "simpletext"
SceneItemPtr newAnimationItem();     // "animation"
SceneItemPtr newProgressBarItem();   // "progressbar"

}  // namespace app
