#pragma once
// The look of every pressed button of the app: squashed at once to 0.8 of its
// width and 0.7 of its height, then sprung back to full size with an elastic
// ease. Focus, sound and what the button does stay with each button.
#include <functional>

#include "engine/display.h"
#include "engine/transitions.h"

namespace app {

inline constexpr float kSquashXScale = 0.8f, kSquashYScale = 0.7f;

void squash(engine::DisplayObject& button);
engine::TransitionHandle springBack(const engine::Ref<engine::DisplayObject>& button, double ms,
                                    std::function<void(engine::DisplayObject*)> onComplete = {});

}  // namespace app
