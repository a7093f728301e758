#pragma once
// The dinosaur menu opened from lirra's menu (progress under "lirra"), the
// dig of a dinosaur picked there, and taps and drags at the scene file's
// design-area points.
#include <string>

#include "app/specialgames/standalone_fixture.h"
#include "core/booksystem/sceneitems/elasticbuttonitem.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "specialgames/paleontology/choosedino.h"
#include "specialgames/paleontology/digup.h"

namespace app::testing {

class DigTest : public StandaloneTest {
 protected:
  static constexpr int kFinger = 4;

  ChooseDino* openMenuFromTile() { return openTile("lirra", "finddinosaurs") ? screen<ChooseDino>() : nullptr; }
  // The button of dinosaur n, its 300 ms delay, and the dig shown.
  DigUp* pickDinosaur(int n) {
    SceneItem* button = item<ChooseDino>("dinobutton" + std::to_string(n));
    if (!button) return nullptr;
    tapAt(centreOf(button->pDisplayGroup.get()));
    advance(ElasticButtonItem::kCallbackDelayMs + 100);
    return dig();
  }
  DigUp* dig() { return screen<DigUp>(); }

  // A design-area point of the dig in content coordinates.
  engine::Point design(float x, float y) {
    DigUp* g = dig();
    if (!g || !g->pDigGroup) return {x, y};
    return g->pDigGroup->localToContent(x, y);
  }
  void tapDesign(float x, float y) { tapAt(design(x, y)); }
  void tapPatch(size_t i) {
    const engine::Group* patch = dig()->pPatches[i].group.get();
    tapDesign(patch->x, patch->y);
  }
  void digAll() {
    for (size_t i = 0; i < dig()->pPatches.size(); ++i) tapPatch(i);
  }
  // Pressed where the bone is, moved and lifted at the design point.
  void dragBone(size_t i, float x, float y) {
    const engine::Image* bone = dig()->pPieces[i].image.get();
    const engine::Point from = design(bone->x, bone->y), to = design(x, y);
    touch(kFinger, "began", from.x, from.y);
    touch(kFinger, "moved", (from.x + to.x) / 2, (from.y + to.y) / 2);
    touch(kFinger, "moved", to.x, to.y);
    touch(kFinger, "ended", to.x, to.y);
  }
  bool completed() { return gProgressManager->isGameCompleted("lirra", "finddinosaurs").value_or(false); }
};

}  // namespace app::testing
