#pragma once
// The display tree. The tree owns its nodes (a parent holds its children);
// everything else holds a Ref, which becomes empty when the node is removed,
// so nothing can reach a removed object.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.h"
#include "engine/record.h"

namespace engine {

class DisplayObject;
class Group;
class Canvas;
struct ImageSource;
struct TextLayout;

// A safe reference to a display object (or any tree-owned object).
template <class T>
class Ref {
 public:
  Ref() = default;
  template <class U>
  Ref(const std::shared_ptr<U>& p) : p_(p) {}
  template <class U>
  Ref(const Ref<U>& o) : p_(o.weak()) {}

  // The object while it is in the tree, otherwise nullptr.
  T* get() const {
    auto s = p_.lock();
    return (s && !s->isRemoved()) ? s.get() : nullptr;
  }
  std::shared_ptr<T> lock() const {
    auto s = p_.lock();
    return (s && !s->isRemoved()) ? s : nullptr;
  }
  bool alive() const { return get() != nullptr; }
  explicit operator bool() const { return alive(); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  void reset() { p_.reset(); }
  const std::weak_ptr<T>& weak() const { return p_; }
  template <class U>
  Ref<U> as() const {
    return Ref<U>(std::dynamic_pointer_cast<U>(p_.lock()));
  }
  bool operator==(const Ref& o) const { return !p_.owner_before(o.p_) && !o.p_.owner_before(p_); }
  bool is(const DisplayObject* o) const { return get() == o; }

 private:
  std::weak_ptr<T> p_;
};

// A named event with its record of fields. Touch, tap and key events fill
// the typed members; everything else goes in `fields`.
struct Event {
  std::string name;
  std::string phase;  // "began", "moved", "ended", "cancelled"; also "start", "complete"...
  float x = 0, y = 0;  // content coordinates
  float xStart = 0, yStart = 0;
  int id = 0;  // touch id
  int numTaps = 0;
  std::string keyName;
  Ref<DisplayObject> target;
  Record fields;
};

// A listener returns true when it handled the event. Every listener of the
// object still gets it; a handled touch or tap goes no further down.
using Listener = std::function<bool(Event&)>;
using ListenerId = std::uint64_t;

// Listeners in registration order. Adding or removing a listener, or
// destroying the owner, from inside a listener is safe.
class ListenerList {
 public:
  ListenerId add(std::string name, Listener fn);
  bool remove(ListenerId id);
  void removeAll(std::string_view name);
  void clear();
  bool has(std::string_view name) const;
  // Calls every listener of event.name in order; whether one returned true.
  bool dispatch(Event& event);

 private:
  struct Entry {
    ListenerId id;
    std::string name;
    Listener fn;
    bool removed = false;
  };
  void compact();
  std::vector<std::shared_ptr<Entry>> entries_;
  int depth_ = 0;
};

// Erase clears what lies beneath (to transparent) inside an isolated or
// masked group, or a capture; elsewhere it leaves black.
enum class BlendMode { Normal, Add, Multiply, Screen, Erase };

// A touch on a masked object counts where the mask's luminance (times its
// alpha, 0..1) is above this.
constexpr float kMaskHitThreshold = 0.5f;

// How far beyond a line's stroke, in its local units, a touch still lands.
constexpr float kLineHitSlop = 2;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  DisplayObject() = default;
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;
  virtual ~DisplayObject();

  float x = 0, y = 0;
  float xScale = 1, yScale = 1;  // negative mirrors
  float rotation = 0;            // degrees, clockwise on screen
  float alpha = 1;
  float anchorX = 0.5f, anchorY = 0.5f;
  bool isVisible = true;
  bool isHitTestable = false;  // receives touches while invisible
  BlendMode blendMode = BlendMode::Normal;
  std::string name;  // for logs and tests

  Group* parent() const { return parent_; }
  bool isRemoved() const { return removed_; }
  // Takes the object (and its children) out of the tree. Safe to call twice.
  void removeSelf();
  void toFront();
  void toBack();

  // Unscaled size. Groups report the size of their content.
  virtual float width() const { return 0; }
  virtual float height() const { return 0; }
  virtual void setWidth(float) {}
  virtual void setHeight(float) {}
  // The object's own rectangle in its local coordinates, anchors applied.
  virtual Bounds localBounds() const;

  Matrix localMatrix() const;    // local -> parent
  Matrix contentMatrix() const;  // local -> content (stage) coordinates
  Point localToContent(float lx, float ly) const;
  Point contentToLocal(float cx, float cy) const;
  Bounds contentBounds() const;
  // Visible along the whole parent chain (alpha > 0 counts as visible).
  bool isShown() const;
  // Whether a point in content coordinates lands on the object's own area.
  virtual bool hitTest(float cx, float cy) const;

  // An image mask: where the mask is light the object shows, where it is
  // dark, and everywhere outside the mask image, it is hidden; touches reach
  // the object (for a group: its children) only where the mask passes
  // kMaskHitThreshold. The mask's centre lies at (maskX, maskY) in the
  // object's local coordinates, one unit per mask pixel times maskScaleX/Y.
  float maskX = 0, maskY = 0, maskScaleX = 1, maskScaleY = 1;
  // Path relative to the resource directory. A mask that does not load is
  // logged and leaves the object unmasked; an empty path removes the mask.
  bool setMask(const std::string& path);
  void setMask(std::shared_ptr<const ImageSource> mask);  // nullptr removes
  void removeMask() { mask_.reset(); }
  const std::shared_ptr<const ImageSource>& mask() const { return mask_; }
  // Whether a point in content coordinates passes the mask (true unmasked).
  bool maskAllows(float cx, float cy) const;
  // The mask image's corners (top-left, top-right, bottom-right,
  // bottom-left) in local coordinates; false without a usable mask.
  bool maskCorners(Point out[4]) const;

  // Numeric properties by name, for transitions: x, y, xScale, yScale,
  // rotation, alpha, width, height, anchorX, anchorY, and what subclasses add.
  virtual bool getProperty(std::string_view prop, float& out) const;
  virtual bool setProperty(std::string_view prop, float value);

  ListenerId addEventListener(std::string eventName, Listener fn) {
    return listeners_.add(std::move(eventName), std::move(fn));
  }
  bool removeEventListener(ListenerId id) { return listeners_.remove(id); }
  void removeEventListeners(std::string_view eventName) { listeners_.removeAll(eventName); }
  // Every listener of every event name.
  void removeAllEventListeners() { listeners_.clear(); }
  bool hasEventListener(std::string_view eventName) const { return listeners_.has(eventName); }
  // Calls this object's listeners; returns whether one handled the event.
  bool dispatchEvent(Event& event);

  // Draws the object in world space (content coordinates) with the
  // accumulated opacity.
  virtual void draw(Canvas& canvas, const Matrix& world, float alpha) const {}

  Ref<DisplayObject> ref() { return Ref<DisplayObject>(shared_from_this()); }

 protected:
  friend class Group;
  virtual void markRemoved();
  // Size-based rectangle with anchors.
  Bounds anchoredRect(float w, float h) const;

  Group* parent_ = nullptr;
  bool removed_ = false;
  ListenerList listeners_;
  std::shared_ptr<const ImageSource> mask_;
};

class Group : public DisplayObject {
  friend class DisplayObject;

 public:
  ~Group() override;
  // When set, the group's content is placed so that the anchor point of its
  // content bounds lies on the group's origin (an "anchored group").
  bool anchorChildren = false;
  // Drawn offscreen and then onto the screen as one picture: the group's
  // alpha applies to the whole, and Erase inside it leaves transparency.
  bool isolated = false;

  void insert(std::shared_ptr<DisplayObject> child);
  void insert(int index, std::shared_ptr<DisplayObject> child);  // 0-based, clamped
  template <class T>
  Ref<T> insertRef(std::shared_ptr<T> child) {
    Ref<T> r(child);
    insert(std::move(child));
    return r;
  }
  void remove(DisplayObject* child);
  void remove(int index);
  void removeAll();
  int numChildren() const { return static_cast<int>(children_.size()); }
  DisplayObject* child(int index) const;  // 0-based, nullptr out of range
  int indexOf(const DisplayObject* child) const;
  const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }
  // Depth-first search by name, for tests and tools.
  DisplayObject* findByName(std::string_view name) const;

  float width() const override { return contentBoundsLocal().width(); }
  float height() const override { return contentBoundsLocal().height(); }
  Bounds localBounds() const override { return contentBoundsLocal(); }
  bool hitTest(float, float) const override { return false; }
  // Whether touches at this point may reach the children (a clipping
  // container refuses points outside its area).
  virtual bool admitsTouches(float cx, float cy) const { return true; }
  // Offset applied to children (non-zero for anchored groups).
  Point childOffset() const;
  Matrix childMatrix() const { return localMatrix() * Matrix::translate(childOffset().x, childOffset().y); }
  void draw(Canvas& canvas, const Matrix& world, float alpha) const override;

 protected:
  void markRemoved() override;
  Bounds rawContentBounds() const;  // children in group coordinates, before offset
  Bounds contentBoundsLocal() const;

  std::vector<std::shared_ptr<DisplayObject>> children_;
};

// An image painted inside a shape. At scale 1 the image is stretched over
// the shape's box; it is then scaled, turned about the box centre and moved
// by (x, y) times the box size. Where it leaves gaps it repeats.
struct ImageFill {
  std::shared_ptr<const ImageSource> source;
  float scaleX = 1, scaleY = 1;
  float rotation = 0;  // degrees, clockwise on screen
  float x = 0, y = 0;
  bool repeat = true;  // false: the gaps show the image's edge pixels
};

class Shape : public DisplayObject {
 public:
  Color fill{1, 1, 1, 1};  // also tints the fill image
  Color stroke{0, 0, 0, 0};
  float strokeWidth = 0;
  ImageFill imageFill;
  void setFillColor(float r, float g, float b, float a = 1) { fill = {r, g, b, a}; }
  void setStrokeColor(float r, float g, float b, float a = 1) { stroke = {r, g, b, a}; }
  // Path relative to the resource directory; false (logged) when the image
  // does not load, and the shape keeps its flat fill. Resets the fill's
  // scale, rotation and offset.
  bool setFillImage(const std::string& path);
  void clearFillImage() { imageFill = ImageFill{}; }
  // Adds fillScaleX, fillScaleY, fillRotation, fillX and fillY.
  bool getProperty(std::string_view prop, float& out) const override;
  bool setProperty(std::string_view prop, float value) override;
};

class Rect : public Shape {
 public:
  Rect(float w, float h) : w_(w), h_(h) {}
  float width() const override { return w_; }
  float height() const override { return h_; }
  void setWidth(float w) override { w_ = w; }
  void setHeight(float h) override { h_ = h; }
  Bounds localBounds() const override { return anchoredRect(w_, h_); }
  void draw(Canvas& canvas, const Matrix& world, float alpha) const override;

 private:
  float w_, h_;
};

class Circle : public Shape {
 public:
  explicit Circle(float radius) : radius(radius) {}
  float radius;
  float width() const override { return radius * 2; }
  float height() const override { return radius * 2; }
  Bounds localBounds() const override { return anchoredRect(radius * 2, radius * 2); }
  bool hitTest(float cx, float cy) const override;
  void draw(Canvas& canvas, const Matrix& world, float alpha) const override;
};

// A filled polygon, concave allowed. Vertices are centred on the anchor like
// the other shapes: the bounding box of the points is what anchors refer to.
class Polygon : public Shape {
 public:
  explicit Polygon(std::vector<Point> vertices);
  const std::vector<Point>& vertices() const { return vertices_; }
  float width() const override { return box_.width(); }
  float height() const override { return box_.height(); }
  Bounds localBounds() const override;
  bool hitTest(float cx, float cy) const override;
  void draw(Canvas& canvas, const Matrix& world, float alpha) const override;
  // Triangle indices (ear clipping), computed once.
  const std::vector<int>& triangles() const { return triangles_; }

 private:
  Point offset() const;  // from point space to local space
  std::vector<Point> vertices_;
  Bounds box_;
  std::vector<int> triangles_;
};

// A polyline of a width and colour, extendable point by point. Points are in
// local coordinates, not anchored.
class Line : public DisplayObject {
 public:
  Line(Point from, Point to);
  Color color{1, 1, 1, 1};
  float strokeWidth = 1;
  void append(Point p) { points_.push_back(p); }
  void setStrokeColor(float r, float g, float b, float a = 1) { color = {r, g, b, a}; }
  const std::vector<Point>& points() const { return points_; }
  Bounds localBounds() const override;
  float width() const override { return localBounds().width(); }
  float height() const override { return localBounds().height(); }
  // Along the stroke only (half its width plus kLineHitSlop), so that an
  // outline in front leaves what lies inside it touchable.
  bool hitTest(float cx, float cy) const override;
  void draw(Canvas& canvas, const Matrix& world, float alpha) const override;

 private:
  std::vector<Point> points_;
};

class Image : public DisplayObject {
 public:
  // A missing or undecodable file gives a source of size 0 that draws nothing.
  Image(std::shared_ptr<const ImageSource> source, float w, float h);
  Color tint{1, 1, 1, 1};
  void setFillColor(float r, float g, float b, float a = 1) { tint = {r, g, b, a}; }
  const std::shared_ptr<const ImageSource>& source() const { return source_; }
  float width() const override { return w_; }
  float height() const override { return h_; }
  void setWidth(float w) override { w_ = w; }
  void setHeight(float h) override { h_ = h; }
  Bounds localBounds() const override { return anchoredRect(w_, h_); }
  void draw(Canvas& canvas, const Matrix& world, float alpha) const override;

  // Pixelate effect: the picture drawn in square-ish blocks of about this
  // many display units; 1 or less is off. Animatable as "pixelate" (or
  // "blockSize").
  float pixelate = 0;
  bool getProperty(std::string_view prop, float& out) const override;
  bool setProperty(std::string_view prop, float value) override;
  // The picture with its mask folded into the alpha, for drawing a masked
  // image in one pass; nullptr when that cannot be made or would look
  // coarser (a picture shown larger than its pixels): then a layer is used.
  const ImageSource* maskedSource() const;

 private:
  const ImageSource* pixelated(int columns, int rows) const;
  struct MaskFold {
    std::shared_ptr<const ImageSource> source, mask;
    float values[8] = {};
    bool operator==(const MaskFold&) const = default;
  };
  mutable std::shared_ptr<ImageSource> masked_;
  mutable MaskFold maskedFor_;

  std::shared_ptr<const ImageSource> source_;
  float w_, h_;
  // The block picture of the last block grid drawn.
  mutable std::shared_ptr<ImageSource> pixelated_;
  mutable int pixelColumns_ = 0, pixelRows_ = 0;
};

enum class TextAlign { Left, Center, Right };

struct TextOptions {
  std::string text;
  std::string font;     // a font name or file; empty for the default font
  float fontSize = 24;  // design units
  float width = 0;      // wrap width; 0 for no wrapping
  TextAlign align = TextAlign::Left;
  // With a width: the height of the text's box. A text that does not fit it,
  // or whose words do not fit the width, is set smaller. 0: as many lines
  // as the text needs.
  float height = 0;
};

// UTF-8 text; "\n" breaks lines. Laid out when first measured or drawn.
class Text : public DisplayObject {
 public:
  explicit Text(TextOptions options);
  Color color{1, 1, 1, 1};
  void setFillColor(float r, float g, float b, float a = 1) { color = {r, g, b, a}; }
  const TextOptions& options() const { return options_; }
  const std::string& text() const { return options_.text; }
  void setText(std::string text);
  float width() const override;
  float height() const override;
  Bounds localBounds() const override { return anchoredRect(width(), height()); }
  void draw(Canvas& canvas, const Matrix& world, float alpha) const override;
  // The laid-out text, made on first use and after a change.
  const TextLayout& layout() const;

 private:
  TextOptions options_;
  mutable std::shared_ptr<TextLayout> layout_;
};

// Factories. Without a parent the object goes into the current stage, so the
// tree always owns what it shows.
std::shared_ptr<Group> makeGroup();
Ref<Group> newGroup(Group* parent = nullptr);
Ref<Rect> newRect(Group* parent, float x, float y, float w, float h);
Ref<Circle> newCircle(Group* parent, float x, float y, float radius);
Ref<Polygon> newPolygon(Group* parent, float x, float y, std::vector<Point> vertices);
Ref<Line> newLine(Group* parent, Point from, Point to);
// Path is relative to the resource directory unless absolute. w, h <= 0: natural size.
Ref<Image> newImage(Group* parent, const std::string& path, float w = 0, float h = 0);
Ref<Text> newText(Group* parent, TextOptions options, float x = 0, float y = 0);

}  // namespace engine
