#pragma once
// What every scene item keeps and offers: built from one XML element into
// one display group, found by id, driven by action strings. A layer, a
// screen or a game owns its items and calls destroy() before letting go.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/easing.h"
#include "engine/files.h"

namespace app {

class XmlElement;
struct ActionRecord;

// Anything an action string can belong to or name: items, pages and the
// book scene itself. Triggers arrive as events on pDisplayGroup.
class ActionTarget {
 public:
  virtual ~ActionTarget() = default;
  std::string pId;
  engine::Ref<engine::Group> pDisplayGroup;
};

// A tween preset of an item, read from a `transition` element; every value
// is optional, targets are absolute.
struct TransitionPreset {
  std::optional<float> x, y, xScale, yScale, rotation, alpha;
  std::optional<double> time, delay;
  engine::EasingFn easing = nullptr;  // none: the tween's default curve
};

class SceneItem : public ActionTarget {
 public:
  ~SceneItem() override = default;

  // Builds the item and returns its group, not yet inserted anywhere (the
  // caller inserts it); nullptr when the item cannot be built. baseDir
  // unset means the resource directory.
  virtual std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                               const std::string& resourcePath,
                                               std::optional<engine::Dir> baseDir, SceneItem* parent) = 0;
  // Releases what the item made: its timers, listeners and objects.
  virtual void destroy();

  const XmlElement* pItemXML = nullptr;  // valid while its document lives
  std::string pType;
  std::string pResourcePath;
  engine::Dir pBasePath = engine::Dir::Resource;
  SceneItem* pParentItem = nullptr;
  std::map<std::string, TransitionPreset> pTransitions;

  // Operations that action strings reach by callback name. Each returns
  // false when the item's type lacks it (the action then does nothing).
  virtual bool playAnimation(const ActionRecord&) { return false; }           // "play"
  virtual bool playAnimationRandomLoop(const ActionRecord&) { return false; } // "playRandomLoop"
  virtual bool stopAnimation() { return false; }                              // "stop"
  virtual bool startEmitter() { return false; }
  virtual bool pauseEmitter() { return false; }
  virtual bool stopEmitter() { return false; }
  virtual bool setAnimation(const std::string& /*name*/, bool /*loop*/) { return false; }
  virtual bool addAnimation(const std::string& /*name*/, bool /*loop*/, float /*delaySeconds*/) {
    return false;
  }
  virtual bool startGame(std::optional<int> /*level*/) { return false; }
  virtual bool update(std::optional<double> /*count*/, std::optional<double> /*total*/) { return false; }
  virtual bool reset() { return false; }
};

using SceneItemPtr = std::unique_ptr<SceneItem>;

}  // namespace app
