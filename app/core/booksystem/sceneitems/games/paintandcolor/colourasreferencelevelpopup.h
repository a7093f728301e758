#pragma once
// The drawing chooser of colour like the reference: ten drawings, all open.
#include <array>
#include <string_view>

#include "core/libs/levelpopup.h"

namespace app {

inline constexpr const char* kColourAsReferenceLevelPopup =
    "core.booksystem.sceneitems.games.paintandcolor.colourasreferencelevelpopup";
inline constexpr std::array<std::string_view, 10> kColourAsReferenceDrawings = {
    "drawing1", "nuba", "drawing2", "fidrel", "drawing3", "brindo", "drawing4", "gorvin", "quibb", "lirra"};

LevelPopupMember colourAsReferenceLevelPopup();

}  // namespace app
