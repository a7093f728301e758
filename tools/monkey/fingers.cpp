#include "fingers.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/display.h"
#include "engine/runtime.h"
#include "engine/scenes.h"
#include "engine/script.h"

namespace monkey {
namespace {

void collect(const engine::DisplayObject& o, bool shown, const engine::Bounds& screen,
             std::vector<engine::Bounds>& out) {
  shown = shown && o.isVisible && o.alpha > 0;
  if ((shown || o.isHitTestable) && (o.hasEventListener("touch") || o.hasEventListener("tap"))) {
    engine::Bounds b = o.contentBounds();
    if (!b.empty()) {
      b.xMin = std::max(b.xMin, screen.xMin);
      b.yMin = std::max(b.yMin, screen.yMin);
      b.xMax = std::min(b.xMax, screen.xMax);
      b.yMax = std::min(b.yMax, screen.yMax);
      if (!b.empty()) out.push_back(b);
    }
  }
  if (const auto* g = dynamic_cast<const engine::Group*>(&o))
    for (const auto& c : g->children()) collect(*c, shown, screen, out);
}

std::string point(engine::Point p) {
  return std::to_string(static_cast<int>(std::lround(p.x))) + " " + std::to_string(static_cast<int>(std::lround(p.y)));
}

}  // namespace

std::vector<engine::Bounds> touchables(engine::Runtime& rt) {
  engine::Bounds screen;
  screen.add(0, 0);
  screen.add(rt.content().width - 1, rt.content().height - 1);
  std::vector<engine::Bounds> out;
  collect(rt.stage(), true, screen, out);
  return out;
}

// A design point: on a touchable object (near its middle) most of the time,
// anywhere on the visible area otherwise.
engine::Point Fingers::target(engine::Runtime& rt) {
  const engine::ContentArea& area = rt.content();
  const float dx = (engine::kDesignWidth - area.width) / 2, dy = (engine::kDesignHeight - area.height) / 2;
  if (!boxesFresh_) {
    boxes_ = touchables(rt);
    boxesFresh_ = true;
  }
  const std::vector<engine::Bounds> none;
  const std::vector<engine::Bounds>& boxes = chance(rates_.onTarget) ? boxes_ : none;
  engine::Bounds b;
  if (boxes.empty()) {
    b.add(0, 0);
    b.add(area.width - 1, area.height - 1);
  } else {
    b = boxes[number(0, static_cast<int>(boxes.size()) - 1)];
  }
  auto within = [&](float lo, float hi) {
    const float mid = (lo + hi) / 2, half = (hi - lo) / 2 * 0.8f;
    return std::uniform_real_distribution<float>(mid - half, mid + half + 1e-3f)(random_);
  };
  return {within(b.xMin, b.xMax) + dx, within(b.yMin, b.yMax) + dy};
}

std::vector<std::string> Fingers::frame(engine::Runtime& rt) {
  std::vector<std::string> lines;
  boxesFresh_ = false;
  // Fingers already down move on, or lift.
  for (auto it = down_.begin(); it != down_.end();) {
    Finger& f = *it;
    if (f.quick || f.steps <= 0 || chance(rates_.fingerUp)) {
      lines.push_back("touch " + std::to_string(f.id) + (chance(0.03) ? " cancelled " : " ended ") + point(f.at));
      it = down_.erase(it);
      continue;
    }
    const float k = 1.0f / static_cast<float>(f.steps--);
    f.at = {f.at.x + (f.to.x - f.at.x) * k, f.at.y + (f.to.y - f.at.y) * k};
    lines.push_back("touch " + std::to_string(f.id) + " moved " + point(f.at));
    ++it;
  }
  if (down_.size() < 5) {
    const bool quick = chance(rates_.quickTap);
    if (quick || chance(rates_.newFinger)) {
      Finger f;
      f.id = nextId_++;
      f.at = target(rt);
      f.quick = quick;
      // A drag goes to another touchable object (drop targets) or stays near.
      f.to = chance(0.5) ? target(rt)
                         : engine::Point{f.at.x + static_cast<float>(number(-60, 60)),
                                         f.at.y + static_cast<float>(number(-60, 60))};
      f.steps = number(1, 40);
      lines.push_back("touch " + std::to_string(f.id) + " began " + point(f.at));
      down_.push_back(f);
    }
  }
  if (chance(rates_.back)) lines.push_back("key back");
  if (chance(rates_.tilt)) {
    std::uniform_real_distribution<float> g(-1.5f, 1.5f);
    char buf[96];
    std::snprintf(buf, sizeof buf, "tilt %.2f %.2f %.2f", g(random_), g(random_), g(random_));
    lines.push_back(buf);
  }
  // A jump goes from a settled screen, alone in its frame: one on top of a
  // change the app has begun (the back key's, a fade's) is refused by the
  // scene manager as a script's mistake.
  if (!scenes_.empty() && lines.empty() && !rt.scenes().inTransition() && chance(rates_.sceneJump)) {
    static const char* const effects[] = {"", " fade 300", " crossFade 200"};
    const std::string& to = scenes_[number(0, static_cast<int>(scenes_.size()) - 1)];
    // Going to the open scene is a refusal of the script, not of the app.
    if (to != rt.scenes().currentName()) lines.push_back("scene " + to + effects[number(0, 2)]);
  }
  return lines;
}

}  // namespace monkey
