#pragma once
// `ingamecharacter`: an animated character of the series that waits out of
// sight during a game, slides in to play an animation ("ok", "wrong") and
// slides out again after a hold. It judges nothing and sends no events.
#include <memory>
#include <optional>
#include <string>

#include "core/libs/spineobject.h"
#include "engine/display.h"

namespace app {

class XmlElement;

struct InGameCharacterParams {
  std::string characterName{};  // required: names "resource/common/characters/<name>.json"
  std::optional<float> scale{};  // 1
  // Screen form: shown at (x, y), y defaulting to the content centre's.
  std::optional<float> x{}, y{};
  // Centred form (no x): shown at (left, top - (960 - content height) / 2);
  // left defaults to the content centre's x, top is required.
  std::optional<float> left{}, top{};
  std::string appearFrom{};  // "static", "right", anything else: the left
  engine::Group* parent = nullptr;

  // From a game item's `character` element: id, scale, appearfrom, x, y,
  // left, top.
  static InGameCharacterParams fromXML(const XmlElement& element, engine::Group* parent);
};

class InGameCharacter {
 public:
  static constexpr const char* kFolder = "resource/common/characters/";
  static constexpr double kSlideMs = 300, kHoldMs = 2500, kHoldWrongMs = 2000;

  InGameCharacter(engine::Ref<engine::Group> group, engine::Ref<SpineObject> character,
                  const InGameCharacterParams& params);
  ~InGameCharacter();
  InGameCharacter(const InGameCharacter&) = delete;
  InGameCharacter& operator=(const InGameCharacter&) = delete;

  // Plays the animation in a loop, slides in (300 ms) and slides out again
  // 2500 ms after the call (2000 ms for "wrong"). A call during a show
  // restarts it from where the character is.
  void startAnimation(const std::string& name);
  // Cancels its slides and removes the skeleton and the group. Safe twice.
  void destroy();

  engine::Ref<engine::Group> pDisplayGroup;
  engine::Ref<SpineObject> pCharacter;
  std::string pCharacterName;
  float pShowPositionX = 0, pShowPositionY = 0;
  float pHidePositionX = 0, pHidePositionY = 0;

 private:
  bool destroyed_ = false;
};

// Nothing (logged) when the skeleton cannot be made or the centred form
// lacks `top`.
std::unique_ptr<InGameCharacter> newInGameCharacter(const InGameCharacterParams& params);

}  // namespace app
