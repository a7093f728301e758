/*
 * Loads the three skeletons into the caller's frame and keeps a reference to each; react()
 * interrupts their idle loop and destroy() takes them out.
 */
#include "core/libs/watchingcharacters.h"

#include <string>

namespace app {

WatchingCharacters::WatchingCharacters(engine::Group& frame, const std::array<Place, 3>& places) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    SpineOptions o;
    o.skeletonFile = std::string(kFolder) + kNames[i] + ".json";
    o.imagesPath = kFolder;
    o.x = places[i].x;
    o.y = places[i].y;
    o.parent = &frame;
    characters_[i] = newSpineObject(o);
    // A slot without an object is passed over here and in the other methods.
    if (SpineObject* c = characters_[i].get()) {
      c->xScale = c->yScale = places[i].scale;
      c->setAnimation(0, "idle", true);
    }
  }
}

void WatchingCharacters::react(std::string_view animation) {
  for (auto& ref : characters_)
    if (SpineObject* c = ref.get()) {
      c->setAnimation(0, animation, false, kMixSeconds);
      c->addAnimation(0, "idle", true, 0, kMixSeconds);
    }
}

// Emptying each reference makes a second call, such as the destructor's, do nothing.
void WatchingCharacters::destroy() {
  for (auto& ref : characters_) {
    if (SpineObject* c = ref.get()) c->removeSelf();
    ref.reset();
  }
}

}  // namespace app
