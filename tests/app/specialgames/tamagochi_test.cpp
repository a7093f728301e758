/*
 * Plays the dog care game inside the test process, frame by frame, from the first shower to the
 * sleep that wins it. In a step with a button, a spoken instruction has to end before the button
 * wakes, a press builds a tool, and holding, rubbing or waiting ends the step. Tests either go
 * through these phases with waitForStep and waitForButton, or jump into a step with at(), which
 * sets the game's fields by hand. What they check is read from those fields, the alphas of the
 * dog's slots and the mixer's channels.
 */
#include "specialgames/tamagochi/tamagochi.h"

#include <gtest/gtest.h>

#include "app/specialgames/tamagochi_fixture.h"
#include "engine/runtime.h"

namespace app::testing {
namespace {

constexpr const char* kFolder = "specialgames/tamagochi/resource/";

class DogCare : public TamagochiTest {
 protected:
  // Straight into a step, its instruction heard: as if every step before it
  // had been done.
  Tamagochi* at(Step step) {
    Tamagochi* g = openDogCare();
    if (!g) return nullptr;
    // pIndex is one more than the step's value, so a step of value 2 gives 3. Only fields change
    // here and no tool is built, so callers run createInteractiveObject themselves before they
    // hold or rub.
    g->pIndex = static_cast<int>(step) + 1;
    g->pArmed = true;
    g->pStepEnded = false;
    gSoundManager->stopVoiceOff();
    return g;
  }
  // Soap rubs up and down the dog until the step moves on.
  void soapUntilDone() {
    const engine::Point d = dogPlace();
    // Jabon reaches 1 after 5000 units of rubbing, which is 50 strokes of 100 units. The bound of
    // 80 leaves room and keeps a soap that does not fill from looping for ever. The step is tested
    // as well as pStepEnded because the game may already have moved on.
    for (int i = 0; i < 80 && game()->current() == Step::Soap && !game()->pStepEnded; ++i)
      rub({d.x, d.y - 100}, {d.x, d.y - 200});
  }
  // Combs back and forth over the dog until the step ends.
  void combUntilDone() {
    advance(400);  // the slide in
    Tamagochi* g = game();
    // The place is read after the slide, because the touch has to begin where the comb has come to
    // rest.
    const engine::Point c{g->pTool.group->x, g->pTool.group->y};
    touch(kFinger, "began", c.x, c.y);
    for (int i = 0; i < 40 && !g->pStepEnded; ++i) {
      // The two false arguments keep rub from sending its own begin and end, so all strokes belong
      // to the one touch begun before the loop and ended after it.
      rub(c, {c.x - 150, c.y}, false, false);
      rub({c.x - 150, c.y}, c, false, false);
    }
    touch(kFinger, "ended", c.x, c.y);
  }
  // Sends the end-of-sound event by hand, so a test chooses which handle it names and whether the
  // sound ran to its end or was stopped, without waiting for the mixer.
  void sendSoundNotice(bool completed, engine::SoundHandle handler) {
    engine::Event e;
    e.name = "soundManager";
    e.fields.set("completed", completed).set("handler", std::move(handler)).set("_channel", 3);
    engine::rt().dispatchEvent(e);
  }
};

TEST_F(DogCare, AButtonWorksOnlyOnceAndOnlyAfterItsInstruction) {
  Tamagochi* g = openDogCare();
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->current(), Step::Shower1);
  // During the instruction: nothing.
  pressButton("shower");
  // The early press is dropped, not kept for later: there is still no tool once the button has
  // woken.
  EXPECT_EQ(g->pTool.kind, Tamagochi::ToolKind::None);
  EXPECT_EQ(g->pTapHint, nullptr);
  ASSERT_TRUE(waitForButton("shower"));
  EXPECT_NE(g->pTapHint, nullptr);
  // Another step's button ignores it.
  pressButton("soap");
  EXPECT_EQ(g->pTool.kind, Tamagochi::ToolKind::None);
  // Called only to empty the list of sounds, so that the next call returns just what the press
  // itself played.
  played();
  pressButton("shower");
  ASSERT_EQ(g->pTool.kind, Tamagochi::ToolKind::Hose);
  EXPECT_TRUE(contains(played(), "resource/common/sound/tap.mp3"));
  EXPECT_EQ(g->pTapHint, nullptr);
  // Holding the first hose lets the second press be checked by identity: a rebuilt tool would be a
  // different group.
  const engine::Ref<engine::Group> hose = g->pTool.group;
  pressButton("shower");
  EXPECT_TRUE(g->pTool.group == hose);
  EXPECT_FALSE(g->button("shower")->takesTouches);
}

TEST_F(DogCare, TheShowersWashByHoldingAndTheShowerButtonWorksInBoth) {
  Tamagochi* g = openDogCare();
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(waitForButton("shower"));
  pressButton("shower");
  // Held without moving: 0.008 a frame, the 125th makes 1.
  holdHose(124);
  EXPECT_LT(g->waterAlpha(), 1);
  // Mud fades as the water comes in: after 124 frames the water is at 0.992 and the mud at 0.008.
  EXPECT_NEAR(g->slotAlpha("Mud"), 1 - g->waterAlpha(), 1e-5);
  EXPECT_EQ(channelsPlaying(std::string(kFolder) + "shower.mp3"), 1);
  EXPECT_FALSE(g->pStepEnded);
  advance(kFrame);
  EXPECT_TRUE(g->pStepEnded);
  // Compared exactly, unlike the near check before: at the end of the step the water is full and
  // no faint rest of mud may stay.
  EXPECT_EQ(g->waterAlpha(), 1);
  EXPECT_EQ(g->slotAlpha("Mud_Head"), 0);
  EXPECT_EQ(channelsPlaying(std::string(kFolder) + "shower.mp3"), 0);
  touch(kFinger, "ended", 0, 0);
  advance(500);
  // The bar is shared by the eight steps that come before sleep, so the first one brings it to
  // 0.125.
  EXPECT_NEAR(g->pProgressBar->fraction(), 1.f / 8, 1e-3);

  ASSERT_TRUE(waitForStep(Step::Soap));
  ASSERT_TRUE(waitForButton("soap"));
  pressButton("soap");
  soapUntilDone();
  EXPECT_EQ(g->slotAlpha("Jabon"), 1);
  ASSERT_TRUE(waitForStep(Step::Shower2));
  ASSERT_TRUE(waitForButton("shower"));
  pressButton("shower");
  // The water rises only while the finger holds the hose.
  holdHose(50);
  const float held = g->waterAlpha();
  touch(kFinger, "ended", 0, 0);
  advance(30 * kFrame);
  EXPECT_EQ(g->waterAlpha(), held);
  EXPECT_EQ(channelsPlaying(std::string(kFolder) + "shower.mp3"), 0);
  // At the first shower's rate 125 frames fill the water, so 200 are enough whatever the 50 frames
  // before left.
  holdHose(200);
  touch(kFinger, "ended", 0, 0);
  // With frames to spare the game may already stand in the comb step, where pStepEnded is false
  // again, so either state counts as done.
  EXPECT_TRUE(g->pStepEnded || g->current() == Step::Comb);
  EXPECT_EQ(g->slotAlpha("Jabon_Head2"), 0);
  // The water then dries off.
  advance(2500);
  EXPECT_EQ(g->waterAlpha(), 0);
}

TEST_F(DogCare, SoapCountsEveryMoveButTheCombOnlyMovesOverTheDog) {
  Tamagochi* g = at(Step::Soap);
  ASSERT_NE(g, nullptr);
  // at() has skipped the button press that would build the tool.
  g->createInteractiveObject();
  const engine::Point d = dogPlace();
  // Begun on the dog, then far off it: every unit counts.
  rub({d.x, d.y - 150}, {d.x + 600, d.y - 150}, true, false);
  EXPECT_NEAR(g->pRubbing, 600, 0.5);
  // The alpha is the rubbed length over 5000, so 600 units give 0.12.
  EXPECT_NEAR(g->slotAlpha("Jabon"), 600 / 5000.f, 1e-4);
  touch(kFinger, "ended", d.x + 600, d.y - 150);
  // A touch begun off the dog is not a rub.
  rub({d.x - 500, d.y - 150}, {d.x - 500, d.y - 450});
  EXPECT_NEAR(g->pRubbing, 600, 0.5);
  // Ends the first game so that at() opens the second one from scratch, with no rubbing carried
  // over.
  stopApp();

  g = at(Step::Comb);
  ASSERT_NE(g, nullptr);
  g->createInteractiveObject();
  advance(400);
  const engine::Point c{g->pTool.group->x, g->pTool.group->y};
  rub(c, {c.x - 100, c.y}, true, false);
  EXPECT_NEAR(g->pRubbing, 100, 0.5);
  // Away from the dog nothing counts (the comb leaves it about 320 units
  // on); one jump back measures from the last counted point, not from
  // where the finger was.
  rub({c.x - 100, c.y}, {c.x + 900, c.y}, false, false);
  const float away = g->pRubbing;
  // The 100 units counted before plus about 320 over the dog make about 420, while counting the
  // whole stroke would give 1100.
  EXPECT_LT(away, 100 + 500);
  touch(kFinger, "moved", c.x - 100, c.y);
  advance(kFrame);
  // The finger jumps back 1000 units, but the last counted point lies only about 320 units from
  // where it lands. A gain between 200 and 500 therefore tells the two ways of measuring apart.
  EXPECT_GT(g->pRubbing - away, 200);
  EXPECT_LT(g->pRubbing - away, 500);
  touch(kFinger, "ended", 0, 0);
}

TEST_F(DogCare, TheDogBreathesFromTheCombUntilTheNextPressOrItsNextSound) {
  const std::string breath = std::string(kFolder) + "dogbreath.mp3";
  Tamagochi* g = at(Step::Comb);
  ASSERT_NE(g, nullptr);
  g->createInteractiveObject();
  combUntilDone();
  ASSERT_TRUE(g->pStepEnded);
  EXPECT_EQ(channelsPlaying(breath), 1);
  ASSERT_TRUE(waitForStep(Step::Bone));
  ASSERT_TRUE(waitForButton("bone"));
  // The breathing outlasts the change of step and the bone's instruction; it is the press that
  // cuts it.
  EXPECT_EQ(channelsPlaying(breath), 1);
  played();
  pressButton("bone");
  EXPECT_EQ(channelsPlaying(breath), 0);
  // The bark of "bone", then breathing again once "bone2" has run.
  advance(600);
  EXPECT_TRUE(contains(played(), std::string(kFolder) + "bark.mp3"));
  ASSERT_TRUE(waitForStep(Step::Ball));
  EXPECT_EQ(channelsPlaying(breath), 1);
  EXPECT_NEAR(g->pProgressBar->fraction(), 5.f / 8, 1e-3);
}

TEST_F(DogCare, LeavingInAnyStepStopsEverySoundOfTheGame) {
  struct Case {
    const char* name;
    Step step;
    std::string sound;  // playing just before leaving
  };
  for (const Case& c : {Case{"holding the hose", Step::Shower1, "shower.mp3"},
                        Case{"rubbing the soap", Step::Soap, "sponge.mp3"},
                        Case{"breathing after the comb", Step::Comb, "dogbreath.mp3"},
                        Case{"falling asleep", Step::Sleep, "dogsleeping.mp3"}}) {
    SCOPED_TRACE(c.name);
    Tamagochi* g = at(c.step);
    ASSERT_NE(g, nullptr);
    g->createInteractiveObject();
    const engine::Point d = dogPlace();
    // The shower and soap cases leave the finger down, so their sounds are still running when back
    // is pressed. The comb has to be finished, since the breathing starts only then, and sleep
    // needs no touch because building its object starts the sound.
    if (c.step == Step::Shower1) holdHose(20);
    if (c.step == Step::Soap) rub({d.x, d.y - 100}, {d.x, d.y - 200}, true, false);
    if (c.step == Step::Comb) combUntilDone();
    ASSERT_GE(channelsPlaying(std::string(kFolder) + c.sound), 1);
    pressBack();
    EXPECT_EQ(channelsPlaying(kFolder), 0);
    EXPECT_FALSE(mixer().isChannelActive(gSoundManager->pFXChannel));
    // Five seconds is longer than the four or so that sleep takes to open the overlay, so work
    // left pending by the closed game would show up here as a sound, an overlay or a completed
    // game.
    advance(5000);
    EXPECT_EQ(current(), "scenes.submenu");
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(completed());
    EXPECT_EQ(channelsPlaying(kFolder), 0);
    stopApp();
  }
}

TEST_F(DogCare, OnlyTheEndOfItsOwnInstructionWakesTheButton) {
  Tamagochi* g = openDogCare();
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(g->pInstructionSound);
  advance(200);
  ASSERT_FALSE(g->pArmed);
  // Another sound's end, and the instruction's stop, are not its end.
  sendSoundNotice(true, runtime().audio()->loadSound("resource/common/sound/gameok.mp3"));
  sendSoundNotice(false, g->pInstructionSound);
  EXPECT_FALSE(g->pArmed);
  EXPECT_FALSE(g->button("shower")->takesTouches);
  sendSoundNotice(true, g->pInstructionSound);
  EXPECT_TRUE(g->pArmed);
  // The bare pointer serves for comparison only: arming the step a second time would put up
  // another hint.
  const instructions::Tap* hint = g->pTapHint.get();
  ASSERT_NE(hint, nullptr);
  // Heard twice: the step is armed once.
  sendSoundNotice(true, g->pInstructionSound);
  EXPECT_EQ(g->pTapHint.get(), hint);
}

TEST_F(DogCare, AnInstructionThatCannotPlayLetsTheStepGoOn) {
  // The audio goes before the game opens, so the very first instruction already fails and the
  // button must wake without an end-of-sound event.
  runtime().setAudio(nullptr);
  Tamagochi* g = openDogCare();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->current(), Step::Shower1);
  EXPECT_TRUE(g->button("shower")->takesTouches);
  EXPECT_EQ(countLogs("[Tamagochi] - Error: the instruction tamagochi_shower1.mp3 could not be played"), 1);
  pressButton("shower");
  EXPECT_EQ(g->pTool.kind, Tamagochi::ToolKind::Hose);
}

// From brindo's tile to the overlay, each step as a child would do it.
TEST_F(DogCare, PlayedFromTheTileIsWon) {
  Tamagochi* g = openDogCare();
  ASSERT_NE(g, nullptr);
  const engine::Point d = dogPlace();
  // Sleep is left out because it has no button to press; it is followed separately after the loop.
  for (Step step : {Step::Shower1, Step::Soap, Step::Shower2, Step::Comb, Step::Bone, Step::Ball, Step::Food,
                    Step::Doctor}) {
    SCOPED_TRACE(Tamagochi::stepName(step));
    ASSERT_TRUE(waitForStep(step));
    ASSERT_TRUE(waitForButton(Tamagochi::buttonId(step)));
    pressButton(Tamagochi::buttonId(step));
    switch (step) {
      case Step::Shower1:
      case Step::Shower2:
        // One frame more than the 125 that fill the water.
        holdHose(126);
        touch(kFinger, "ended", 0, 0);
        break;
      case Step::Soap:
        for (int i = 0; i < 80 && !g->pStepEnded; ++i) rub({d.x, d.y - 100}, {d.x, d.y - 200});
        break;
      case Step::Comb: combUntilDone(); break;
      default: break;
    }
    // Bone, ball, food and doctor need nothing after the press and end by themselves within these
    // 300 frames; for the washing and combing steps the loop usually has nothing left to do.
    for (int i = 0; i < 300 && !g->pStepEnded; ++i) advance(kFrame);
    ASSERT_TRUE(g->pStepEnded);
  }
  ASSERT_TRUE(waitForStep(Step::Sleep));
  for (int i = 0; i < 600 && !g->pArmed; ++i) advance(kFrame);
  ASSERT_TRUE(g->pArmed);
  EXPECT_EQ(channelsPlaying(std::string(kFolder) + "dogsleeping.mp3"), 1);
  // The overlay comes about four seconds after sleep is armed: not yet at 3900 ms, but there by
  // 4100.
  advance(3900);
  EXPECT_EQ(overlay(), nullptr);
  advance(200);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_FALSE(overlay()->pDefeat);
  EXPECT_NEAR(g->pProgressBar->fraction(), 1, 1e-3);
  EXPECT_TRUE(completed());
  EXPECT_EQ(channelsPlaying(kFolder), 0);
}

}  // namespace
}  // namespace app::testing
