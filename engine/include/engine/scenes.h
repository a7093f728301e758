#pragma once
// Named scenes and overlays with create, show, hide and destroy phases and
// fade effects. Fades are the manager's own: cancelling transitions never
// reaches them.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/display.h"
#include "engine/record.h"

namespace engine {

struct SceneEvent {
  std::string phase;  // "will" or "did" for show and hide
  Record params;      // the parameters of the change that caused it
  class Scene* parent = nullptr;  // for overlays: the scene below
};

class Scene {
 public:
  virtual ~Scene() = default;
  // The scene's own group, in the stage while the scene exists.
  Group* view() const { return view_.get(); }
  Ref<Group> viewRef() const { return view_; }
  const std::string& sceneName() const { return name_; }

  virtual void create(SceneEvent& e) {}
  virtual void show(SceneEvent& e) {}
  virtual void hide(SceneEvent& e) {}
  virtual void destroy(SceneEvent& e) {}

 private:
  friend class SceneManager;
  Ref<Group> view_;
  std::string name_;
};

struct SceneOptions {
  std::string effect;  // "", "fade", "crossFade"
  double time = 0;     // ms
  Record params;
  bool isModal = false;  // overlays: swallow touches outside their content
};

class SceneManager {
 public:
  using Factory = std::function<std::unique_ptr<Scene>()>;
  SceneManager();
  ~SceneManager();

  void registerScene(const std::string& name, Factory factory);
  bool isRegistered(const std::string& name) const;

  // An unknown name is logged and nothing changes.
  void gotoScene(const std::string& name, SceneOptions options = {});
  void showOverlay(const std::string& name, SceneOptions options = {});
  void hideOverlay(const std::string& effect = "", double time = 0);
  void removeScene(const std::string& name);
  void removeHidden();

  std::string currentName() const;
  std::string overlayName() const;
  std::string previousName() const;
  Scene* current() const;
  Scene* overlay() const;
  Scene* find(const std::string& name) const;
  bool inTransition() const;

  void update(double nowMs);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
