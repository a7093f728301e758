// Particle emitters: the parameter file, emission over time, motion in the
// group's coordinates, start/stop/pause, seeded repeatability, removal.
#include <cmath>

#include "engine/canvas_recorder.h"
#include "engine/clock.h"
#include "engine/files.h"
#include "engine/particles.h"
#include "engine/runtime.h"
#include "support/harness.h"

namespace engine::test {
namespace {

using nlohmann::json;

// The tests judge emitters from outside: by their count and state, and by the quads a
// CanvasRecorder receives. Time moves only through advance(), so the expected counts and places
// can be worked out by hand.
class ParticlesTest : public EngineTest {
 protected:
  // Centres of the particles' quads as drawn, in content coordinates.
  std::vector<Point> drawnCentres() {
    // Takes every recorded quad for a particle, so tests that use this put nothing else visible on
    // the stage. Centres come in drawing order, which lets a test with several emitters tell them
    // apart by index.
    CanvasRecorder canvas;
    runtime().draw(canvas);
    std::vector<Point> out;
    // Four vertices make a quad, and the middle between opposite corners 0 and 2 is its centre
    // even when it is turned. Writing the bound as i + 3 < size() also holds for a call with no
    // vertices, where size() - 3 would wrap around.
    for (const auto& c : canvas.calls)
      for (size_t i = 0; i + 3 < c.vertices.size(); i += 4)
        out.push_back({(c.vertices[i].x + c.vertices[i + 2].x) / 2, (c.vertices[i].y + c.vertices[i + 2].y) / 2});
    return out;
  }
  // One particle that lives long, born on the first frame.
  static json single() {
    // At 30 a second one particle is due in each frame of kFrameMs. The limit of one and the life
    // of 10 s then keep that same particle throughout a test. Speed stays at its default of 0
    // unless the test sets it.
    return json{{"maxParticles", 1}, {"particleLifespan", 10}, {"emissionRate", 30}, {"startParticleSize", 4}};
  }
};

TEST_F(ParticlesTest, ParametersReadTheKnownKeysAndKeepDefaultsForMissingOnes) {
  const json full = json::parse(R"({
    "emitterType": 1, "maxParticles": 250, "duration": 0.5, "particleLifespan": 2, "particleLifespanVariance": 0.5,
    "angle": 90, "angleVariance": 10, "speed": 100, "speedVariance": 5, "gravityx": 1, "gravityy": -2,
    "radialAcceleration": 3, "radialAccelVariance": 4, "tangentialAcceleration": 5, "tangentialAccelVariance": 6,
    "maxRadius": 100, "maxRadiusVariance": 7, "minRadius": 8, "minRadiusVariance": 9,
    "rotatePerSecond": 45, "rotatePerSecondVariance": 11, "startParticleSize": 32, "startParticleSizeVariance": 12,
    "finishParticleSize": 4, "finishParticleSizeVariance": 13, "rotationStart": 14, "rotationStartVariance": 15,
    "rotationEnd": 16, "rotationEndVariance": 17,
    "startColorRed": 0.1, "startColorGreen": 0.2, "startColorBlue": 0.3, "startColorAlpha": 0.4,
    "startColorVarianceRed": 0.05, "finishColorRed": 0.6, "finishColorAlpha": 0.7, "finishColorVarianceBlue": 0.08,
    "sourcePositionVariancex": 20, "sourcePositionVariancey": 21, "blendFuncSource": 770, "blendFuncDestination": 1,
    "textureFileName": "star.png", "absolutePosition": false,
    "configName": "ignored", "textureImageData": "ignored", "yCoordFlipped": 1, "sourcePositionx": 300
  })");
  const EmitterConfig c = emitterConfigFromJson(full, "resource/particles");
  EXPECT_EQ(c.type, EmitterConfig::Type::Radial);
  EXPECT_EQ(c.maxParticles, 250);
  EXPECT_FLOAT_EQ(c.duration, 0.5f);
  EXPECT_FLOAT_EQ(c.lifespanVariance, 0.5f);
  EXPECT_FLOAT_EQ(c.gravityY, -2);
  EXPECT_FLOAT_EQ(c.radialAccelerationVariance, 4);
  EXPECT_FLOAT_EQ(c.tangentialAccelerationVariance, 6);
  EXPECT_FLOAT_EQ(c.minRadiusVariance, 9);
  EXPECT_FLOAT_EQ(c.rotatePerSecondVariance, 11);
  EXPECT_FLOAT_EQ(c.finishSizeVariance, 13);
  EXPECT_FLOAT_EQ(c.rotationEndVariance, 17);
  EXPECT_EQ(c.startColor, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_FLOAT_EQ(c.startColorVariance.r, 0.05f);
  EXPECT_FLOAT_EQ(c.finishColor.a, 0.7f);
  EXPECT_FLOAT_EQ(c.finishColor.g, 1);  // not given: the default
  EXPECT_FLOAT_EQ(c.finishColorVariance.b, 0.08f);
  EXPECT_FLOAT_EQ(c.sourceVarianceY, 21);
  EXPECT_EQ(c.blend, BlendMode::Add);
  EXPECT_EQ(c.texture, "resource/particles/star.png");
  EXPECT_FALSE(c.absolutePosition);
  // Keys the emitter does not use, such as configName and yCoordFlipped, are passed over without a
  // log.
  EXPECT_EQ(countLogs("[Particles]"), 0);

  // Missing keys: the defaults; a known key of the wrong type is logged.
  // A number past any real file is refused; the parameter keeps its default.
  const EmitterConfig huge = emitterConfigFromJson(
      json::parse(R"({"speed": 1e300, "blendFuncDestination": 3e9, "maxParticles": -1e20, "angle": 45})"), "");
  // The values are out of range for their types: 1e300 is past a float's 3.4e38 or so, and 3e9 is
  // past a 32-bit int's 2147483647. Each costs only its own parameter and one log line; the angle
  // beside them is still read.
  const EmitterConfig defaults;
  EXPECT_EQ(huge.speed, defaults.speed);
  EXPECT_EQ(huge.blend, defaults.blend);
  EXPECT_EQ(huge.maxParticles, defaults.maxParticles);
  EXPECT_EQ(huge.angle, 45);
  EXPECT_EQ(countLogs("is out of range, ignored"), 3);
  const EmitterConfig d = emitterConfigFromJson(json{{"speed", "fast"}, {"angle", 45}}, "");
  EXPECT_EQ(countLogs("parameter speed is not a number"), 1);
  EXPECT_EQ(d.type, EmitterConfig::Type::Gravity);
  EXPECT_EQ(d.maxParticles, 100);
  // A duration of -1 means no end: the emitters below that name none go on until they are stopped.
  EXPECT_FLOAT_EQ(d.duration, -1);
  EXPECT_FLOAT_EQ(d.speed, 0);
  EXPECT_FLOAT_EQ(d.angle, 45);
  EXPECT_TRUE(d.texture.empty());
  EXPECT_TRUE(d.absolutePosition);

  // Blend factors as the tools write them.
  struct Blend {
    int src, dst;
    BlendMode mode;
  };
  // In these four pairs the destination alone decides: 771 gives Normal and 1 gives Add, whether
  // the source is 770 or 1.
  for (const Blend& b : {Blend{770, 771, BlendMode::Normal}, Blend{1, 771, BlendMode::Normal}, Blend{770, 1, BlendMode::Add},
                         Blend{1, 1, BlendMode::Add}}) {
    EXPECT_EQ(emitterConfigFromJson(json{{"blendFuncSource", b.src}, {"blendFuncDestination", b.dst}}, "").blend, b.mode)
        << b.src << "/" << b.dst;
  }
  // An absolute path is kept as it is; the base folder goes only before a relative name.
  EXPECT_EQ(emitterConfigFromJson(json{{"textureFileName", "/abs/star.png"}}, "base").texture, "/abs/star.png");

  clearLogs();
  // A file that is not an object must leave the emitter idle, not running on the defaults: it logs
  // once and still has no particles after half a second.
  Emitter bad(json::array(), "");
  EXPECT_EQ(countLogs("not an object"), 1);
  advance(500);
  EXPECT_EQ(bad.particleCount(), 0);
}

TEST_F(ParticlesTest, EmissionFollowsTheRateUpToMaxParticles) {
  // 60 a second (30 / 0.5 s); each lives half a second.
  auto e = newEmitter(nullptr, json{{"maxParticles", 30}, {"particleLifespan", 0.5}}, "", 100, 100);
  advance(kFrameMs * 6);  // 0.2 s
  // 60 a second for 0.2 s. None has died yet, as each lives 0.5 s.
  EXPECT_EQ(e->particleCount(), 12);
  int most = 0;
  // Two seconds, four lifetimes over, so births and deaths have long been in balance. Two
  // particles are born a frame, so the count may dip from 30 to 28 when a frame's deaths are not
  // yet made up for.
  for (int i = 0; i < 60; ++i) {
    advance(kFrameMs);
    most = std::max(most, e->particleCount());
  }
  EXPECT_EQ(most, 30);
  EXPECT_GE(e->particleCount(), 28);  // the first ones die as new ones come
  EXPECT_TRUE(e->isEmitting());
}

TEST_F(ParticlesTest, AFiniteDurationEndsByItselfAndStopLetsLiveOnesFinish) {
  auto burst = newEmitter(nullptr, json{{"maxParticles", 1000}, {"particleLifespan", 1}, {"duration", 0.1}}, "");
  advance(kFrameMs * 3);
  EXPECT_EQ(burst->particleCount(), 100);  // 1000 a second for 0.1 s
  // The state tells of emission only: it is Stopped while a hundred particles are still alive.
  EXPECT_EQ(burst->state(), Emitter::State::Stopped);
  // Now 0.6 s in, before even the oldest reaches its full second. The next 600 ms pass 1.1 s, when
  // the last one, born at 0.1 s, is gone.
  advance(500);
  EXPECT_EQ(burst->particleCount(), 100);
  advance(600);
  EXPECT_EQ(burst->particleCount(), 0);
  burst->start();  // counts its duration anew
  // Twice the duration, so a burst that did not stop again would have made 200.
  advance(kFrameMs * 6);
  EXPECT_EQ(burst->particleCount(), 100);

  auto endless = newEmitter(nullptr, json{{"maxParticles", 20}, {"particleLifespan", 1}}, "");
  advance(500);
  const int live = endless->particleCount();
  EXPECT_EQ(live, 10);
  // Stopped at 0.5 s, when the youngest is new. At 0.8 s some must still live, and by 1.6 s even
  // that one is past its second.
  endless->stop();
  advance(300);
  EXPECT_LE(endless->particleCount(), live);
  EXPECT_GT(endless->particleCount(), 0);
  advance(800);
  EXPECT_EQ(endless->particleCount(), 0);
  EXPECT_EQ(endless->state(), Emitter::State::Stopped);
}

TEST_F(ParticlesTest, PauseFreezesParticlesAndResumeGoesOn) {
  auto e = newEmitter(nullptr, json{{"maxParticles", 20}, {"particleLifespan", 1}, {"speed", 100}}, "", 300, 300);
  advance(300);
  const int count = e->particleCount();
  const auto before = drawnCentres();
  e->pause();
  // Twice a particle's life: if pausing stopped only the births, all of them would have died by
  // now.
  advance(2000);
  EXPECT_EQ(e->particleCount(), count);
  const auto after = drawnCentres();
  ASSERT_EQ(after.size(), before.size());
  // With the angle at 0 they fly to the right, so any motion during the pause would show in x.
  for (size_t i = 0; i < after.size(); ++i) EXPECT_FLOAT_EQ(after[i].x, before[i].x);
  e->start();  // start resumes a paused emitter
  EXPECT_TRUE(e->isEmitting());
  // The oldest is now 0.5 s old and none has died, so the four births in this time must raise the
  // count.
  advance(200);
  EXPECT_GT(e->particleCount(), count);

  e->pause();
  e->stop();  // while paused: it will not emit on resume
  e->resume();
  EXPECT_EQ(e->state(), Emitter::State::Stopped);
}

TEST_F(ParticlesTest, ParticlesMoveInTheGroupsCoordinates) {
  auto group = newGroup();
  group->x = 100;
  group->y = 50;
  json p = single();
  p["speed"] = 100;
  p["angle"] = 90;  // up
  auto e = newEmitter(group.get(), p, "", 200, 200);
  // The particle is born in this frame and drawn where it was born, without having moved: group
  // 100, 50 plus emitter 200, 200 gives 300, 250.
  advance(kFrameMs);
  auto c = drawnCentres();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_NEAR(c[0].x, 300, 1e-3);
  EXPECT_NEAR(c[0].y, 250, 1e-3);
  // Moving the emitter leaves the particle where it goes.
  e->x = 400;
  // Completes one second from the start, but the particle has flown one frame less than that: 100
  // * (1 - 1/30) is about 96.7 up, from 250 to 153.3.
  advance(1000 - kFrameMs);
  c = drawnCentres();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_NEAR(c[0].x, 300, 1e-3);
  EXPECT_NEAR(c[0].y, 250 - 100 * (1 - kFrameMs / 1000), 0.1);

  // Gravity pulls down (the file's y points up); a turned emitter turns
  // what it emits.
  json g = single();
  g["gravityy"] = -200;
  auto fall = newEmitter(nullptr, g, "", 600, 100);
  json s = single();
  s["speed"] = 100;
  auto turned = newEmitter(nullptr, s, "", 600, 400);
  turned->rotation = 90;  // angle 0 (right) now points down
  // A frame for the births alone, so that the 500 ms after it are all flight time.
  advance(kFrameMs);
  advance(500);
  c = drawnCentres();
  // In drawing order: the group's particle, the falling one, then the turned one.
  ASSERT_EQ(c.size(), 3u);
  EXPECT_NEAR(c[1].x, 600, 1e-3);
  // Half a second in 15 steps of 1/30 s, each adding to the speed before moving, would sum to
  // about 26.7 where the exact fall is 25; the tolerance of 2 has room for that.
  EXPECT_NEAR(c[1].y, 100 + 0.5 * 200 * 0.5 * 0.5, 2);  // symplectic steps: near the exact 25
  EXPECT_NEAR(c[2].x, 600, 1e-3);
  EXPECT_NEAR(c[2].y, 450, 0.1);

  // Following the emitter instead.
  restart();
  // restart() has emptied the stage, so the one centre found below can only be this emitter's.
  json f = single();
  f["absolutePosition"] = false;
  auto follow = newEmitter(nullptr, f, "", 100, 100);
  advance(kFrameMs);
  // No advance() follows before drawing, so the particle's new place must come from the emitter's
  // position at the time of drawing, not from an update.
  follow->x = 500;
  c = drawnCentres();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_NEAR(c[0].x, 500, 1e-3);
}

TEST_F(ParticlesTest, RadialEmittersCircleTheirOrigin) {
  json r = single();
  r["emitterType"] = 1;
  // Equal radii keep the particle on a circle of 100; with different ones its distance would
  // change over its life and the expected places would not hold.
  r["maxRadius"] = 100;
  r["minRadius"] = 100;
  r["rotatePerSecond"] = 90;
  auto e = newEmitter(nullptr, r, "", 500, 300);
  advance(kFrameMs);
  auto c = drawnCentres();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_NEAR(c[0].x, 600, 1e-3);  // angle 0: to the right
  EXPECT_NEAR(c[0].y, 300, 1e-3);
  advance(1000);  // a quarter turn, counter-clockwise on screen
  c = drawnCentres();
  EXPECT_NEAR(c[0].x, 500, 0.5);
  EXPECT_NEAR(c[0].y, 200, 0.5);
}

TEST_F(ParticlesTest, SizesColoursAndBlendReachTheCanvas) {
  json p = single();
  p["startParticleSize"] = 40;
  p["finishParticleSize"] = 0;
  p["startColorRed"] = 1;
  p["startColorGreen"] = 0;
  p["startColorBlue"] = 0;
  p["startColorAlpha"] = 1;
  p["finishColorAlpha"] = 0;
  p["particleLifespan"] = 1;
  p["blendFuncDestination"] = 1;
  auto e = newEmitter(nullptr, p, "", 100, 100);
  // Multiplies into the particles' own alpha: 1 * 0.5 at birth. Halfway through its life the
  // particle's alpha has dropped to 0.5, hence the 0.25 further down.
  e->alpha = 0.5f;
  advance(kFrameMs);
  CanvasRecorder canvas;
  runtime().draw(canvas);
  ASSERT_EQ(canvas.calls.size(), 1u);
  const auto& call = canvas.calls[0];
  EXPECT_EQ(call.blend, BlendMode::Add);
  EXPECT_EQ(call.source, nullptr);  // no texture named: flat squares
  // Corners 0 and 2 are opposite, so for a quad that is not turned their x distance is its width:
  // 40 at birth and 20 halfway to the final 0.
  EXPECT_NEAR(call.vertices[2].x - call.vertices[0].x, 40, 1e-3);
  EXPECT_FLOAT_EQ(call.vertices[0].color.r, 1);
  EXPECT_FLOAT_EQ(call.vertices[0].color.a, 0.5f);
  advance(500);
  canvas.clear();
  runtime().draw(canvas);
  EXPECT_NEAR(canvas.calls[0].vertices[2].x - canvas.calls[0].vertices[0].x, 20, 0.5);
  EXPECT_NEAR(canvas.calls[0].vertices[0].color.a, 0.25, 0.01);

  // A named texture that is missing: logged, nothing drawn.
  p["textureFileName"] = "nowhere.png";
  clearLogs();
  newEmitter(nullptr, p, tempDir());
  // Checked before any frame runs: the log comes from making the emitter, not from drawing it.
  EXPECT_EQ(countLogs("nowhere.png"), 1);
  advance(kFrameMs);
  canvas.clear();
  runtime().draw(canvas);
  // The one call is the first emitter's, whose particle is under 0.6 s old and lives for 1 s. The
  // second emitter adds none.
  EXPECT_EQ(canvas.calls.size(), 1u);
}

TEST_F(ParticlesTest, ASeededGeneratorRepeatsTheSameFrame) {
  const json p = json::parse(R"({"maxParticles": 50, "particleLifespan": 1, "particleLifespanVariance": 0.5,
    "angleVariance": 180, "speed": 120, "speedVariance": 60, "sourcePositionVariancex": 30,
    "startParticleSize": 10, "startParticleSizeVariance": 5, "rotationEndVariance": 360})");
  auto run = [&] {
    restart();
    // Set after restart() and before the emitter exists, so both runs start from the same stage,
    // clock and random state.
    setParticleSeed(1234);
    newEmitter(nullptr, p, "", 400, 300);
    advance(700);
    return drawnCentres();
  };
  const auto a = run(), b = run();
  ASSERT_EQ(a.size(), b.size());
  // Keeps the comparison from passing on an empty or nearly empty frame; about 35 are born in the
  // 0.7 s.
  ASSERT_GT(a.size(), 10u);
  for (size_t i = 0; i < a.size(); ++i) {
    // Compared exactly, not nearly: the same seed and the same steps must give the same floats.
    EXPECT_EQ(a[i].x, b[i].x);
    EXPECT_EQ(a[i].y, b[i].y);
  }
  // The variances do spread them.
  float minX = 1e9, maxX = -1e9;
  // A generator that gave one constant value would also repeat itself, so the spread is checked
  // separately.
  for (const Point& q : a) {
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
  }
  EXPECT_GT(maxX - minX, 50);
}

TEST_F(ParticlesTest, ARemovedEmitterStopsWithItsGroup) {
  auto group = newGroup();
  auto e = newEmitter(group.get(), json{{"maxParticles", 10}}, "");
  // Keeps the object alive past its removal so that it can still be asked for its count. The Ref
  // below turns false all the same: it follows the object's place on the stage, not its memory.
  std::shared_ptr<Emitter> held = e.lock();
  advance(300);
  const int count = held->particleCount();
  group->removeSelf();
  EXPECT_FALSE(e);
  // This emitter is the only thing here that listens for frames, so no listener may be left once
  // its group is gone.
  EXPECT_FALSE(runtime().hasEventListener("enterFrame"));
  advance(2000);
  // Without frames, particles are neither born nor do they age, so the count stays as it was at
  // removal.
  EXPECT_EQ(held->particleCount(), count);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// A soft white dot, opaque in the middle.
std::string writeDot(const std::string& dir) {
  std::vector<std::uint8_t> px(32 * 32 * 4);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Distance from the image's centre to the pixel's centre, as a share of the radius of 16: 0
      // in the middle, 1 at the edge and about 1.37 in the corners.
      const float d = std::hypot(x + 0.5f - 16, y + 0.5f - 16) / 16;
      std::uint8_t* p = &px[(y * 32 + x) * 4];
      p[0] = p[1] = p[2] = 255;
      // Opaque up to a third of the radius, then falling evenly to 0 at the edge: d = 2/3 gives
      // 255 * 0.5, stored as 127. In the corners the formula goes below zero, and the clamp keeps
      // that from wrapping to a large byte.
      p[3] = static_cast<std::uint8_t>(255 * std::clamp(1.5f - 1.5f * d, 0.f, 1.f));
    }
  savePng(dir + "/dot.png", 32, 32, px.data());
  // Only the name, because the emitter puts its own base folder before it.
  return "dot.png";
}

TEST_F(ParticlesTest, ScreenshotOfSeededEmittersInBothTypes) {
  const std::string dot = writeDot(tempDir());
  newRect(nullptr, 667, 375, 1334, 750)->setFillColor(0.08f, 0.1f, 0.16f);
  // Must come before the first particle is born, or the picture would differ from run to run and
  // could not be compared with a reference.
  setParticleSeed(2024);
  const json fountain = json::parse(R"({"maxParticles": 200, "particleLifespan": 1.2, "particleLifespanVariance": 0.3,
    "angle": 90, "angleVariance": 25, "speed": 380, "speedVariance": 60, "gravityy": -500,
    "startParticleSize": 28, "startParticleSizeVariance": 8, "finishParticleSize": 6,
    "startColorRed": 1, "startColorGreen": 0.65, "startColorBlue": 0.8, "startColorAlpha": 1,
    "finishColorRed": 0.49, "finishColorGreen": 0.87, "finishColorBlue": 0.58, "finishColorAlpha": 0.2,
    "blendFuncSource": 770, "blendFuncDestination": 771})");
  json spiral = json::parse(R"({"emitterType": 1, "maxParticles": 150, "particleLifespan": 2,
    "angleVariance": 180, "maxRadius": 160, "maxRadiusVariance": 20, "minRadius": 10, "rotatePerSecond": 120,
    "startParticleSize": 22, "finishParticleSize": 10,
    "startColorRed": 0.49, "startColorGreen": 0.86, "startColorBlue": 0.95, "startColorAlpha": 1,
    "finishColorRed": 1, "finishColorGreen": 0.9, "finishColorBlue": 0.58, "finishColorAlpha": 0,
    "blendFuncSource": 770, "blendFuncDestination": 1})");
  json f = fountain;
  f["textureFileName"] = dot;
  spiral["textureFileName"] = dot;
  newEmitter(nullptr, f, tempDir(), 400, 650);
  newEmitter(nullptr, spiral, tempDir(), 950, 375);
  // Past the fountain's mean life of 1.2 s, so its picture holds particles of all ages. The
  // spiral's live for 2 s, so none of those has died yet.
  advance(1500);
  ASSERT_TRUE(render());
  screenshot("particles.png");
  EXPECT_TRUE(compareWithReference("engine/particles_frame.png", 1.0));
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// The content's stars file as the right-answer burst uses it: six emitters
// of six colours at one point, a burst that ends by itself.
TEST_F(ParticlesTest, TheStarsFileGivesAShortBurst) {
  auto params = runtime().files().loadJson("resource/particles/stars.json");
  ASSERT_TRUE(params);
  const float colours[6][3] = {{0.49f, 0.87f, 0.58f}, {1, 0.65f, 0.8f},    {1, 0.9f, 0.58f},
                               {0.49f, 0.86f, 0.95f}, {1, 0.65f, 0.68f}, {1, 0.76f, 0.58f}};
  newRect(nullptr, 667, 375, 1334, 750)->setFillColor(0.25f, 0.3f, 0.45f);
  setParticleSeed(7);
  auto burst = newGroup();
  burst->x = 667;
  burst->y = 330;
  std::vector<Ref<Emitter>> emitters;
  for (const auto& c : colours) {
    // A copy for each emitter, so one colour and the lengthened texture path do not carry over
    // into the next.
    json p = *params;
    // The same colour at start and finish keeps the hue steady; the alphas stay as the file gives
    // them.
    p["startColorRed"] = p["finishColorRed"] = c[0];
    p["startColorGreen"] = p["finishColorGreen"] = c[1];
    p["startColorBlue"] = p["finishColorBlue"] = c[2];
    // The folder is added here because newEmitter is given an empty base below.
    p["textureFileName"] = "resource/particles/" + p["textureFileName"].get<std::string>();
    emitters.push_back(newEmitter(burst.get(), p, ""));
  }
  EXPECT_EQ(countLogs("Error"), 0);
  // Late enough for the bursts to have ended by themselves, early enough that no particle has
  // died, so all 40 of each emitter are in the picture.
  advance(300);
  for (auto& e : emitters) {
    EXPECT_EQ(e->state(), Emitter::State::Stopped);
    EXPECT_EQ(e->particleCount(), 40);
  }
  ASSERT_TRUE(render());
  screenshot("stars.png");
  EXPECT_TRUE(compareWithReference("engine/particles_stars.png", 1.0));
  advance(1500);
  for (auto& e : emitters) EXPECT_EQ(e->particleCount(), 0);
}

}  // namespace
}  // namespace engine::test
