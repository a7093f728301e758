#pragma once
// The level choosers of the four standalone games with levels, members of
// the level-choice family (core/libs/levelpopup.h).
#include <vector>

#include "core/libs/levelpopup.h"

namespace app {

const std::vector<LevelPopupMember>& standaloneLevelPopups();

}  // namespace app
