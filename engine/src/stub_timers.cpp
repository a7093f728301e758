// Placeholder until the timer module lands.
#include "engine/timers.h"
namespace engine {
struct Timers::Entry {};
TimerHandle Timers::performWithDelay(double, Callback, int, Lifetime) { return {}; }
bool Timers::cancel(TimerHandle) { return false; }
bool Timers::pause(TimerHandle) { return false; }
bool Timers::resume(TimerHandle) { return false; }
void Timers::cancelAll() {}
bool Timers::isActive(TimerHandle) const { return false; }
int Timers::count() const { return 0; }
void Timers::update(double) {}
}  // namespace engine
