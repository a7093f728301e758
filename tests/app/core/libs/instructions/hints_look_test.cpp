// What the hints and the character look like on screen.
#include <gtest/gtest.h>

#include "core/libs/instructions/accelerometer.h"
#include "core/libs/instructions/circulardrag.h"
#include "core/libs/instructions/cut.h"
#include "core/libs/instructions/drag.h"
#include "core/libs/instructions/ingamecharacter.h"
#include "core/libs/instructions/tap.h"
#include "engine/runtime.h"
#include "support/harness.h"

namespace app::instructions {
namespace {

using HintsLookTest = engine::test::EngineTest;

TEST_F(HintsLookTest, HintsAndCharacterShowUpright) {
  const auto& content = runtime().content();
  auto sky = engine::newRect(nullptr, content.width / 2, content.height / 2, content.width, content.height);
  sky->setFillColor(0.55f, 0.8f, 0.95f);
  // A game's display group: its origin is the centre of the design area.
  auto game = engine::newGroup();
  game->x = content.width / 2;
  game->y = content.height / 2;

  auto tap = newTap({.x = 250, .y = 250});
  auto drag = newDrag({.from = {450, 150}, .to = engine::Point{700, 150}});
  auto circle = newCircularDrag({.center = engine::Point{1000, 200}, .radius = 120});
  auto tilt = newAccelerometer({.animationtype = "ROTATION", .x = 1100, .y = 560});
  auto nuba = newInGameCharacter({.characterName = "nuba", .left = -300, .top = 420, .parent = game.get()});
  auto fidrel = newInGameCharacter(
      {.characterName = "fidrel", .scale = 0.8f, .left = 0, .top = 420, .appearFrom = "right", .parent = game.get()});
  ASSERT_TRUE(tap && drag && circle && tilt && nuba && fidrel);
  tap->startAnimation();
  drag->startAnimation();
  circle->startAnimation();
  tilt->startAnimation();
  nuba->startAnimation("ok");
  fidrel->startAnimation("wrong");
  advance(700);  // the drag and circle icons half way, the characters in place

  const std::string path = screenshot("hints.png");
  ASSERT_FALSE(path.empty());
  // The drag icon and the tilt icon cover the sky where they stand.
  const float scale = content.scale;
  auto pixel = [&](float x, float y) { return pixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale)); };
  const engine::test::Pixel skyColour = pixel(20, 20);
  EXPECT_FALSE(engine::test::near(pixel(drag->pIcon->x + 54, drag->pIcon->y + 55), skyColour, 10));
  EXPECT_FALSE(engine::test::near(pixel(1100, 560), skyColour, 10));
  // Nuba stands on its feet: its head (light) is above its legs (red).
  const float nubaX = content.width / 2 - 300;
  EXPECT_FALSE(engine::test::near(pixel(nubaX, nuba->pDisplayGroup->y + game->y - 240), skyColour, 10));
}

TEST_F(HintsLookTest, CutLeavesASlashBehindItsIcon) {
  const auto& content = runtime().content();
  auto sky = engine::newRect(nullptr, content.width / 2, content.height / 2, content.width, content.height);
  sky->setFillColor(0.2f, 0.3f, 0.4f);
  auto cut = newCut({.from = {200, 200}, .to = engine::Point{900, 500}});
  cut->startAnimation();
  advance(700);
  ASSERT_GT(cut->trailLineCount(), 0);
  ASSERT_FALSE(screenshot("cut.png").empty());
  // Just behind the icon's corner, on the way it came, the trail is lighter than the sky.
  const float scale = content.scale;
  const float x = cut->pIcon->x - 12, y = cut->pIcon->y - 12 * 300.0f / 700.0f;
  const engine::test::Pixel trail = pixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
  EXPECT_GT(trail.r + trail.g + trail.b, 3 * 120);
}

}  // namespace
}  // namespace app::instructions
