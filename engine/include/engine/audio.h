#pragma once
// The mixer: numbered channels 1..channelCount(), sounds decoded from files,
// loop counts, fades, per-channel and master volume, and completion notices.
// Backends: SDL_mixer (makeSdlAudio) and a virtual mixer that runs on the
// runtime clock (makeVirtualAudio) for tests and headless runs.
//
// Completion notices are queued and handed to the app only from update(), on
// the event loop: never from the audio thread, never from inside stop() or
// play().
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/lifetime.h"

namespace engine {

class Audio;

// A decoded sound, shared by everyone who plays it. dispose() releases its
// data; a disposed sound no longer plays.
class Sound {
 public:
  Sound(std::string path, bool stream, double durationMs)
      : path_(std::move(path)), stream_(stream), durationMs_(durationMs) {}
  virtual ~Sound() = default;
  const std::string& path() const { return path_; }
  bool isStream() const { return stream_; }  // made by loadStream
  double durationMs() const { return durationMs_; }  // one pass
  bool disposed() const { return disposed_; }

 private:
  friend class Audio;
  std::string path_;
  bool stream_;
  double durationMs_;
  bool disposed_ = false;
};
using SoundHandle = std::shared_ptr<Sound>;

struct AudioEvent {
  int channel = 0;
  SoundHandle sound;
  // True when the sound ran to its end; false when it was stopped, faded out,
  // replaced on its channel or disposed.
  bool completed = false;
};
using AudioCompleteFn = std::function<void(const AudioEvent&)>;

struct PlayOptions {
  int channel = 0;  // 0: the first free channel above the reserved ones
  int loops = 0;    // extra passes: 0 plays once, n plays n + 1 times, -1 without end
  AudioCompleteFn onComplete;
  double fadeInMs = 0;
  Lifetime owner;  // onComplete is dropped once its owner is gone
};

class Audio {
 public:
  static constexpr int kChannels = 32;

  Audio();
  virtual ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Called once a frame: notes the sounds that ended and delivers their
  // notices.
  virtual void update(double nowMs);

  int channelCount() const { return static_cast<int>(channels_.size()); }
  // Channels 1..n are used only when asked for by number. Returns n (clamped).
  int reserveChannels(int n);
  int reservedChannels() const { return reserved_; }

  // Volumes 0..1. Channel 0 is the master volume; a channel keeps its volume
  // from one play to the next.
  float volume(int channel = 0) const;
  void setVolume(float volume, int channel = 0);

  // Relative paths resolve under the resource directory. A missing or
  // undecodable file is logged and gives nullptr.
  SoundHandle loadSound(const std::string& path);
  // For long music; plays the same way.
  SoundHandle loadStream(const std::string& path);
  // Stops the sound wherever it plays, then releases it.
  void dispose(const SoundHandle& sound);

  // Returns the channel used, 0 on failure (logged). A busy channel asked for
  // by number is stopped first.
  int play(const SoundHandle& sound, PlayOptions options = {});
  // Channel 0: every channel.
  void stop(int channel = 0);
  void pause(int channel = 0);
  void resume(int channel = 0);
  // Fades to silence over ms and stops (the notice says not completed).
  void fadeOut(int channel = 0, double ms = 1000);

  // Active: playing or paused.
  bool isChannelActive(int channel) const;
  bool isChannelPlaying(int channel) const;
  bool isChannelPaused(int channel) const;
  // The first idle channel from startingFrom on; 0 (the default) starts above
  // the reserved channels. 0 when none is free.
  int findFreeChannel(int startingFrom = 0) const;
  SoundHandle soundOn(int channel) const;

 protected:
  // What a backend provides. Channels are 1-based here too.
  virtual SoundHandle decode(const std::string& path, bool stream) = 0;
  virtual bool startVoice(int channel, Sound& sound, int loops, double fadeInMs) = 0;
  virtual void haltVoice(int channel) = 0;
  virtual void pauseVoice(int channel) = 0;
  virtual void resumeVoice(int channel) = 0;
  virtual void fadeVoice(int channel, double ms) = 0;
  virtual void applyVolume(int channel, float volume) = 0;  // channel * master
  virtual void releaseSound(Sound& sound) = 0;
  // Reports, through voiceEnded, the voices that ended by themselves (their
  // last pass or a fade) since the last call.
  virtual void collectEnds() = 0;

  void voiceEnded(int channel);
  // A backend's destructor halts its voices; the queued notices are dropped.
  void haltAll();

 private:
  struct Channel {
    SoundHandle sound;
    AudioCompleteFn onComplete;
    Lifetime owner;
    float volume = 1;
    bool paused = false;
    bool fading = false;
  };
  struct Notice {
    AudioEvent event;
    AudioCompleteFn fn;
    Lifetime owner;
  };
  bool valid(int channel) const { return channel >= 1 && channel <= channelCount(); }
  Channel& at(int channel) { return channels_[static_cast<size_t>(channel - 1)]; }
  const Channel& at(int channel) const { return channels_[static_cast<size_t>(channel - 1)]; }
  SoundHandle load(const std::string& path, bool stream);
  void end(int channel, bool completed);
  void stopOne(int channel);

  std::vector<Channel> channels_;
  std::vector<Notice> pending_, delivering_;
  int reserved_ = 0;
  float master_ = 1;
};

// What the virtual mixer did, in order, for tests to check. End: a voice
// ended by itself (its last pass or a fade-out), at the time it ended.
struct AudioRecord {
  enum class Action { Play, Stop, Pause, Resume, FadeOut, End };
  Action action;
  std::string file;
  int channel = 0;
  int loops = 0;
  double timeMs = 0;
};

// A mixer without a sound card. A sound lasts as long as its file (WAV from
// its data length, MP3 from its frame headers, Ogg Vorbis from its last
// granule position; 1000 ms with a log line when the file does not tell).
// Time is the later of the runtime clock and the last update() time.
class VirtualAudio : public Audio {
 public:
  virtual const std::vector<AudioRecord>& record() const = 0;
  virtual void clearRecord() = 0;
  // The level a channel plays at now: volume, master and fades (0 when idle).
  virtual float gain(int channel) const = 0;
};

// nullptr when no audio device opens (logged).
std::unique_ptr<Audio> makeSdlAudio();
std::unique_ptr<VirtualAudio> makeVirtualAudio();

// The length of one pass of an encoded sound file (WAV, MP3, Ogg Vorbis), or
// a negative number when it cannot tell.
double soundFileDurationMs(const std::string& bytes);

}  // namespace engine
