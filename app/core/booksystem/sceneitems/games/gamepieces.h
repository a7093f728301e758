#pragma once
// Small pieces the games that drag pictures about share: images from the
// item's elements, glides and the star burst.
#include <string>

#include "engine/display.h"
#include "engine/files.h"

namespace app {

class GameAbstract;
class XmlElement;

// The element's text (or the text of its `file` child), trimmed.
std::string imageFileOf(const XmlElement& element);
// The folder of an image element under the game: "resource/common/" with
// `iscommonresource` "1", its `path` when it has one, else the game's own.
std::string imageFolderOf(const GameAbstract& game, const XmlElement& element);
// The element's picture at its `width` by `height`, from folder + its file
// in the game's base directory; centred at the parent's (0, 0).
engine::Ref<engine::Image> newGameImage(const GameAbstract& game, engine::Group* parent, const XmlElement& element,
                                        const std::string& folder);
// Moves the object to (x, y) in `ms` with a quadratic ease-out, its other
// tweens cancelled.
void glideTo(const engine::Ref<engine::DisplayObject>& object, float x, float y, double ms);
// The star burst of a right answer at (x, y) of the parent.
void starBurst(engine::Group* parent, float x, float y);
// Sets the mask (a path of the resource tree) stretched over the object's
// drawn size of w by h, whatever the mask's pixel size; false (logged by the
// engine) when it does not load.
bool setMaskAtSize(engine::DisplayObject& object, const std::string& path, float w, float h);

}  // namespace app
