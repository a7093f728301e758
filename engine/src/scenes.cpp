/*
 * Runs scene and overlay changes as a queue of requests handled strictly one after another. A
 * request sends the "will" phases, then either finishes at once or leaves a fade that update()
 * advances each frame until the "did" phases run. Phases are app code and may ask for further
 * changes; the busy flag makes those wait until the running step is over. Scenes are referred to
 * by name and looked up again after app code has run, since they may be gone by then. Shutdown
 * destroys everything and drops requests from then on.
 */
#include "engine/scenes.h"

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

#include "engine/log.h"
#include "engine/runtime.h"

namespace engine {
namespace {

// Frame times are sums of thirds of a millisecond.
constexpr double kTimeSlackMs = 1e-6;

// Takes every touch and tap that reaches it, wherever it lands; shows
// nothing and adds nothing to its group's bounds.
class TouchBlocker final : public DisplayObject {
 public:
  TouchBlocker() {
    isVisible = false;
    isHitTestable = true;
  }
  bool hitTest(float, float) const override { return true; }
  Bounds localBounds() const override { return {}; }
};

// The listeners return true to report the event as handled, so a touch that lands on the blocker
// is used up there.
std::shared_ptr<TouchBlocker> makeBlocker(const char* name) {
  auto b = std::make_shared<TouchBlocker>();
  b->name = name;
  b->addEventListener("touch", [](Event&) { return true; });
  b->addEventListener("tap", [](Event&) { return true; });
  return b;
}

// Accepts an empty pointer, so callers need not know whether a blocker is up.
void dropBlocker(std::shared_ptr<TouchBlocker>& b) {
  if (b) b->removeSelf();
  b.reset();
}

enum class Op { Goto, ShowOverlay, HideOverlay, Remove, RemoveHidden, RemoveAll };

// HideOverlay reads only the effect and time from options; the removal requests ignore options
// altogether.
struct Request {
  Op op;
  std::string name;
  SceneOptions options;
};

enum class ChangeKind { None, Goto, OverlayIn, OverlayOut };

// A change between its "will" and "did" phases.
struct Change {
  ChangeKind kind = ChangeKind::None;
  bool fading = false;
  std::string effect;  // "fade" or "crossFade" while fading
  double start = 0, time = 0;
  std::string coming, leaving;  // goto: the two scenes; overlays: the overlay
  Record params;
  std::vector<std::string> removeAfter;  // removals asked for meanwhile
};

// Decides between a fade and an instant cut. An unknown effect is logged and becomes a cut, so the
// change itself still happens. A true result means time is above zero, which update() needs
// because it divides by it.
bool fadesWith(const std::string& effect, double time) {
  if (effect.empty()) return false;
  if (effect != "fade" && effect != "crossFade") {
    log("[Scenes] - Error: Unknown effect: " + effect);
    return false;
  }
  return time > 0;
}

}  // namespace

struct SceneManager::Impl {
  struct Entry {
    std::string name;
    std::unique_ptr<Scene> scene;
  };

  std::map<std::string, Factory> factories;
  // Each scene sits behind its own pointer, so a Scene* stays valid when this vector grows, until
  // destroyScene erases the entry.
  std::vector<Entry> scenes;  // in creation order
  // Names, not pointers: a name may outlive its scene, so code that needs the scene goes through
  // get(), which returns null for an empty or stale name.
  std::string current, previous, overlay;
  std::shared_ptr<Group> root;
  std::shared_ptr<TouchBlocker> fadeBlocker, modalVeil;
  Change change;
  std::deque<Request> queue;
  bool busy = false;     // inside the manager: requests wait in the queue
  bool closing = false;  // being destroyed: requests are dropped

  Scene* get(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (const Entry& e : scenes)
      if (e.name == name) return e.scene.get();
    return nullptr;
  }
  // A scene can be shown if it already exists or if a factory could make it.
  bool known(const std::string& name) const { return factories.count(name) || get(name); }
  bool involved(const std::string& name) const {
    return change.kind != ChangeKind::None && (name == change.coming || name == change.leaving);
  }

  static void callPhase(Scene* s, void (Scene::*fn)(SceneEvent&), const char* phase, const Record& params,
                        Scene* parent) {
    // The scene's token: made for its create and for every new show, dropped
    // as soon as it starts to leave.
    const std::string_view p = phase;
    // A new scene gets its token at create and keeps it through its first show. After a hide has
    // dropped it, the next show makes a different one, so whatever was tied to the earlier showing
    // stays dead.
    if ((fn == &Scene::create || (fn == &Scene::show && p == "will")) && !s->alive_)
      s->alive_ = std::make_shared<int>(0);
    else if ((fn == &Scene::hide && p == "will") || fn == &Scene::destroy)
      s->alive_.reset();
    SceneEvent e;
    e.phase = phase;
    e.params = params;
    e.parent = parent;
    (s->*fn)(e);
  }

  // --- requests ---

  void submit(Request r) {
    if (closing) return;
    queue.push_back(std::move(r));
    // A request made from inside a phase stops here, and the drain already running picks it up
    // after the current one. Without this, a gotoScene called in a show phase would start a second
    // change in the middle of the first.
    if (busy) return;
    busy = true;
    drain();
    busy = false;
  }

  void drain() {
    // The closing test is repeated for each request because a phase may shut the manager down.
    while (!queue.empty() && !closing) {
      Request r = std::move(queue.front());
      queue.pop_front();
      switch (r.op) {
        case Op::Goto: doGoto(r.name, std::move(r.options)); break;
        case Op::ShowOverlay: doShowOverlay(r.name, std::move(r.options)); break;
        case Op::HideOverlay: doHideOverlay(r.options.effect, r.options.time); break;
        case Op::Remove: doRemove(r.name); break;
        case Op::RemoveHidden: doRemoveHidden(); break;
        case Op::RemoveAll: teardown(); break;
      }
    }
  }

  // --- scenes and views ---

  Scene* create(const std::string& name, const Record& params, Scene* parent) {
    auto f = factories.find(name);
    std::unique_ptr<Scene> s = f == factories.end() ? nullptr : f->second();
    // Covers both a name without a factory and a factory that returned null. Nothing has been
    // added to the root or the list yet, so there is nothing to undo.
    if (!s) {
      log("[Scenes] - Error: Scene factory made nothing: " + name);
      return nullptr;
    }
    auto view = makeGroup();
    view->name = name;
    root->insert(view);
    s->view_ = Ref<Group>(view);
    s->name_ = name;
    Scene* raw = s.get();
    // Listed before the create phase runs, so that the scene can already be found by name from
    // inside its own create.
    scenes.push_back({name, std::move(s)});
    callPhase(raw, &Scene::create, "", params, parent);
    return raw;
  }

  void raise(Scene* s, float alpha) {
    Group* v = s->view();
    if (!v) return;
    // The view may have been taken out of the root or put into another group since it was last
    // shown; inserting it again brings it back to the scenes.
    if (v->parent() == root.get())
      v->toFront();
    else
      root->insert(v->shared_from_this());
    v->isVisible = true;
    v->alpha = alpha;
  }

  // Alpha goes back to 1 because a fade may have left it at 0, and a hidden scene should not keep
  // that value.
  static void conceal(Scene* s) {
    if (Group* v = s->view()) {
      v->isVisible = false;
      v->alpha = 1;
    }
  }

  void destroyScene(std::string name) {  // a copy: callers pass members it clears
    Scene* s = get(name);
    if (!s) return;
    const bool isOverlay = name == overlay;
    // The destroy phase comes first, while the scene is still listed and its view still attached.
    // An overlay gets the current scene as its parent, others get null.
    callPhase(s, &Scene::destroy, "", Record{}, isOverlay ? get(current) : nullptr);
    if (Group* v = s->view()) v->removeSelf();
    if (isOverlay) {
      overlay.clear();
      dropBlocker(modalVeil);
    }
    if (name == current) current.clear();
    // Searched for only now, because the destroy phase ran app code that may have changed the
    // list.
    auto it = std::find_if(scenes.begin(), scenes.end(), [&](const Entry& e) { return e.name == name; });
    if (it == scenes.end()) return;
    // Taken out of the list before it is deleted, so a destructor that asks the manager for scenes
    // does not meet a half-deleted entry.
    std::unique_ptr<Scene> gone = std::move(it->scene);
    scenes.erase(it);
    gone.reset();
  }

  // Hides the open overlay at once, with its phases, and destroys it.
  void closeOverlayNow(const Record& params) {
    Scene* s = get(overlay);
    // The name can be left without a scene; the veil must still go, or it would keep swallowing
    // touches.
    if (!s) {
      overlay.clear();
      dropBlocker(modalVeil);
      return;
    }
    Scene* parent = get(current);
    callPhase(s, &Scene::hide, "will", params, parent);
    conceal(s);
    callPhase(s, &Scene::hide, "did", params, parent);
    destroyScene(overlay);
  }

  // --- changes ---

  void begin(Change c) {
    // Expects the "will" phases to have been sent. Without a fade, the "did" phases run before
    // this returns, so a cut is complete within its own request.
    change = std::move(c);
    if (!change.fading) {
      finishChange();
      return;
    }
    change.start = rt().now();
    fadeBlocker = makeBlocker("sceneFadeBlocker");
    // Placed on the stage itself, not in the scenes root, so it also covers what the app has put
    // above the scenes while the fade runs.
    rt().stage().insert(fadeBlocker);
    applyFade(0);
    rt().markDirty();
  }

  // Sets the view alphas for progress t from 0 to 1. "fade" takes turns: at t = 0.25 the leaving
  // scene is at 0.5 and the coming one at 0, at t = 0.75 it is 0 and 0.5. "crossFade" overlaps
  // them: at t = 0.25 they are at 0.75 and 0.25. Overlays fade alone, with either effect.
  void applyFade(double t) {
    t = std::clamp(t, 0.0, 1.0);
    const auto a = [](double v) { return static_cast<float>(v); };
    switch (change.kind) {
      case ChangeKind::Goto: {
        const bool halves = change.effect == "fade";
        const double out = halves ? std::max(0.0, 1 - 2 * t) : 1 - t;
        const double in = halves ? std::max(0.0, 2 * t - 1) : t;
        if (Scene* s = get(change.leaving); s && s->view()) s->view()->alpha = a(out);
        if (Scene* s = get(change.coming); s && s->view()) s->view()->alpha = a(in);
        break;
      }
      case ChangeKind::OverlayIn:
        if (Scene* s = get(change.coming); s && s->view()) s->view()->alpha = a(t);
        break;
      case ChangeKind::OverlayOut:
        if (Scene* s = get(change.leaving); s && s->view()) s->view()->alpha = a(1 - t);
        break;
      case ChangeKind::None: break;
    }
  }

  // Jumps a running fade to its end. A new change calls this first, so that each "will" phase gets
  // its "did" before the next change begins.
  void finishFade() {
    if (change.kind != ChangeKind::None) finishChange();
  }

  // The end of a change: final views, then the "did" phases, then the
  // removals that waited for it.
  void finishChange() {
    // The change is taken out and reset before any phase runs, so inTransition() is already false
    // in the "did" phases and the scenes no longer count as involved.
    Change c = std::move(change);
    change = Change{};
    dropBlocker(fadeBlocker);
    if (hasRuntime()) rt().markDirty();
    switch (c.kind) {
      case ChangeKind::Goto: {
        Scene* out = get(c.leaving);
        Scene* in = get(c.coming);
        if (out) conceal(out);
        if (in && in->view()) in->view()->alpha = 1;
        if (out) callPhase(out, &Scene::hide, "did", c.params, nullptr);
        // Looked up again, because the hide phase just before it ran app code.
        if (Scene* s = get(c.coming)) callPhase(s, &Scene::show, "did", c.params, nullptr);
        break;
      }
      case ChangeKind::OverlayIn:
        if (Scene* s = get(c.coming)) {
          if (s->view()) s->view()->alpha = 1;
          callPhase(s, &Scene::show, "did", c.params, get(current));
        }
        break;
      case ChangeKind::OverlayOut:
        if (Scene* s = get(c.leaving)) {
          conceal(s);
          callPhase(s, &Scene::hide, "did", c.params, get(current));
          // A hidden overlay is destroyed, unlike a scene left by goto, which stays in the list,
          // concealed, for a later return.
          destroyScene(c.leaving);
        }
        break;
      case ChangeKind::None: break;
    }
    for (const std::string& name : c.removeAfter) removeNow(name);
  }

  void doGoto(const std::string& name, SceneOptions o) {
    if (!known(name)) {
      log("[Scenes] - Error: Unknown scene: " + name);
      return;
    }
    // The current name alone is not enough; if its scene is gone, going there again is allowed and
    // creates it anew.
    if (name == current && get(name)) {
      log("[Scenes] - Error: Already on scene: " + name);
      return;
    }
    // The order matters: the running fade is settled first, and may itself close the overlay, then
    // an overlay still open is closed while its parent is still the current scene.
    finishFade();
    if (!overlay.empty()) closeOverlayNow(o.params);
    const std::string from = get(current) ? current : std::string();
    // Going from a to b sets previous to a and current to b before b is created, so b's create
    // phase already sees the new names. If creation fails, both are put back and a stays on
    // screen.
    const std::string oldPrevious = previous;
    if (!from.empty()) previous = from;
    current = name;
    Scene* in = get(name);
    if (!in && !(in = create(name, o.params, nullptr))) {
      current = from;
      previous = oldPrevious;
      return;
    }
    Change c;
    c.kind = ChangeKind::Goto;
    c.fading = fadesWith(o.effect, o.time);
    c.effect = o.effect;
    c.time = o.time;
    c.coming = name;
    c.leaving = from;
    c.params = std::move(o.params);
    // Raised at alpha 0 for a fade, so the coming scene does not flash at full strength before its
    // first step.
    raise(in, c.fading ? 0 : 1);
    callPhase(in, &Scene::show, "will", c.params, nullptr);
    if (Scene* out = get(from)) callPhase(out, &Scene::hide, "will", c.params, nullptr);
    begin(std::move(c));
  }

  void doShowOverlay(const std::string& name, SceneOptions o) {
    if (!known(name)) {
      log("[Scenes] - Error: Unknown scene: " + name);
      return;
    }
    if (name == current && get(name)) {
      log("[Scenes] - Error: The current scene cannot be an overlay: " + name);
      return;
    }
    finishFade();
    // This also holds when the same overlay is asked for again: the open one is hidden and
    // destroyed, and a fresh one is created below.
    if (!overlay.empty()) closeOverlayNow(Record{});
    Scene* parent = get(current);
    overlay = name;
    Scene* s = get(name);
    if (!s && !(s = create(name, o.params, parent))) {
      overlay.clear();
      return;
    }
    if (o.isModal) {
      // The veil goes in before the overlay is raised to the front, so it ends up above the other
      // scenes but below the overlay, which still gets its own touches.
      modalVeil = makeBlocker("overlayModalVeil");
      root->insert(modalVeil);
    }
    Change c;
    c.kind = ChangeKind::OverlayIn;
    c.fading = fadesWith(o.effect, o.time);
    c.effect = o.effect;
    c.time = o.time;
    c.coming = name;
    c.params = std::move(o.params);
    raise(s, c.fading ? 0 : 1);
    callPhase(s, &Scene::show, "will", c.params, parent);
    begin(std::move(c));
  }

  void doHideOverlay(const std::string& effect, double time) {
    if (overlay.empty()) return;
    finishFade();  // may have been this overlay's own hide
    Scene* s = get(overlay);
    // The fade just finished may have been the hide of this overlay, in which case it is already
    // destroyed.
    if (!s) return;
    Change c;
    c.kind = ChangeKind::OverlayOut;
    c.fading = fadesWith(effect, time);
    c.effect = effect;
    c.time = time;
    c.leaving = overlay;
    callPhase(s, &Scene::hide, "will", c.params, get(current));
    begin(std::move(c));
  }

  void doRemove(const std::string& name) {
    if (!get(name)) return;
    // A scene that is part of a running fade must first get its "did" phase, so its removal waits
    // in removeAfter, where a repeated request is kept once.
    if (involved(name)) {
      if (std::find(change.removeAfter.begin(), change.removeAfter.end(), name) == change.removeAfter.end())
        change.removeAfter.push_back(name);
      return;
    }
    removeNow(name);
  }

  void removeNow(const std::string& name) {
    if (!get(name)) return;
    // An overlay is removed through its hide phases. Any other scene gets only its destroy phase,
    // even when it is the current one.
    if (name == overlay) {
      closeOverlayNow(Record{});
      return;
    }
    // The overlay goes first because its phases receive the current scene as parent.
    if (name == current && !overlay.empty()) closeOverlayNow(Record{});
    destroyScene(name);
  }

  void doRemoveHidden() {
    std::vector<std::string> names;
    // The names are collected first, since removing scenes changes the list being walked. During a
    // goto fade the leaving scene is no longer current, so it lands here too, and doRemove puts it
    // off.
    for (const Entry& e : scenes)
      if (e.name != current && e.name != overlay) names.push_back(e.name);
    for (const std::string& name : names) doRemove(name);
  }

  void teardown() {
    // A running change is dropped without its "did" phases; scenes get only destroy here. The
    // overlay goes first, while its parent still exists, then the rest from newest to oldest.
    change = Change{};
    dropBlocker(fadeBlocker);
    if (!overlay.empty()) destroyScene(overlay);
    while (!scenes.empty()) destroyScene(scenes.back().name);
    current.clear();
  }
};

SceneManager::SceneManager() : impl_(std::make_unique<Impl>()) {
  impl_->root = makeGroup();
  impl_->root->name = "scenes";
  // Index 0 keeps the scenes beneath everything else on the stage.
  rt().stage().insert(0, impl_->root);
}

SceneManager::~SceneManager() { shutdown(); }

void SceneManager::shutdown() {
  if (impl_->closing) return;
  // Set before teardown, so requests made in destroy phases are dropped. busy is never cleared
  // again, which also keeps update() out. A second call, such as the one from the destructor,
  // returns early.
  impl_->closing = true;
  impl_->queue.clear();
  impl_->busy = true;
  impl_->teardown();
  impl_->root->removeSelf();
}

void SceneManager::registerScene(const std::string& name, Factory factory) {
  if (!factory) {
    log("[Scenes] - Error: No factory for scene: " + name);
    return;
  }
  // Registering a name again replaces the factory for later creations; a scene already made stays
  // as it is.
  impl_->factories[name] = std::move(factory);
}

bool SceneManager::isRegistered(const std::string& name) const { return impl_->factories.count(name) != 0; }

std::vector<std::string> SceneManager::registeredNames() const {
  std::vector<std::string> names;
  for (const auto& [name, factory] : impl_->factories) names.push_back(name);
  return names;
}

void SceneManager::gotoScene(const std::string& name, SceneOptions options) {
  impl_->submit({Op::Goto, name, std::move(options)});
}

void SceneManager::showOverlay(const std::string& name, SceneOptions options) {
  impl_->submit({Op::ShowOverlay, name, std::move(options)});
}

void SceneManager::hideOverlay(const std::string& effect, double time) {
  SceneOptions o;
  o.effect = effect;
  o.time = time;
  impl_->submit({Op::HideOverlay, "", std::move(o)});
}

void SceneManager::removeScene(const std::string& name) { impl_->submit({Op::Remove, name, {}}); }
void SceneManager::removeHidden() { impl_->submit({Op::RemoveHidden, "", {}}); }
void SceneManager::removeAll() { impl_->submit({Op::RemoveAll, "", {}}); }

// Empty when the named scene no longer exists, unlike previousName(), which may name a destroyed
// scene.
std::string SceneManager::currentName() const { return impl_->get(impl_->current) ? impl_->current : ""; }
std::string SceneManager::overlayName() const { return impl_->get(impl_->overlay) ? impl_->overlay : ""; }
std::string SceneManager::previousName() const { return impl_->previous; }
Scene* SceneManager::current() const { return impl_->get(impl_->current); }
Scene* SceneManager::overlay() const { return impl_->get(impl_->overlay); }
Scene* SceneManager::find(const std::string& name) const { return impl_->get(name); }
bool SceneManager::inTransition() const { return impl_->change.fading; }
Group& SceneManager::group() const { return *impl_->root; }

void SceneManager::update(double nowMs) {
  Impl& m = *impl_;
  // The busy test matters when a phase itself runs frames: the change in progress must not be
  // advanced from within.
  if (m.busy || !m.change.fading) return;
  m.busy = true;
  if (nowMs - m.change.start >= m.change.time - kTimeSlackMs) {
    m.finishChange();
  } else {
    // With a start of 1000 and a time of 400, a frame at 1100 gives 0.25.
    m.applyFade((nowMs - m.change.start) / m.change.time);
    // Stay above whatever the app put on the stage since the fade began.
    if (m.fadeBlocker && m.fadeBlocker->parent() && m.fadeBlocker->parent()->children().back() != m.fadeBlocker)
      m.fadeBlocker->toFront();
    rt().markDirty();
  }
  // Requests made by the "did" phases above were only queued, because busy was set, so they are
  // run here.
  m.drain();
  m.busy = false;
}

}  // namespace engine
