/*
 * Waits for a short timer once the scene is shown, then changes to the scene that the element's
 * type names and passes the element on. Hiding or destroying this scene before the timer fires
 * cancels the hand-over, and an unknown type is logged without any scene change.
 */
#include "core/booksystem/scenes/loading.h"

#include <string>

#include "core/booksystem/bookmanager.h"
#include "core/libs/xmlparser.h"
#include "core/scenechange.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace app {

namespace {
constexpr const char* kTag = "[Loading Scene]";
}

void LoadingScene::create(engine::SceneEvent& e) {
  if (const auto* xml = e.params.find<std::shared_ptr<const XmlElement>>(kSceneXmlParam)) sceneXML_ = *xml;
}

void LoadingScene::show(engine::SceneEvent& e) {
  if (e.phase == "will") {
    engine::rt().scenes().removeHidden();
    return;
  }
  if (e.phase != "did") return;
  // A repeated "did" restarts the wait, so two hand-overs are never pending at once.
  cancelLoad();
  loadTimer_ = engine::rt().timers().performWithDelay(
      kLoadDelayMs,
      [this](const engine::TimerEvent&) {
        // Cleared before loadScene, so that a hide caused by the scene change finds no fired timer
        // to cancel.
        loadTimer_ = {};
        loadScene();
      },
      1, lifetime());
}

void LoadingScene::hide(engine::SceneEvent& e) {
  // Left before the hand-over (another change came first): it must not run later.
  if (e.phase == "will") cancelLoad();
}

void LoadingScene::destroy(engine::SceneEvent&) { cancelLoad(); }

void LoadingScene::cancelLoad() {
  // The runtime may be gone by now; the handle is cleared either way.
  if (loadTimer_ && engine::hasRuntime()) engine::rt().timers().cancel(loadTimer_);
  loadTimer_ = {};
}

void LoadingScene::loadScene() {
  if (!sceneXML_) return;
  const std::string type = sceneXML_->attrOr("type", "");
  const std::string target = kBookScenePrefix + type;
  auto& scenes = engine::rt().scenes();
  if (!scenes.isRegistered(target)) {
    engine::log(std::string(kTag) + " - Error: Unknown scene type: \"" + type + "\" (scene \"" +
                sceneXML_->attrOr("id", "") + "\")");
    return;
  }
  // Always built afresh, also when the scene left was this one.
  if (scenes.find(target)) scenes.removeScene(target);
  engine::SceneOptions fade;
  fade.effect = "fade";
  fade.time = kFadeMs;
  fade.params.set(kSceneXmlParam, sceneXML_);
  changeScene(target, std::move(fade));
}

}  // namespace app
