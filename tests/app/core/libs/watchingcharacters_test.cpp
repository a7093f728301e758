#include "core/libs/watchingcharacters.h"

#include <gtest/gtest.h>

#include <string>

#include "support/harness.h"

namespace app {
namespace {

class WatchingCharactersTest : public engine::test::EngineTest {};

TEST_F(WatchingCharactersTest, ReactOncePlaysThenLoopsIdle) {
  auto frame = engine::newGroup();
  WatchingCharacters watchers(*frame, {{{-0.2f, 135, 595}, {-0.16f, 280, 700}, {-0.17f, 448, 700}}});
  for (const auto& c : watchers.characters()) {
    ASSERT_TRUE(c.alive());
    EXPECT_FLOAT_EQ(c->xScale, c->yScale);
    EXPECT_LT(c->xScale, 0);
    EXPECT_EQ(c->getCurrentAnimation(), "idle");
  }
  EXPECT_FLOAT_EQ(watchers.characters()[1]->x, 280);
  for (const char* reaction : {"ok", "wrong"}) {
    SCOPED_TRACE(reaction);
    watchers.react(reaction);
    advance(50);
    const SpineObject& pudding = *watchers.characters()[0];
    const float length = pudding.getAnimationDuration(reaction).value_or(0);
    ASSERT_GT(length, 0);
    for (const auto& c : watchers.characters()) EXPECT_EQ(c->getCurrentAnimation(), reaction);
    advance(length * 1000 + 300);
    for (const auto& c : watchers.characters()) EXPECT_EQ(c->getCurrentAnimation(), "idle");
    // Idle goes on looping well past its own length.
    advance(pudding.getAnimationDuration("idle").value_or(0) * 3000);
    for (const auto& c : watchers.characters()) EXPECT_EQ(c->getCurrentAnimation(), "idle");
  }
  watchers.destroy();
  EXPECT_EQ(frame->numChildren(), 0);
}

}  // namespace
}  // namespace app
