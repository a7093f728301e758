/*
 * Loads one shape's paths from JSON and lets touches drive a small state machine over them. The
 * position in it is pCurrentPath and pCurrentPoint, both counted from 1, and activateNextPoint()
 * moves it forward. Reaching the active marker advances it, samples on the shape extend the trail,
 * and a wrong trace paints the trail and sets a timer whose restartShape() cuts the trail back to
 * the last checkpoint. init() attaches the shape and background listeners, startTracing()
 * activates the first point. Listeners of the events sent here may destroy the object, so code
 * that continues after send() tests the alive token first.
 */
#include "core/booksystem/sceneitems/games/language/traceshapes/traceableshape.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/booksystem/sceneitems/sceneitemabstract.h"
#include "core/libs/xmlparser.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace {

constexpr const char* kTag = "[TraceableShape]";
constexpr engine::Color kNormal{220.0f / 255, 33.0f / 255, 126.0f / 255, 1};
constexpr engine::Color kWrong{219.0f / 255, 1.0f / 255, 0, 1};
constexpr engine::Color kFinish{0.92f, 0.54f, 0.80f, 1};
constexpr float kPulseScale = 1.1f;
constexpr double kPi = 3.14159265358979323846;

// Degrees from 0 to 360 of the vector; 0 for none.
double heading(float dx, float dy) {
  if (dx == 0 && dy == 0) return 0;
  // atan2 answers from -180 to 180; negative angles are moved up by a full turn, so (0, -1) gives
  // -90 and comes back as 270.
  double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180 / kPi;
  return a < 0 ? a + 360 : a;
}

}  // namespace

TraceableShape::TraceableShape(const XmlElement& shape, const std::string& shapesPath,
                               const XmlElement* referencePoints, const std::string& resourcePath,
                               engine::Dir baseDir, bool authoring)
    : baseDir_(baseDir) {
  (void)authoring;  // points are never authored in the app
  pId = std::string(shape.attrOr("id", ""));
  pWidth = static_cast<float>(shape.numberOr("width", 0));
  pHeight = static_cast<float>(shape.numberOr("height", 0));
  engine::Files& files = engine::rt().files();
  const std::string folder = resourcePath + shapesPath;

  nlohmann::json data;
  // A missing file leaves data null, and contains() on a null value is false, so construction goes
  // on without a mask and without paths.
  if (auto text = files.read(files.pathFor(folder + pId + ".json", baseDir))) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // test replaces with an empty object.
    data = nlohmann::json::parse(*text, nullptr, false);
    if (data.is_discarded() || !data.is_object()) {
      engine::log(std::string(kTag) + " - Error: the shape file is not a JSON object: " + folder + pId + ".json");
      data = nlohmann::json::object();
    }
  } else {
    engine::log(std::string(kTag) + " - Error: no shape file " + folder + pId + ".json");
  }

  pDisplayGroup = engine::makeGroup();
  pDisplayGroup->name = "shape_" + pId;
  engine::Group* group = pDisplayGroup.get();
  pBackground = engine::newRect(group, 0, 0, pWidth, pHeight);
  pBackground->isVisible = false;
  // The rectangle is not drawn but still takes touches. The same holds for pShape, which has the
  // same size and is created after it.
  pBackground->isHitTestable = true;
  pShape = engine::newRect(group, 0, 0, pWidth, pHeight);
  pShape->isVisible = false;
  pShape->isHitTestable = true;
  if (data.contains("mask") && data["mask"].is_string())
    pShape->setMask(files.pathFor(folder + data["mask"].get<std::string>(), baseDir));
  else
    engine::log(std::string(kTag) + " - Error: the shape " + pId + " names no mask");
  pOutline = engine::newImage(group, files.pathFor(folder + "placeholders/placeholder" + pId + ".png", baseDir), pWidth,
                              pHeight);

  std::string progress, end;
  float markerW = 0, markerH = 0;
  if (referencePoints) {
    if (const XmlElement* p = referencePoints->child("progresspoint")) {
      progress = itemFileName(*p);
      markerW = static_cast<float>(p->numberOr("width", 0));
      markerH = static_cast<float>(p->numberOr("height", 0));
    }
    if (const XmlElement* e = referencePoints->child("endpoint")) end = itemFileName(*e);
  }
  if (data.contains("paths") && data["paths"].is_array())
    for (const auto& path : data["paths"]) {
      std::vector<Marker> markers;
      // A point counts when both x and y are numbers. The null default makes a missing key fail
      // that test, so the float conversions below cannot throw.
      if (path.is_array())
        for (const auto& point : path)
          if (point.is_object() && point.value("x", nlohmann::json()).is_number() &&
              point.value("y", nlohmann::json()).is_number())
          {
            Marker m;
            m.x = point["x"].get<float>();
            m.y = point["y"].get<float>();
            markers.push_back(std::move(m));
          }
      // Dropping empty paths here keeps the rule that an entry of pPaths has at least one marker;
      // attachPointListener() indexes the first one without a test.
      if (markers.empty()) {
        engine::log(std::string(kTag) + " - Error: a path without points in the shape " + pId);
        continue;
      }
      // A second pass, because a marker's rotation needs the coordinates of its successor.
      for (size_t i = 0; i < markers.size(); ++i) {
        const bool last = i + 1 == markers.size();
        Marker& m = markers[i];
        // The last marker shows the end picture, but at the progress point's width and height; the
        // endpoint element gives only its file name.
        m.image = engine::newImage(group, files.pathFor(resourcePath + (last ? end : progress), baseDir), markerW,
                                   markerH);
        if (auto* image = m.image.get()) {
          image->x = m.x;
          image->y = m.y;
          image->isVisible = false;
          // A marker points at the next one: from (0, 0) to (0, 50) the rotation is 90 degrees.
          // The last has no successor and stays unrotated.
          if (!last)
            image->rotation = static_cast<float>(heading(markers[i + 1].x - m.x, markers[i + 1].y - m.y));
        }
      }
      pPaths.push_back(std::move(markers));
    }
  if (pPaths.empty()) engine::log(std::string(kTag) + " - Error: the shape " + pId + " has no paths");
  // One trail for each accepted path, so pCurrentPath - 1 indexes both vectors. Skipped paths must
  // not be counted, hence the resize after the loop.
  pKidLines.resize(pPaths.size());
}

TraceableShape::~TraceableShape() { destroy(); }

void TraceableShape::init() {
  // The listeners hold a weak copy of the token. destroy() resets alive_, after which they no
  // longer reach through this.
  const std::weak_ptr<int> alive = alive_;
  if (auto* shape = pShape.get())
    shapeListener_ = shape->addEventListener("touch", [this, alive](engine::Event& e) {
      // The handler's own answer is dropped: this listener reports every touch as handled, while
      // the background's reports none.
      if (!alive.expired()) onShapeTouch(e);
      return true;
    });
  if (auto* bg = pBackground.get())
    backgroundListener_ = bg->addEventListener("touch", [this, alive](engine::Event& e) {
      if (!alive.expired()) onBackgroundTouch(e);
      return false;
    });
}

void TraceableShape::startTracing() {
  if (destroyed_ || pPaths.empty()) return;
  pCurrentPath = 1;
  // Point 0 stands before the first one; activateNextPoint() finds no active marker there and
  // steps to 1.
  pCurrentPoint = 0;
  activateNextPoint(false);
}

// Turns the 1-based position into a marker. Point 0, a position past the end and a completed shape
// all give nullptr, so callers must test the result.
TraceableShape::Marker* TraceableShape::activeMarker() {
  if (completed_ || pCurrentPath < 1 || pCurrentPath > static_cast<int>(pPaths.size())) return nullptr;
  auto& path = pPaths[static_cast<size_t>(pCurrentPath - 1)];
  if (pCurrentPoint < 1 || pCurrentPoint > static_cast<int>(path.size())) return nullptr;
  return &path[static_cast<size_t>(pCurrentPoint - 1)];
}

void TraceableShape::send(const std::string& type, std::optional<int> cause) {
  if (!pDisplayGroup) return;
  engine::Event e;
  e.name = kEvent;
  e.fields.set("type", type);
  if (cause) e.fields.set("cause", *cause);
  e.target = pDisplayGroup->ref();
  // The dispatch comes last because a listener may destroy this object; nothing after it reads a
  // member.
  pDisplayGroup->dispatchEvent(e);
}

// Works from the recorded position and not from pCurrentPoint, because restartShape() has already
// moved pCurrentPoint when it calls this. The zeros left behind fail the range tests, so a
// repeated call does nothing.
void TraceableShape::detachPointListener() {
  if (listeningPath_ >= 1 && listeningPath_ <= static_cast<int>(pPaths.size())) {
    auto& path = pPaths[static_cast<size_t>(listeningPath_ - 1)];
    if (listeningPoint_ >= 1 && listeningPoint_ <= static_cast<int>(path.size()))
      if (auto* image = path[static_cast<size_t>(listeningPoint_ - 1)].image.get())
        image->removeEventListener(pointListener_);
  }
  listeningPath_ = listeningPoint_ = 0;
  pointListener_ = 0;
}

// Path and point must be in range, counted from 1. Detaching first keeps the point listener on one
// marker at a time.
void TraceableShape::attachPointListener(int path, int point) {
  detachPointListener();
  Marker& m = pPaths[static_cast<size_t>(path - 1)][static_cast<size_t>(point - 1)];
  engine::Image* image = m.image.get();
  if (!image) return;
  const std::weak_ptr<int> alive = alive_;
  pointListener_ = image->addEventListener("touch", [this, alive](engine::Event& e) {
    if (!alive.expired()) onTouchPoint(e);
    return false;
  });
  listeningPath_ = path;
  listeningPoint_ = point;
}

// Leaves the active marker, if there is one, and activates the following one, going over to the
// next path or to completion at the end of a path.
void TraceableShape::activateNextPoint(bool reached) {
  if (completed_ || destroyed_) return;
  const std::weak_ptr<int> alive = alive_;
  if (Marker* active = activeMarker()) {
    detachPointListener();
    if (reached) {
      active->pKidsPath = pCurrentPath;
      // The checkpoint is the length of the trail at this moment. If 24 pieces are drawn when the
      // point is reached, a later mistake cuts the trail back to those 24.
      active->pKidsLinesNum = static_cast<int>(pKidLines[static_cast<size_t>(pCurrentPath - 1)].size());
    }
    if (auto* image = active->image.get()) image->isVisible = false;
    engine::rt().transitions().cancelTag(kPulseTag);
  }
  ++pCurrentPoint;
  // In a path of three points, leaving the third makes the count 4, which finishes the path and
  // moves on to point 1 of the next.
  if (pCurrentPoint > static_cast<int>(pPaths[static_cast<size_t>(pCurrentPath - 1)].size())) {
    colourTrail(pCurrentPath, kFinish);
    pCurrentPoint = 1;
    ++pCurrentPath;
    // The finger may still be down. Clearing this makes the next path wait for a new touch that
    // begins on its first point.
    pTracing = false;
    if (pCurrentPath > static_cast<int>(pPaths.size())) {
      // Nothing may bring the shape back once it is done.
      completed_ = true;
      engine::rt().timers().cancel(pTimer);
      pTimer = {};
      send("completed");
      return;
    }
    send("pathcompleted");
    // The token is tested before destroyed_, because destroyed_ itself is gone if the listener
    // deleted the object.
    if (alive.expired() || destroyed_) return;
  }
  // Restarts the settling count, so the heading is not judged right after the target changes.
  pDirectionSamples = 0;
  // The first point of a path is activated without this event. A restart that returns to a later
  // point does send it again.
  if (pCurrentPoint != 1) {
    send("activatenextpoint");
    if (alive.expired() || destroyed_) return;
  }
  attachPointListener(pCurrentPath, pCurrentPoint);
  Marker* next = activeMarker();
  engine::Image* image = next ? next->image.get() : nullptr;
  if (!image) return;
  image->isVisible = true;
  image->toFront();
  // A cancelled pulse can leave the marker at some scale in between; from 1 the first step of
  // fadePoint() grows it.
  image->xScale = image->yScale = 1;
  fadePoint(pCurrentPath, pCurrentPoint);
}

// One pulse step; the next follows while the point stays active.
void TraceableShape::fadePoint(int path, int point) {
  Marker* m = activeMarker();
  // A completion that belongs to an earlier point fails this test, which ends its chain of pulses.
  if (!m || pCurrentPath != path || pCurrentPoint != point || !m->image) return;
  // The scale reached decides the direction: 1 goes to 1.1, and 1.1 goes back to 1, so a full beat
  // takes two steps of 500 ms.
  const float to = m->image->xScale >= kPulseScale ? 1.0f : kPulseScale;
  engine::Tween pulse;
  pulse.set("xScale", to).set("yScale", to);
  pulse.time = kPulseMs;
  pulse.tag = kPulseTag;
  const std::weak_ptr<int> alive = alive_;
  pulse.onComplete = [this, alive, path, point](engine::DisplayObject*) {
    if (!alive.expired() && !destroyed_) fadePoint(path, point);
  };
  engine::rt().transitions().to(m->image, pulse);
}

// Gives the touch in the group's own frame, the one the markers and trail pieces use, so samples
// and points can be compared directly.
engine::Point TraceableShape::local(const engine::Event& e) const {
  return pDisplayGroup ? pDisplayGroup->contentToLocal(e.x, e.y) : engine::Point{e.x, e.y};
}

// The point is reached either by beginning a touch on it or by sliding over it during a trace.
bool TraceableShape::onTouchPoint(engine::Event& e) {
  if (completed_ || destroyed_) return false;
  if (e.phase == "began") {
    pTracing = true;
    // A new stroke starts at the touch itself, so the first sample has a point to draw from.
    // onShapeTouch() extends the last stroke in the list.
    pKidPaths.push_back({local(e)});
    const std::weak_ptr<int> alive = alive_;
    send("startpath");
    if (alive.expired() || destroyed_) return false;
    activateNextPoint(true);
  } else if (e.phase == "moved" && pTracing) {
    // Without the pTracing test, a finger still moving after a wrong trace could go on collecting
    // points.
    activateNextPoint(true);
  }
  return false;
}

// Files the piece at the end of the current path's trail. The order counts, since restartShape()
// removes pieces from the end.
void TraceableShape::addPiece(engine::Ref<engine::DisplayObject> object, bool line) {
  if (pCurrentPath < 1 || pCurrentPath > static_cast<int>(pKidLines.size())) return;
  pKidLines[static_cast<size_t>(pCurrentPath - 1)].push_back({std::move(object), line});
}

bool TraceableShape::onShapeTouch(engine::Event& e) {
  if (!pTracing || completed_ || destroyed_ || e.phase != "moved" || pKidPaths.empty()) return true;
  std::vector<engine::Point>& stroke = pKidPaths.back();
  const engine::Point p = local(e);
  const engine::Point previous = stroke.empty() ? p : stroke.back();
  // One sample adds a line and a dot, so the trail grows by two pieces: 12 samples make the 24 of
  // a checkpoint.
  stroke.push_back(p);
  engine::Group* group = pDisplayGroup.get();
  auto line = engine::newLine(group, previous, p);
  line->strokeWidth = kLineWidth;
  line->setStrokeColor(kNormal.r, kNormal.g, kNormal.b);
  addPiece(line, true);
  auto dot = engine::newCircle(group, p.x, p.y, kDotRadius);
  dot->setFillColor(kNormal.r, kNormal.g, kNormal.b);
  addPiece(dot, false);

  // The heading of the first point of a path has no segment to follow.
  if (static_cast<int>(stroke.size()) > kHeadingSamples && pDirectionSamples > kSettleSamples && pCurrentPoint > 1) {
    // The finger's direction runs from the mean of the last ten samples to the newest, which evens
    // out jitter. With x from 1 to 10 and y constant the mean is 5.5, the vector (4.5, 0) and the
    // heading 0.
    float mx = 0, my = 0;
    for (size_t i = stroke.size() - kHeadingSamples; i < stroke.size(); ++i) {
      mx += stroke[i].x;
      my += stroke[i].y;
    }
    mx /= kHeadingSamples;
    my /= kHeadingSamples;
    const auto& path = pPaths[static_cast<size_t>(pCurrentPath - 1)];
    // The segment runs from the point before the active one to the active one. The condition
    // pCurrentPoint > 1 keeps this index from going below zero.
    const Marker& from = path[static_cast<size_t>(pCurrentPoint - 2)];
    const Marker& to = path[static_cast<size_t>(pCurrentPoint - 1)];
    // The raw difference can go the long way round: headings 350 and 10 differ by 340, and the
    // test below takes 360 - 340 = 20 instead.
    const double d = std::fabs(heading(p.x - mx, p.y - my) - heading(to.x - from.x, to.y - from.y));
    // Square to the segment still passes, whatever the rounding of degrees.
    if (std::min(d, 360 - d) > 90 + 1e-6) {
      wrongTrace(WrongWay);
      return true;
    }
  }
  // Counted after the check: the first sample for a point sees 0, so the thirty-second is the
  // first that can be judged.
  ++pDirectionSamples;
  return true;
}

bool TraceableShape::onBackgroundTouch(engine::Event& e) {
  if (!pTracing || completed_ || destroyed_) return false;
  if (e.phase == "moved")
    wrongTrace(MovedOutside);
  else if (e.phase == "ended")
    wrongTrace(LiftedOutside);
  return false;
}

void TraceableShape::wrongTrace(Cause cause) {
  colourTrail(pCurrentPath, kWrong);
  // Later moves of the same touch are ignored from here on, so one mistake is not reported again
  // and again.
  pTracing = false;
  // One restart at a time: a second wrong trace in the wait replaces it.
  engine::Timers& timers = engine::rt().timers();
  timers.cancel(pTimer);
  pTimer = timers.performWithDelay(
      kRestartMs, [this](const engine::TimerEvent&) { restartShape(); }, 1, engine::Lifetime(alive_));
  // Sent last, with the timer already set, because a listener may destroy the object.
  send("wrong", static_cast<int>(cause));
}

void TraceableShape::restartShape() {
  pTimer = {};
  if (completed_ || destroyed_ || pCurrentPath > static_cast<int>(pPaths.size())) return;
  pDirectionSamples = 0;
  // Goes back to the last point reached: with point 3 active this gives 2. With point 1 active it
  // stays at 1.
  pCurrentPoint = std::max(1, pCurrentPoint - 1);
  // All markers are hidden, because pCurrentPoint no longer names the one that is showing.
  for (auto& path : pPaths)
    for (Marker& m : path)
      if (auto* image = m.image.get()) image->isVisible = false;
  detachPointListener();
  auto& trail = pKidLines[static_cast<size_t>(pCurrentPath - 1)];
  const Marker& checkpoint = pPaths[static_cast<size_t>(pCurrentPath - 1)][static_cast<size_t>(pCurrentPoint - 1)];
  // A point that was never reached has no count, which keeps nothing and clears the path's whole
  // trail.
  const size_t keep = static_cast<size_t>(std::max(0, checkpoint.pKidsLinesNum.value_or(0)));
  while (trail.size() > keep) {
    if (auto* piece = trail.back().object.get()) piece->removeSelf();
    trail.pop_back();
  }
  engine::rt().transitions().cancelTag(kPulseTag);
  colourTrail(pCurrentPath, kNormal);
  // One more step back, because activateNextPoint() adds one: to return to point 2 it starts from
  // 1. Passing false leaves the checkpoints as they are.
  --pCurrentPoint;
  activateNextPoint(false);
}

// Ends the drawing of samples. The background and point listeners stay attached until destroy() or
// a change of point.
void TraceableShape::stopTracing() {
  if (auto* shape = pShape.get()) shape->removeEventListener(shapeListener_);
  shapeListener_ = 0;
}

void TraceableShape::colourTrail(int path, const engine::Color& colour) {
  if (path < 1 || path > static_cast<int>(pKidLines.size())) return;
  for (Piece& piece : pKidLines[static_cast<size_t>(path - 1)]) {
    if (piece.line) {
      // The trail holds base-class references, so the cast picks the colour setter; a piece that
      // no longer exists gives null and is skipped.
      if (auto* line = dynamic_cast<engine::Line*>(piece.object.get())) line->setStrokeColor(colour.r, colour.g, colour.b);
    } else if (auto* dot = dynamic_cast<engine::Circle*>(piece.object.get())) {
      dot->setFillColor(colour.r, colour.g, colour.b);
    }
  }
}

void TraceableShape::destroy() {
  if (destroyed_) return;
  // Set before anything is removed, so a second call, such as the one from the destructor, returns
  // at once.
  destroyed_ = true;
  alive_.reset();
  // The destructor may run when the runtime is already gone, and then there is no timer or
  // transition to cancel.
  if (engine::hasRuntime()) {
    engine::rt().timers().cancel(pTimer);
    engine::rt().transitions().cancelTag(kPulseTag);
  }
  pTimer = {};
  detachPointListener();
  stopTracing();
  if (auto* bg = pBackground.get()) bg->removeEventListener(backgroundListener_);
  for (auto& trail : pKidLines)
    for (Piece& piece : trail)
      if (auto* o = piece.object.get()) o->removeSelf();
  pKidLines.clear();
  if (auto* shape = pShape.get()) shape->removeSelf();
  if (auto* bg = pBackground.get()) bg->removeSelf();
  if (pDisplayGroup) pDisplayGroup->removeSelf();
  pDisplayGroup.reset();
}

}  // namespace app
