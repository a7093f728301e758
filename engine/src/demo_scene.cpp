#include "engine/demo_scene.h"

#include "demo_media.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/easing.h"
#include "engine/input.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/scenes.h"
#include "engine/script.h"
#include "engine/transitions.h"
#include "demo_effects.h"

namespace engine {
namespace {

constexpr Color kBallColors[] = {
    {0.90f, 0.22f, 0.20f, 1}, {0.20f, 0.45f, 0.95f, 1}, {0.95f, 0.85f, 0.15f, 1}, {0.75f, 0.30f, 0.85f, 1}};
constexpr int kBallColorCount = sizeof(kBallColors) / sizeof(kBallColors[0]);
constexpr size_t kMaxTrailPoints = 400;

std::vector<Point> starPoints(float outer, float inner) {
  std::vector<Point> pts;
  for (int i = 0; i < 10; ++i) {
    const float r = i % 2 ? inner : outer;
    const float a = (-90.0f + 36.0f * i) * 3.14159265f / 180.0f;
    pts.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return pts;
}

class DemoScene : public Scene {
 public:
  void create(SceneEvent&) override {
    Runtime& r = rt();
    const ContentArea& area = r.content();
    // Everything is laid out on the design area, centred on the content.
    design_ = newGroup(view());
    design_->x = (area.width - kDesignWidth) / 2;
    design_->y = (area.height - kDesignHeight) / 2;
    Group* g = design_.get();

    auto bg = newRect(g, kDesignWidth / 2, kDesignHeight / 2, kDesignWidth, kDesignHeight);
    const Color bgc = demoBackgroundColor();
    bg->setFillColor(bgc.r, bgc.g, bgc.b);
    bg->name = "background";
    bg->addEventListener("touch", [this](Event& e) { return backgroundTouch(e); });

    TextOptions title;
    title.text = "Engine demo";
    title.fontSize = 56;
    auto t = newText(g, title, kDesignWidth / 2, 175);
    t->name = "title";

    TextOptions hint;
    hint.text = "Drag the ball. Tap it to change its colour.\nTap the star to spin it.";
    hint.fontSize = 28;
    hint.width = 900;
    hint.align = TextAlign::Center;
    auto h = newText(g, hint, kDesignWidth / 2, 790);
    h->setFillColor(0.85f, 0.9f, 1.0f);
    h->name = "hint";

    rect_ = newRect(g, 220, 340, 160, 110);
    rect_->setFillColor(0.95f, 0.55f, 0.15f);
    rect_->name = "rect";

    auto circle = newCircle(g, 450, 340, 70);
    circle->setFillColor(0.25f, 0.75f, 0.35f);
    circle->name = "circle";

    star_ = newPolygon(g, 680, 340, starPoints(90, 38));
    star_->setFillColor(0.98f, 0.85f, 0.25f);
    star_->name = "star";
    star_->addEventListener("tap", [this](Event&) {
      spinStar();
      return true;
    });

    auto line = newLine(g, {120, 560}, {220, 480});
    for (int i = 2; i <= 6; ++i) line->append({120.0f + 100.0f * i, i % 2 ? 480.0f : 560.0f});
    line->strokeWidth = 8;
    line->setStrokeColor(0.55f, 0.8f, 1.0f);
    line->name = "line";

    auto frame = newRect(g, 1090, 380, 280, 280);
    frame->setFillColor(1, 1, 1, 0.12f);
    frame->name = "imageFrame";
    auto img = newImage(g, kDemoImagePath);
    img->x = 1090;
    img->y = 380;
    if (img->width() > 0 && img->height() > 0) {
      const float s = std::min(260 / img->width(), 260 / img->height());
      img->setWidth(img->width() * s);
      img->setHeight(img->height() * s);
    }
    img->name = "image";

    addDemoEffects(g);  // masks, tint, image fill, capture, pixelate
    addDemoMedia(g);    // a skeleton, a button that bursts stars

    ball_ = newCircle(g, kDemoBallStart.x, kDemoBallStart.y, kDemoBallRadius);
    setBallColor();
    ball_->name = "ball";
    ball_->addEventListener("touch", [this](Event& e) { return ballTouch(e); });
    ball_->addEventListener("tap", [this](Event&) {
      ++taps_;
      setBallColor();
      return true;
    });
  }

  void show(SceneEvent& e) override {
    if (e.phase != "did") return;
    // A while of motion, then the screen is still (and costs nothing).
    spinStar();
    Tween bob;
    bob.set("y", rect_->y - 40);
    bob.time = 900;
    bob.iterations = 2;
    bob.transitionBack = true;
    bob.easing = easingByName("inOutSine");
    rt().transitions().to(rect_, bob);
  }

 private:
  void spinStar() {
    if (!star_) return;
    rt().transitions().cancel(star_.get());
    star_->rotation = 0;
    Tween spin;
    spin.set("rotation", 360);
    spin.time = 1500;
    spin.iterations = 2;
    spin.easing = easingByName("inOutSine");
    rt().transitions().to(star_, spin);
  }

  void setBallColor() {
    const Color c = demoBallColor(taps_);
    ball_->setFillColor(c.r, c.g, c.b, c.a);
  }

  void moveBall(const Event& e) {
    const Point p = design_->contentToLocal(e.x, e.y);
    ball_->x = p.x;
    ball_->y = p.y;
    if (auto* trail = trail_.get(); trail && trail->points().size() < kMaxTrailPoints) trail->append(p);
  }

  void startTrail(const Event& e) {
    if (auto* old = trail_.get()) old->removeSelf();
    const Point p = design_->contentToLocal(e.x, e.y);
    trail_ = newLine(design_.get(), p, p);
    trail_->strokeWidth = 6;
    trail_->setStrokeColor(1, 1, 1, 0.5f);
    trail_->name = "trail";
    ball_->toFront();
  }

  void endTrail() {
    if (!trail_) return;
    // Fades out, then goes; the transition ends silently if the scene goes first.
    Tween fade;
    fade.set("alpha", 0);
    fade.time = 600;
    fade.onComplete = [](DisplayObject* o) { o->removeSelf(); };
    rt().transitions().to(trail_, fade);
    trail_.reset();
  }

  bool ballTouch(Event& e) {
    Input& in = rt().input();
    if (e.phase == "began") {
      in.setFocus(ball_.get(), e.id);
      startTrail(e);
    } else if (in.focus(e.id) == ball_.get()) {
      moveBall(e);
      if (e.phase == "ended" || e.phase == "cancelled") {
        in.setFocus(nullptr, e.id);
        endTrail();
      }
    }
    return true;
  }

  bool backgroundTouch(Event& e) {
    if (e.phase != "began") return false;
    // The ball jumps to the finger and follows it from there.
    startTrail(e);
    moveBall(e);
    rt().input().setFocus(ball_.get(), e.id);
    return true;
  }

  Ref<Group> design_;
  Ref<Rect> rect_;
  Ref<Polygon> star_;
  Ref<Circle> ball_;
  Ref<Line> trail_;
  int taps_ = 0;
};

}  // namespace

Color demoBallColor(int taps) { return kBallColors[((taps % kBallColorCount) + kBallColorCount) % kBallColorCount]; }

Color demoBackgroundColor() { return {0.12f, 0.16f, 0.26f, 1}; }

void registerDemoScene(SceneManager& scenes) {
  scenes.registerScene(kDemoSceneName, [] { return std::make_unique<DemoScene>(); });
}

}  // namespace engine
