#include "core/usersmanagement/progressmanager.h"

#include <vector>

#include "core/ads/analytics.h"
#include "core/globals.h"
#include "core/libs/xmlparser.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scenes.h"

namespace app {
namespace {

const char* kTag = "[Progress Manager]";

// The member as an object, or nullptr when absent or of another kind.
const nlohmann::json* objectIn(const nlohmann::json& parent, const std::string& key) {
  auto it = parent.find(key);
  return it != parent.end() && it->is_object() ? &*it : nullptr;
}

// The member as an object, made (or, when of another kind, replaced) first.
nlohmann::json& objectFor(nlohmann::json& parent, const std::string& key) {
  auto it = parent.find(key);
  if (it != parent.end() && !it->is_object())
    engine::log(std::string(kTag) + " - Error: " + key + " is not an object; it is replaced");
  if (it == parent.end() || !it->is_object()) parent[key] = nlohmann::json::object();
  return parent[key];
}

// Every member of a game entry is a plain value; these two have a type.
bool isGameEntry(const nlohmann::json& entry) {
  if (!entry.is_object()) return false;
  for (const auto& [key, value] : entry.items()) {
    if (value.is_structured()) return false;
    if (key == "completed" && !value.is_boolean()) return false;
    if (key == "level" && !value.is_number()) return false;
  }
  return true;
}

}  // namespace

std::optional<nlohmann::json> decodeProgress(const std::string& text) {
  // The format is three records deep: the record, a book, a game entry.
  std::optional<nlohmann::json> data = engine::decodeJson(text, 3);
  if (!data || !data->is_object()) return std::nullopt;
  for (const auto& [key, value] : data->items()) {
    if (key == "givenStickers") {
      if (!value.is_number()) return std::nullopt;
    } else if (!value.is_object()) {
      return std::nullopt;
    } else if (key == "stickers") {
      for (const auto& status : value)
        if (!status.is_string()) return std::nullopt;
    } else {
      for (const auto& entry : value)
        if (!isGameEntry(entry)) return std::nullopt;
    }
  }
  return data;
}

void ProgressManager::ensureLoaded() {
  if (!loaded_) load();
}

void ProgressManager::load() {
  loaded_ = true;
  saveBlocked_ = false;
  pData = nlohmann::json::object();
  const engine::Files& files = engine::rt().files();
  const std::string path = files.pathFor(kProgressFileName, engine::Dir::Documents);
  if (!files.exists(path)) return;
  const std::optional<std::string> text = files.read(path);
  if (!text) {
    // Not corrupt, only out of reach (permissions, a folder in its place).
    engine::log(std::string(kTag) + " - Error: " + kProgressFileName +
                " exists but cannot be read; it is left as it is and progress is not saved this run");
    saveBlocked_ = true;
    return;
  }
  if (std::optional<nlohmann::json> parsed = decodeProgress(*text)) {
    pData = std::move(*parsed);
    return;
  }
  keepAside(path);
}

void ProgressManager::keepAside(const std::string& path) {
  // Never overwrite progress that merely failed to decode: each such file
  // is kept.
  const std::string start = std::string(kTag) + " - Error: " + kProgressFileName + " does not decode; ";
  const std::string bad = engine::rt().files().keepAside(path, kKeptBadFiles);
  if (!bad.empty()) {
    engine::log(start + "kept as " + bad + ", starting with no progress");
    return;
  }
  engine::log(start + "it cannot be kept aside, so it is left as it is and progress is not saved this run");
  saveBlocked_ = true;
}

bool ProgressManager::save() {
  ensureLoaded();
  if (saveBlocked_) return false;
  return engine::rt().files().saveJson(kProgressFileName, pData, engine::Dir::Documents);
}

std::string ProgressManager::gameIdOf(const PlayableGame* game) {
  if (game && !game->pName.empty()) return game->pName;
  return gBookManager ? gBookManager->getCurrentSceneName() : std::string();
}

void ProgressManager::gameCompleted(PlayableGame* game, std::optional<CompletionData> data) {
  // Read before the overlay shows: showing it finishes a running fade at
  // once, which may destroy the game.
  const std::string gameId = gameIdOf(game);
  const std::string bookId = gBookManager ? gBookManager->pId : std::string();
  const std::optional<int> level = data ? data->level : std::nullopt;
  // The award is decided here, before the completion is recorded: the
  // overlay may be built only later (asked for inside a scene phase).
  const bool win = !data || !data->defeat;
  const std::optional<std::string> sticker = win ? giveSticker(game) : std::nullopt;

  engine::SceneOptions options;
  options.params.set("gameitem", game ? game->gameRef() : GameRef());
  if (data) options.params.set("data", *data);
  if (sticker) options.params.set("sticker", *sticker);
  engine::rt().scenes().showOverlay(kGameCompletedScene, std::move(options));

  completeGame(bookId, gameId, level);
  nlohmann::json params = nlohmann::json::object();
  if (!gameId.empty()) params["game_id"] = gameId;
  analyticsLog("game_completed", params);
}

void ProgressManager::completeGame(const std::string& bookId, const std::string& gameId, std::optional<int> level) {
  if (bookId.empty() || gameId.empty()) return;
  ensureLoaded();
  nlohmann::json& entry = objectFor(objectFor(pData, bookId), gameId);
  if (!entry.contains("completed")) entry["completed"] = true;
  if (level) {
    auto stored = entry.find("level");
    if (stored == entry.end() || !stored->is_number() || stored->get<double>() < *level) entry["level"] = *level;
  }
  save();
}

int ProgressManager::getGameLevel(const std::string& bookId, const std::string& gameId) {
  if (bookId.empty() || gameId.empty()) return 0;
  ensureLoaded();
  const nlohmann::json* book = objectIn(pData, bookId);
  const nlohmann::json* entry = book ? objectIn(*book, gameId) : nullptr;
  if (!entry) return 0;
  auto level = entry->find("level");
  return level != entry->end() && level->is_number() ? static_cast<int>(level->get<double>()) : 0;
}

std::optional<bool> ProgressManager::isGameCompleted(const std::string& bookId, const std::string& gameId) {
  if (bookId.empty() || gameId.empty()) return std::nullopt;
  ensureLoaded();
  const nlohmann::json* book = objectIn(pData, bookId);
  const nlohmann::json* entry = book ? objectIn(*book, gameId) : nullptr;
  if (!entry) return false;
  auto completed = entry->find("completed");
  return completed != entry->end() && completed->is_boolean() && completed->get<bool>();
}

std::string ProgressManager::getStickerStatus(const std::string& stickerId) {
  ensureLoaded();
  const nlohmann::json* stickers = objectIn(pData, "stickers");
  if (stickers) {
    auto it = stickers->find(stickerId);
    if (it != stickers->end() && it->is_string()) return it->get<std::string>();
  }
  return "TOWIN";
}

std::optional<std::string> ProgressManager::giveSticker(PlayableGame* game) {
  ensureLoaded();
  const std::string gameId = gameIdOf(game);
  std::optional<std::string> sticker;
  // The game's own sticker until it is won, whatever defeats came before
  // (they are recorded as completions too).
  if (gameId.empty()) {
    // No game to give a sticker for.
  } else if (getStickerStatus(gameId) == "TOWIN") {
    sticker = gameId;
  } else {
    sticker = getNextFreeSticker();
  }
  if (sticker) {
    nlohmann::json& stickers = objectFor(pData, "stickers");
    auto it = stickers.find(*sticker);
    if (it == stickers.end() || !it->is_string()) stickers[*sticker] = "TOPLACE";
  }
  save();
  return sticker;
}

std::optional<std::string> ProgressManager::getNextFreeSticker() {
  ensureLoaded();
  std::vector<std::optional<std::string_view>> free;
  auto root = newParser().loadFile(kStickerCatalogue);
  const XmlElement* catalogue = root ? root->child("stickers") : nullptr;
  if (catalogue) {
    for (const XmlElement* item : catalogue->children("item"))
      if (!item->hasAttr("locked")) free.push_back(item->attr("id"));
  } else {
    engine::log(std::string(kTag) + " - Error: no sticker catalogue in " + kStickerCatalogue);
  }
  // The count rises at every use of this rule, also past the end.
  auto given = pData.find("givenStickers");
  const long count = (given != pData.end() && given->is_number() ? static_cast<long>(given->get<double>()) : 0) + 1;
  pData["givenStickers"] = count;
  if (count < 1 || count > static_cast<long>(free.size())) return std::nullopt;
  const auto id = free[static_cast<size_t>(count - 1)];
  return id ? std::optional<std::string>(*id) : std::nullopt;
}

void ProgressManager::placeSticker(const std::string& stickerId) {
  ensureLoaded();
  nlohmann::json* stickers = pData.contains("stickers") && pData["stickers"].is_object() ? &pData["stickers"] : nullptr;
  if (!stickers || !stickers->contains(stickerId)) return;
  (*stickers)[stickerId] = "PLACED";
  save();
}

}  // namespace app
