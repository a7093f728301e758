#include "engine/display.h"
#include "engine/resources.h"
#include "engine/runtime.h"

namespace engine {
namespace {
template <class T>
Ref<T> place(Group* parent, std::shared_ptr<T> obj) {
  Group* g = parent ? parent : &rt().stage();
  Ref<T> r(obj);
  g->insert(std::move(obj));
  rt().markDirty();
  return r;
}
}  // namespace

std::shared_ptr<Group> makeGroup() { return std::make_shared<Group>(); }

Ref<Group> newGroup(Group* parent) { return place(parent, makeGroup()); }

Ref<Rect> newRect(Group* parent, float x, float y, float w, float h) {
  auto r = std::make_shared<Rect>(w, h);
  r->x = x;
  r->y = y;
  return place(parent, r);
}

Ref<Circle> newCircle(Group* parent, float x, float y, float radius) {
  auto c = std::make_shared<Circle>(radius);
  c->x = x;
  c->y = y;
  return place(parent, c);
}

Ref<Polygon> newPolygon(Group* parent, float x, float y, std::vector<Point> vertices) {
  auto p = std::make_shared<Polygon>(std::move(vertices));
  p->x = x;
  p->y = y;
  return place(parent, p);
}

Ref<Line> newLine(Group* parent, Point from, Point to) { return place(parent, std::make_shared<Line>(from, to)); }

Ref<Image> newImage(Group* parent, const std::string& path, float w, float h) {
  auto src = rt().resources().image(path);
  if (w <= 0) w = static_cast<float>(src->width);
  if (h <= 0) h = static_cast<float>(src->height);
  return place(parent, std::make_shared<Image>(src, w, h));
}

Ref<Text> newText(Group* parent, TextOptions options, float x, float y) {
  auto t = std::make_shared<Text>(std::move(options));
  t->x = x;
  t->y = y;
  return place(parent, t);
}

}  // namespace engine
