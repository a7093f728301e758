/*
 * Builds the level choosers by joining each game's row in kStandaloneGames with a layout from
 * kGrids.
 */
#include "specialgames/levelpopups.h"

#include <string>

#include "engine/log.h"
#include "specialgames/gametable.h"

namespace app {
namespace {

// gameId is the key into kStandaloneGames; the number of levels comes from that row, not from
// here.
struct Grid {
  const char* gameId;
  int columns;
  engine::Point first, step;
  LevelPopupMember::Music music;
};

constexpr Grid kGrids[] = {
    {"arkanoid", 5, {-420, -230}, {215, 150}, LevelPopupMember::Music::PlayInGame},
    {"series", 4, {-360, -200}, {240, 190}, LevelPopupMember::Music::PlayInGame},
    {"maze", 5, {-420, -230}, {215, 150}, LevelPopupMember::Music::PlayInGame},
    {"spacequest", 4, {-380, -180}, {250, 160}, LevelPopupMember::Music::Stop},
};

LevelPopupMember memberFor(const StandaloneGameRow& row, const Grid& grid) {
  LevelPopupMember m;
  m.sceneName = std::string(row.chooser);
  // The columns fix the rows: arkanoid's 20 levels in 5 columns make 4 rows.
  m.entries = levelPopupGrid(row.levels, grid.columns, grid.first, grid.step, true);
  m.progressBook = std::string(row.character);
  m.progressGame = std::string(row.gameId);
  m.music = grid.music;
  m.promptVoice = "chooselevel.mp3";
  m.afterPick = levelPopupStartThroughAds();
  return m;
}

}  // namespace

const std::vector<LevelPopupMember>& standaloneLevelPopups() {
  // Built on the first call and kept, so the returned reference stays valid. A grid without a row
  // is logged and left out, and the others still work.
  static const std::vector<LevelPopupMember> members = [] {
    std::vector<LevelPopupMember> out;
    for (const Grid& grid : kGrids) {
      if (const StandaloneGameRow* row = standaloneGame(grid.gameId))
        out.push_back(memberFor(*row, grid));
      else
        engine::log(std::string("[Level Popup] - Error: no standalone game ") + grid.gameId);
    }
    return out;
  }();
  return members;
}

}  // namespace app
