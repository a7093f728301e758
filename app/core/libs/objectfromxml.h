#pragma once
// One scene item built from an item element outside any scene layer, as a
// layer builds it but with no language filters, no registration anywhere,
// the id "id" when the element has none, and the device edges measured from
// the visible screen edges (under any side bars).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/sceneitem.h"
#include "engine/display.h"

namespace app {

class XmlElement;

// What newObjectFromXML made; the caller owns it and calls destroy().
struct ObjectFromXML {
  engine::Ref<engine::Group> group;
  SceneItemPtr item;
  // The items of a group's children, depth first: owned here, since the
  // group item keeps no list of them.
  std::vector<SceneItemPtr> children;

  // Destroys the children from the last made, then the item, and removes
  // the group.
  void destroy();
};

// The element must outlive the result (items keep pointers into it). The
// group goes into `parent`, else onto the stage as every display factory.
// nullopt when the item's build yields nothing (or no class has its type).
// A "spineobject" goes on the list the next change of screen removes.
std::optional<ObjectFromXML> newObjectFromXML(const XmlElement& element, const std::string& resourcePath,
                                              engine::Group* parent = nullptr);

}  // namespace app
