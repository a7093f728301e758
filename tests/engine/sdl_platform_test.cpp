// The SDL platform's event mapping: SDL events pushed into the queue come
// out as the runtime's touches, keys and tilt, in content coordinates.
#include <SDL2/SDL.h>

#include "engine/display.h"
#include "engine/input.h"
#include "support/harness.h"

namespace engine::test {
namespace {

struct Seen {
  std::string what;
  int id = 0;
  float x = 0, y = 0;
};

class SdlPlatformTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    setWindowSize(1024, 768);  // scale 0.8: window pixels differ from content units
    ASSERT_NE(platform(), nullptr);
    auto pad = newRect(nullptr, 640, 480, 1280, 960);
    pad->addEventListener("touch", [this](Event& e) {
      seen.push_back({e.phase, e.id, e.x, e.y});
      return true;
    });
    runtime().addEventListener("key", [this](Event& e) {
      seen.push_back({"key " + e.keyName + " " + e.phase});
      return false;
    });
    runtime().addEventListener("accelerometer", [this](Event& e) {
      seen.push_back({"tilt", 0, static_cast<float>(e.fields.num("xGravity")),
                      static_cast<float>(e.fields.num("yGravity"))});
      return false;
    });
  }

  void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.which = which;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  void keyEvent(Uint32 type, SDL_Keycode sym, int repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.repeat = static_cast<Uint8>(repeat);
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
  }
  void finger(Uint32 type, SDL_FingerID id, float px, float py) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = px / 1024.f;
    e.tfinger.y = py / 768.f;
    SDL_PushEvent(&e);
  }
  bool pump() { return platform()->pollEvents(runtime()); }

  std::vector<Seen> seen;
};

TEST_F(SdlPlatformTest, MouseIsTouchZeroInContentCoordinates) {
  mouse(SDL_MOUSEMOTION, 100, 100);  // not pressed: no touch
  mouse(SDL_MOUSEBUTTONDOWN, 400, 300);
  mouse(SDL_MOUSEMOTION, 480, 300);
  mouse(SDL_MOUSEBUTTONUP, 480, 300);
  mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);  // synthesized from a finger
  EXPECT_TRUE(pump());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].what, "began");
  EXPECT_EQ(seen[0].id, 0);
  EXPECT_FLOAT_EQ(seen[0].x, 500);
  EXPECT_FLOAT_EQ(seen[0].y, 375);
  EXPECT_EQ(seen[1].what, "moved");
  EXPECT_FLOAT_EQ(seen[1].x, 600);
  EXPECT_EQ(seen[2].what, "ended");
}

TEST_F(SdlPlatformTest, FingersAreTouchesOfTheirOwn) {
  finger(SDL_FINGERDOWN, 77, 400, 300);
  finger(SDL_FINGERDOWN, 78, 800, 600);
  finger(SDL_FINGERMOTION, 77, 408, 300);
  finger(SDL_FINGERUP, 78, 800, 600);
  finger(SDL_FINGERUP, 77, 408, 300);
  EXPECT_TRUE(pump());
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].what, "began");
  EXPECT_EQ(seen[1].what, "began");
  EXPECT_NE(seen[0].id, seen[1].id);
  EXPECT_NE(seen[0].id, 0);  // the mouse keeps 0
  EXPECT_NEAR(seen[0].x, 500, 0.01);
  EXPECT_NEAR(seen[1].y, 750, 0.01);
  EXPECT_EQ(seen[2].what, "moved");
  EXPECT_EQ(seen[2].id, seen[0].id);
  EXPECT_NEAR(seen[2].x, 510, 0.01);
  EXPECT_EQ(seen[3].id, seen[1].id);
  EXPECT_EQ(seen[4].what, "ended");
}

TEST_F(SdlPlatformTest, KeysByNameEscapeIsBackArrowsTilt) {
  keyEvent(SDL_KEYDOWN, SDLK_ESCAPE);
  keyEvent(SDL_KEYUP, SDLK_ESCAPE);
  keyEvent(SDL_KEYDOWN, SDLK_SPACE);
  keyEvent(SDL_KEYDOWN, SDLK_SPACE, 1);  // auto-repeat: ignored
  keyEvent(SDL_KEYDOWN, SDLK_a);
  keyEvent(SDL_KEYDOWN, SDLK_LEFT);
  keyEvent(SDL_KEYDOWN, SDLK_DOWN);
  keyEvent(SDL_KEYUP, SDLK_LEFT);
  keyEvent(SDL_KEYUP, SDLK_DOWN);
  EXPECT_TRUE(pump());
  std::vector<std::string> keys;
  std::vector<std::pair<float, float>> tilts;
  for (const auto& s : seen) {
    if (s.what == "tilt") tilts.push_back({s.x, s.y});
    else keys.push_back(s.what);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"key back down", "key back up", "key space down", "key a down",
                                            "key left down", "key down down", "key left up", "key down up"}));
  // Landscape: left/right is the device's y axis, up/down its x axis.
  const std::vector<std::pair<float, float>> expected{{0, -0.5f}, {0.5f, -0.5f}, {0.5f, 0}, {0, 0}};
  EXPECT_EQ(tilts, expected);
}

TEST_F(SdlPlatformTest, QuitEndsThePump) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  EXPECT_FALSE(pump());
  EXPECT_TRUE(pump());
}

TEST_F(SdlPlatformTest, WaitEventsReturnsOnAnEventAndKeepsIt) {
  keyEvent(SDL_KEYDOWN, SDLK_b);
  const double before = platform()->ticks();
  platform()->waitEvents(5000);
  EXPECT_TRUE(pump());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].what, "key b down");
  EXPECT_GE(platform()->ticks(), before);
}

}  // namespace
}  // namespace engine::test
