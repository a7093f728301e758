// Placeholder until the transition module lands.
#include "engine/transitions.h"
namespace engine {
struct Transitions::Entry {};
TransitionHandle Transitions::to(Ref<DisplayObject>, Tween) { return {}; }
TransitionHandle Transitions::from(Ref<DisplayObject>, Tween) { return {}; }
bool Transitions::cancel(TransitionHandle) { return false; }
int Transitions::cancel(const DisplayObject*) { return 0; }
int Transitions::cancelTag(const std::string&) { return 0; }
int Transitions::cancelAll() { return 0; }
bool Transitions::pause(TransitionHandle) { return false; }
int Transitions::pause(const DisplayObject*) { return 0; }
int Transitions::pauseTag(const std::string&) { return 0; }
int Transitions::pauseAll() { return 0; }
bool Transitions::resume(TransitionHandle) { return false; }
int Transitions::resume(const DisplayObject*) { return 0; }
int Transitions::resumeTag(const std::string&) { return 0; }
int Transitions::resumeAll() { return 0; }
bool Transitions::isActive(TransitionHandle) const { return false; }
int Transitions::count() const { return 0; }
void Transitions::update(double) {}
EasingFn easingByName(std::string_view) { return nullptr; }
}  // namespace engine
