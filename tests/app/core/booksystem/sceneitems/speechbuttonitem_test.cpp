/*
 * Tests an item that plays a speech file as soon as it is built and again at a tap on its area.
 * The fixture writes the icons and sounds as temporary files, then the tests drive the item
 * through taps, elapsed time and the global sound manager. Results are read from the play
 * transcript, the icons' visibility and the log. The language in the global configuration must be
 * set before the build, since the speech starts during it.
 */
#include "core/booksystem/sceneitems/speechbuttonitem.h"

#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "items_fixture.h"

namespace app::testing {
namespace {

// Neither icon is larger in both directions: one is 60 wide and 40 high, the other 50 wide and 70
// high. The tap area therefore has to combine them into 60 by 70.
constexpr const char* kSpeechXml = R"(
  <item type="speechbutton">
    <pausedicon width="60" height="40">paused.png</pausedicon>
    <playingicon width="50" height="70">playing.png</playingicon>
    <speech>hello.wav</speech>
  </item>)";

class SpeechButtonTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    pngTemp("ui/paused.png");
    pngTemp("ui/playing.png");
    // Both languages use the same file name, so the folder in the path tells which one was chosen.
    writeTemp("resource/speech/en/hello.wav", wavBytes(500));
    writeTemp("resource/speech/es/hello.wav", wavBytes(500));
  }
  std::unique_ptr<SpeechButtonItem> make(const char* xml = kSpeechXml) {
    auto item = build<SpeechButtonItem>(parse(xml), "ui/");
    // The taps in the tests are aimed at this centre.
    group->x = group->y = 400;
    return item;
  }
};

TEST_F(SpeechButtonTest, PlaysAtOnceWithIconsAndGroupHidden) {
  auto item = make();
  EXPECT_EQ(item->pSpeech, "hello.wav");
  ASSERT_TRUE(item->pSoundHandler);
  // The handler is registered under the full file name, while the transcript shows the name
  // without its extension.
  EXPECT_EQ(gSoundManager->getHandlerById("hello.wav"), item->pSoundHandler);
  EXPECT_EQ(transcript().back(), "Play hello@3");
  ASSERT_TRUE(item->pButton.paused && item->pButton.playing);
  EXPECT_FALSE(item->pButton.paused->isVisible);
  EXPECT_FALSE(item->pButton.playing->isVisible);
  EXPECT_FALSE(group->isVisible);
  EXPECT_EQ(item->pButton.paused->width(), 60);
  EXPECT_EQ(item->pButton.playing->height(), 70);
}

TEST_F(SpeechButtonTest, SpeechOfTheCurrentLanguage) {
  gConfig->pLanguage = "es";
  auto item = make();
  ASSERT_TRUE(item->pSoundHandler);
  EXPECT_NE(item->pSoundHandler->path().find("resource/speech/es/hello.wav"), std::string::npos);
}

// Its icons are hidden: the tap lands on an invisible area as large as the
// larger icon.
TEST_F(SpeechButtonTest, EveryTapOnItsAreaPlaysAgainAndIsSwallowed) {
  int beneath = 0;
  auto under = std::make_shared<engine::Rect>(800, 800);
  under->x = under->y = 400;
  // The comma expression counts the tap and then returns true, which marks it as handled.
  under->addEventListener("tap", [&](engine::Event&) { return ++beneath, true; });
  stage().insert(under);
  auto item = make();
  stage().insert(group);  // above the rectangle
  group->isVisible = true;  // as the layer shows it
  // The build itself already played once, so the taps count up from 1.
  EXPECT_EQ(plays("hello"), 1);
  tap(400, 400);
  EXPECT_EQ(plays("hello"), 2);
  // Around (400, 400) the area spans x 370 to 430 and y 365 to 435. This point lies inside both
  // spans, whereas x 440 below is outside.
  tap(428, 432);  // inside 60 wide, inside 70 high
  EXPECT_EQ(plays("hello"), 3);
  EXPECT_EQ(beneath, 0);
  tap(440, 400);  // beyond both icons
  EXPECT_EQ(plays("hello"), 3);
  EXPECT_EQ(beneath, 1);
}

TEST_F(SpeechButtonTest, IconsHiddenAfterPlayAndWhenItsSpeechEnds) {
  auto item = make();
  // The build left the icons hidden, so they are shown by hand to make a later hiding visible.
  item->pButton.paused->isVisible = item->pButton.playing->isVisible = true;
  advance(120);
  EXPECT_FALSE(item->pButton.paused->isVisible);
  EXPECT_FALSE(item->pButton.playing->isVisible);

  item->pButton.paused->isVisible = true;
  gSoundManager->stopVoiceOff();  // our speech ends: "soundManager" with its handle
  advance(50);
  EXPECT_FALSE(item->pButton.paused->isVisible);
}

TEST_F(SpeechButtonTest, OtherSoundsEndingLeaveTheIcons) {
  writeTemp("music.wav", wavBytes(100));
  gSoundManager->preload("music", "music.wav", engine::Dir::Temporary);
  auto item = make();
  // Lets the hiding that follows the play pass first, so that the end of the music is what gets
  // tested.
  advance(150);
  item->pButton.playing->isVisible = true;
  gSoundManager->playMusic("music");
  gSoundManager->stopMusic();
  advance(50);
  EXPECT_TRUE(item->pButton.playing->isVisible);
}

TEST_F(SpeechButtonTest, MissingFilesAreLoggedAndTheItemStillBuilds) {
  auto item = make(R"(
    <item type="speechbutton">
      <pausedicon width="60" height="40">gone.png</pausedicon>
      <speech>nothing.wav</speech>
    </item>)");
  EXPECT_TRUE(logged("[Speech Button] - Error: Image not found: ui/gone.png"));
  EXPECT_TRUE(logged("[Speech Button] - Error: No playingicon"));
  ASSERT_TRUE(group);
  EXPECT_FALSE(item->pSoundHandler);
  EXPECT_EQ(plays("nothing"), 0);
  // The tap and the wait have no expectation after them; they exercise an item that has no sound
  // handler.
  group->isVisible = true;
  tap(400, 400);
  advance(200);
}

TEST_F(SpeechButtonTest, WithoutSpeechNothingPlays) {
  auto item = make(R"(<item type="speechbutton"><pausedicon width="60" height="40">paused.png</pausedicon></item>)");
  EXPECT_TRUE(item->pSpeech.empty());
  EXPECT_TRUE(transcript().empty());
}

TEST_F(SpeechButtonTest, NothingReachesItAfterDestroy) {
  auto item = make();
  group->isVisible = true;
  item->destroy();
  EXPECT_FALSE(item->pSoundHandler);
  // Deletes the object itself, so a listener still registered would now be called on freed memory.
  // The count of 1 below is the play from the build.
  item.reset();
  tap(400, 400);  // no replay
  EXPECT_EQ(plays("hello"), 1);
  gSoundManager->stopVoiceOff();  // its "soundManager" event finds no listener of the item
  advance(500);
  EXPECT_FALSE(group->isRemoved());  // the holder removes it
}

}  // namespace
}  // namespace app::testing
