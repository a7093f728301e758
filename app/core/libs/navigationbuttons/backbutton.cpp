#include "core/libs/navigationbuttons/backbutton.h"

#include <string_view>

#include "core/libs/squash.h"
#include "core/scenechange.h"
#include "core/soundmanager.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "engine/scenes.h"
#include "engine/transitions.h"

namespace app {

std::unique_ptr<BackButton> gBackButton;

namespace {

bool contains(std::string_view name, std::string_view part) { return name.find(part) != std::string_view::npos; }

engine::SceneOptions fade300() {
  engine::SceneOptions o;
  o.effect = "fade";
  o.time = 300;
  return o;
}

}  // namespace

BackButton::BackButton(float x, float y) {
  pDisplayGroup = engine::newGroup();
  engine::Group* g = pDisplayGroup.get();
  g->name = "backbutton";
  g->x = x;
  g->y = y;
  engine::newImage(g, "resource/common/backbutton.png", kWidth, kHeight);
  g->addEventListener("touch", [this](engine::Event& e) { return onTouch(e); });
  g->addEventListener("tap", [](engine::Event&) { return true; });
}

BackButton::~BackButton() { destroy(); }

bool BackButton::onTouch(engine::Event& e) {
  engine::Group* g = pDisplayGroup.get();
  if (!g) return false;
  auto& input = engine::rt().input();
  auto& transitions = engine::rt().transitions();
  if (e.phase == "began") {
    input.setFocus(g, e.id);
    transitions.cancel(g);
    squash(*g);
  } else if ((e.phase == "ended" || e.phase == "cancelled") && input.focus(e.id) == g) {
    // The focus holds wherever the finger went, so a release off the
    // button still counts.
    input.setFocus(nullptr, e.id);
    if (gSoundManager) gSoundManager->playFX("tap");
    springBack(pDisplayGroup, kSpringBackMs, [this](engine::DisplayObject*) { doAction(); });
  }
  return true;
}

void BackButton::doAction() {
  auto& scenes = engine::rt().scenes();
  const std::string overlay = scenes.overlayName();
  if (!overlay.empty() && !contains(overlay, "gamecompleted") && !contains(overlay, "levelpopup")) {
    scenes.hideOverlay("fade", 300);
    return;
  }
  const std::string current = scenes.currentName();
  if (contains(current, "submenu")) {
    changeScene("scenes.mainmenu", fade300());
  } else if (contains(current, "bookscene") || contains(current, "specialgames")) {
    changeScene("scenes.submenu", fade300());
  } else if (contains(current, "album")) {
    changeScene("scenes.mainmenu", fade300());
  }
}

void BackButton::destroy() {
  if (engine::Group* g = pDisplayGroup.get()) {
    if (engine::hasRuntime()) engine::rt().transitions().cancel(g);
    g->removeSelf();
  }
  pDisplayGroup.reset();
}

}  // namespace app
