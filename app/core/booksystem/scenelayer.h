#pragma once
// A scene layer: one `layer` element of a layout built into a display
// group of scene items placed on the 1332 x 960 design area. The layer owns
// its items and destroys them with itself.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/sceneitem.h"
#include "engine/display.h"
#include "engine/files.h"

namespace app {

class ActionsManager;

// The tilt offsets the parallax step adds, in design units.
struct TiltOffsets {
  float xOffset = 0;
  float yOffset = 0;
};

class SceneLayer {
 public:
  // parentScene: the owning screen, kept only.
  explicit SceneLayer(void* parentScene = nullptr);
  ~SceneLayer();
  SceneLayer(const SceneLayer&) = delete;
  SceneLayer& operator=(const SceneLayer&) = delete;

  engine::Ref<engine::Group> pDisplayGroup;
  const XmlElement* pItemXML = nullptr;
  std::string pId;
  std::string pSceneId;
  std::optional<double> pDeep;
  float pRealXPosition = 0, pRealYPosition = 0;
  ActionsManager* pActionsManager = nullptr;
  // Depth first, a group item before its children.
  std::vector<SceneItemPtr> pItems;
  std::string pResourcesPath;
  engine::Dir pResourcesBasePath = engine::Dir::Resource;
  void* pParentScene = nullptr;
  std::string pType = "layer";

  // The layer's group, which the owner inserts into its screen. The element
  // must outlive the layer (items keep pointers into it).
  engine::Group* build(const XmlElement& layer, const std::string& sceneId, ActionsManager* actionsManager,
                       const std::string& resourcePath, std::optional<engine::Dir> baseDir = std::nullopt);
  // Reads the file from the resource directory and builds its `layer`;
  // the layer keeps the document. nullptr (logged) when it does not load.
  engine::Group* buildFromFile(const std::string& fileName, const std::string& resourcePath,
                               const std::string& sceneId = "currentlayer");

  struct Parsed {
    std::shared_ptr<engine::Group> group;
    SceneItem* item = nullptr;
  };
  // depth: how many group items hold the element; past kMaxItemDepth
  // the item is not built (one log line a build).
  std::optional<Parsed> parseItem(const XmlElement& element, SceneItem* parent, int depth = 0);
  static TransitionPreset createTransition(const XmlElement& transition);

  struct Found {
    SceneItem* item = nullptr;
    int index = 0;  // 1-based position in pItems
  };
  std::optional<Found> getItemById(const std::string& id) const;
  // The item with that id as the type asked for; nullptr when absent or
  // of another type.
  template <class T>
  T* getItem(const std::string& id) const {
    auto found = getItemById(id);
    return found ? dynamic_cast<T*>(found->item) : nullptr;
  }

  void dispatchOnLoadEvent();
  // The parallax step; axis 0 is x.
  void move(float delta, int axis, const TiltOffsets& offsets);
  void destroy();

 private:
  std::shared_ptr<engine::Group> group_;  // held until destroy
  std::unique_ptr<XmlElement> document_;  // buildFromFile's document
  bool tooDeepLogged_ = false;
};

}  // namespace app
