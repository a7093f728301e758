#pragma once
// The confetti of the game-completed overlay's win: coloured discs that
// fall from above the screen, swaying, spinning and fluttering, one new
// piece per frame up to a fixed number alive.
#include <array>
#include <vector>

#include "engine/display.h"

namespace app {

class ConfettiRain {
 public:
  static constexpr int kMaxPieces = 200;
  // Fixed bounds, whatever the screen size: a piece past them goes.
  static constexpr float kMinPos = -100, kMaxPos = 1500;
  static constexpr float kStartY = -40;
  static constexpr std::array<const char*, 6> kColours = {"#7fe095", "#ffa8ce", "#ffe895",
                                                          "#7fdcf3", "#ffa8af", "#ffc296"};

  struct Piece {
    engine::Ref<engine::Circle> shape;
    float baseX = 0;
    float fallSpeed = 0;   // units per frame
    float swaySpeed = 0;   // degrees per frame
    float swayAngle = 0;   // degrees
    float amplitude = 0;   // units
    float spin = 0;        // degrees per frame
  };

  // The pieces go into `layer`; their start x runs from 1 to `width`.
  void attach(engine::Ref<engine::Group> layer, float width);
  // A new piece drawn at random; nothing without a layer.
  void addPiece();
  // One frame: moves every piece, drops those past the bounds (newest
  // first), then adds one when fewer than the maximum remain and `grow`.
  void step(bool grow);
  // Forgets the pieces (their objects go with the layer).
  void clear() { pieces_.clear(); }

  const std::vector<Piece>& pieces() const { return pieces_; }
  size_t size() const { return pieces_.size(); }

 private:
  engine::Ref<engine::Group> layer_;
  float width_ = 0;
  std::vector<Piece> pieces_;
};

}  // namespace app
