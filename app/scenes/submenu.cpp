/*
 * Shows one character's games as tiles and starts the tapped one through the ads hook. create
 * settles pCharacter, builds the layout, loads the character's book and binds the tiles; later
 * steps rely on all of these. playGame then opens either a registered screen or a scene of that
 * book. pGameStarting blocks repeated starts until a start finds nothing to open or show runs its
 * "will" phase again.
 */
#include "scenes/submenu.h"

#include <map>

#include "core/ads/adshook.h"
#include "core/booksystem/bookmanager.h"
#include "core/booksystem/sceneitems/elasticbuttonitem.h"
#include "core/booksystem/scenelayer.h"
#include "core/config.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/libs/localize.h"
#include "core/libs/xmlparser.h"
#include "core/scenechange.h"
#include "core/soundmanager.h"
#include "core/usersmanagement/progressmanager.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace app {

// Both statics live until the program ends, so callers may keep the reference. An id without an
// entry gets the shared empty list.
const std::vector<std::string>& characterGames(const std::string& characterId) {
  static const std::map<std::string, std::vector<std::string>> games = {
      {"nuba", {"firefighter", "trafficlights", "pipes", "tapbodyparts"}},
      {"fidrel", {"pianola", "findit", "safari", "arkanoid"}},
      {"gorvin", {"paintandcolor", "freepainting", "spacequest"}},
      {"brindo", {"series", "recycling", "tamagochi"}},
      {"quibb", {"maze", "tracing", "pong"}},
      {"lirra", {"fillthegaps", "pixels", "finddinosaurs"}},
  };
  static const std::vector<std::string> none;
  auto it = games.find(characterId);
  return it == games.end() ? none : it->second;
}

std::string SubMenu::layoutFile(const std::string& characterId) {
  return "resource/submenus/" + characterId + "/submenu.xml";
}
std::string SubMenu::resourcePath(const std::string& characterId) { return "resource/submenus/" + characterId + "/"; }

SubMenu::SubMenu() = default;
SubMenu::~SubMenu() = default;

// A visit without "bookId" reopens the last menu: after one with "quibb" it shows "quibb" again,
// and before any visit the default character.
void SubMenu::create(engine::SceneEvent& e) {
  const std::string bookId = e.params.str("bookId");
  if (!bookId.empty()) {
    pCharacter = bookId;
    gLastSubmenu = bookId;
  } else {
    pCharacter = gLastSubmenu.value_or(kDefaultCharacter);
  }

  // Cuts the character's name the main menu may still be speaking.
  if (gSoundManager) gSoundManager->stopVoiceOff();
  if (gLocalize && gConfig) gLocalize->setLanguage(gConfig->getLanguage());

  const std::string file = layoutFile(pCharacter);
  if (!fileExists(file)) {
    engine::log("[SubMenu] - Error: Login XML file doesn't exist: " + file);
    return;
  }
  pSceneLayer = std::make_unique<SceneLayer>(this);
  engine::Group* group = pSceneLayer->buildFromFile(file, resourcePath(pCharacter), "mainmenu");
  if (!group) return;  // logged by the layer

  // playGame looks up game ids in this book, so it has to be loaded before a tile can be tapped.
  if (BookManager* books = bookManager()) books->loadFromFile("scenes.xml", "books/" + pCharacter + "/");

  std::weak_ptr<int> alive = aliveToken();
  for (const std::string& gameId : characterGames(pCharacter)) {
    auto* tile = pSceneLayer->getItem<ElasticButtonItem>(gameId);
    if (!tile) {
      engine::log("[SubMenu] - Error: No tile for the game: " + gameId);
      continue;
    }
    tile->setCallback([this, alive, tile] {
      if (!alive.expired()) playGame(tile);
    });
    // A missing result counts as not completed.
    if (gProgressManager && gProgressManager->isGameCompleted(pCharacter, gameId).value_or(false))
      markCompleted(*tile);
  }

  view()->insert(std::static_pointer_cast<engine::Group>(group->shared_from_this()));

  if (gSoundManager) gSoundManager->playMusic("maintheme", SoundManager::kLoopForever);
}

void SubMenu::markCompleted(SceneItem& tile) {
  engine::Group* group = tile.pDisplayGroup.get();
  if (!group) return;
  // The tile's group centres its content on its origin; the mark must not
  // move the tile, so the children are pinned where they are first.
  const engine::Bounds content = group->localBounds();
  // With an offset of (-50, -40), a child at (0, 0) moves to (-50, -40), the place where the
  // centring had drawn it. Skipped when the group doesn't centre its children, as nothing would
  // shift then.
  if (group->anchorChildren) {
    const engine::Point offset = group->childOffset();
    group->anchorChildren = false;
    for (const auto& child : group->children()) {
      child->x += offset.x;
      child->y += offset.y;
    }
  }
  // In the tile's own group, so that the mark squashes with the tile.
  auto mark = engine::newImage(group, kGameDoneImage, kGameDoneWidth, kGameDoneHeight);
  mark->name = "gamedone";
  // For content from -100 to 100 the centre is 0 and the mark lands at 110.
  mark->x = (content.xMin + content.xMax) / 2 + kGameDoneOffset;
  mark->y = (content.yMin + content.yMax) / 2 + kGameDoneOffset;
}

// The music stops even for a tap that is then ignored. Without an ads manager no game starts, and
// the flag stays clear.
bool SubMenu::playGame(SceneItem* tile) {
  if (gSoundManager) gSoundManager->stopMusic();
  if (pGameStarting || !tile) return true;
  if (!gAdsManager) return true;
  pGameStarting = true;

  // Copied out of the tile, because the hook may call back later; the continuation never uses the
  // tile itself.
  const std::string scene(tile->pItemXML ? tile->pItemXML->attr("scene").value_or("") : "");
  const std::string gameId = tile->pId;
  std::weak_ptr<int> alive = aliveToken();
  gAdsManager->show("interstitial", "startgame", [this, alive, scene, gameId] {
    if (alive.expired()) return;  // the menu went while an ad was shown
    if (!scene.empty()) {
      // Looked up before the change, so that after a change to a known scene no member is touched.
      // An unknown one releases the flag for another tap.
      const bool known = engine::rt().scenes().isRegistered(scene);
      changeScene(scene, engine::SceneOptions{"fade", kFadeMs, {}, false});
      if (!known) pGameStarting = false;
      return;
    }
    // A tile without a "scene" attribute opens the book scene whose id is the tile's own.
    BookManager* books = bookManager();
    const bool known = books && books->getSceneById(gameId);
    if (books) books->gotoScene(gameId);  // logs a scene the book lacks
    if (!known) pGameStarting = false;
  });
  return true;
}

void SubMenu::show(engine::SceneEvent& e) {
  if (e.phase == "will") {
    // Each visit builds the menu anew, with fresh completed marks.
    engine::rt().scenes().removeHidden();
    pGameStarting = false;  // a menu kept hidden by the screen it opened starts again
    return;
  }
  if (e.phase != "did" || pCharacter.empty()) return;
  // The instruction is spoken once per character for as long as the set keeps its id; later visits
  // stay silent and leave voice_ empty.
  if (gSoundInstructions.count(pCharacter)) return;
  if (gSoundManager) {
    gSoundManager->directPlayVoiceOff("submenu_" + pCharacter + ".mp3");
    voice_ = gSoundManager->currentVoice();
  }
  gSoundInstructions.insert(pCharacter);
}

void SubMenu::destroy(engine::SceneEvent&) {
  if (gSoundManager) gSoundManager->stopVoiceOff(voice_);
  if (pSceneLayer) pSceneLayer->destroy();
  pSceneLayer.reset();
}

}  // namespace app
