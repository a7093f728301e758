// The marks each brush kind leaves at a stroke's start, along a segment
// and at its end.
#include <algorithm>
#include <cmath>

#include "core/helpers.h"
#include "engine/runtime.h"
#include "engine/transitions.h"
#include "specialgames/paint/paintcanvas.h"

namespace app {

namespace {

constexpr float kMarkerWidth = 9, kMarkerSlowWidth = 10;
constexpr float kMarkerStartRadius = 7.75f, kMarkerEndRadius = 5.5f;
constexpr float kMarkerShade = -0.05f;
constexpr float kEraserWidth = 36;
constexpr float kNeonCoreWidth = 10;
constexpr double kGrowMs = 300;

// A positive amount lightens and a negative one darkens. Channels are held between 0 and 1, so
// 0.03 shifted by -0.05 gives 0, and alpha is left as it was.
engine::Color shifted(engine::Color c, float amount) {
  auto clamp = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
  return {clamp(c.r + amount), clamp(c.g + amount), clamp(c.b + amount), c.a};
}

engine::Color colour(const char* hex) {
  const engine::Color c = hex2rgb(std::string_view(hex));
  return {c.r, c.g, c.b, 1};
}

bool isKind(const std::string& kind, std::initializer_list<const char*> kinds) {
  return std::any_of(kinds.begin(), kinds.end(), [&](const char* k) { return kind == k; });
}

}  // namespace

engine::Ref<engine::Line> PaintCanvas::newStrokeLine(engine::Point a, engine::Point b, float width, engine::Color c) {
  auto line = std::make_shared<engine::Line>(a, b);
  line->strokeWidth = width;
  line->color = c;
  engine::Ref<engine::Line> ref(line);
  // Whether a mark erases is stored when it is drawn, because the brush may have changed by the
  // time captureScreen looks at it.
  addMark(line, pBrushType == "eraser");
  return ref;
}

engine::Ref<engine::Circle> PaintCanvas::newDisc(engine::Point at, float radius, engine::Color c) {
  auto disc = std::make_shared<engine::Circle>(radius);
  disc->x = at.x;
  disc->y = at.y;
  disc->fill = c;
  engine::Ref<engine::Circle> ref(disc);
  addMark(disc, pBrushType == "eraser");
  return ref;
}

engine::Ref<engine::Image> PaintCanvas::newStamp(const std::string& file, engine::Point at, float w, float h,
                                                 engine::Color tint) {
  engine::Ref<engine::Image> stamp = engine::newImage(pDrawingCanvas.get(), image(file), w, h);
  if (!stamp) return stamp;
  stamp->x = at.x;
  stamp->y = at.y;
  stamp->tint = tint;
  // Added light makes stamps glow on a dark canvas but would soon wash out to white on a bright
  // one. Flowers and hearts keep the colours of their pictures.
  if (darkCanvas() && !isKind(pBrushType, {"flowers", "hearts"})) stamp->blendMode = engine::BlendMode::Add;
  // newImage has already put the stamp into the drawing group, so it is only listed here; addMark
  // would insert it a second time.
  pLines.push_back({engine::Ref<engine::DisplayObject>(stamp), false});
  return stamp;
}

void PaintCanvas::animateMark(engine::DisplayObject& mark, bool turns) {
  mark.xScale = mark.yScale = 0.00001f;
  mark.alpha = 0;
  // With random(n) running from 1 to n, as the colour indexing below relies on, the final scale
  // lies between 0.01 and 1 and the mark drifts by -14 to 15 units each way.
  const float scale = static_cast<float>(random(100)) / 100;
  engine::Tween grow;
  grow.time = kGrowMs;
  grow.easing = engine::easing::outQuad;
  // The tag lets the screen cancel these tweens when it hides without stopping those of another
  // screen.
  grow.tag = kTransitionTag;
  grow.owner = lifetime();
  grow.set("alpha", 1).set("xScale", scale).set("yScale", scale);
  grow.set("x", mark.x + static_cast<float>(random(30) - 15));
  grow.set("y", mark.y + static_cast<float>(random(30) - 15));
  if (turns) grow.set("rotation", static_cast<float>(random(360)));
  engine::rt().transitions().to(mark.ref(), std::move(grow));
}

// Mixes the current rainbow colour with the next: a blend of 0.25 gives three quarters of the
// first and one quarter of the second. After index 5 the next colour is index 0 again.
engine::Color PaintCanvas::rainbowColor() const {
  const engine::Color a = colour(kRainbowColors[static_cast<size_t>(pRainbowIndex)]);
  const engine::Color b = colour(kRainbowColors[static_cast<size_t>((pRainbowIndex + 1) % 6)]);
  const float t = pRainbowBlend;
  return {a.r * (1 - t) + b.r * t, a.g * (1 - t) + b.g * t, a.b * (1 - t) + b.b * t, 1};
}

// The other brushes leave nothing until the finger moves, so a mere tap draws only with the
// marker.
void PaintCanvas::drawStart(float x, float y) {
  if (pBrushType != "marker") return;
  newDisc({x, y}, kMarkerStartRadius, shifted(pColor, kMarkerShade));
  // The discs are marks a reset must be able to clear.
  pIsBlank = false;
}

void PaintCanvas::drawEnd(float x, float y) {
  if (pBrushType != "marker") return;
  newDisc({x, y}, kMarkerEndRadius, shifted(pColor, kMarkerShade));
  pIsBlank = false;
}

void PaintCanvas::drawPencil(engine::Point a, engine::Point b, float d) {
  auto patterned = [&](float cx, float cy, float w, float h, float tintAlpha, float alpha) {
    auto rect = std::make_shared<engine::Rect>(w, h);
    rect->x = cx;
    rect->y = cy;
    rect->setFillImage(image("pencilpattern.png"));
    rect->imageFill.rotation = static_cast<float>(random(360));
    rect->fill = {pColor.r, pColor.g, pColor.b, tintAlpha};
    rect->alpha = alpha;
    addMark(rect);
  };
  // Here d is the averaged speed and not this segment's length. With d = 10 a segment of 20 units
  // gets 10 tiles, 2 units apart, the last one at nine tenths of the way. At 7 or less a single
  // tile is widened by the segment's extent instead.
  if (d > 7) {
    const int n = static_cast<int>(std::floor(d));
    for (int k = 0; k < n; ++k)
      patterned(a.x + static_cast<float>(k) * (b.x - a.x) / d, a.y + static_cast<float>(k) * (b.y - a.y) / d,
                pBrushSize, pBrushSize, 0.6f, 0.6f);
  } else {
    patterned(a.x, a.y, pBrushSize + std::fabs(b.x - a.x), pBrushSize + std::fabs(b.y - a.y), 1, 1);
  }
}

void PaintCanvas::drawStamps(engine::Point a, engine::Point b, float d) {
  // The colour is drawn by lot once and kept until clearStrokeState drops it at the end of the
  // stroke, so one stroke has one colour.
  if (!pStrokeColor) {
    if (pBrushType == "sparkle")
      pStrokeColor = colour(kGlowColors[static_cast<size_t>(random(7))]);  // never the first, yellow
    else
      pStrokeColor = colour(kGlowColors[static_cast<size_t>(random(8) - 1)]);
  }
  const engine::Color c = *pStrokeColor;
  if (pBrushType == "neon") {
    const int n = static_cast<int>(std::floor(d));
    for (int k = 0; k < n; ++k)
      newStamp("neonpattern.png",
               {a.x + static_cast<float>(k) * (b.x - a.x) / d, a.y + static_cast<float>(k) * (b.y - a.y) / d},
               kStampSize, kStampSize, {c.r, c.g, c.b, 0.2f});
    // The white core is one line that grows with the stroke; a new one is begun when there is none
    // to extend.
    if (engine::Line* core = pNeonLine.get()) {
      core->append(b);
    } else {
      pNeonLine = newStrokeLine(a, b, kNeonCoreWidth, {1, 1, 1, 1});
    }
    // The stamps just added lie above the core and would cover it.
    if (engine::Line* core = pNeonLine.get()) core->toFront();
  } else if (pBrushType == "fur") {
    if (auto stamp = newStamp("furpattern.png", a, kStampSize, kStampSize, {c.r, c.g, c.b, 0.3f}))
      stamp->rotation = static_cast<float>(random(360));
  } else {
    // Faster strokes scatter more: d = 1 gives one stamp and d = 10 gives five. They share the
    // point a and differ in size and angle.
    const int n = static_cast<int>(std::floor((d + 1) / 2));
    for (int k = 0; k < n; ++k)
      if (auto stamp = newStamp("sparklepattern.png", a, kStampSize, kStampSize, {c.r, c.g, c.b, 0.3f})) {
        stamp->xScale = stamp->yScale = static_cast<float>(random(100)) / 100;
        stamp->rotation = static_cast<float>(random(360));
      }
  }
}

void PaintCanvas::drawLine(engine::Point a, engine::Point b) {
  if (!pDrawingCanvas) return;
  // onPaint has already counted this segment, so d is never below 1 and can be divided by.
  const float d = speed();
  const std::string& kind = pBrushType;
  if (kind == "pencil") {
    drawPencil(a, b, d);
  } else if (kind == "brush" || kind == "flatbrush") {
    const bool flat = kind == "flatbrush";
    const float s = std::min(d, 10.0f) / (flat ? 10 : 2.5f);
    const engine::Color c = shifted(pColor, s / (flat ? 20 : 90));
    newStrokeLine(a, b, (flat ? 18 : 1.8f) * s, c);
    // The radius is half the line's width, so the disc rounds the joint with the next segment.
    newDisc(b, (flat ? 9 : 0.9f) * s, c);
  } else if (kind == "marker" || kind == "rainbow") {
    const bool slow = d < 3;
    const engine::Color c = kind == "rainbow" ? rainbowColor() : pColor;
    newStrokeLine(a, b, slow ? kMarkerSlowWidth : kMarkerWidth, c);
    newDisc(b, (slow ? kMarkerSlowWidth : kMarkerWidth) / 2, slow ? shifted(c, kMarkerShade) : c);
    if (!pLines.empty())
      if (engine::DisplayObject* oldest = pLines.front().object.get()) oldest->toFront();
    if (kind == "rainbow") {
      // The colour moves on faster with a faster finger: at d = 30 the blend goes 0.3, 0.6, 0.9
      // and passes 1 on the fourth segment, where the next pair starts from 0. Nothing resets this
      // between strokes, so a new stroke carries on from the last colour.
      pRainbowBlend += d / 100;
      if (pRainbowBlend > 1) {
        pRainbowBlend = 0;
        pRainbowIndex = (pRainbowIndex + 1) % 6;
      }
    }
  } else if (kind == "eraser") {
    // On plain paper the eraser simply paints in the paper's colour; over a picture or page
    // captureScreen changes these marks to real erasing.
    newStrokeLine(a, b, kEraserWidth, pCanvasColor);
    newDisc(b, kEraserWidth / 2, pCanvasColor);
  } else if (isKind(kind, {"neon", "fur", "sparkle"})) {
    drawStamps(a, b, d);
  } else if (kind == "star") {
    // Each star gets its own colour, unlike the stamps that share one per stroke.
    const engine::Color c = colour(kGlowColors[static_cast<size_t>(random(8) - 1)]);
    if (auto star = newStamp("starpattern.png", a, 43, 40, c)) animateMark(*star, true);
  } else if (kind == "flowers" || kind == "hearts") {
    const bool flowers = kind == "flowers";
    const std::string file = (flowers ? "flower" : "heart") + std::to_string(random(6)) + ".png";
    if (auto icon = newStamp(file, a, kIconSize, kIconSize, {1, 1, 1, 1})) {
      // Flowers may face any way, while hearts tilt by 40 degrees at most and stay upright.
      // animateMark is told not to turn them, so this angle lasts.
      icon->rotation = static_cast<float>(flowers ? random(720) - 360 : random(80) - 40);
      animateMark(*icon, false);
    }
  }
}

}  // namespace app
