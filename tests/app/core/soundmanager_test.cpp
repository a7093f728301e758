#include "core/soundmanager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sound_fixture.h"

namespace app {
namespace {

using testing::writeFile;
using testing::wavBytes;
using Lines = std::vector<std::string>;

class SoundManagerTest : public testing::SoundFixture {
 protected:
  void makeServices() override {
    SoundFixture::makeServices();
    const std::pair<const char*, int> sounds[] = {
        {"music", 1000}, {"other", 1500}, {"voice1", 300}, {"voice2", 400}, {"fx", 200}};
    for (auto [id, ms] : sounds) {
      writeFile(documentsDir() + "/" + id + ".wav", wavBytes(ms));
      handles[id] = gSoundManager->preload(id, std::string(id) + ".wav", engine::Dir::Documents);
      ASSERT_TRUE(handles[id]) << id;
    }
    speechFolder = tempDir() + "/speech/";
    writeFile(speechFolder + "en/hello.wav", wavBytes(500));
    writeFile(speechFolder + "de/hello.wav", wavBytes(500));
    mixer->clearRecord();
  }


 public:
  // What the scenarios reach through their fixture argument.
  using EngineTest::advance;
  using EngineTest::countLogs;
  using EngineTest::documentsDir;
  using SoundFixture::mixer;
  std::map<std::string, engine::SoundHandle> handles;
  std::string speechFolder;
};

// Each scenario runs on a fresh manager; the transcripts hold every mixer
// action and every "soundManager" event, and `notes` what the steps saw.
struct Scenario {
  const char* what;
  std::function<void(SoundManagerTest&, SoundManager&, Lines& notes)> run;
  Lines mixer;
  Lines events;
  Lines notes = {};
};

TEST_F(SoundManagerTest, Scenarios) {
  const Scenario scenarios[] = {
      {"music switched off starts paused at its beginning and goes on once switched on",
       [](auto& t, SoundManager& sm, Lines&) {
         gConfig->pMusicOn = false;
         sm.playMusic("music");
         t.advance(500);
         sm.resumeMusic();  // still off: stays paused
         gConfig->pMusicOn = true;
         sm.resumeMusic();
         t.advance(1100);
       },
       {"Play music@2", "Pause music@2", "Resume music@2", "End music@2"},
       {"music@2 completed"}},
      {"pause and resume of the music",
       [](auto& t, SoundManager& sm, Lines&) {
         sm.playMusic("music");
         sm.pauseMusic();
         sm.pauseMusic();  // already paused
         sm.resumeMusic();
         sm.resumeMusic();  // already playing
         t.advance(1100);
       },
       {"Play music@2", "Pause music@2", "Resume music@2", "End music@2"},
       {"music@2 completed"}},
      {"the same music asked again goes on; after a stop it starts again",
       [](auto& t, SoundManager& sm, Lines& notes) {
         sm.playMusic("music");
         t.advance(100);
         sm.playMusic("music");
         sm.stopMusic();
         sm.playMusic("music");
         notes.push_back(*sm.pCurrentMusicId);
         t.advance(1100);
       },
       {"Play music@2", "Stop music@2", "Play music@2", "End music@2"},
       {"music@2 stopped", "music@2 completed"},
       {"music"}},
      {"the same music paused is started again from its beginning",
       [](auto& t, SoundManager& sm, Lines&) {
         sm.playMusic("music");
         sm.pauseMusic();
         sm.playMusic("music");
         t.advance(40);
       },
       {"Play music@2", "Pause music@2", "Stop music@2", "Play music@2"},
       {"music@2 stopped"}},
      {"another music replaces the current one; an id without sound stops it and is still recorded",
       [](auto& t, SoundManager& sm, Lines& notes) {
         sm.playMusic("music");
         sm.playMusic("other");
         sm.playMusic("nosuchmusic");
         notes.push_back(*sm.pCurrentMusicId);
         t.advance(40);
       },
       {"Play music@2", "Stop music@2", "Play other@2", "Stop other@2"},
       {"music@2 stopped", "other@2 stopped"},
       {"nosuchmusic"}},
      {"a loop count of 1 plays the music twice",
       [](auto& t, SoundManager& sm, Lines& notes) {
         sm.playMusic("music", 1);
         t.advance(1900);
         notes.push_back(t.mixer->isChannelPlaying(2) ? "playing at 1.9 s" : "ended before 2 s");
         t.advance(200);
       },
       {"Play music@2 loops=1", "End music@2"},
       {"music@2 completed"},
       {"playing at 1.9 s"}},
      {"an exclusive effect is dropped while the effect channel plays; others take free channels",
       [](auto& t, SoundManager& sm, Lines&) {
         sm.playFX("fx", 0, true);
         sm.playFX("voice1", 0, true);
         sm.playFX("fx");
         sm.playFX("fx");
         sm.stopFX();  // only the effect channel
         sm.playFX("voice1", 0, true);
         t.advance(400);
       },
       {"Play fx@4", "Play fx@5", "Play fx@6", "Stop fx@4", "Play voice1@4", "End fx@5", "End fx@6",
        "End voice1@4"},
       {}},
      {"effects ignore the switches, loop on request and play from a file path",
       [](auto& t, SoundManager& sm, Lines&) {
         gConfig->pMusicOn = false;
         gConfig->pVoiceOn = false;
         sm.playFX("fx", SoundManager::kLoopForever);
         sm.playFX(t.documentsDir() + "/voice2.wav", 1);
         t.advance(40);
       },
       {"Play fx@5 loops=-1", "Play voice2@6 loops=1"},
       {}},
      {"an effect tells its channel, so that one loop stops and the other goes on",
       [](auto& t, SoundManager& sm, Lines& notes) {
         const int first = sm.playFX("fx", SoundManager::kLoopForever);
         const int second = sm.playFX("fx", SoundManager::kLoopForever);
         notes.push_back("channels " + std::to_string(first) + " " + std::to_string(second));
         t.mixer->stop(first);
         notes.push_back(t.mixer->isChannelPlaying(second) ? "second plays" : "second stopped");
         const int exclusive = sm.playFX("fx", 0, true);
         const int dropped = sm.playFX("fx", 0, true);
         notes.push_back("exclusive " + std::to_string(exclusive) + " then " + std::to_string(dropped));
       },
       {"Play fx@5 loops=-1", "Play fx@6 loops=-1", "Stop fx@5", "Play fx@4"},
       {},
       {"channels 5 6", "second plays", "exclusive 4 then 0"}},
      {"a voice handle stops that voice only, never a later one",
       [](auto& t, SoundManager& sm, Lines& notes) {
         notes.push_back(sm.currentVoice() ? "a voice before any" : "no voice");
         sm.directPlayVoiceOff("hello.wav", t.speechFolder);
         const VoiceHandle hello = sm.currentVoice();
         sm.playVoiceOff("voice1", true);
         const VoiceHandle voice1 = sm.currentVoice();
         notes.push_back(hello && voice1 && !(hello == voice1) ? "two handles" : "same handle");
         notes.push_back(sm.stopVoiceOff(hello) ? "hello stopped voice1" : "hello stops nothing");
         notes.push_back(sm.stopVoiceOff(voice1) ? "voice1 stopped" : "voice1 kept");
         notes.push_back(sm.stopVoiceOff(voice1) ? "stopped twice" : "then nothing");
         sm.playVoiceOffSequence({"voice2"});
         const VoiceHandle seq = sm.currentVoice();
         t.advance(500);  // ended by itself
         notes.push_back(sm.currentVoice() ? "still a voice" : "no voice once ended");
         notes.push_back(sm.stopVoiceOff(seq) ? "stopped an ended voice" : "an ended voice stops nothing");
       },
       {"Play hello@3", "Stop hello@3", "Play voice1@3", "Stop voice1@3", "Play voice2@3", "End voice2@3"},
       {"hello@3 stopped", "voice1@3 stopped"},
       {"no voice", "two handles", "hello stops nothing", "voice1 stopped", "then nothing", "no voice once ended",
        "an ended voice stops nothing"}},
      {"an effect that is neither an id nor a file logs and plays nothing",
       [](auto& t, SoundManager& sm, Lines& notes) {
         notes.push_back("channel " + std::to_string(sm.playFX("nosuchsound")));
         notes.push_back(t.countLogs("[Sound Manager] - Error: Sound not found: nosuchsound") == 1 ? "logged"
                                                                                                  : "not logged");
       },
       {},
       {},
       {"channel 0", "logged"}},
      {"ambience plays without end and its stop is told",
       [](auto& t, SoundManager& sm, Lines&) {
         sm.playAmbience("other");
         t.advance(5000);
         sm.pauseAmbience();
         gConfig->pMusicOn = false;  // ambience has no switch
         sm.resumeAmbience();
         sm.playAmbience("music");
         sm.stopAmbience();
         t.advance(40);
       },
       {"Play other@1 loops=-1", "Pause other@1", "Resume other@1", "Stop other@1", "Play music@1 loops=-1",
        "Stop music@1"},
       {"other@1 stopped", "music@1 stopped"}},

      // The interrupt flag: directPlayVoiceOff keeps a playing voice only
      // when told false; playVoiceOff keeps it unless told true. A paused
      // voice is not playing.
      {"direct voice, no flag, voice playing: replaced",
       [](auto& t, SoundManager& sm, Lines& notes) {
         sm.playVoiceOff("voice1", true);
         notes.push_back(sm.directPlayVoiceOff("hello.wav", t.speechFolder) ? "true" : "false");
         t.advance(600);
       },
       {"Play voice1@3", "Stop voice1@3", "Play hello@3", "End hello@3"},
       {"voice1@3 stopped", "hello@3 completed"},
       {"true"}},
      {"direct voice, true, voice playing: replaced",
       [](auto& t, SoundManager& sm, Lines& notes) {
         sm.playVoiceOff("voice1", true);
         notes.push_back(sm.directPlayVoiceOff("hello.wav", t.speechFolder, true) ? "true" : "false");
         t.advance(40);
       },
       {"Play voice1@3", "Stop voice1@3", "Play hello@3"},
       {"voice1@3 stopped"},
       {"true"}},
      {"direct voice, false, voice playing: kept",
       [](auto& t, SoundManager& sm, Lines& notes) {
         sm.playVoiceOff("voice1", true);
         notes.push_back(sm.directPlayVoiceOff("hello.wav", t.speechFolder, false) ? "true" : "false");
         t.advance(400);
       },
       {"Play voice1@3", "End voice1@3"},
       {"voice1@3 completed"},
       {"false"}},
      {"direct voice, false, voice paused: replaced",
       [](auto& t, SoundManager& sm, Lines& notes) {
         sm.playVoiceOff("voice1", true);
         sm.pauseVoiceOff();
         notes.push_back(sm.directPlayVoiceOff("hello.wav", t.speechFolder, false) ? "true" : "false");
         t.advance(40);
       },
       {"Play voice1@3", "Pause voice1@3", "Stop voice1@3", "Play hello@3"},
       {"voice1@3 stopped"},
       {"true"}},
      {"direct voice, false, channel idle: plays, in the language asked for",
       [](auto& t, SoundManager& sm, Lines& notes) {
         notes.push_back(sm.directPlayVoiceOff("hello.wav", t.speechFolder, false, "de") ? "true" : "false");
         notes.push_back(t.mixer->record().back().file.find("/de/hello.wav") != std::string::npos ? "de" : "not de");
       },
       {"Play hello@3"},
       {},
       {"true", "de"}},
      {"direct voice of a missing file plays nothing",
       [](auto& t, SoundManager& sm, Lines& notes) {
         notes.push_back(sm.directPlayVoiceOff("nosuchfile.wav", t.speechFolder) ? "true" : "false");
       },
       {},
       {},
       {"true"}},
      {"voice by id, no flag, voice playing: kept",
       [](auto& t, SoundManager& sm, Lines&) {
         sm.playVoiceOff("voice1");
         sm.playVoiceOff("voice2");
         t.advance(400);
       },
       {"Play voice1@3", "End voice1@3"},
       {"voice1@3 completed"}},
      {"voice by id, true, voice playing: replaced",
       [](auto& t, SoundManager& sm, Lines&) {
         sm.playVoiceOff("voice1");
         sm.playVoiceOff("voice2", true);
         t.advance(40);
       },
       {"Play voice1@3", "Stop voice1@3", "Play voice2@3"},
       {"voice1@3 stopped"}},
      {"voice by id, no flag, voice paused: replaced",
       [](auto& t, SoundManager& sm, Lines&) {
         sm.playVoiceOff("voice1");
         sm.pauseVoiceOff();
         sm.playVoiceOff("voice2");
         t.advance(40);
       },
       {"Play voice1@3", "Pause voice1@3", "Stop voice1@3", "Play voice2@3"},
       {"voice1@3 stopped"}},

      {"voice switched off: a voice by file plays, by id it is paused, a sequence plays nothing",
       [](auto& t, SoundManager& sm, Lines&) {
         gConfig->pVoiceOn = false;
         sm.directPlayVoiceOff("hello.wav", t.speechFolder);
         sm.playVoiceOff("voice1", true);
         sm.resumeVoiceOff();  // still off
         sm.playVoiceOffSequence({"voice1", "voice2"});
         t.advance(40);
       },
       {"Play hello@3", "Stop hello@3", "Play voice1@3", "Pause voice1@3", "Stop voice1@3"},
       {"hello@3 stopped", "voice1@3 stopped"}},
      {"voice switched off: any play through the common step pauses a voice by file",
       [](auto& t, SoundManager& sm, Lines&) {
         gConfig->pVoiceOn = false;
         sm.directPlayVoiceOff("hello.wav", t.speechFolder);
         sm.playMusic("music");
         gConfig->pVoiceOn = true;
         sm.resumeVoiceOff();
         t.advance(40);
       },
       {"Play hello@3", "Play music@2", "Pause hello@3", "Resume hello@3"},
       {}},
      {"a voice sequence speaks its ids in turn and sends no events",
       [](auto& t, SoundManager& sm, Lines&) {
         sm.playVoiceOffSequence({"voice1", "nosuchvoice", "voice2"});
         t.advance(1000);
       },
       {"Play voice1@3", "End voice1@3", "Play voice2@3", "End voice2@3"},
       {}},
      {"stopping the voice ends the sequence",
       [](auto& t, SoundManager& sm, Lines&) {
         sm.playVoiceOffSequence({"voice1", "voice2"});
         t.advance(100);
         sm.stopVoiceOff();
         t.advance(1000);
       },
       {"Play voice1@3", "Stop voice1@3"},
       {}},
      {"another voice ends the sequence and is told as usual",
       [](auto& t, SoundManager& sm, Lines&) {
         sm.playVoiceOffSequence({"voice1", "voice2"});
         t.advance(100);
         sm.playVoiceOff("voice2", true);
         t.advance(1000);
       },
       {"Play voice1@3", "Stop voice1@3", "Play voice2@3", "End voice2@3"},
       {"voice2@3 completed"}},
      {"a new sequence replaces the running one, which does not come back",
       [](auto& t, SoundManager& sm, Lines&) {
         sm.playVoiceOffSequence({"voice1", "voice2"});
         t.advance(100);
         sm.playVoiceOffSequence({"voice2", "voice1"});
         t.advance(1000);
       },
       {"Play voice1@3", "Stop voice1@3", "Play voice2@3", "End voice2@3", "Play voice1@3", "End voice1@3"},
       {}},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.what);
    Lines notes;
    s.run(*this, *gSoundManager, notes);
    EXPECT_EQ(transcript(), s.mixer);
    EXPECT_EQ(events, s.events);
    EXPECT_EQ(notes, s.notes);
    // A fresh mixer, configuration and manager for the next one.
    dropServices();
    restart();
    makeServices();
  }
}

TEST_F(SoundManagerTest, EventCarriesTheHandlePreloadReturned) {
  engine::SoundHandle seen;
  bool completed = true;
  runtime().addEventListener("soundManager", [&](engine::Event& e) {
    seen = e.fields.get<engine::SoundHandle>("handler");
    completed = e.fields.get<bool>("completed");
    return false;
  });
  gSoundManager->playVoiceOff("voice2");
  gSoundManager->stopVoiceOff();
  advance(40);
  EXPECT_EQ(seen, handles["voice2"]);
  EXPECT_FALSE(completed);
}

TEST_F(SoundManagerTest, InitSetsTheVolumesAndReservesFourChannels) {
  EXPECT_EQ(mixer->reservedChannels(), 4);
  EXPECT_FLOAT_EQ(mixer->volume(1), 1);
  EXPECT_FLOAT_EQ(mixer->volume(2), 0.8f);
  EXPECT_FLOAT_EQ(mixer->volume(3), 1);
}

TEST_F(SoundManagerTest, PreloadingAnIdAgainReleasesTheOldSoundOnceNothingPlaysIt) {
  std::weak_ptr<engine::Sound> idle = handles["fx"], playing = handles["music"];
  handles.clear();
  gSoundManager->playMusic("music");

  EXPECT_TRUE(gSoundManager->preload("fx", "voice1.wav", engine::Dir::Documents));
  EXPECT_TRUE(gSoundManager->preload("music", "other.wav", engine::Dir::Documents));
  EXPECT_TRUE(idle.expired());
  EXPECT_FALSE(playing.expired()) << "still on the music channel";
  EXPECT_EQ(name(gSoundManager->getHandlerById("music")->path()), "other");

  advance(1100);
  EXPECT_TRUE(playing.expired());
  EXPECT_EQ(transcript(), (Lines{"Play music@2", "End music@2"}));
}

TEST_F(SoundManagerTest, PreloadOfAMissingFileLogsAndLeavesTheIdWithoutSound) {
  EXPECT_FALSE(gSoundManager->preload("fx", "nosuchfile.wav", engine::Dir::Documents));
  EXPECT_FALSE(gSoundManager->getHandlerById("fx"));
  EXPECT_EQ(countLogs("nosuchfile.wav"), 1);
}

TEST_F(SoundManagerTest, ReleasingUnkeptSoundsSparesTheKeptOnes) {
  gSoundManager->preload("kept", "fx.wav", engine::Dir::Documents, true);
  gSoundManager->playMusic("music");
  gSoundManager->disposeUnkept();
  EXPECT_EQ(gSoundManager->getLoadedIds(), (Lines{"kept"}));
  EXPECT_TRUE(handles["music"]->disposed());
  EXPECT_FALSE(mixer->isChannelActive(2));
}

}  // namespace
}  // namespace app
