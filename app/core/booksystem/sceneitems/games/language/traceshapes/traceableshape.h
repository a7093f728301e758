#pragma once
// The tracing engine of the shape-tracing game: one outline, divided into
// paths of points, that the child copies with a finger. One point at a time
// is active and pulses; the finger's samples are drawn as a trail and judged
// against the outline's mask and the heading of the segment; a wrong trace
// returns to the last point reached a second later. Every step is an event
// "traceableshape" on pDisplayGroup with its `type` ("startpath",
// "activatenextpoint", "pathcompleted", "completed", "wrong" with `cause`
// 1 lifted outside, 2 moved outside, 3 wrong way). It plays no sound.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/files.h"
#include "engine/timers.h"

namespace app {

class XmlElement;

class TraceableShape {
 public:
  static constexpr const char* kEvent = "traceableshape";
  static constexpr const char* kPulseTag = "pointfade";
  static constexpr float kLineWidth = 30, kDotRadius = 15;
  static constexpr double kRestartMs = 1000, kPulseMs = 500;
  static constexpr int kHeadingSamples = 10, kSettleSamples = 30;
  enum Cause { LiftedOutside = 1, MovedOutside = 2, WrongWay = 3 };

  struct Marker {
    engine::Ref<engine::Image> image;
    float x = 0, y = 0;  // its point, in the shape's frame
    // The checkpoint: set when the child reaches the point.
    int pKidsPath = 0;
    std::optional<int> pKidsLinesNum;
  };
  struct Piece {
    engine::Ref<engine::DisplayObject> object;
    bool line = false;
  };

  // Reads the shape file and builds the display structure, every marker
  // hidden. Attaches no listener. A shape file that does not load leaves a
  // shape without paths (logged).
  TraceableShape(const XmlElement& shape, const std::string& shapesPath, const XmlElement* referencePoints,
                 const std::string& resourcePath, engine::Dir baseDir, bool authoring = false);
  ~TraceableShape();
  TraceableShape(const TraceableShape&) = delete;
  TraceableShape& operator=(const TraceableShape&) = delete;

  void init();
  void startTracing();
  // The return to the last point reached; nothing once completed.
  void restartShape();
  void stopTracing();
  void destroy();

  bool tracing() const { return pTracing; }
  bool completed() const { return completed_; }
  // The active marker, nullptr when none.
  Marker* activeMarker();

  // Origin at the centre of the box; the caller inserts and places it.
  std::shared_ptr<engine::Group> pDisplayGroup;
  std::vector<std::vector<Marker>> pPaths;
  int pCurrentPath = 1, pCurrentPoint = 0;
  int pDirectionSamples = 0;
  bool pTracing = false;
  std::vector<std::vector<engine::Point>> pKidPaths;
  std::vector<std::vector<Piece>> pKidLines;  // by path
  engine::TimerHandle pTimer;
  std::string pId;
  float pWidth = 0, pHeight = 0;
  engine::Ref<engine::Rect> pShape, pBackground;
  engine::Ref<engine::Image> pOutline;

 private:
  // reached: the child got to the active point, which records its
  // checkpoint; a restart steps there without recording anything.
  void activateNextPoint(bool reached);
  void attachPointListener(int path, int point);
  void detachPointListener();
  void fadePoint(int path, int point);
  bool onTouchPoint(engine::Event& e);
  bool onShapeTouch(engine::Event& e);
  bool onBackgroundTouch(engine::Event& e);
  void wrongTrace(Cause cause);
  void colourTrail(int path, const engine::Color& colour);
  void addPiece(engine::Ref<engine::DisplayObject> object, bool line);
  void send(const std::string& type, std::optional<int> cause = std::nullopt);
  engine::Point local(const engine::Event& e) const;

  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  engine::Dir baseDir_;
  bool completed_ = false, destroyed_ = false;
  // The marker holding the point listener, as path and point from 1.
  int listeningPath_ = 0, listeningPoint_ = 0;
  engine::ListenerId pointListener_ = 0, shapeListener_ = 0, backgroundListener_ = 0;
};

}  // namespace app
