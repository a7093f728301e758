#pragma once
// Free painting "specialgames.paint.paint", gorvin's game "freepainting": a
// full-screen canvas with its tool panel, a reset button and, until the
// game is recorded as completed, a check button that ends it as a win.
#include <memory>

#include "core/libs/displayfactories.h"
#include "core/libs/xmlparser.h"
#include "core/soundmanager.h"
#include "specialgames/standalonegame.h"

namespace app {

class SceneLayer;
class PaintCanvas;
class PaintMenu;

class PaintScreen : public StandaloneGame {
 public:
  static constexpr const char* kSceneName = "specialgames.paint.paint";
  static constexpr const char* kResourcePath = "specialgames/paint/images/";
  static constexpr const char* kLayoutFile = "specialgames/paint/images/paintgame.xml";
  static constexpr const char* kResetImage = "resource/common/resetbutton.png";
  static constexpr const char* kCheckImage = "resource/common/checkbutton.png";
  static constexpr float kButtonWidth = 101, kButtonHeight = 96;

  PaintScreen();
  ~PaintScreen() override;

  void show(engine::SceneEvent& e) override;
  void buildScene(const XmlElement& scene);
  // Whether the progress store has the game under the current book.
  static bool completed();

  std::unique_ptr<XmlElement> pLayout;
  std::unique_ptr<SceneLayer> pSceneLayer;
  std::unique_ptr<PaintCanvas> pCanvas;
  std::unique_ptr<PaintMenu> pMenu;
  engine::Ref<ElasticButton> pResetButton, pCheckButton;

 protected:
  void buildScreen(engine::SceneEvent& e) override;
  void onHide() override;
  void onDestroy() override;

 private:
  VoiceHandle voice_;
};

// "specialgames.paint.painttest": a white circle drawn into a 128 by 128
// picture at the screen centre.
class PaintTestScene : public engine::Scene {
 public:
  static constexpr const char* kSceneName = "specialgames.paint.painttest";
  static constexpr float kSide = 128, kRadius = 64, kCircleAt = 40;
  void create(engine::SceneEvent& e) override;
  void show(engine::SceneEvent& e) override;
  engine::Ref<engine::Image> pTexture;
};

}  // namespace app
