#include "engine/display.h"

#include <algorithm>

#include "engine/canvas.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace engine {

DisplayObject::~DisplayObject() = default;

void DisplayObject::removeSelf() {
  if (parent_) {
    parent_->remove(this);
  } else if (!removed_) {
    markRemoved();
  }
}

void DisplayObject::markRemoved() {
  removed_ = true;
  listeners_.clear();
}

void DisplayObject::toFront() {
  if (!parent_) return;
  auto& kids = parent_->children_;
  auto it = std::find_if(kids.begin(), kids.end(), [&](const auto& c) { return c.get() == this; });
  if (it != kids.end()) std::rotate(it, it + 1, kids.end());
}

void DisplayObject::toBack() {
  if (!parent_) return;
  auto& kids = parent_->children_;
  auto it = std::find_if(kids.begin(), kids.end(), [&](const auto& c) { return c.get() == this; });
  if (it != kids.end()) std::rotate(kids.begin(), it, it + 1);
}

Bounds DisplayObject::anchoredRect(float w, float h) const {
  Bounds b;
  b.add(-w * anchorX, -h * anchorY);
  b.add(w * (1 - anchorX), h * (1 - anchorY));
  return b;
}

Bounds DisplayObject::localBounds() const { return anchoredRect(width(), height()); }

Matrix DisplayObject::localMatrix() const {
  return Matrix::translate(x, y) * Matrix::rotate(rotation) * Matrix::scale(xScale, yScale);
}

Matrix DisplayObject::contentMatrix() const {
  Matrix m = localMatrix();
  for (const Group* p = parent_; p; p = p->parent_) m = p->childMatrix() * m;
  return m;
}

Point DisplayObject::localToContent(float lx, float ly) const { return contentMatrix().apply(lx, ly); }

Point DisplayObject::contentToLocal(float cx, float cy) const { return contentMatrix().inverse().apply(cx, cy); }

Bounds DisplayObject::contentBounds() const { return transformBounds(contentMatrix(), localBounds()); }

bool DisplayObject::isShown() const {
  for (const DisplayObject* o = this; o; o = o->parent_)
    if (!o->isVisible || o->alpha <= 0) return false;
  return true;
}

bool DisplayObject::hitTest(float cx, float cy) const {
  Point p = contentToLocal(cx, cy);
  return localBounds().contains(p.x, p.y);
}

bool DisplayObject::getProperty(std::string_view prop, float& out) const {
  if (prop == "x") out = x;
  else if (prop == "y") out = y;
  else if (prop == "xScale") out = xScale;
  else if (prop == "yScale") out = yScale;
  else if (prop == "rotation") out = rotation;
  else if (prop == "alpha") out = alpha;
  else if (prop == "anchorX") out = anchorX;
  else if (prop == "anchorY") out = anchorY;
  else if (prop == "width") out = width();
  else if (prop == "height") out = height();
  else return false;
  return true;
}

bool DisplayObject::setProperty(std::string_view prop, float v) {
  if (prop == "x") x = v;
  else if (prop == "y") y = v;
  else if (prop == "xScale") xScale = v;
  else if (prop == "yScale") yScale = v;
  else if (prop == "rotation") rotation = v;
  else if (prop == "alpha") alpha = v;
  else if (prop == "anchorX") anchorX = v;
  else if (prop == "anchorY") anchorY = v;
  else if (prop == "width") setWidth(v);
  else if (prop == "height") setHeight(v);
  else return false;
  return true;
}

bool DisplayObject::dispatchEvent(Event& event) {
  if (removed_) return false;
  auto keep = shared_from_this();  // a listener may remove this object
  if (!event.target) event.target = Ref<DisplayObject>(keep);
  if (hasRuntime()) rt().markDirty();
  return listeners_.dispatch(event);
}

// --- Group ---

void Group::insert(std::shared_ptr<DisplayObject> child) { insert(numChildren(), std::move(child)); }

void Group::insert(int index, std::shared_ptr<DisplayObject> child) {
  if (!child || child.get() == this) return;
  for (const Group* p = this; p; p = p->parent_) {
    if (p == child.get()) {
      log("[Display] - Error: a group cannot be inserted into itself");
      return;
    }
  }
  if (child->parent_) {
    // Moving within the tree: take it out without marking it removed.
    auto& kids = child->parent_->children_;
    auto it = std::find(kids.begin(), kids.end(), child);
    if (it != kids.end()) kids.erase(it);
  }
  index = std::clamp(index, 0, numChildren());
  child->parent_ = this;
  child->removed_ = removed_;
  children_.insert(children_.begin() + index, std::move(child));
}

void Group::remove(DisplayObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return;
  std::shared_ptr<DisplayObject> keep = *it;  // released once unlinked
  children_.erase(it);
  keep->parent_ = nullptr;
  keep->markRemoved();
}

void Group::remove(int index) {
  if (DisplayObject* c = child(index)) remove(c);
}

void Group::removeAll() {
  auto kids = std::move(children_);
  children_.clear();
  for (auto& c : kids) {
    c->parent_ = nullptr;
    c->markRemoved();
  }
}

// Children held elsewhere outlive the group: they must not point back at it.
Group::~Group() {
  for (auto& c : children_) c->parent_ = nullptr;
}

void Group::markRemoved() {
  DisplayObject::markRemoved();
  for (auto& c : children_) c->markRemoved();
}

DisplayObject* Group::child(int index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  return children_[index].get();
}

int Group::indexOf(const DisplayObject* c) const {
  for (int i = 0; i < numChildren(); ++i)
    if (children_[i].get() == c) return i;
  return -1;
}

DisplayObject* Group::findByName(std::string_view n) const {
  for (const auto& c : children_) {
    if (c->name == n) return c.get();
    if (auto g = dynamic_cast<const Group*>(c.get()))
      if (auto f = g->findByName(n)) return f;
  }
  return nullptr;
}

Bounds Group::rawContentBounds() const {
  Bounds b;
  for (const auto& c : children_) b.add(transformBounds(c->localMatrix(), c->localBounds()));
  return b;
}

Point Group::childOffset() const {
  if (!anchorChildren) return {0, 0};
  Bounds b = rawContentBounds();
  if (b.empty()) return {0, 0};
  return {-(b.xMin + b.width() * anchorX), -(b.yMin + b.height() * anchorY)};
}

Bounds Group::contentBoundsLocal() const {
  Bounds b = rawContentBounds();
  if (b.empty()) return b;
  Point o = childOffset();
  return {b.xMin + o.x, b.yMin + o.y, b.xMax + o.x, b.yMax + o.y};
}

void Group::draw(Canvas& canvas, const Matrix& world, float a) const {
  if (children_.empty()) return;
  Point o = childOffset();
  Matrix m = world * Matrix::translate(o.x, o.y);
  for (const auto& c : children_) {
    if (!c->isVisible || c->alpha <= 0) continue;
    drawObject(canvas, *c, m * c->localMatrix(), a * c->alpha);  // masks and layers
  }
}

// --- Shapes ---

bool Circle::hitTest(float cx, float cy) const {
  Point p = contentToLocal(cx, cy);
  Bounds b = localBounds();
  float mx = (b.xMin + b.xMax) / 2, my = (b.yMin + b.yMax) / 2;
  float dx = p.x - mx, dy = p.y - my;
  return dx * dx + dy * dy <= radius * radius;
}

Line::Line(Point from, Point to) : points_{from, to} {}

Bounds Line::localBounds() const {
  // The stroke reaches half its width beyond the path (captures need it whole).
  const float h = strokeWidth / 2;
  Bounds b;
  for (const Point& p : points_) {
    b.add(p.x - h, p.y - h);
    b.add(p.x + h, p.y + h);
  }
  return b;
}

bool Line::hitTest(float cx, float cy) const {
  const Point p = contentToLocal(cx, cy);
  const float reach = strokeWidth / 2 + kLineHitSlop;
  for (size_t i = 0; i < points_.size(); ++i) {
    const Point& a = points_[i];
    const Point& b = points_[i + 1 < points_.size() ? i + 1 : i];
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    if (ex * ex + ey * ey <= reach * reach) return true;
  }
  return false;
}

Image::Image(std::shared_ptr<const ImageSource> source, float w, float h)
    : source_(std::move(source)), w_(w), h_(h) {}

}  // namespace engine
