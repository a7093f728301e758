/*
 * Looks up a standalone game's row by a linear scan; the returned pointer refers to the constant
 * table and stays valid.
 */
#include "specialgames/gametable.h"

namespace app {

const StandaloneGameRow* standaloneGame(std::string_view gameId) {
  for (const StandaloneGameRow& row : kStandaloneGames)
    if (row.gameId == gameId) return &row;
  return nullptr;
}

}  // namespace app
