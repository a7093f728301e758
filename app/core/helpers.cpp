#include "core/helpers.h"

#include <cstdio>

#include "core/globals.h"
#include "core/libs/contentbounds.h"
#include "core/libs/xmlparser.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scenes.h"

namespace app {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string getCurrentSceneName() {
  auto& scenes = engine::rt().scenes();
  std::string overlay = scenes.overlayName();
  return overlay.empty() ? scenes.currentName() : overlay;
}

engine::Ref<engine::Image> newImageFromXML(const XmlElement& element, const std::string& prefix,
                                           engine::Group* parent) {
  const float w = contentSizeOr(element, "width", 0, "[Helpers]");
  const float h = contentSizeOr(element, "height", 0, "[Helpers]");
  auto image = engine::newImage(parent, prefix + std::string(element.text()), w, h);
  if (!image) return image;
  image->x = static_cast<float>(element.numberOr("left", 0));
  image->y = static_cast<float>(element.numberOr("top", 0));
  if (auto v = element.number("fromdeviceleft")) fromDeviceLeft(*image, static_cast<float>(*v));
  if (auto v = element.number("fromdeviceright")) fromDeviceRight(*image, static_cast<float>(*v));
  if (auto v = element.number("fromdevicetop")) fromDeviceTop(*image, static_cast<float>(*v));
  if (auto v = element.number("fromdevicebottom")) fromDeviceBottom(*image, static_cast<float>(*v));
  return image;
}

Overlap objectsOverlap(const engine::Bounds& a, const engine::Bounds& b) {
  const bool x1 = a.xMin <= b.xMin && b.xMin <= a.xMax;
  const bool x2 = b.xMin <= a.xMin && a.xMin <= b.xMax;
  const bool y1 = a.yMin <= b.yMin && b.yMin <= a.yMax;
  const bool y2 = b.yMin <= a.yMin && a.yMin <= b.yMax;
  Overlap out;
  out.overlaps = (x1 || x2) && (y1 || y2);
  if (x1 && x2) {
    out.axis = "y";
  } else if (y1 && y2) {
    out.axis = "x";
  } else if (y1 && x1) {
    out.axis = a.xMax - b.xMin > a.yMax - b.yMin ? "y" : "x";
  } else if (y1 && x2) {
    out.axis = b.xMax - a.xMin > a.yMax - b.yMin ? "y" : "x";
  } else if (y2 && x1) {
    out.axis = a.xMax - b.xMin > b.yMax - a.yMin ? "y" : "x";
  } else if (y2 && x2) {
    out.axis = b.xMax - a.xMin > b.yMax - a.yMin ? "y" : "x";
  }
  return out;
}

Overlap objectsOverlap(const engine::DisplayObject* a, const engine::DisplayObject* b) {
  if (!a || !b) return {};
  return objectsOverlap(a->contentBounds(), b->contentBounds());
}

engine::Color hex2rgb(std::optional<std::string_view> text) {
  if (!text) return {0, 0, 0, 0};
  std::string digits;
  for (char c : *text)
    if (c != '#') digits += c;
  if (digits.size() == 6) digits += "FF";
  bool ok = digits.size() == 8;
  for (size_t i = 0; ok && i < digits.size(); ++i) ok = hexDigit(digits[i]) >= 0;
  if (!ok) {
    engine::log("[hex2rgb] - Error: malformed colour: \"" + std::string(*text) + "\"");
    return {0, 0, 0, 1};
  }
  float c[4];
  for (int i = 0; i < 4; ++i) c[i] = static_cast<float>(hexDigit(digits[2 * i]) * 16 + hexDigit(digits[2 * i + 1])) / 255.0f;
  return {c[0], c[1], c[2], c[3]};
}

bool isPointInside(engine::Point p, const engine::Bounds& box) {
  return box.xMin < p.x && p.x < box.xMax && box.yMin < p.y && p.y < box.yMax;
}

bool isPointInside(engine::Point p, const engine::DisplayObject* target) {
  return target && isPointInside(p, target->contentBounds());
}

bool fileExists(const std::string& name, engine::Dir dir) {
  if (name.empty()) {
    engine::log("[Helpers] - Error: fileName is missing");
    return false;
  }
  const std::string path = engine::rt().files().pathFor(name, dir);
  if (path.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

void fromDeviceTop(engine::DisplayObject& object, float v) {
  object.y = v + (960 - engine::rt().content().height) / 2;
}

void fromDeviceBottom(engine::DisplayObject& object, float v) {
  object.y = 960 - (960 - engine::rt().content().height) / 2 - v;
}

void fromDeviceLeft(engine::DisplayObject& object, float v) {
  object.x = gWideScreenCorrection + v + (1332 - engine::rt().content().width) / 2;
}

void fromDeviceRight(engine::DisplayObject& object, float v) {
  object.x = engine::rt().content().width - v - gWideScreenCorrection;
}

}  // namespace app
