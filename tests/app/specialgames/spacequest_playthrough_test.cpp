// The space quest played in process: from gorvin's tile to the win of
// level 1 and the chooser after it, and every level flown by the autopilot.
#include <gtest/gtest.h>

#include "app/specialgames/spacequest_fixture.h"

namespace app::testing {
namespace {

using State = SpaceQuest::State;

class SpaceQuestPlay : public SpaceQuestTest {};

TEST_F(SpaceQuestPlay, FromTheTileLevelOneIsWonAndPlayAgainOpensTheChooser) {
  SpaceQuest* g = openSpaceQuest();
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(g->pPlayButton);
  EXPECT_TRUE(contains(played(), "resource/speech/en/spacequest.mp3 @3"));
  // Touches under the veil change nothing.
  hold();
  lift();
  EXPECT_EQ(g->pState, State::Init);
  tapAt(centreOf(g->pPlayButton.get()));
  EXPECT_EQ(g->pState, State::Restarting);
  EXPECT_EQ(g->pLevel, 1);
  ASSERT_TRUE(g->pTapHint);
  until(State::Flying);
  advance(kFrame);
  EXPECT_TRUE(g->pTapHint->pHand->isVisible);

  ASSERT_TRUE(autopilot());
  EXPECT_FALSE(g->pTapHint);  // gone for good at the first touch
  EXPECT_EQ(g->pSpares.size(), 3u);
  advance(1900);
  EXPECT_EQ(overlay(), nullptr);
  advance(200);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_FALSE(overlay()->pDefeat);
  EXPECT_EQ(storedLevel(), 1);
  EXPECT_EQ(errorLines(), 0);

  overlay()->restartGame(1);
  advance(800);
  ASSERT_NE(sq(), nullptr);
  ASSERT_EQ(activeLevels(), upTo(2));
  EXPECT_FALSE(musicPlaying());
  advance(1200);
  tapAt(entryCentre(2));
  advance(700);
  EXPECT_EQ(chooser(), nullptr);
  EXPECT_EQ(sq()->pLevel, 2);
  EXPECT_FALSE(sq()->pTapHint);  // level 1 only
}

class SpaceQuestLevels : public SpaceQuestTest, public ::testing::WithParamInterface<int> {};

TEST_P(SpaceQuestLevels, TheAutopilotFliesItThrough) {
  const int level = GetParam();
  SpaceQuest* g = openSpaceQuest();
  ASSERT_NE(g, nullptr);
  g->startLevel(level);  // as the chooser's pick does
  ASSERT_EQ(g->pLevel, level);
  ASSERT_TRUE(autopilot()) << "crashed at " << g->pRocket->x << ", " << g->pRocket->y << " in state "
                           << SpaceQuest::stateName(g->pState);
  EXPECT_EQ(g->pSpares.size(), 3u);
  advance(2100);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_EQ(storedLevel(), level);
  EXPECT_EQ(errorLines(), 0);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, SpaceQuestLevels, ::testing::Range(1, 11));

}  // namespace
}  // namespace app::testing
