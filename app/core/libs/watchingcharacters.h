#pragma once
// The three characters (pudding, cookie and candy) that stand in a game's
// frame, loop "idle" and react together to the child's answers.
#include <array>
#include <string_view>

#include "core/libs/spineobject.h"
#include "engine/display.h"

namespace app {

class WatchingCharacters {
 public:
  static constexpr const char* kFolder = "resource/common/characters/";
  static constexpr std::array<const char*, 3> kNames{"submenupudding", "submenucookie", "submenucandy"};
  static constexpr float kMixSeconds = 0.1f;

  // The scale goes on both axes: negative, the skeleton stands upright and
  // looks the other way.
  struct Place {
    float scale, x, y;
  };

  WatchingCharacters(engine::Group& frame, const std::array<Place, 3>& places);
  ~WatchingCharacters() { destroy(); }
  WatchingCharacters(const WatchingCharacters&) = delete;
  WatchingCharacters& operator=(const WatchingCharacters&) = delete;

  // Each plays the animation once, then "idle" looped.
  void react(std::string_view animation);
  void destroy();

  const std::array<engine::Ref<SpineObject>, 3>& characters() const { return characters_; }

 private:
  std::array<engine::Ref<SpineObject>, 3> characters_;
};

}  // namespace app
