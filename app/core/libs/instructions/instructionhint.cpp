#include "core/libs/instructions/instructionhint.h"

#include "engine/runtime.h"

namespace app::instructions {

engine::Point contentCentre() {
  const auto& c = engine::rt().content();
  return {c.width / 2, c.height / 2};
}

engine::Point HintPoint::resolved() const {
  const engine::Point centre = contentCentre();
  return {x.value_or(centre.x), y.value_or(centre.y)};
}

}  // namespace app::instructions
