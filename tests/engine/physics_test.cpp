// The physics layer against Debian's Box2D, which keeps its asserts: a case
// that reaches one aborts the whole run.
#include "engine/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/log.h"

using namespace engine;

namespace {

// Shared setup for the physics tests: a root group that bodies' objects hang from, and a log sink
// that collects lines for counting. The sink captures this, so a Fixture must stay where it was
// built. Tests declare it before the world, so the world is destroyed first, while the frame and
// the sink still exist.
struct Fixture {
  std::shared_ptr<Group> frame = std::make_shared<Group>();
  std::vector<std::string> logs;
  Fixture() {
    setLogSink([this](const std::string& l) { logs.push_back(l); });
  }
  ~Fixture() { setLogSink(stderrLogSink()); }
  // The local shared_ptr ends with this call, so the frame is the owner that keeps the object
  // alive; callers get a Ref, which they dereference while the object is still in the tree.
  Ref<DisplayObject> object(float x, float y, const char* name = "") {
    auto o = std::make_shared<Group>();
    o->x = x;
    o->y = y;
    o->name = name;
    frame->insert(o);
    return o->ref();
  }
  int errors() const {
    int n = 0;
    // rfind with position 0 can match at the start of the line alone, so this is a prefix test;
    // its bool adds 0 or 1.
    for (const auto& l : logs) n += l.rfind("[Physics] - Error: ", 0) == 0;
    return n;
  }
};

// Corners at equal angles on a circle of radius r, beginning at (r, 0). regular(8, 20) gives sides
// of about 15.3, and regular(9, 20) has one corner more than the 8 Box2D takes by default.
std::vector<Point> regular(int n, float r) {
  std::vector<Point> v;
  for (int i = 0; i < n; ++i) {
    float a = 2 * 3.14159265f * i / n;
    v.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return v;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

TEST(Physics, ShapeChecksRefuseWhatBox2DWouldAssertOn) {
  struct Case {
    const char* what;
    PhysicsShape shape;
    bool accepted;
  };
  // Each refused row breaks one rule. The short side runs from (10, 0) to (10.1, 0.05), about 0.11
  // long, while Box2D's slop of 0.005 m is 0.15 at 30 pixels per metre. In the concave quad the
  // turn at (5, 5) goes against the others. The accepted square appears in both windings, so
  // corner order must not matter.
  const Case cases[] = {
      {"2 corners", PhysicsShape::polygon({{0, 0}, {10, 0}}), false},
      {"9 corners", PhysicsShape::polygon(regular(9, 20)), false},
      {"collinear corners", PhysicsShape::polygon({{0, 0}, {10, 0}, {20, 0}}), false},
      {"zero area", PhysicsShape::polygon({{0, 0}, {10, 10}, {0, 0}, {10, 10}}), false},
      {"duplicated corner", PhysicsShape::polygon({{0, 0}, {10, 0}, {10, 0}, {10, 10}}), false},
      {"concave quad", PhysicsShape::polygon({{0, 0}, {20, 0}, {5, 5}, {0, 20}}), false},
      {"side shorter than the slop", PhysicsShape::polygon({{0, 0}, {10, 0}, {10.1f, 0.05f}, {0, 10}}), false},
      {"self-crossing", PhysicsShape::polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}}), false},
      {"NaN corner", PhysicsShape::polygon({{0, 0}, {kNaN, 0}, {0, 10}}), false},
      {"radius 0", PhysicsShape::circle(0), false},
      {"NaN radius", PhysicsShape::circle(kNaN), false},
      {"edge of length 0", PhysicsShape::edge({5, 5}, {5, 5}), false},
      {"negative density", PhysicsShape::circle(5, {}, {.density = -1}), false},
      {"square", PhysicsShape::polygon({{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}), true},
      {"square the other way round", PhysicsShape::polygon({{-5, 5}, {5, 5}, {5, -5}, {-5, -5}}), true},
      {"octagon", PhysicsShape::polygon(regular(8, 20)), true},
      {"circle", PhysicsShape::circle(17), true},
      {"edge", PhysicsShape::edge({0, 0}, {50, 0}), true},
  };
  for (const Case& c : cases) {
    Fixture f;
    PhysicsWorld world(*f.frame);
    auto o = f.object(100, 100);
    // A refused shape does not refuse its body: the id is nonzero in every row, and the refusal
    // shows as a single logged error.
    EXPECT_NE(world.addBody(*o, {.type = BodyType::Dynamic}, {c.shape}), 0u) << c.what;
    EXPECT_EQ(f.errors(), c.accepted ? 0 : 1) << c.what;
    // Stepping is part of the check, since a bad shape that got through could trip an assert here
    // rather than when it was added.
    for (int i = 0; i < 3; ++i) world.step();
  }
}

// Covers the difference between refusing a body, which returns 0, and refusing one bad setting,
// which still returns an id.
TEST(Physics, BodiesRefusedForBadObjects) {
  Fixture f;
  PhysicsWorld world(*f.frame);
  auto inner = std::make_shared<Group>();
  auto nested = std::make_shared<Group>();
  inner->insert(nested);
  f.frame->insert(inner);
  // nested is a grandchild of the frame; a body's object must be its direct child, because the
  // body's coordinates are the frame's.
  EXPECT_EQ(world.addBody(*nested, {}, {PhysicsShape::circle(5)}), 0u);
  auto o = f.object(0, 0);
  EXPECT_NE(world.addBody(*o, {}, {PhysicsShape::circle(5)}), 0u);
  // An object carries one body at most, so the second request fails and the first body stays.
  EXPECT_EQ(world.addBody(*o, {}, {PhysicsShape::circle(5)}), 0u);
  auto nan = f.object(kNaN, 0);
  EXPECT_EQ(world.addBody(*nan, {}, {PhysicsShape::circle(5)}), 0u);
  auto bare = f.object(0, 0);
  // Negative damping is logged, yet the body is made, here without a shape.
  EXPECT_NE(world.addBody(*bare, {.linearDamping = -1}, {}), 0u);
  // Four errors: the nested object, the second body, the NaN position and the negative damping.
  // The NaN calls below come after this count, so they are judged by the returned id and by the
  // steps surviving.
  EXPECT_EQ(f.errors(), 4);
  EXPECT_EQ(world.addTouchJoint(*bare, {kNaN, 0}, 10), 0u);
  world.setTransform(*o, {kNaN, 0}, 0);
  for (int i = 0; i < 3; ++i) world.step();
}

TEST(Physics, FallingCircleFollowsHalfGTSquaredAndFrameMovesNoBody) {
  Fixture f;
  PhysicsWorld world(*f.frame, {.gravity = {0, 300}});
  auto ball = f.object(0, 0);
  world.addBody(*ball, {}, {PhysicsShape::circle(5)});
  f.frame->x = 500;  // the frame carries the bodies' coordinates, it does not push them
  for (int i = 0; i < 30; ++i) world.step();
  // Semi-implicit Euler: g h² n(n+1)/2, close to ½ g t² at t = 1 s.
  const double h = PhysicsWorld::kStep;
  // With 30 steps to the second, h² is 1/900 and the sum 30 * 31 / 2 is 465, so the ball has
  // fallen 300 / 900 * 465 = 155. That is 5 past the ideal 150, hence the tolerance of 6 on the
  // next check.
  EXPECT_NEAR(ball->y, 300 * h * h * 30 * 31 / 2, 0.5);
  EXPECT_NEAR(ball->y, 150, 6);
  EXPECT_FLOAT_EQ(ball->x, 0);
}

TEST(Physics, CircleStopsAtTheFaceOfAStaticBox) {
  Fixture f;
  PhysicsWorld world(*f.frame, {.gravity = {0, 600}});
  auto floor = f.object(0, 200);
  world.addBody(*floor, {.type = BodyType::Static}, {PhysicsShape::polygon({{-100, -10}, {100, -10}, {100, 10}, {-100, 10}})});
  auto ball = f.object(0, 0);
  world.addBody(*ball, {}, {PhysicsShape::circle(17)});
  for (int i = 0; i < 90; ++i) world.step();
  // Box2D lets resting shapes overlap or part by about its slop: 0.005 m at 30 pixels per metre,
  // tripled here to 0.45 pixels.
  const float slop = 0.005f * 30 * 3;
  // The box is centred on y 200 and 20 high, so its top face is at 190 and a ball of radius 17
  // rests with its centre at 173.
  EXPECT_NEAR(ball->y, 190 - 17, slop);
}

TEST(Physics, SensorContactsBeginOnceAndEndOnce) {
  Fixture f;
  PhysicsWorld world(*f.frame);
  auto gate = f.object(100, 0);
  world.addBody(*gate, {.type = BodyType::Static}, {PhysicsShape::polygon({{-10, -50}, {10, -50}, {10, 50}, {-10, 50}}, {.sensor = true})});
  auto ball = f.object(0, 0);
  world.addBody(*ball, {}, {PhysicsShape::circle(5)});
  std::vector<std::pair<Contact::Phase, bool>> seen;  // phase, other is the ball
  world.onContact(*gate, [&](const Contact& c) { seen.push_back({c.phase, c.other.get() == ball.get()}); });
  int stepOfBegin = -1;
  for (int i = 0; i < 60; ++i) {
    // The ball is placed anew before each step, 5 pixels further on, so the contact depends on
    // these positions and not on any speed it gathers.
    world.setTransform(*ball, {static_cast<float>(i * 5), 0}, 0);
    world.step();
    if (stepOfBegin < 0 && !seen.empty()) stepOfBegin = i;
  }
  // Fatal on purpose, as the next lines index both entries.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(Contact::Phase::Began, true));
  EXPECT_EQ(seen[1], std::make_pair(Contact::Phase::Ended, true));
  // At i = 17 the centre is at 85 and the edge at 85 + 5 = 90; one step earlier the edge was at
  // 85.
  EXPECT_EQ(stepOfBegin, 17);  // the first step with the ball's edge on the gate's face, x 90
}

// Box2D forbids creating or destroying bodies inside its own contact callbacks, so these cases
// check that callbacks given to this layer may do both. Removing either body in a contact must
// also not produce an Ended for the survivor.
TEST(Physics, CallbacksMayRemoveAndAddBodies) {
  enum class Act { RemoveSelf, RemoveOther, AddBody, RemoveObjectFromTree };
  for (Act act : {Act::RemoveSelf, Act::RemoveOther, Act::AddBody, Act::RemoveObjectFromTree}) {
    Fixture f;
    PhysicsWorld world(*f.frame, {.gravity = {0, 600}});
    auto floor = f.object(0, 100);
    world.addBody(*floor, {.type = BodyType::Static}, {PhysicsShape::polygon({{-100, -10}, {100, -10}, {100, 10}, {-100, 10}})});
    auto ball = f.object(0, 0);
    world.addBody(*ball, {}, {PhysicsShape::circle(10)});
    int ballCalls = 0, ends = 0, extras = 0;
    world.onContact(*ball, [&](const Contact& c) {
      ++ballCalls;
      ends += c.phase == Contact::Phase::Ended;
      if (act == Act::RemoveSelf) world.removeBody(*ball);
      if (act == Act::RemoveOther) world.removeBody(*floor);
      // Just the first call adds a body; without the count, the added body's landing would add
      // another and the expected total of 2 would not hold.
      if (act == Act::AddBody && extras++ == 0) {
        auto extra = f.object(0, -100);
        world.addBody(*extra, {}, {PhysicsShape::circle(10)});
      }
      if (act == Act::RemoveObjectFromTree) ball->removeSelf();
    });
    world.onContact(*floor, [&](const Contact& c) { ends += c.phase == Contact::Phase::Ended; });
    for (int i = 0; i < 60; ++i) world.step();
    const int a = static_cast<int>(act);
    EXPECT_EQ(ends, 0) << a;
    if (act == Act::AddBody) {
      EXPECT_EQ(ballCalls, 2) << a;  // the floor, then the added body landing on it
      // The floor's top is at 90, so the ball of radius 10 rests at 80 even with the extra body on
      // top of it.
      EXPECT_NEAR(ball->y, 90 - 10, 1);
    } else {
      EXPECT_EQ(ballCalls, 1) << a;
    }
    if (act == Act::RemoveSelf) {
      // Removing the body leaves the object in the frame, so it can still be asked about.
      EXPECT_FALSE(world.hasBody(*ball));
    }
    if (act == Act::RemoveOther) {
      EXPECT_FALSE(world.hasBody(*floor));
    }
  }
}

TEST(Physics, RemovingATouchingBodyDeliversNoEnd) {
  Fixture f;
  PhysicsWorld world(*f.frame);
  auto gate = f.object(0, 0);
  world.addBody(*gate, {.type = BodyType::Static}, {PhysicsShape::circle(50, {}, {.sensor = true})});
  auto ball = f.object(0, 0);
  world.addBody(*ball, {}, {PhysicsShape::circle(5)});
  std::vector<Contact::Phase> seen;
  world.onContact(*gate, [&](const Contact& c) { seen.push_back(c.phase); });
  world.step();
  world.removeBody(*ball);
  // Two more steps give a late Ended the chance to turn up.
  world.step();
  world.step();
  EXPECT_EQ(seen, std::vector<Contact::Phase>{Contact::Phase::Began});
}

// In the other contact tests the captured counters are declared after the world and die before it,
// so a callback out of its destructor would write to dead variables. Here calls outlives the
// world, which makes such a call countable.
TEST(Physics, DestroyingTheWorldWithLiveContactsRunsNoCallback) {
  Fixture f;
  int calls = 0;
  auto world = std::make_unique<PhysicsWorld>(*f.frame);
  auto gate = f.object(0, 0);
  auto ball = f.object(0, 0);
  world->addBody(*gate, {.type = BodyType::Static}, {PhysicsShape::circle(50, {}, {.sensor = true})});
  world->addBody(*ball, {}, {PhysicsShape::circle(5)});
  world->onContact(*ball, [&](const Contact&) { ++calls; });
  JointId joint = world->addTouchJoint(*ball, {0, 0}, 100);
  EXPECT_NE(joint, 0u);
  world->step();
  EXPECT_EQ(calls, 1);
  world.reset();
  EXPECT_EQ(calls, 1);
}

TEST(Physics, StoppedWorldFreezesAndRunsRepeat) {
  // Plays one fixed script of a dragged circle, a falling box and a floor, and returns the final
  // positions and rotations. With pause it also steps a stopped world 20 times, which must leave
  // no trace in the result.
  auto run = [](bool pause) {
    Fixture f;
    PhysicsWorld world(*f.frame, {.gravity = {0, 100}});
    auto a = f.object(0, 0), b = f.object(3, -40);
    world.addBody(*a, {}, {PhysicsShape::circle(10)});
    world.addBody(*b, {}, {PhysicsShape::polygon({{-8, -8}, {8, -8}, {8, 8}, {-8, 8}})});
    auto floor = f.object(0, 100);
    world.addBody(*floor, {.type = BodyType::Static}, {PhysicsShape::edge({-200, 0}, {200, 0})});
    JointId j = world.addTouchJoint(*a, {0, 0}, 50);
    for (int i = 0; i < 40; ++i) {
      world.setTouchJointTarget(j, {static_cast<float>(i * 3), 20});
      world.step();
    }
    if (pause) {
      world.setRunning(false);
      const float x = a->x, y = b->y;
      for (int i = 0; i < 20; ++i) world.step();
      EXPECT_EQ(a->x, x);
      EXPECT_EQ(b->y, y);
    }
    return std::vector<float>{a->x, a->y, a->rotation, b->x, b->y, b->rotation};
  };
  // The floats are compared exactly: the same steps must give the same bits, with or without the
  // pause.
  EXPECT_EQ(run(false), run(false));
  EXPECT_EQ(run(true), run(false));
}

TEST(Physics, TouchJointPullsTheBodyToItsTarget) {
  Fixture f;
  PhysicsWorld world(*f.frame);
  auto ball = f.object(0, 0);
  world.addBody(*ball, {.linearDamping = 5}, {PhysicsShape::circle(17)});
  JointId j = world.addTouchJoint(*ball, {0, 0}, 1000);
  world.setTouchJointTarget(j, {200, 100});
  // A damping ratio of 0 leaves the joint an undamped spring, so it is the body's own
  // linearDamping of 5 that brings the ball to rest within the 90 steps.
  world.setTouchJointDampingRatio(j, 0);
  for (int i = 0; i < 90; ++i) world.step();
  EXPECT_NEAR(ball->x, 200, 2);
  EXPECT_NEAR(ball->y, 100, 2);
  world.removeJoint(j);
  EXPECT_FALSE(world.hasJoint(j));
  world.removeBody(*ball);
  // The id is stale by now, as both joint and body are gone; the call has to return without
  // touching either.
  world.setTouchJointTarget(j, {0, 0});
}
