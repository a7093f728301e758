/*
 * Turns a scene element into a skeletal-animation object that doubles as the item's display group.
 * build collects the file paths from the element, creates the object and keeps only references to
 * it, while the caller gets the owning pointer. The animation calls and destroy go through those
 * references and do nothing once the object is gone.
 */
#include "core/booksystem/sceneitems/spineobjectitem.h"

#include "core/booksystem/sceneitems/builtinitems.h"
#include "core/libs/xmlparser.h"

namespace app {

namespace {

// The key as an attribute, else as the text of a child of that name.
std::string key(const XmlElement& element, std::string_view name) {
  if (auto a = element.attr(name)) return std::string(*a);
  if (const XmlElement* c = element.child(name)) return itemFileName(*c);
  return {};
}

}  // namespace

std::shared_ptr<engine::Group> SpineObjectItem::build(const std::string& id, const XmlElement& element,
                                                      const std::string& resourcePath,
                                                      std::optional<engine::Dir> baseDir, SceneItem* parent) {
  baseClassBuild(id, element, resourcePath, baseDir, parent);
  SpineOptions o;
  // These two paths are set even when their key is absent, leaving just the folder; the atlas path
  // stays unset in that case.
  o.skeletonFile = inBaseDir(pResourcePath + key(element, "skeletonfile"));
  o.imagesPath = inBaseDir(pResourcePath + key(element, "imagespath"));
  if (std::string atlas = key(element, "atlasfile"); !atlas.empty()) o.atlasFile = inBaseDir(pResourcePath + atlas);
  engine::Ref<SpineObject> object = newSpineObject(o);  // logs a missing file
  // The strong pointer keeps the object alive through the mix setup and into the return value.
  std::shared_ptr<SpineObject> held = object.lock();
  pSpineObject = object;
  pDisplayGroup = object;
  if (!held) return nullptr;

  if (const XmlElement* mixes = element.child("mixes")) {
    for (const XmlElement* mix : mixes->children("mix"))
      held->setMix(mix->attrOr("from", ""), mix->attrOr("to", ""), static_cast<float>(mix->numberOr("duration", 0)));
  }
  return held;
}

void SpineObjectItem::destroy() {
  if (auto* object = pSpineObject.get()) object->removeSelf();
  pSpineObject.reset();
  pDisplayGroup.reset();
}

bool SpineObjectItem::setAnimation(const std::string& name, bool loop) {
  // True is returned even when the object is gone, so the result does not show that an animation
  // started.
  if (auto* object = pSpineObject.get()) object->setAnimation(0, name, loop);
  return true;
}

bool SpineObjectItem::addAnimation(const std::string& name, bool loop, float delaySeconds) {
  if (auto* object = pSpineObject.get()) object->addAnimation(0, name, loop, delaySeconds);
  return true;
}

SceneItemPtr newSpineObjectItem() { return std::make_unique<SpineObjectItem>(); }

}  // namespace app
