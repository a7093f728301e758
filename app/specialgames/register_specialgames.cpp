#include <memory>

#include "scenes/sceneregistry.h"
#include "specialgames/arkanoid/arkanoid.h"
#include "specialgames/arkanoid/leveleditor.h"
#include "specialgames/firefighter/firefighter.h"
#include "specialgames/levelpopups.h"
#include "specialgames/mazes/fingerfollowmaze.h"
#include "specialgames/mazes/mazeeditor.h"
#include "specialgames/reloadscene.h"
#include "specialgames/tamagochi/tamagochi.h"

namespace app {

void registerSpecialGameScenes(engine::SceneManager& scenes) {
  scenes.registerScene(kReloadScene, [] { return std::make_unique<ReloadScene>(); });
  for (const LevelPopupMember& member : standaloneLevelPopups()) registerLevelPopup(scenes, member);
  scenes.registerScene(Arkanoid::kSceneName, [] { return std::make_unique<Arkanoid>(); });
  scenes.registerScene(ArkanoidLevelEditor::kSceneName, [] { return std::make_unique<ArkanoidLevelEditor>(); });
  scenes.registerScene(FingerFollowMaze::kSceneName, [] { return std::make_unique<FingerFollowMaze>(); });
  scenes.registerScene(MazeEditor::kSceneName, [] { return std::make_unique<MazeEditor>(); });
  scenes.registerScene(Firefighter::kSceneName, [] { return std::make_unique<Firefighter>(); });
  scenes.registerScene(Tamagochi::kSceneName, [] { return std::make_unique<Tamagochi>(); });
}

}  // namespace app
