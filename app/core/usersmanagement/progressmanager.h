#pragma once
// The progress store `gProgressManager`: completed games and best levels per
// book, and the album stickers won and placed. All of it is one JSON record
// kept as "usersdata.json" in the documents directory; every change is
// saved at once (atomically).
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/usersmanagement/playablegame.h"

namespace app {

inline constexpr const char* kProgressFileName = "usersdata.json";
inline constexpr const char* kStickerCatalogue = "resource/album/stickers.xml";
inline constexpr const char* kGameCompletedScene = "scenes.gamecompleted";
inline constexpr int kKeptBadFiles = 5;  // usersdata.json.bad, .bad.1 to .bad.4

// The record of a progress file's text, or nullopt when it is not one: not
// JSON, nested deeper than the format, or holding a value of the wrong type.
std::optional<nlohmann::json> decodeProgress(const std::string& text);

class ProgressManager {
 public:
  // book id -> game id -> {completed, level}; "stickers": id -> status;
  // "givenStickers": how many times the next-free-sticker rule ran.
  nlohmann::json pData = nlohmann::json::object();

  bool isLoaded() const { return loaded_; }
  // Reads the progress file; absent gives an empty record. A file that does
  // not decode (decodeProgress) is kept beside it as "usersdata.json.bad",
  // or ".bad.1" and on when that is taken, and the record starts empty.
  // A file that exists but cannot be read, or cannot be kept aside, is left
  // alone: the record starts empty and is not saved this run.
  void load();
  // False when not written (or not to be written this run).
  bool save();

  // On a win decides the sticker award first; opens the game-completed
  // overlay (parameters `gameitem`, a GameRef, `data`, a CompletionData,
  // only when data is given, and `sticker`, the awarded sticker id, only
  // when one is); then records the completion under gBookManager's book id,
  // a defeat as well as a win.
  void gameCompleted(PlayableGame* game, std::optional<CompletionData> data = std::nullopt);
  // Empty ids are "nothing": nothing is recorded.
  void completeGame(const std::string& bookId, const std::string& gameId, std::optional<int> level = std::nullopt);
  // 0 when either id is empty or nothing is stored.
  int getGameLevel(const std::string& bookId, const std::string& gameId);
  // nullopt when either id is empty.
  std::optional<bool> isGameCompleted(const std::string& bookId, const std::string& gameId);
  // "TOWIN" for a sticker without status, else "TOPLACE" or "PLACED".
  std::string getStickerStatus(const std::string& stickerId);
  // The sticker a win earns: the game's own until it has been won (defeats
  // do not count), else the next free one; marked "TOPLACE" unless it has a
  // status. nullopt when none is left or there is no game id.
  std::optional<std::string> giveSticker(PlayableGame* game);
  // The next catalogue sticker without `locked`, by the running count.
  std::optional<std::string> getNextFreeSticker();
  void placeSticker(const std::string& stickerId);

  // The id a finished game is recorded under: its pName, else the book
  // scene shown.
  static std::string gameIdOf(const PlayableGame* game);

 private:
  void ensureLoaded();
  void keepAside(const std::string& path);
  bool loaded_ = false;
  bool saveBlocked_ = false;
};

}  // namespace app
