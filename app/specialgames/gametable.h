#pragma once
// The standalone games and what their common shell needs of each: entry
// scene, game id (pName, progress key, first sticker), the character whose
// menu lists it (the book its level and completion are stored under), its
// levels and chooser, what an entry without a stored level does, its music,
// its intro voice and when that is spoken, and where play again leads.
#include <array>
#include <string_view>

namespace app {

inline constexpr const char* kReloadScene = "specialgames.reloadscene";

struct StandaloneGameRow {
  enum class Entry {
    VeilThenLevelOne,  // start veil; its play button starts level 1
    LevelOneAtOnce,    // level 1 starts without a veil
    VeilAlways,        // start veil at every entry, levels or not
    AtOnce,            // play (or the game's own menu) starts at once
  };
  enum class Intro {
    WithoutStoredLevel,  // as the screen appears, only when no level is stored
    OnceAppeared,        // every entry, once the screen has appeared
    OncePerRun,          // once the screen has appeared, once per run
  };

  std::string_view entryScene;
  std::string_view gameId;
  std::string_view character;
  int levels = 0;  // 0: no levels, nothing is read back
  std::string_view chooser;
  Entry entry = Entry::AtOnce;
  std::string_view music;  // empty: none at entry
  std::string_view introVoice;
  Intro intro = Intro::OnceAppeared;
  std::string_view replayScene;
};

inline constexpr std::array<StandaloneGameRow, 8> kStandaloneGames = {{
    {"specialgames.arkanoid.arkanoid", "arkanoid", "fidrel", 20, "specialgames.arkanoid.levelpopup",
     StandaloneGameRow::Entry::VeilThenLevelOne, "", "arkanoid.mp3", StandaloneGameRow::Intro::WithoutStoredLevel,
     "specialgames.arkanoid.arkanoid"},
    {"specialgames.crosswords.crosswords", "series", "brindo", 10, "specialgames.crosswords.levelpopup",
     StandaloneGameRow::Entry::LevelOneAtOnce, "ingame1", "series.mp3", StandaloneGameRow::Intro::WithoutStoredLevel,
     "specialgames.crosswords.crosswords"},
    {"specialgames.firefighter.firefighter", "firefighter", "nuba", 0, "", StandaloneGameRow::Entry::VeilAlways,
     "ingame1", "firefighter.mp3", StandaloneGameRow::Intro::OnceAppeared, "specialgames.firefighter.firefighter"},
    {"specialgames.mazes.fingerfollowmaze", "maze", "quibb", 18, "specialgames.mazes.levelpopup",
     StandaloneGameRow::Entry::LevelOneAtOnce, "ingame1", "maze.mp3", StandaloneGameRow::Intro::WithoutStoredLevel,
     "specialgames.mazes.fingerfollowmaze"},
    // The dig itself ("specialgames.paleontology.digup") is opened by its
    // menu; play again leads back to the menu.
    {"specialgames.paleontology.choosedino", "finddinosaurs", "lirra", 0, "", StandaloneGameRow::Entry::AtOnce,
     "ingame1", "paleontology.mp3", StandaloneGameRow::Intro::OncePerRun, "specialgames.paleontology.choosedino"},
    {"specialgames.paint.paint", "freepainting", "gorvin", 0, "", StandaloneGameRow::Entry::AtOnce, "ingame1",
     "freepainting.mp3", StandaloneGameRow::Intro::OnceAppeared, "specialgames.paint.paint"},
    {"specialgames.spacequest.spacequest", "spacequest", "gorvin", 10, "specialgames.spacequest.levelpopup",
     StandaloneGameRow::Entry::VeilThenLevelOne, "", "spacequest.mp3", StandaloneGameRow::Intro::WithoutStoredLevel,
     "specialgames.spacequest.spacequest"},
    // Its intro is the voice of the care sequence's first step, the game's own.
    {"specialgames.tamagochi.tamagochi", "tamagochi", "brindo", 0, "", StandaloneGameRow::Entry::AtOnce, "ingame1",
     "", StandaloneGameRow::Intro::OnceAppeared, "specialgames.tamagochi.tamagochi"},
}};

// The row of a game id; nullptr for none.
const StandaloneGameRow* standaloneGame(std::string_view gameId);

}  // namespace app
