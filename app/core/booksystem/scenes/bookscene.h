#pragma once
// The book scene "core.booksystem.scenes.bookscene": one scene of a book,
// entered through the loading scene with its element (kSceneXmlParam).
// Each entry builds everything anew: the actions manager, the pages, the
// layers, the scene group and the tilt state, all torn down when it hides.
// The scene itself is an action source and the first item of its actions
// manager (pId: the scene id, pDisplayGroup: the scene group).
#include <memory>
#include <optional>
#include <vector>

#include "core/booksystem/sceneitems/sceneitem.h"
#include "core/booksystem/scenelayer.h"
#include "engine/display.h"
#include "engine/scenes.h"

namespace app {

class ActionsManager;
class PagesManager;
class XmlElement;

// Tilt parallax of one book scene; xOffset/yOffset stay 0 until a sample.
struct TiltState : TiltOffsets {
  double enabled = 0;  // the `accelerometer` number; 1 turns tilt on
  float padding = 0;   // design units
};

class BookScene : public engine::Scene, public ActionTarget {
 public:
  BookScene();
  ~BookScene() override;

  void create(engine::SceneEvent& e) override;
  void show(engine::SceneEvent& e) override;
  void hide(engine::SceneEvent& e) override;
  // Nothing after a hide; a scene removed while shown (the app's end) is
  // torn down here, while its view still stands.
  void destroy(engine::SceneEvent& e) override;

  // The offsets one tilt sample gives (gravity in units of g).
  static TiltOffsets tiltOffsets(float padding, double xGravity, double yGravity);
  void onAccelerometer(double xGravity, double yGravity);
  // Every layer moved by delta along x with the current tilt state.
  void moveScene(float delta);

  std::shared_ptr<const XmlElement> pSceneXML;  // keeps the book document alive
  std::unique_ptr<ActionsManager> pActionsManager;
  std::unique_ptr<PagesManager> pPagesManager;
  std::vector<std::unique_ptr<SceneLayer>> pLayers;  // document order, first at the back
  std::optional<TiltState> pTiltState;

 private:
  void buildScene(const XmlElement& scene);
  void preloadSounds(const XmlElement& preloading);
  void dispatchOpeningEvents();
  void teardown();
  void stopListening();

  // The ended actions manager, freed with the scene: the teardown may run
  // inside one of its own callbacks (an action that leaves the scene).
  std::unique_ptr<ActionsManager> retiredActions_;
  engine::ListenerId frameListener_ = 0, tiltListener_ = 0;
  TiltOffsets applied_;  // the offsets of the last move, to redraw only on change
};

}  // namespace app
