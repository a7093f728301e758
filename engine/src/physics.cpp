#include "engine/physics.h"

#include <box2d/box2d.h>

#include <cmath>
#include <numbers>
#include <optional>

#include "engine/log.h"
#include "engine/outline.h"

namespace engine {

namespace {

constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

void logError(const std::string& what) { log("[Physics] - Error: " + what); }

bool finite(float v) { return std::isfinite(v); }
bool finite(Point p) { return finite(p.x) && finite(p.y); }

bool fixtureValid(const FixtureOptions& f) {
  return finite(f.density) && f.density >= 0 && finite(f.friction) && f.friction >= 0 && finite(f.bounce) &&
         f.bounce >= 0;
}

// A convex polygon Box2D accepts as given.
std::optional<std::string> polygonFault(const std::vector<b2Vec2>& v) {
  std::vector<Point> corners;
  for (const b2Vec2& p : v) corners.push_back({p.x, p.y});
  return convexPolygonFault(corners, b2_linearSlop, 10 * b2_epsilon);
}

}  // namespace

PhysicsShape PhysicsShape::circle(float radius, Point centre, FixtureOptions f) {
  return {Kind::Circle, {centre}, radius, f};
}
PhysicsShape PhysicsShape::polygon(std::vector<Point> corners, FixtureOptions f) {
  return {Kind::Polygon, std::move(corners), 0, f};
}
PhysicsShape PhysicsShape::edge(Point a, Point b, FixtureOptions f) { return {Kind::Edge, {a, b}, 0, f}; }
PhysicsShape PhysicsShape::outline(std::vector<Point> corners, FixtureOptions f) {
  return {Kind::Outline, std::move(corners), 0, f};
}

// Box2D's listener: it only queues, the world being locked meanwhile.
class PhysicsWorld::ContactQueue : public b2ContactListener {
 public:
  std::vector<Queued> items;
  bool muted = false;  // while bodies are destroyed: their ended contacts are not news

  void BeginContact(b2Contact* c) override { push(c, Contact::Phase::Began); }
  void EndContact(b2Contact* c) override { push(c, Contact::Phase::Ended); }

 private:
  void push(b2Contact* c, Contact::Phase phase) {
    if (muted) return;
    auto a = static_cast<BodyId>(c->GetFixtureA()->GetBody()->GetUserData().pointer);
    auto b = static_cast<BodyId>(c->GetFixtureB()->GetBody()->GetUserData().pointer);
    if (a && b) items.push_back({a, b, phase});
  }
};

PhysicsWorld::PhysicsWorld(Group& frame, PhysicsOptions options)
    : frame_(frame.ref().as<Group>()), options_(options), queue_(std::make_unique<ContactQueue>()) {
  if (!finite(options_.gravity)) {
    logError("gravity not finite, none used");
    options_.gravity = {0, 0};
  }
  if (!finite(options_.unitsPerMetre) || options_.unitsPerMetre <= 0) {
    logError("units per metre must be above 0, 30 used");
    options_.unitsPerMetre = 30;
  }
  options_.velocityIterations = std::max(1, options_.velocityIterations);
  options_.positionIterations = std::max(1, options_.positionIterations);
  const float u = options_.unitsPerMetre;
  world_ = std::make_unique<b2World>(b2Vec2(options_.gravity.x / u, options_.gravity.y / u));
  world_->SetContinuousPhysics(options_.continuous);
  world_->SetContactListener(queue_.get());
  b2BodyDef ground;
  ground_ = world_->CreateBody(&ground);
}

PhysicsWorld::~PhysicsWorld() {
  listeners_.clear();
  queue_->muted = true;
  world_->SetContactListener(nullptr);
  world_.reset();
}

BodyId PhysicsWorld::idOf(const DisplayObject& object) const {
  for (const auto& [id, b] : bodies_)
    if (b.key == &object && b.object.get() == &object) return id;
  return 0;
}

bool PhysicsWorld::hasBody(const DisplayObject& object) const { return idOf(object) != 0; }

BodyId PhysicsWorld::addBody(DisplayObject& object, const BodyOptions& options,
                             const std::vector<PhysicsShape>& shapes) {
  const std::string label = object.name.empty() ? std::string("an object") : "\"" + object.name + "\"";
  if (!frame_ || object.parent() != frame_.get()) {
    logError(label + " is not a direct child of the physics frame: no body");
    return 0;
  }
  if (hasBody(object)) {
    logError(label + " has a body already");
    return 0;
  }
  if (!finite(object.x) || !finite(object.y) || !finite(object.rotation)) {
    logError(label + " has a position that is not a number: no body");
    return 0;
  }
  if (world_->IsLocked()) {
    logError("no body can be made during a step");
    return 0;
  }
  const float u = options_.unitsPerMetre;
  b2BodyDef def;
  const bool driven = options.drivenByDisplay;
  def.type = driven                                ? b2_dynamicBody
             : options.type == BodyType::Static    ? b2_staticBody
             : options.type == BodyType::Kinematic ? b2_kinematicBody
                                                   : b2_dynamicBody;
  def.position.Set(object.x / u, object.y / u);
  def.angle = object.rotation / kDegrees;
  def.fixedRotation = options.fixedRotation;
  def.bullet = options.bullet;
  def.allowSleep = options.sleepingAllowed && !driven;
  if (driven) def.gravityScale = 0;
  auto damping = [&](float d, const char* what) {
    if (finite(d) && d >= 0) return d;
    logError(label + std::string(": ") + what + " damping must be a number of 0 or more, 0 used");
    return 0.0f;
  };
  def.linearDamping = damping(options.linearDamping, "linear");
  def.angularDamping = damping(options.angularDamping, "angular");
  const BodyId id = nextBody_++;
  def.userData.pointer = id;
  b2Body* body = world_->CreateBody(&def);

  const float sx = object.xScale, sy = object.yScale;
  for (const PhysicsShape& s : shapes) {
    b2FixtureDef fd;
    if (!fixtureValid(s.fixture)) {
      logError(label + ": density, friction and bounce must be numbers of 0 or more; shape left out");
      continue;
    }
    fd.density = s.fixture.density;
    fd.friction = s.fixture.friction;
    fd.restitution = s.fixture.bounce;
    fd.isSensor = s.fixture.sensor || driven;
    std::vector<b2Vec2> pts;
    bool ok = finite(sx) && finite(sy);
    for (Point p : s.points) {
      ok = ok && finite(p);
      pts.emplace_back(p.x * sx / u, p.y * sy / u);
    }
    for (const b2Vec2& p : pts) ok = ok && finite(p.x) && finite(p.y);
    if (!ok) {
      logError(label + ": shape with a number that is not finite left out");
      continue;
    }
    if (s.kind == PhysicsShape::Kind::Circle) {
      const float r = s.radius * std::sqrt(std::fabs(sx * sy)) / u;
      if (pts.size() != 1 || !finite(r) || r <= 0) {
        logError(label + ": circle radius must be above 0; shape left out");
        continue;
      }
      b2CircleShape c;
      c.m_p = pts[0];
      c.m_radius = r;
      fd.shape = &c;
      body->CreateFixture(&fd);
    } else if (s.kind == PhysicsShape::Kind::Polygon) {
      if (auto fault = polygonFault(pts)) {
        logError(label + ": " + *fault + "; shape left out");
        continue;
      }
      b2PolygonShape p;
      p.Set(pts.data(), static_cast<int32>(pts.size()));
      fd.shape = &p;
      body->CreateFixture(&fd);
    } else if (s.kind == PhysicsShape::Kind::Outline) {
      std::vector<Point> metres;
      for (const b2Vec2& p : pts) metres.push_back({p.x, p.y});
      int made = 0;
      for (const std::vector<Point>& piece : convexPieces(metres, b2_linearSlop)) {
        std::vector<b2Vec2> corners;
        for (Point p : piece) corners.emplace_back(p.x, p.y);
        if (polygonFault(corners)) continue;
        b2PolygonShape p;
        p.Set(corners.data(), static_cast<int32>(corners.size()));
        fd.shape = &p;
        body->CreateFixture(&fd);
        ++made;
      }
      if (made == 0) logError(label + ": outline without a usable piece; shape left out");
    } else {
      if (pts.size() != 2 || b2Distance(pts[0], pts[1]) <= b2_linearSlop) {
        logError(label + ": edge not longer than the slop; shape left out");
        continue;
      }
      b2EdgeShape e;
      e.SetTwoSided(pts[0], pts[1]);
      fd.shape = &e;
      body->CreateFixture(&fd);
    }
  }
  bodies_[id] = Body{object.ref(), &object, body, driven};
  return id;
}

void PhysicsWorld::destroyBody(BodyId id) {
  auto it = bodies_.find(id);
  if (it == bodies_.end()) return;
  // Box2D takes the body's joints with it.
  for (auto j = joints_.begin(); j != joints_.end();) j = j->second.body == id ? joints_.erase(j) : std::next(j);
  queue_->muted = true;
  world_->DestroyBody(it->second.body);
  queue_->muted = false;
  bodies_.erase(it);
}

void PhysicsWorld::removeBody(DisplayObject& object) {
  if (BodyId id = idOf(object)) destroyBody(id);
}

void PhysicsWorld::setTransform(DisplayObject& object, Point position, float rotationDegrees) {
  BodyId id = idOf(object);
  if (!id) return;
  if (!finite(position) || !finite(rotationDegrees)) {
    logError("transform not finite: body left where it is");
    return;
  }
  const float u = options_.unitsPerMetre;
  b2Body* b = bodies_[id].body;
  b->SetTransform(b2Vec2(position.x / u, position.y / u), rotationDegrees / kDegrees);
  b->SetAwake(true);
  object.x = position.x;
  object.y = position.y;
  object.rotation = rotationDegrees;
}

ListenerId PhysicsWorld::onContact(DisplayObject& object, std::function<void(const Contact&)> fn) {
  const ListenerId id = nextListener_++;
  listeners_[id] = Listener{&object, std::move(fn)};
  return id;
}

void PhysicsWorld::removeContactListener(ListenerId id) { listeners_.erase(id); }

void PhysicsWorld::step() {
  if (!running_) return;
  // Bodies of objects gone from the frame.
  std::vector<BodyId> gone;
  for (const auto& [id, b] : bodies_) {
    DisplayObject* o = b.object.get();
    if (!o || o->parent() != frame_.get()) gone.push_back(id);
  }
  for (BodyId id : gone) destroyBody(id);

  const float u = options_.unitsPerMetre;
  for (auto& [id, b] : bodies_) {
    DisplayObject* o = b.object.get();
    if (!b.driven || !o) continue;
    if (finite(o->x) && finite(o->y) && finite(o->rotation))
      b.body->SetTransform(b2Vec2(o->x / u, o->y / u), o->rotation / kDegrees);
    b.body->SetLinearVelocity(b2Vec2(0, 0));
    b.body->SetAngularVelocity(0);
  }

  queue_->items.clear();
  world_->Step(static_cast<float>(kStep), options_.velocityIterations, options_.positionIterations);
  for (auto& [id, b] : bodies_) {
    if (b.body->GetType() == b2_staticBody || b.driven) continue;
    DisplayObject* o = b.object.get();
    if (!o) continue;
    const b2Vec2 p = b.body->GetPosition();
    o->x = p.x * u;
    o->y = p.y * u;
    o->rotation = b.body->GetAngle() * kDegrees;
  }
  std::vector<Queued> items;
  items.swap(queue_->items);
  for (const Queued& q : items) deliver(q);
}

void PhysicsWorld::deliver(const Queued& q) {
  notify(q.a, q.b, q.phase);
  notify(q.b, q.a, q.phase);
}

void PhysicsWorld::notify(BodyId self, BodyId other, Contact::Phase phase) {
  auto s = bodies_.find(self), o = bodies_.find(other);
  if (s == bodies_.end() || o == bodies_.end()) return;
  const DisplayObject* key = s->second.key;
  std::vector<ListenerId> ids;
  for (const auto& [id, l] : listeners_)
    if (l.key == key) ids.push_back(id);
  for (ListenerId id : ids) {
    // Either body may have gone in an earlier callback.
    s = bodies_.find(self);
    o = bodies_.find(other);
    auto l = listeners_.find(id);
    if (s == bodies_.end() || o == bodies_.end() || l == listeners_.end()) return;
    Contact c{phase, s->second.object, o->second.object};
    auto fn = l->second.fn;  // the callback may drop its own listener
    fn(c);
  }
}

JointId PhysicsWorld::addTouchJoint(DisplayObject& object, Point target, float maxForce, float frequencyHz,
                                    float dampingRatio) {
  BodyId id = idOf(object);
  if (!id || bodies_[id].body->GetType() != b2_dynamicBody) {
    logError("a touch joint needs a dynamic body");
    return 0;
  }
  if (!finite(target) || !finite(maxForce) || maxForce < 0 || !finite(frequencyHz) || frequencyHz < 0 ||
      !finite(dampingRatio) || dampingRatio < 0) {
    logError("touch joint with a bad target, force, frequency or damping: none made");
    return 0;
  }
  const float u = options_.unitsPerMetre;
  b2Body* body = bodies_[id].body;
  b2MouseJointDef def;
  def.bodyA = ground_;
  def.bodyB = body;
  def.target.Set(target.x / u, target.y / u);
  def.maxForce = maxForce;
  b2LinearStiffness(def.stiffness, def.damping, frequencyHz, dampingRatio, ground_, body);
  const JointId jid = nextJoint_++;
  joints_[jid] = Joint{static_cast<b2MouseJoint*>(world_->CreateJoint(&def)), id, frequencyHz};
  body->SetAwake(true);
  return jid;
}

void PhysicsWorld::setTouchJointTarget(JointId id, Point target) {
  auto it = joints_.find(id);
  if (it == joints_.end()) return;
  if (!finite(target)) {
    logError("touch target not finite: left where it was");
    return;
  }
  const float u = options_.unitsPerMetre;
  it->second.joint->SetTarget(b2Vec2(target.x / u, target.y / u));
  it->second.joint->GetBodyB()->SetAwake(true);
}

void PhysicsWorld::setTouchJointDampingRatio(JointId id, float ratio) {
  auto it = joints_.find(id);
  if (it == joints_.end()) return;
  if (!finite(ratio) || ratio < 0) {
    logError("touch joint damping ratio must be a number of 0 or more");
    return;
  }
  float stiffness = 0, damping = 0;
  b2LinearStiffness(stiffness, damping, it->second.frequency, ratio, ground_, it->second.joint->GetBodyB());
  it->second.joint->SetDamping(damping);
}

void PhysicsWorld::removeJoint(JointId id) {
  auto it = joints_.find(id);
  if (it == joints_.end()) return;
  world_->DestroyJoint(it->second.joint);
  joints_.erase(it);
}

}  // namespace engine
