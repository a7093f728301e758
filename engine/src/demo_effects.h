#pragma once
// The corner of the demonstration scene that shows the drawing effects: a
// mask, a tint, an image-filled turned polygon, a capture and pixelation.
namespace engine {

class Group;

// Adds the tiles to the design-area group (bottom right, below the image).
void addDemoEffects(Group* design);

}  // namespace engine
