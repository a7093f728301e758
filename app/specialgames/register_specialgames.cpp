/*
 * Ties the scene names of the special games, their level editors and level popups to factories
 * that create the scenes. Scene changes elsewhere use these names, so a scene has to be registered
 * here before it can be opened by name.
 */
#include <memory>

#include "scenes/sceneregistry.h"
#include "specialgames/arkanoid/arkanoid.h"
#include "specialgames/arkanoid/leveleditor.h"
#include "specialgames/crosswords/crosswords.h"
#include "specialgames/firefighter/firefighter.h"
#include "specialgames/levelpopups.h"
#include "specialgames/mazes/fingerfollowmaze.h"
#include "specialgames/mazes/mazeeditor.h"
#include "specialgames/paint/paint.h"
#include "specialgames/paleontology/choosedino.h"
#include "specialgames/paleontology/digup.h"
#include "specialgames/reloadscene.h"
#include "specialgames/spacequest/leveleditor.h"
#include "specialgames/spacequest/spacequest.h"
#include "specialgames/tamagochi/tamagochi.h"

namespace app {

void registerSpecialGameScenes(engine::SceneManager& scenes) {
  // Play again passes through this scene, which asks the manager whether the wanted name is
  // registered. A game left out of this list would therefore lead back to the submenu instead of
  // being rebuilt.
  scenes.registerScene(kReloadScene, [] { return std::make_unique<ReloadScene>(); });
  // Popups come from a table, so a new member there needs no line here.
  for (const LevelPopupMember& member : standaloneLevelPopups()) registerLevelPopup(scenes, member);
  scenes.registerScene(Arkanoid::kSceneName, [] { return std::make_unique<Arkanoid>(); });
  scenes.registerScene(ArkanoidLevelEditor::kSceneName, [] { return std::make_unique<ArkanoidLevelEditor>(); });
  scenes.registerScene(Crosswords::kSceneName, [] { return std::make_unique<Crosswords>(); });
  scenes.registerScene(FingerFollowMaze::kSceneName, [] { return std::make_unique<FingerFollowMaze>(); });
  scenes.registerScene(MazeEditor::kSceneName, [] { return std::make_unique<MazeEditor>(); });
  scenes.registerScene(SpaceQuest::kSceneName, [] { return std::make_unique<SpaceQuest>(); });
  scenes.registerScene(SpaceQuestLevelEditor::kSceneName, [] { return std::make_unique<SpaceQuestLevelEditor>(); });
  scenes.registerScene(PaintScreen::kSceneName, [] { return std::make_unique<PaintScreen>(); });
  scenes.registerScene(PaintTestScene::kSceneName, [] { return std::make_unique<PaintTestScene>(); });
  // The menu's buttons change to DigUp::kSceneName, so these two registrations belong together.
  scenes.registerScene(ChooseDino::kSceneName, [] { return std::make_unique<ChooseDino>(); });
  scenes.registerScene(DigUp::kSceneName, [] { return std::make_unique<DigUp>(); });
  scenes.registerScene(Firefighter::kSceneName, [] { return std::make_unique<Firefighter>(); });
  scenes.registerScene(Tamagochi::kSceneName, [] { return std::make_unique<Tamagochi>(); });
}

}  // namespace app
