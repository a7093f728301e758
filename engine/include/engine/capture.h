#pragma once
// Capture of display objects or of an area of the screen into new images.
// Drawing happens at once through the open platform's canvas (headless
// too), at the screen's pixels per content unit; the result is an ordinary
// Image that owns its pixels and can be inserted, moved and transformed.
#include "engine/display.h"

namespace engine {

// The object as it draws with its own transform and opacity (its parents'
// opacity and visibility aside), parts off screen included; transparent
// where nothing is drawn, Erase marks included. The image goes into
// `parent` (the stage when nullptr) centred on where the object's content
// lies. An empty Ref, logged, when there is no canvas or nothing to capture.
Ref<Image> captureObject(DisplayObject* object, Group* parent = nullptr);
inline Ref<Image> captureGroup(Group* group, Group* parent = nullptr) { return captureObject(group, parent); }

// An area of the stage in content coordinates, drawn afresh (not read from
// the last frame) over black like the screen; placed over the area.
Ref<Image> captureArea(const Bounds& area, Group* parent = nullptr);

}  // namespace engine
