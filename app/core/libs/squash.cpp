#include "core/libs/squash.h"

#include "engine/easing.h"
#include "engine/runtime.h"

namespace app {

void squash(engine::DisplayObject& button) {
  button.xScale = kSquashXScale;
  button.yScale = kSquashYScale;
}

engine::TransitionHandle springBack(const engine::Ref<engine::DisplayObject>& button, double ms,
                                    std::function<void(engine::DisplayObject*)> onComplete) {
  engine::Tween spring;
  spring.set("xScale", 1).set("yScale", 1);
  spring.time = ms;
  spring.easing = engine::easing::outElastic;
  if (onComplete) spring.onComplete = std::move(onComplete);
  return engine::rt().transitions().to(button, std::move(spring));
}

}  // namespace app
