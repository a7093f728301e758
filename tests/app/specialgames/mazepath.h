#pragma once
// A way through a maze for the autopilots: a grid search (cells of 10
// units) over the wall records, walls grown by the ball's radius and a
// margin, then reduced to the turning points. Empty when there is none.
#include <vector>

#include "engine/geometry.h"
#include "specialgames/mazes/mazewalls.h"

namespace app::testing {

std::vector<engine::Point> mazeWay(const std::vector<mazes::WallRecord>& walls, engine::Point from, engine::Point to,
                                   float clearance);

}  // namespace app::testing
