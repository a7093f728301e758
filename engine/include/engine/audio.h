#pragma once
// The mixer interface. Backends: SDL_mixer and a virtual mixer for tests.
namespace engine {

class Audio {
 public:
  virtual ~Audio() = default;
  // Called once a frame: delivers completion notices on the event loop.
  virtual void update(double nowMs) {}
};

}  // namespace engine
