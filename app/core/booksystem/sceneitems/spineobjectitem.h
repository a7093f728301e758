#pragma once
// "spineobject": a skeletal-animation object whose group is the item's
// group; it places its skeleton about its own origin. Actions set and queue
// its animations on track 0.
#include "core/booksystem/sceneitems/sceneitemabstract.h"
#include "core/libs/spineobject.h"

namespace app {

class SpineObjectItem : public SceneItemAbstract {
 public:
  SpineObjectItem() { pType = "spineobject"; }
  // nullptr when the skeleton cannot be made (a missing skeleton file). The
  // object returned sits on the stage until the caller inserts it.
  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  // Removes the skeletal-animation object (which stops its clock).
  void destroy() override;

  bool setAnimation(const std::string& name, bool loop) override;
  bool addAnimation(const std::string& name, bool loop, float delaySeconds) override;

  engine::Ref<SpineObject> pSpineObject;  // the same object as pDisplayGroup
};

}  // namespace app
