#pragma once
// The puzzle chooser of fill the gaps: nine puzzles, opened by the level
// stored for lirra's "fillthegaps".
#include "core/libs/levelpopup.h"

namespace app {

inline constexpr const char* kFillTheGapsLevelPopup =
    "core.booksystem.sceneitems.games.sortandclassify.fillthegapslevelpopup";
inline constexpr int kFillTheGapsPuzzles = 9;

LevelPopupMember fillTheGapsLevelPopup();

}  // namespace app
