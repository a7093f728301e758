/*
 * Plays the firefighter in a simulated app, mostly one 30th of a second at a time, because fires
 * grow, shrink and are counted per frame. Rule tests cancel the fire timer and place fires of
 * known scale with fireAt, then aim the water through the fixture's finger; the whole-game tests
 * leave the timer running. Outcomes are read from the game's own fields, the number of mixer
 * channels playing the fire sound, and the overlay that follows the end after a delay.
 */
#include "specialgames/firefighter/firefighter.h"

#include <gtest/gtest.h>

#include "app/specialgames/firefighter_fixture.h"
#include "core/libs/keptsound.h"

namespace app::testing {
namespace {

constexpr const char* kFireSound = "specialgames/firefighter/resource/fire.mp3";

// A fire at the point, popped up, at this scale.
Firefighter::Fire& fireAt(Firefighter& g, int point, double scale, float growth = 0.006f) {
  // Points count from 1. A refused point fails the test here, before the last fire of the list is
  // taken for the new one.
  EXPECT_TRUE(g.createFireAt(point, growth));
  Firefighter::Fire& fire = g.pFires.back();
  // The pop-up transition has to go first, or it would keep changing the scale set below.
  engine::rt().transitions().cancel(fire.skeleton.get());
  fire.growth = growth;
  fire.scale = scale;
  fire.skeleton->xScale = static_cast<float>(scale);
  // The skeleton is drawn with its y axis flipped, so the vertical scale is the negative of the
  // fire's scale.
  fire.skeleton->yScale = -static_cast<float>(scale);
  return fire;
}

// Adds a way to start with an empty street. Tests that need the veil or the game's own fires use
// FirefighterTest directly.
class FirefighterPlay : public FirefighterTest {
 protected:
  // Opened and played, with no fire timer: the test makes the fires.
  Firefighter* playing() {
    Firefighter* g = openFirefighter();
    if (!g) return nullptr;
    pressPlay(*g);
    // Without this, fires from the timer would join those of the test and upset the counts.
    engine::rt().timers().cancel(g->pFireTimer);
    return g;
  }
};

// Water takes 0.03 off the scale per frame, and a fire under it does not grow. From 1, 29 frames
// leave 0.13 and the fire still burns; the 30th brings it to about 0.1 and it goes out.
TEST_F(FirefighterPlay, AFireOfScaleOneUnderWaterGoesOutOnTheThirtiethFrameWithoutGrowing) {
  Firefighter* g = playing();
  ASSERT_NE(g, nullptr);
  fireAt(*g, 3, 1);
  grabHose(*g);
  aimAt(*g, fireSpot(g->pFires.back()));
  double last = 1;
  int frames = 0;
  // The limit of 60 frames ends the loop even if the fire never goes out.
  while (!g->pFires.empty() && frames < 60) {
    advance(kFrame);
    ++frames;
    if (!g->pFires.empty()) {
      EXPECT_LT(g->pFires.back().scale, last) << frames;
      last = g->pFires.back().scale;
    }
  }
  EXPECT_EQ(frames, 30);
  EXPECT_EQ(g->pFiresOut, 1);
  EXPECT_EQ(channelsPlaying(kFireSound), 0);
  // Points count from 1 but pBusy from 0, so index 2 is point 3, free again for another fire.
  EXPECT_FALSE(g->pBusy[2]);
}

TEST_F(FirefighterPlay, AFireAwayFromTheWaterGrowsToItsFullScaleOnly) {
  Firefighter* g = playing();
  ASSERT_NE(g, nullptr);
  fireAt(*g, 4, 0.49, 0.008f);  // full scale 0.5
  advance(kFrame);
  EXPECT_NEAR(g->pFires.back().scale, 0.498, 1e-6);
  // The limit is tested before the step: 0.498 is below 0.5 and still gains 0.008, while 0.506 is
  // past it and stays.
  advance(10 * kFrame);
  EXPECT_NEAR(g->pFires.back().scale, 0.506, 1e-6);  // one step past, then no more
}

// A win needs more than ten fires out and none burning; a loss needs six counted in one frame. A
// fire that goes out last in the list still counts in that frame, so the final case loses although
// five fires are left. When the fire going out stands first, the frame counts five and the game
// goes on.
TEST_F(FirefighterPlay, WinsAndLossesByTheFiresCountedInAFrame) {
  struct Case {
    const char* name;
    int putOutBefore;
    std::vector<int> points;  // in order of creation
    int goingOut;             // index in the list of the fire under water; -1 none
    bool overAfterOneFrame, overAfterTwo, defeat;
  };
  // Point 10's fire sits far from the others; the water is aimed at it.
  const Case cases[] = {
      {"the eleventh out wins on the next frame", 10, {10}, 0, false, true, false},
      {"not while another burns", 10, {10, 16}, 0, false, false, false},
      {"six burning lose", 0, {1, 2, 3, 4, 5, 10}, -1, true, true, true},
      {"one going out ahead of another: five counted", 0, {10, 1, 2, 3, 4, 5}, 0, false, false, false},
      {"the last going out: six counted", 0, {1, 2, 3, 4, 5, 10}, 5, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Firefighter* g = playing();
    ASSERT_NE(g, nullptr);
    g->pFiresOut = c.putOutBefore;
    for (size_t i = 0; i < c.points.size(); ++i)
      fireAt(*g, c.points[i], static_cast<int>(i) == c.goingOut ? 0.12 : 0.3, 0);
    // At 0.12 one frame of water leaves 0.09 and puts the fire out. Growth 0 holds the others at
    // 0.3.
    if (c.goingOut >= 0) {
      grabHose(*g);
      aimAt(*g, fireSpot(g->pFires[static_cast<size_t>(c.goingOut)]));
    }
    advance(kFrame);
    EXPECT_EQ(g->pGameOver, c.overAfterOneFrame);
    advance(kFrame);
    EXPECT_EQ(g->pGameOver, c.overAfterTwo);
    if (c.overAfterTwo) {
      EXPECT_EQ(g->pDefeat, c.defeat);
      // A win puts the fires away; after a loss they burn on, each sounding.
      EXPECT_EQ(g->pFires.empty(), !c.defeat);
      EXPECT_EQ(channelsPlaying(kFireSound), static_cast<int>(g->pFires.size()));
    }
    // Each case starts the app anew, so the running one must be stopped first.
    stopApp();
  }
}

TEST_F(FirefighterPlay, TheWaterStillPutsOutDuringItsFadeAfterTheFingerLifts) {
  Firefighter* g = playing();
  ASSERT_NE(g, nullptr);
  fireAt(*g, 8, 0.5);
  grabHose(*g);
  aimAt(*g, fireSpot(g->pFires.back()));
  advance(kFrame);
  const double held = g->pFires.back().scale;
  liftFinger();
  advance(kFrame);
  // The water fades after the finger lifts and keeps its full effect meanwhile: one more frame
  // takes the usual 0.03.
  EXPECT_NEAR(g->pFires.back().scale, held - 0.03, 1e-9);
  advance(200);  // the water gone: the fire grows again
  const double after = g->pFires.back().scale;
  advance(kFrame);
  EXPECT_GT(g->pFires.back().scale, after);
}

TEST_F(FirefighterPlay, TheHoseStretchesUpToOneAndAHalf) {
  Firefighter* g = playing();
  ASSERT_NE(g, nullptr);
  grabHose(*g);
  const float edge = engine::rt().content().height / 2;
  struct Step {
    float fingerRise;  // above the grab point
    float stretch, bottom;
  };
  // The bottom first rises to the edge, then the hose stretches.
  const float toEdge = Firefighter::kHoseBottomDy - edge;
  // A rise of 195 past the edge on a hose 390 high gives 1 + 195 / 390 = 1.5, the limit. The next
  // step comes back to 100, which shows that the hose shrinks again, and 900 stays at the limit.
  for (const Step& s : {Step{toEdge / 2, 1, edge + toEdge / 2}, Step{toEdge + 195, 1.5f, edge},
                        Step{toEdge + 100, 1 + 100 / 390.f, edge}, Step{toEdge + 900, 1.5f, edge}}) {
    SCOPED_TRACE(s.fingerRise);
    const engine::Point finger = onScreen(*g, {g->pHose->x, edge - 40 - s.fingerRise});
    touch(kFinger, "moved", finger.x, finger.y);
    advance(kFrame);
    EXPECT_NEAR(g->pHose->yScale, s.stretch, 1e-4);
    EXPECT_NEAR(g->pHose->y, s.bottom, 1e-3);
  }
  // At full stretch the nozzle is 390 * 1.5 = 585 above the edge.
  EXPECT_NEAR(g->pNozzle->y, edge - 585, 1e-3);
  EXPECT_EQ(g->pDragHint, nullptr);
}

TEST_F(FirefighterPlay, EachFireStopsItsOwnSound) {
  Firefighter* g = playing();
  ASSERT_NE(g, nullptr);
  fireAt(*g, 1, 0.3);
  fireAt(*g, 16, 0.3);
  ASSERT_EQ(channelsPlaying(kFireSound), 2);
  // Noted before the first fire is destroyed, since removal moves the second one to index 0.
  const int second = g->pFires[1].sound.channel;
  g->destroyFire(0);
  EXPECT_EQ(channelsPlaying(kFireSound), 1);
  EXPECT_TRUE(mixer().isChannelActive(second));
}

TEST_F(FirefighterTest, AKeptSoundStopsOnlyWhatItPutOnItsChannel) {
  openFirefighter();
  auto& audio = mixer();
  const int music = gSoundManager->pMusicChannel;
  ASSERT_TRUE(audio.isChannelPlaying(music));
  // Another sound on the channel once ours has ended: it goes on.
  KeptSound kept;
  ASSERT_TRUE(kept.play("resource/common/sound/gameok.mp3"));
  const int channel = kept.channel;
  // Long enough for the sound to end and its channel to fall free. The looping sound must then
  // land on that same channel, or the stop below would prove nothing.
  advance(5000);
  ASSERT_FALSE(audio.isChannelActive(channel));
  ASSERT_EQ(gSoundManager->playFX(kFireSound, SoundManager::kLoopForever), channel);
  kept.stop();
  EXPECT_TRUE(audio.isChannelActive(channel));
  // A sound that got no channel stops nothing (channel 0 is every channel).
  KeptSound missing;
  EXPECT_FALSE(missing.play("specialgames/firefighter/resource/nosuch.mp3"));
  missing.stop();
  EXPECT_TRUE(audio.isChannelActive(channel));
  EXPECT_TRUE(audio.isChannelPlaying(music));
}

TEST_F(FirefighterTest, TheVeilAtEveryEntryAndFiresOnlyAfterPlay) {
  Firefighter* g = openFirefighter();
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->pStartVeil);
  EXPECT_TRUE(contains(played(), "resource/speech/en/firefighter.mp3 @3"));
  // The veil lets the hose be dragged, but no fire comes.
  grabHose(*g);
  advance(200);
  EXPECT_GT(g->pWater->alpha, 0);
  liftFinger();
  advance(5000);
  EXPECT_TRUE(g->pFires.empty());
  pressPlay(*g);
  EXPECT_FALSE(g->pStartVeil);
  EXPECT_TRUE(g->pDragHint != nullptr);
  // pressPlay has already advanced one frame, so this looks at about 933 ms and the next check at
  // about 1133 ms; the first fire comes between them.
  advance(900);
  EXPECT_TRUE(g->pFires.empty());
  advance(200);
  EXPECT_EQ(g->pFires.size(), 1u);
  EXPECT_EQ(channelsPlaying(kFireSound), 1);
  // Replay: the veil again.
  g->startGame(0);
  advance(1500);
  g = screen<Firefighter>();
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->pStartVeil);
  EXPECT_EQ(channelsPlaying(kFireSound), 0);
}

TEST_F(FirefighterPlay, LeavingBeforeTheEndOpensNothingAndSilencesTheFires) {
  struct Case {
    const char* name;
    bool won;  // else lost
  };
  for (const Case& c : {Case{"during the 3000 ms after a win", true}, Case{"during the 5000 ms after a loss", false}}) {
    SCOPED_TRACE(c.name);
    Firefighter* g = playing();
    ASSERT_NE(g, nullptr);
    if (c.won) {
      // With no fire burning, eleven out is a win on the next frame.
      g->pFiresOut = 11;
    } else {
      for (int point : {1, 2, 3, 4, 5, 6}) fireAt(*g, point, 0.3, 0);
    }
    advance(kFrame);
    ASSERT_TRUE(g->pGameOver);
    pressBack();
    EXPECT_EQ(channelsPlaying(kFireSound), 0);
    // Outlasts both delays, so an end still pending would have opened its overlay and recorded the
    // completion by now.
    advance(6000);
    EXPECT_EQ(current(), "scenes.submenu");
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(completed());
    EXPECT_EQ(channelsPlaying(kFireSound), 0);
    stopApp();
  }
}

// Played from the tile: the finger follows the first fire of the list
// until more than ten are out; the win 3000 ms later.
TEST_F(FirefighterTest, PlayedFromTheTileIsWon) {
  Firefighter* g = openFirefighter();
  ASSERT_NE(g, nullptr);
  pressPlay(*g);
  grabHose(*g);
  int frames = 0;
  // Caps the game at 600 simulated seconds, so a game that never ends fails at the assertion
  // below.
  while (!g->pGameOver && frames < 30 * 600) {
    if (!g->pFires.empty()) aimAt(*g, fireSpot(g->pFires.front()));
    advance(kFrame);
    ++frames;
  }
  ASSERT_TRUE(g->pGameOver);
  EXPECT_FALSE(g->pDefeat);
  EXPECT_GT(g->pFiresOut, 10);
  EXPECT_TRUE(contains(played(), "resource/speech/en/firefighter_end.mp3 @3"));
  liftFinger();
  // 2900 ms and then 200 more bracket the 3000 ms between the win and its overlay.
  advance(2900);
  EXPECT_EQ(overlay(), nullptr);
  advance(200);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_FALSE(overlay()->pDefeat);
  EXPECT_TRUE(completed());
  EXPECT_EQ(channelsPlaying(kFireSound), 0);
}

TEST_F(FirefighterTest, PlayedWithoutInputIsLostAtSixFires) {
  Firefighter* g = openFirefighter();
  ASSERT_NE(g, nullptr);
  pressPlay(*g);
  int frames = 0;
  while (!g->pGameOver && frames < 30 * 120) {
    advance(kFrame);
    ++frames;
  }
  ASSERT_TRUE(g->pGameOver);
  EXPECT_TRUE(g->pDefeat);
  EXPECT_EQ(g->pFires.size(), 6u);
  EXPECT_TRUE(contains(played(), "resource/speech/en/firefighter_firetoobig.mp3 @3"));
  // The fires burn on, no longer growing, and no new one comes.
  const double scale = g->pFires.front().scale;
  advance(4900);
  EXPECT_EQ(g->pFires.size(), 6u);
  // Exact equality is meant: growth stops altogether once the game is over.
  EXPECT_EQ(g->pFires.front().scale, scale);
  EXPECT_EQ(overlay(), nullptr);
  advance(200);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_TRUE(overlay()->pDefeat);
  // A loss counts as completed too, but only once the overlay has opened after 5000 ms.
  EXPECT_TRUE(completed());
  EXPECT_EQ(channelsPlaying(kFireSound), 0);
}

}  // namespace
}  // namespace app::testing
