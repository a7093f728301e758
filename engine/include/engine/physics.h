#pragma once
// 2D rigid-body physics over Box2D for the objects of one frame group.
//
// The world never steps by itself: its owner calls step() once a frame, so a
// run follows the engine clock and is reproducible. Box2D aborts on
// degenerate shapes, non-finite numbers and world changes inside its
// callbacks; everything is checked here first, and contacts are queued
// during a step and delivered after it, when the world may change.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/display.h"
#include "engine/geometry.h"

class b2World;
class b2Body;
class b2MouseJoint;

namespace engine {

struct PhysicsOptions {
  Point gravity{0, 0};     // units/s², y downwards
  bool continuous = true;  // no tunnelling through thin walls
  int velocityIterations = 8, positionIterations = 3;
  float unitsPerMetre = 30;
};

enum class BodyType { Static, Kinematic, Dynamic };

struct FixtureOptions {
  float density = 1, friction = 0.2f, bounce = 0;
  bool sensor = false;
};

// In the object's local units, scaled by its scale when added.
struct PhysicsShape {
  enum class Kind { Circle, Polygon, Edge, Outline };
  Kind kind = Kind::Circle;
  std::vector<Point> points;  // circle: centre; edge: its two ends
  float radius = 0;
  FixtureOptions fixture;

  static PhysicsShape circle(float radius, Point centre = {}, FixtureOptions = {});
  static PhysicsShape polygon(std::vector<Point> corners, FixtureOptions = {});  // convex, 3 to 8
  static PhysicsShape edge(Point a, Point b, FixtureOptions = {});                // two-sided
  // Any simple polygon: one fixture per convex piece (convexPieces), so
  // that it is two-sided and a concave outline keeps its dents.
  static PhysicsShape outline(std::vector<Point> corners, FixtureOptions = {});
};

struct BodyOptions {
  BodyType type = BodyType::Dynamic;
  bool fixedRotation = false, bullet = false, sleepingAllowed = true;
  float linearDamping = 0, angularDamping = 0;
  // The object moves the body, not the other way round: before each step
  // the body takes the object's position and rotation. It is made dynamic
  // (Box2D brings no two bodies that are not into contact), awake for good
  // (a sleeping body's contacts are not updated), with sensor fixtures (no
  // push-back) and no velocity; only its contacts are news.
  bool drivenByDisplay = false;
};

struct Contact {
  enum class Phase { Began, Ended } phase;
  Ref<DisplayObject> self, other;
};

using BodyId = std::uint32_t;   // 0: none
using JointId = std::uint32_t;  // 0: none

class PhysicsWorld {
 public:
  static constexpr double kStep = 1.0 / 30;  // seconds of engine time per step

  // Bodies live in frame's local coordinates; their objects are its
  // direct children.
  explicit PhysicsWorld(Group& frame, PhysicsOptions options = {});
  // Listeners go first: no callback runs during teardown.
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void setRunning(bool running) { running_ = running; }
  bool running() const { return running_; }
  // When running: display-driven bodies take their objects' places, one
  // step of kStep runs, every other moving body's object takes its body's
  // position and rotation, then the step's contacts are delivered in order.
  // Objects taken out of the frame lose their bodies first.
  void step();

  // 0 (logged) for an object outside the frame, with a body already or a
  // non-finite position. Shapes that fail the checks are left out, logged;
  // a body without shapes touches nothing.
  BodyId addBody(DisplayObject& object, const BodyOptions& options, const std::vector<PhysicsShape>& shapes);
  // Safe anywhere, contact callbacks included; its queued contacts and the
  // contacts its removal ends are not delivered.
  void removeBody(DisplayObject& object);
  bool hasBody(const DisplayObject& object) const;
  // Wakes the body.
  void setTransform(DisplayObject& object, Point position, float rotationDegrees);

  ListenerId onContact(DisplayObject& object, std::function<void(const Contact&)> fn);
  void removeContactListener(ListenerId id);

  // A mouse-style joint pulling the body's point under target (when made)
  // towards the target; 0 (logged) for bad numbers or an object without a
  // dynamic body.
  JointId addTouchJoint(DisplayObject& object, Point target, float maxForce, float frequencyHz = 5,
                        float dampingRatio = 0.7f);
  void setTouchJointTarget(JointId id, Point target);  // wakes the body
  void setTouchJointDampingRatio(JointId id, float ratio);
  void removeJoint(JointId id);
  bool hasJoint(JointId id) const { return joints_.count(id) != 0; }

  const PhysicsOptions& options() const { return options_; }

 private:
  struct Body {
    Ref<DisplayObject> object;
    const DisplayObject* key = nullptr;
    b2Body* body = nullptr;
    bool driven = false;
  };
  struct Joint {
    b2MouseJoint* joint = nullptr;
    BodyId body = 0;
    float frequency = 5;
  };
  struct Listener {
    const DisplayObject* key = nullptr;
    std::function<void(const Contact&)> fn;
  };
  struct Queued {
    BodyId a = 0, b = 0;
    Contact::Phase phase = Contact::Phase::Began;
  };
  class ContactQueue;

  BodyId idOf(const DisplayObject& object) const;
  void destroyBody(BodyId id);
  void deliver(const Queued& q);
  void notify(BodyId self, BodyId other, Contact::Phase phase);

  Ref<Group> frame_;
  PhysicsOptions options_;
  bool running_ = true;
  std::unique_ptr<ContactQueue> queue_;
  std::unique_ptr<b2World> world_;
  b2Body* ground_ = nullptr;
  std::map<BodyId, Body> bodies_;
  std::map<JointId, Joint> joints_;
  std::map<ListenerId, Listener> listeners_;
  BodyId nextBody_ = 1;
  JointId nextJoint_ = 1;
  ListenerId nextListener_ = 1;
};

}  // namespace engine
