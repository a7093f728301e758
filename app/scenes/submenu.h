#pragma once
// The character menu "scenes.submenu": one character's games as tiles of a
// layout. Every game starts here: a tile passes through the ads hook and
// opens a standalone game screen (its `scene` attribute) or a scene of the
// character's book, which the menu loads on every visit so that the
// completions of its games are stored under that book.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/soundmanager.h"
#include "engine/scenes.h"

namespace app {

class SceneLayer;
class SceneItem;

inline constexpr const char* kSubMenuScene = "scenes.submenu";

// The six characters, in the main menu's order.
inline constexpr std::array<const char*, 6> kCharacterIds = {"nuba", "fidrel", "gorvin", "brindo", "quibb", "lirra"};

// The character's games in menu order; empty for an unknown id. A game id
// is its tile's id, its progress key and its first sticker's id.
const std::vector<std::string>& characterGames(const std::string& characterId);

class SubMenu : public engine::Scene {
 public:
  static constexpr const char* kDefaultCharacter = "fidrel";
  static constexpr const char* kGameDoneImage = "resource/submenus/gamedone.png";
  static constexpr float kGameDoneWidth = 70, kGameDoneHeight = 71;
  static constexpr float kGameDoneOffset = 110;  // right of and below the tile's centre
  static constexpr double kFadeMs = 300;

  // "resource/submenus/<id>/submenu.xml" and its folder.
  static std::string layoutFile(const std::string& characterId);
  static std::string resourcePath(const std::string& characterId);

  SubMenu();
  ~SubMenu() override;

  void create(engine::SceneEvent& e) override;
  void show(engine::SceneEvent& e) override;
  void destroy(engine::SceneEvent& e) override;

  // A tile's action: stops the music, then starts the tile's game through
  // the ads hook. Only the first start of the screen goes on; a start that
  // finds nothing to open lets the next tap try again.
  bool playGame(SceneItem* tile);

  std::string pCharacter;
  std::unique_ptr<SceneLayer> pSceneLayer;
  bool pGameStarting = false;

 private:
  void markCompleted(SceneItem& tile);
  // The menu's own spoken instruction: the only voice its destroy stops (a
  // game it opened may be speaking by then).
  VoiceHandle voice_;
};

}  // namespace app
