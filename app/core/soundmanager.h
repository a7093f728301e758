#pragma once
// The sound manager `gSoundManager`: music, ambience, spoken texts (the
// voice-off channel) and effects on the runtime's mixer, by preloaded id or
// by file, under the user's music and voice switches. The end of a music,
// an ambience or a single spoken text is told to everyone through the
// application-wide event "soundManager" with the fields `completed` (bool),
// `handler` (engine::SoundHandle) and `_channel` (int).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/files.h"

namespace app {

// One voice the manager played on the voice channel: lets its caller stop
// that voice, and no later one.
struct VoiceHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const VoiceHandle&) const = default;
};

class SoundManager {
 public:
  static constexpr int kLoopForever = -1;

  SoundManager();
  ~SoundManager();
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  // The first four channels of the mixer, which it never hands out as free.
  int pAmbienceChannel = 1;
  int pMusicChannel = 2;
  int pVoiceOffChannel = 3;
  int pFXChannel = 4;
  float pAmbienceVolume = 1;
  float pMusicVolume = 0.8f;
  float pDefaultMusicVolume = 0.8f;
  float pVoiceOffVolume = 1;

  // The music last asked for; it stays across screens.
  std::optional<std::string> pCurrentMusicId;
  std::map<std::string, engine::SoundHandle> pHandlers;
  // Ids whose sounds the release of unkept sounds leaves alone.
  std::map<std::string, bool> pUnDisposableHandlers;
  struct VoiceSequence {
    std::vector<std::string> ids;
    size_t position = 0;  // 1-based position of the item playing; 0 before the first
  };
  VoiceSequence pVoiceOffSequence;

  // Sets the volumes of the ambience, music and voice channels and reserves
  // the four channels.
  void init();

  // Loads the file and stores it under the id; nullptr (logged) when it does
  // not load, and the id then has no sound. A sound the id held before is
  // let go: its data is released once nothing plays or holds it any more.
  engine::SoundHandle preload(const std::string& id, const std::string& file,
                              engine::Dir dir = engine::Dir::Resource, bool keep = false);
  // As preload, but the file decodes later: one a frame from the frame after
  // the next drawn one (so that the first screen shows first), or at once
  // when its id is asked for.
  void preloadSoon(const std::string& id, const std::string& file, engine::Dir dir = engine::Dir::Resource,
                   bool keep = false);
  engine::SoundHandle getHandlerById(const std::string& id) const;

  // An effect by id, else by file path in the resource directory. loops: 0
  // once, n extra passes, kLoopForever. Exclusive effects use the effect
  // channel and are dropped while it plays; the others take any free
  // channel above the reserved ones. Effects ignore the switches. Returns
  // the channel used (so that one looping effect can be stopped alone), 0
  // when nothing plays.
  int playFX(const std::string& idOrFile, int loops = 0, bool exclusive = false);
  void stopFX();

  void playMusic(const std::string& id, int loops = 0);
  void stopMusic();
  void pauseMusic();
  void resumeMusic();

  void playAmbience(const std::string& id);
  void stopAmbience();
  void pauseAmbience();
  void resumeAmbience();

  // Plays folder + language + "/" + file on the voice channel whatever the
  // voice switch says. With interrupt false and a voice playing it plays
  // nothing and returns false; otherwise true (also when the file is
  // missing, which plays nothing).
  bool directPlayVoiceOff(const std::string& file, const std::string& folder = "resource/speech/",
                          bool interrupt = true, const std::string& language = "");
  // A preloaded spoken text; keeps a playing voice unless interrupt is true.
  void playVoiceOff(const std::string& id, bool interrupt = false);
  // The ids one after another; the sequence ends at the first item that is
  // stopped, and sends no "soundManager" events.
  void playVoiceOffSequence(const std::vector<std::string>& ids);
  void stopVoiceOff();
  // The voice on the voice channel now (empty when none plays or is paused);
  // taken right after starting one, it names that voice.
  VoiceHandle currentVoice() const;
  // Stops that voice if it is still the one on the channel; a later voice,
  // somebody else's, goes on. Returns whether it stopped something.
  bool stopVoiceOff(VoiceHandle voice);
  void pauseVoiceOff();
  void resumeVoiceOff();

  // The common play step: stops the channel, plays the id there (its end
  // sends "soundManager"), then holds back music and voice by the switches.
  // nullptr when the id has no sound.
  engine::SoundHandle forcePlaySound(const std::string& id, int channel, int loops = kLoopForever,
                                     float volume = 1);

  // Kept for completeness; the app does not call these.
  void fadeMusic(double ms);
  void forcePlayMusic(const std::string& id, int loops = 0);  // ignores the music switch
  void pauseAll();
  void setMusicVolume(float volume);
  void setVoiceOffVolume(float volume);
  std::vector<std::string> getLoadedIds() const;
  // Releases every sound whose id is not kept.
  void disposeUnkept();
  // Stops the four channels and releases every sound.
  void destroy();

 private:
  engine::Audio* mixer() const;
  engine::AudioCompleteFn notifier() const;
  void holdBackBySwitches();
  void nextVoiceInSequence();
  // Plays on the voice channel and gives the play a new handle.
  void playVoice(const engine::SoundHandle& sound, engine::PlayOptions options);

  struct Pending {
    std::string file;
    engine::Dir dir;
    bool keep;
  };
  std::map<std::string, Pending> pending_;
  void loadPending(std::string id);  // by value: callers pass a key of pending_
  void scheduleLoad(double delayMs);
  bool loadScheduled_ = false, waitingForFrame_ = false;

  // Callbacks of plays still pending are dropped once the manager is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  // Bumped by every new sequence and by the end of one, so that a late
  // notice of an older sequence's item changes nothing.
  unsigned sequenceRun_ = 0;
  std::uint64_t lastVoiceId_ = 0;
  VoiceHandle voice_;  // the last voice started on the voice channel
};

extern std::unique_ptr<SoundManager> gSoundManager;

}  // namespace app
