#pragma once
// The corner of the demonstration scene that shows the animated media: a
// skeleton playing "idle", a sprite, and a push button that bursts stars.
namespace engine {

class Group;

// Adds them to the design-area group (bottom left).
void addDemoMedia(Group* design);

}  // namespace engine
