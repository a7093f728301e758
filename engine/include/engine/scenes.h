#pragma once
// Named scenes and overlays with create, show, hide and destroy phases and
// fade effects. Fades are the manager's own: cancelling transitions never
// reaches them.
//
// Rules the app can rely on:
// - A change A -> B runs: B create (when B does not exist), B show "will",
//   A hide "will", the effect, A hide "did", B show "did". A's lifetime()
//   ends before its hide "will" runs. A hidden scene
//   keeps its objects (its view hidden) until it is removed.
// - Effects: "" is instant; "fade" fades the old view out over the first
//   half of the time and the new one in over the second half (with no old
//   scene the first half shows nothing); "crossFade" does both at once. An
//   overlay fades in (or out) over the whole time with either. An unknown
//   effect is logged and runs instantly.
// - Going to the current scene is logged and ignored; go elsewhere or
//   remove it first to build it anew.
// - A request made while a scene's phase runs (goto, overlays, removals)
//   waits until the manager's step returns, then runs in order of asking.
// - A change asked for while a fade runs first finishes the running one at
//   once (its "did" phases run), then starts.
// - A removal of a scene taking part in a running change (coming, leaving,
//   or the overlay fading) waits for the end of that change. Removing the
//   current scene leaves no current scene; removing the open overlay hides
//   it. An open overlay is always hidden before the scene under it goes, so
//   an overlay's `parent` outlives it.
// - Going to a scene with an overlay open hides the overlay at once (hide
//   phases, then destroy) before the change. Only one overlay is open:
//   showing another hides the first. A hidden overlay is destroyed.
// - During a fade every touch and tap is swallowed (a touch already focused
//   on an object keeps going there); keys are not blocked.
// - Destroying the manager runs destroy on every scene, the overlay first.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/lifetime.h"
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
  // Alive from create (or from the start of a new show) until the scene
  // starts to hide ("will", before its hide runs) or is destroyed. Every
  // timer, transition, sound completion and listener of a scene is tied to
  // it, so that nothing of a leaving scene runs during its fade-out.
  Lifetime lifetime() const { return Lifetime(alive_); }
  std::weak_ptr<int> aliveToken() const { return alive_; }
  bool isLeaving() const { return !alive_; }

  virtual void create(SceneEvent& e) {}
  virtual void show(SceneEvent& e) {}
  virtual void hide(SceneEvent& e) {}
  virtual void destroy(SceneEvent& e) {}

 private:
  friend class SceneManager;
  Ref<Group> view_;
  std::string name_;
  std::shared_ptr<int> alive_;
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
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  void registerScene(const std::string& name, Factory factory);
  bool isRegistered(const std::string& name) const;
  // Every registered name, sorted (tools that visit every screen).
  std::vector<std::string> registeredNames() const;

  // An unknown name is logged and nothing changes.
  void gotoScene(const std::string& name, SceneOptions options = {});
  void showOverlay(const std::string& name, SceneOptions options = {});
  void hideOverlay(const std::string& effect = "", double time = 0);
  void removeScene(const std::string& name);
  void removeHidden();
  // Drops any running fade without its "did" phases and runs destroy on
  // every scene, the overlay first. The destructor does the same.
  void removeAll();
  // Destroys every scene for good and drops later requests (runtime teardown).
  void shutdown();

  std::string currentName() const;
  std::string overlayName() const;
  std::string previousName() const;
  Scene* current() const;
  Scene* overlay() const;
  Scene* find(const std::string& name) const;
  bool inTransition() const;
  // The group holding the scene views, at the bottom of the stage.
  Group& group() const;

  void update(double nowMs);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
