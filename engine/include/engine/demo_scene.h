#pragma once
// The engine's demonstration scene: shapes, an image, a text, tweens and a
// ball that follows a dragged finger and changes colour on a tap. It opens
// until the app has screens of its own.
#include "engine/geometry.h"

namespace engine {

class SceneManager;

inline constexpr const char* kDemoSceneName = "engine.demo";
inline constexpr const char* kDemoImagePath = "resource/demo/demo.png";

// Where the ball starts, in design units (1332 x 960 design area).
inline constexpr Point kDemoBallStart{900, 600};
inline constexpr float kDemoBallRadius = 50;

// The ball's colour after `taps` taps (cycles).
Color demoBallColor(int taps);
Color demoBackgroundColor();

void registerDemoScene(SceneManager& scenes);

}  // namespace engine
