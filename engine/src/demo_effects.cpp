#include "demo_effects.h"

#include <cmath>
#include <memory>

#include "engine/canvas.h"
#include "engine/capture.h"
#include "engine/demo_scene.h"
#include "engine/display.h"
#include "engine/resources.h"

namespace engine {
namespace {

constexpr float kTile = 80;

// A white disc with a soft rim on black: the mask of the first tile.
std::shared_ptr<ImageSource> discMask(int size) {
  auto s = std::make_shared<ImageSource>();
  s->path = "(demo disc mask)";
  s->width = s->height = size;
  s->pixels.resize(static_cast<size_t>(size) * size * 4);
  const float r = size * 0.42f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x + 0.5f - size / 2.f, y + 0.5f - size / 2.f);
      const float v = std::clamp((r - d) / 3.f, 0.f, 1.f);
      std::uint8_t* p = &s->pixels[(static_cast<size_t>(y) * size + x) * 4];
      p[0] = p[1] = p[2] = static_cast<std::uint8_t>(v * 255);
      p[3] = 255;
    }
  return s;
}

Ref<Image> tileImage(Group* g, float x, float y, const char* name) {
  auto img = newImage(g, kDemoImagePath, kTile, kTile);
  img->x = x;
  img->y = y;
  img->name = name;
  return img;
}

std::vector<Point> star(float outer, float inner) {
  std::vector<Point> pts;
  for (int i = 0; i < 10; ++i) {
    const float r = i % 2 ? inner : outer;
    const float a = (-90.0f + 36.0f * i) * 3.14159265f / 180.0f;
    pts.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return pts;
}

}  // namespace

void addDemoEffects(Group* g) {
  auto masked = tileImage(g, 1030, 600, "demoMask");
  masked->setMask(discMask(static_cast<int>(kTile)));

  tileImage(g, 1130, 600, "demoTint")->setFillColor(1, 0.55f, 0.3f);

  auto filled = newPolygon(g, 1230, 600, star(44, 20));
  filled->setFillImage(kDemoImagePath);
  filled->imageFill.rotation = 30;
  filled->imageFill.scaleX = filled->imageFill.scaleY = 0.6f;
  filled->rotation = 12;
  filled->name = "demoFill";

  tileImage(g, 1180, 700, "demoPixelate")->pixelate = 10;

  // A card with a hole erased through it, captured into one image (which
  // keeps the hole) and shown turned; the card itself goes. Needs the
  // platform's canvas, which a run without a renderer does not have.
  if (activeCanvas()) {
    auto card = newGroup(g);
    card->x = 1080;
    card->y = 700;
    newRect(card.get(), 0, 0, kTile, kTile * 0.7f)->setFillColor(0.95f, 0.55f, 0.15f);
    newCircle(card.get(), -18, -6, 10)->setFillColor(0.25f, 0.75f, 0.35f);
    auto hole = newCircle(card.get(), 14, 6, 14);
    hole->blendMode = BlendMode::Erase;
    if (auto shot = captureGroup(card.get(), g)) {
      shot->rotation = -15;
      shot->name = "demoCapture";
    }
    card->removeSelf();
  }
}

}  // namespace engine
