#include "core/praise.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound_fixture.h"

namespace app {
namespace {

// The content tree's voices and effect.
class PraiseTest : public testing::SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    resetPraiseCounter();
  }
  // The files played since the last call, with their channels.
  std::vector<std::string> played() {
    std::vector<std::string> out;
    for (const engine::AudioRecord& r : mixer->record())
      if (r.action == engine::AudioRecord::Action::Play) {
        const std::string rel = r.file.substr(contentDir().size() + 1);
        out.push_back(rel + (r.channel > 4 ? " free" : " @" + std::to_string(r.channel)));
      }
    mixer->clearRecord();
    return out;
  }
};

TEST_F(PraiseTest, FivePraisesSpeakOneToFourThenOneAgainEachWithTheEffect) {
  for (int voice : {1, 2, 3, 4, 1}) {
    yeeySound();
    EXPECT_EQ(played(), (std::vector<std::string>{"resource/speech/en/game_ok" + std::to_string(voice) + ".mp3 @3",
                                                  "resource/common/sound/yeey.mp3 free"}));
    EXPECT_EQ(praiseCounter(), voice);
    advance(100);  // the next praise interrupts the voice
  }
  EXPECT_EQ(countLogs("Error"), 0);
}

TEST_F(PraiseTest, SpeaksTheCurrentLanguageWhateverTheSwitchesSay) {
  gConfig->pLanguage = "de";
  gConfig->pMusicOn = false;
  gConfig->pVoiceOn = false;
  yeeySound();
  EXPECT_EQ(played(), (std::vector<std::string>{"resource/speech/de/game_ok1.mp3 @3",
                                                "resource/common/sound/yeey.mp3 free"}));
  EXPECT_TRUE(mixer->isChannelPlaying(3));
}

}  // namespace
}  // namespace app
