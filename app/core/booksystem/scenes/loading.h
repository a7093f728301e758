#pragma once
// The loading scene "core.booksystem.scenes.loading": the blank step of
// every entry into a book scene. It hands the scene element it was given
// (kSceneXmlParam) on to the scene module that the element's `type` names,
// which is built anew each time.
#include <memory>

#include "engine/scenes.h"
#include "engine/timers.h"

namespace app {

class XmlElement;

class LoadingScene : public engine::Scene {
 public:
  static constexpr double kLoadDelayMs = 1;
  static constexpr double kFadeMs = 200;

  void create(engine::SceneEvent& e) override;
  void show(engine::SceneEvent& e) override;
  void hide(engine::SceneEvent& e) override;
  void destroy(engine::SceneEvent& e) override;

  // Goes on to the target scene; without a scene element it does nothing.
  void loadScene();

  const std::shared_ptr<const XmlElement>& sceneXML() const { return sceneXML_; }

 private:
  void cancelLoad();

  std::shared_ptr<const XmlElement> sceneXML_;
  engine::TimerHandle loadTimer_;
};

}  // namespace app
