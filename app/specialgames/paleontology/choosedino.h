#pragma once
// The dinosaur menu "specialgames.paleontology.choosedino", lirra's game
// "finddinosaurs": six buttons, each opening the dig of its dinosaur.
// The layout is "choosedino.xml" of the menu folder.
#include <memory>

#include "core/booksystem/scenelayer.h"
#include "specialgames/standalonegame.h"

namespace app {

class ChooseDino : public StandaloneGame {
 public:
  static constexpr const char* kSceneName = "specialgames.paleontology.choosedino";
  static constexpr const char* kMenuFolder = "specialgames/paleontology/resource/menu/";
  static constexpr const char* kLayoutFile = "specialgames/paleontology/resource/menu/choosedino.xml";
  static constexpr int kDinosaurs = 6;

  ChooseDino();
  ~ChooseDino() override;

  std::unique_ptr<SceneLayer> pSceneLayer;

 protected:
  void buildScreen(engine::SceneEvent& e) override;
  void onDestroy() override;
};

}  // namespace app
