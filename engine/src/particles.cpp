// The particle runtime: emission, motion of both emitter types, and drawing
// as one batch of textured quads per emitter.
#include <algorithm>
#include <cmath>
#include <random>

#include "engine/log.h"
#include "engine/particles.h"
#include "engine/resources.h"
#include "engine/runtime.h"

namespace engine {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;

std::uint64_t splitmix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Where new emitters take their seeds; random until a test seeds it.
std::uint64_t& seedSource() {
  static std::uint64_t s = (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
  return s;
}

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

}  // namespace

void setParticleSeed(std::uint64_t seed) { seedSource() = seed; }

Emitter::Emitter(const nlohmann::json& params, const std::string& baseDir)
    : config_(emitterConfigFromJson(params, baseDir)) {
  init();
}

Emitter::Emitter(EmitterConfig config) : config_(std::move(config)) { init(); }

Emitter::~Emitter() { detachClock(); }

void Emitter::init() {
  blendMode = config_.blend;
  rng_ = splitmix(seedSource());
  const size_t max = static_cast<size_t>(std::max(config_.maxParticles, 0));
  // Everything a frame needs is sized here, so frames allocate nothing.
  particles_.reserve(max);
  vertices_.reserve(max * 4);
  indices_.resize(max * 6);
  for (size_t i = 0; i < max; ++i) {
    const int b = static_cast<int>(i * 4);
    const int q[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    std::copy(q, q + 6, indices_.begin() + static_cast<std::ptrdiff_t>(i * 6));
  }
  if (!hasRuntime()) return;
  runtime_ = &rt();
  if (!config_.texture.empty()) texture_ = runtime_->resources().image(config_.texture);  // a missing file is logged
  lastMs_ = runtime_->now();
  clock_ = runtime_->addEventListener("enterFrame", [this](Event& e) {
    const double now = e.fields.num("time");
    const double delta = now - lastMs_;
    lastMs_ = now;
    if (!isRemoved() && state_ != State::Paused) update(static_cast<float>(delta / 1000.0));
    return false;
  });
}

void Emitter::detachClock() {
  if (clock_ && hasRuntime() && &rt() == runtime_) runtime_->removeEventListener(clock_);
  clock_ = 0;
}

void Emitter::markRemoved() {
  detachClock();
  DisplayObject::markRemoved();
}

void Emitter::start() {
  if (state_ == State::Playing) return;
  if (state_ == State::Paused && beforePause_ == State::Playing) {
    state_ = State::Playing;
    return;
  }
  state_ = State::Playing;
  elapsed_ = 0;
  emitCounter_ = 0;
}

void Emitter::stop() {
  if (state_ == State::Paused) beforePause_ = State::Stopped;
  else state_ = State::Stopped;
}

void Emitter::pause() {
  if (state_ == State::Paused) return;
  beforePause_ = state_;
  state_ = State::Paused;
}

void Emitter::resume() {
  if (state_ == State::Paused) state_ = beforePause_;
}

float Emitter::random11() { return static_cast<float>(splitmix(rng_) >> 40) * (2.f / 16777216.f) - 1.f; }

Matrix Emitter::placement() const { return config_.absolutePosition ? localMatrix() : Matrix{}; }

void Emitter::spawn(const Matrix& m) {
  const EmitterConfig& c = config_;
  Particle p{};
  p.life = c.lifespan + c.lifespanVariance * random11();
  if (p.life <= 0) return;
  p.la = m.a;
  p.lb = m.b;
  p.lc = m.c;
  p.ld = m.d;
  p.ox = m.tx;
  p.oy = m.ty;
  // The files' y axis points up.
  const Point at = m.apply(c.sourceVarianceX * random11(), -c.sourceVarianceY * random11());
  p.x = at.x;
  p.y = at.y;
  const float angle = (c.angle + c.angleVariance * random11()) * kDegToRad;
  if (c.type == EmitterConfig::Type::Gravity) {
    const float speed = c.speed + c.speedVariance * random11();
    const float lx = std::cos(angle) * speed, ly = -std::sin(angle) * speed;
    p.vx = m.a * lx + m.c * ly;
    p.vy = m.b * lx + m.d * ly;
    p.radialAccel = c.radialAcceleration + c.radialAccelerationVariance * random11();
    p.tangentialAccel = c.tangentialAcceleration + c.tangentialAccelerationVariance * random11();
  } else {
    p.angle = angle;
    p.radius = c.maxRadius + c.maxRadiusVariance * random11();
    const float end = c.minRadius + c.minRadiusVariance * random11();
    p.radiusDelta = (end - p.radius) / p.life;
    p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVariance * random11()) * kDegToRad;
    const float lx = std::cos(angle) * p.radius, ly = -std::sin(angle) * p.radius;
    p.x = p.ox + m.a * lx + m.c * ly;
    p.y = p.oy + m.b * lx + m.d * ly;
  }
  const float scale = std::sqrt(std::fabs(m.det()));
  const float start = std::max(0.f, c.startSize + c.startSizeVariance * random11()) * scale;
  const float finish = c.finishSize < 0 ? start : std::max(0.f, c.finishSize + c.finishSizeVariance * random11()) * scale;
  p.size = start;
  p.sizeDelta = (finish - start) / p.life;
  const float turn = std::atan2(m.b, m.a) / kDegToRad;
  p.rotation = c.rotationStart + c.rotationStartVariance * random11() + turn;
  p.rotationDelta = (c.rotationEnd + c.rotationEndVariance * random11() + turn - p.rotation) / p.life;
  auto vary = [&](const Color& base, const Color& var) {
    return Color{clamp01(base.r + var.r * random11()), clamp01(base.g + var.g * random11()),
                 clamp01(base.b + var.b * random11()), clamp01(base.a + var.a * random11())};
  };
  p.color = vary(c.startColor, c.startColorVariance);
  const Color to = vary(c.finishColor, c.finishColorVariance);
  p.colorDelta = {(to.r - p.color.r) / p.life, (to.g - p.color.g) / p.life, (to.b - p.color.b) / p.life,
                  (to.a - p.color.a) / p.life};
  particles_.push_back(p);
}

void Emitter::update(float dt) {
  if (state_ == State::Paused || dt <= 0) return;
  const EmitterConfig& c = config_;
  const bool hadParticles = !particles_.empty();

  // Live particles first, so that new ones appear where they are born.
  const bool radial = c.type == EmitterConfig::Type::Radial;
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.life -= dt;
    if (p.life <= 0) {
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    if (radial) {
      p.angle += p.degreesPerSecond * dt;
      p.radius += p.radiusDelta * dt;
      const float lx = std::cos(p.angle) * p.radius, ly = -std::sin(p.angle) * p.radius;
      p.x = p.ox + p.la * lx + p.lc * ly;
      p.y = p.oy + p.lb * lx + p.ld * ly;
    } else {
      const float dx = p.x - p.ox, dy = p.y - p.oy;
      const float len = std::sqrt(dx * dx + dy * dy);
      const float rx = len > 1e-6f ? dx / len : 0, ry = len > 1e-6f ? dy / len : 0;
      // Tangential turns counter-clockwise on screen, as in the files' y-up axes.
      const float tx = ry, ty = -rx;
      const float gx = p.la * c.gravityX - p.lc * c.gravityY, gy = p.lb * c.gravityX - p.ld * c.gravityY;
      p.vx += (gx + rx * p.radialAccel + tx * p.tangentialAccel) * dt;
      p.vy += (gy + ry * p.radialAccel + ty * p.tangentialAccel) * dt;
      p.x += p.vx * dt;
      p.y += p.vy * dt;
    }
    p.size += p.sizeDelta * dt;
    p.rotation += p.rotationDelta * dt;
    p.color.r += p.colorDelta.r * dt;
    p.color.g += p.colorDelta.g * dt;
    p.color.b += p.colorDelta.b * dt;
    p.color.a += p.colorDelta.a * dt;
    ++i;
  }

  if (state_ == State::Playing) {
    const double rate = c.emissionRate > 0 ? c.emissionRate : (c.lifespan > 0 ? c.maxParticles / c.lifespan : 0);
    // A finite duration emits for exactly that long.
    double span = dt;
    if (c.duration >= 0) span = std::clamp(static_cast<double>(c.duration) - elapsed_, 0.0, span);
    if (rate > 0 && c.maxParticles > 0) {
      const double interval = 1.0 / rate;
      emitCounter_ += span;
      const Matrix m = placement();
      while (emitCounter_ + 1e-9 >= interval && static_cast<int>(particles_.size()) < c.maxParticles) {
        spawn(m);
        emitCounter_ -= interval;
      }
      // A full emitter does not save up a burst for when places free.
      if (static_cast<int>(particles_.size()) >= c.maxParticles) emitCounter_ = std::min(emitCounter_, interval);
    }
    elapsed_ += dt;
    if (c.duration >= 0 && elapsed_ >= c.duration - 1e-9) state_ = State::Stopped;
  }
  if ((hadParticles || !particles_.empty()) && runtime_) runtime_->markDirty();
}

void Emitter::draw(Canvas& canvas, const Matrix& world, float alpha) const {
  if (particles_.empty()) return;
  Matrix m = world;
  if (config_.absolutePosition) {
    const Matrix local = localMatrix();
    if (local.det() == 0) return;
    m = world * local.inverse();  // back to the group's coordinates
  }
  Texture* tex = nullptr;
  float aspect = 1;
  if (texture_) {
    if (!texture_->valid()) return;
    tex = canvas.texture(*texture_);
    if (!tex) return;
    aspect = static_cast<float>(texture_->height) / static_cast<float>(texture_->width);
  }
  vertices_.resize(particles_.size() * 4);
  Vertex* v = vertices_.data();
  for (const Particle& p : particles_) {
    const float hw = std::max(p.size, 0.f) / 2, hh = hw * aspect;
    const float r = p.rotation * kDegToRad, cs = std::cos(r), sn = std::sin(r);
    const Color col{clamp01(p.color.r), clamp01(p.color.g), clamp01(p.color.b), clamp01(p.color.a) * alpha};
    const float cx[4] = {-hw, hw, hw, -hw}, cy[4] = {-hh, -hh, hh, hh};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) {
      const Point q = m.apply(p.x + cs * cx[k] - sn * cy[k], p.y + sn * cx[k] + cs * cy[k]);
      *v++ = Vertex{q.x, q.y, col, us[k], vs[k]};
    }
  }
  const int n = static_cast<int>(particles_.size());
  canvas.drawTriangles(tex, vertices_.data(), n * 4, indices_.data(), n * 6, blendMode);
}

Ref<Emitter> newEmitter(Group* parent, const nlohmann::json& params, const std::string& baseDir, float x, float y) {
  auto e = std::make_shared<Emitter>(params, baseDir);
  e->x = x;
  e->y = y;
  Ref<Emitter> ref(e);
  (parent ? parent : &rt().stage())->insert(std::move(e));
  rt().markDirty();
  return ref;
}

}  // namespace engine
