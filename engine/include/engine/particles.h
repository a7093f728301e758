#pragma once
// Particle emitters driven by the parameter files of the common particle
// designer tools (docs/particle-format.md lists the keys read). Particles
// live in the coordinates of the emitter's group: the emitter's position is
// where they are born, and moving the emitter leaves live ones in place.
//
// The files' axes are those of the tools' previews: y points up, angles turn
// counter-clockwise from the right. The emitter's own rotation and scale
// turn and scale what it emits.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/canvas.h"
#include "engine/display.h"

namespace engine {

struct ImageSource;
class Runtime;

struct EmitterConfig {
  enum class Type { Gravity, Radial };
  Type type = Type::Gravity;
  int maxParticles = 100;
  float duration = -1;      // seconds of emission; negative: endless
  float emissionRate = 0;   // particles a second; 0: maxParticles / lifespan
  float lifespan = 1, lifespanVariance = 0;  // seconds
  float angle = 0, angleVariance = 0;        // degrees
  // Gravity type (units, seconds).
  float speed = 0, speedVariance = 0;
  float gravityX = 0, gravityY = 0;
  float radialAcceleration = 0, radialAccelerationVariance = 0;
  float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
  // Radial type: the radius shrinks (or grows) from max to min over a life.
  float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
  float rotatePerSecond = 0, rotatePerSecondVariance = 0;  // degrees
  // Both types.
  float startSize = 0, startSizeVariance = 0;
  float finishSize = -1, finishSizeVariance = 0;  // negative: the start size
  float rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;  // degrees, clockwise
  Color startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
  Color finishColor{1, 1, 1, 0}, finishColorVariance{0, 0, 0, 0};
  float sourceVarianceX = 0, sourceVarianceY = 0;
  BlendMode blend = BlendMode::Normal;
  std::string texture;  // resolved path; empty: untextured squares
  // False: particles stay in the emitter's own coordinates and move with it.
  bool absolutePosition = true;
};

// Reads the keys it knows (missing ones keep the defaults above, unknown ones
// are ignored; a known key of the wrong type is logged). textureFileName is
// relative to baseDir, and baseDir to the resource directory.
EmitterConfig emitterConfigFromJson(const nlohmann::json& params, const std::string& baseDir);

// Seeds the generator that new emitters take their own seeds from, so that a
// test can draw a repeatable frame.
void setParticleSeed(std::uint64_t seed);

class Emitter : public DisplayObject {
 public:
  enum class State { Playing, Stopped, Paused };

  // Emits from the moment it is made.
  Emitter(const nlohmann::json& params, const std::string& baseDir);
  explicit Emitter(EmitterConfig config);
  ~Emitter() override;

  const EmitterConfig& config() const { return config_; }
  // Starts emitting again (a finite duration counts anew), or resumes after
  // pause.
  void start();
  // Stops emitting; live particles finish their lives.
  void stop();
  // Freezes emission and particles alike until start or resume.
  void pause();
  void resume();
  State state() const { return state_; }
  bool isEmitting() const { return state_ == State::Playing; }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  // Advances by `seconds`; the engine clock calls it once a frame.
  void update(float seconds);

  Bounds localBounds() const override { return {}; }
  bool hitTest(float, float) const override { return false; }
  void draw(Canvas& canvas, const Matrix& world, float alpha) const override;

 protected:
  void markRemoved() override;

 private:
  struct Particle {
    float x, y, vx, vy;      // position and velocity in simulation space
    float ox, oy;            // where it was born
    float la, lb, lc, ld;    // the emitter's turn and scale at birth
    float radialAccel, tangentialAccel;
    float angle, degreesPerSecond, radius, radiusDelta;  // radial type
    float size, sizeDelta, rotation, rotationDelta;
    Color color, colorDelta;
    float life;
  };
  void init();
  void spawn(const Matrix& placement);
  float random11();
  Matrix placement() const;  // emitter space -> simulation space
  void detachClock();

  EmitterConfig config_;
  std::shared_ptr<const ImageSource> texture_;
  std::vector<Particle> particles_;
  mutable std::vector<Vertex> vertices_;
  std::vector<int> indices_;
  State state_ = State::Playing;
  State beforePause_ = State::Playing;
  double emitCounter_ = 0, elapsed_ = 0;
  std::uint64_t rng_ = 0;
  double lastMs_ = 0;
  ListenerId clock_ = 0;
  Runtime* runtime_ = nullptr;
};

// In `parent` (the stage when nullptr) at (x, y).
Ref<Emitter> newEmitter(Group* parent, const nlohmann::json& params, const std::string& baseDir, float x = 0,
                        float y = 0);

}  // namespace engine
