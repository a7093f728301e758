// SDL_mixer behind engine::Audio. Every file, music included, is decoded
// into a chunk: SDL_mixer's music stream has a single channel, and the app
// needs music on a numbered channel like any other sound.
#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

#include "engine/audio.h"
#include "engine/log.h"

namespace engine {
namespace {

class SdlSound final : public Sound {
 public:
  SdlSound(std::string path, bool stream, double ms, Mix_Chunk* chunk) : Sound(std::move(path), stream, ms), chunk(chunk) {}
  ~SdlSound() override { release(); }
  void release() {
    if (chunk) Mix_FreeChunk(chunk);
    chunk = nullptr;
  }
  Mix_Chunk* chunk;
};

// SDL_mixer's end callback has no user data and runs on the audio thread (or
// inside Mix_HaltChannel): it only queues the channel and the play it ended.
struct EndQueue {
  std::mutex mutex;
  std::vector<std::pair<int, unsigned>> ended;
  std::array<std::atomic<unsigned>, Audio::kChannels> play{};
};
EndQueue* gQueue = nullptr;

void SDLCALL channelFinished(int sdlChannel) {
  EndQueue* q = gQueue;
  if (!q || sdlChannel < 0 || sdlChannel >= Audio::kChannels) return;
  std::lock_guard<std::mutex> lock(q->mutex);
  q->ended.emplace_back(sdlChannel + 1, q->play[sdlChannel].load());
}

class SdlMixer final : public Audio {
 public:
  static std::unique_ptr<Audio> open() {
    if (gQueue) {
      log("[Audio] - Error: the SDL mixer is already open");
      return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log(std::string("[Audio] - Error: no audio: ") + SDL_GetError());
      return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      log(std::string("[Audio] - Error: cannot open the audio device: ") + Mix_GetError());
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
    return std::unique_ptr<Audio>(new SdlMixer());
  }

  ~SdlMixer() override {
    haltAll();
    Mix_ChannelFinished(nullptr);
    for (auto& w : loaded_)
      if (auto s = w.lock()) s->release();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gQueue = nullptr;
  }

 protected:
  SoundHandle decode(const std::string& path, bool stream) override {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
      log("[Audio] - Error: cannot decode " + path + ": " + Mix_GetError());
      return nullptr;
    }
    auto sound = std::make_shared<SdlSound>(path, stream, chunk->alen * 1000.0 / bytesPerSecond_, chunk);
    std::erase_if(loaded_, [](const std::weak_ptr<SdlSound>& w) { return w.expired(); });
    loaded_.push_back(sound);
    return sound;
  }

  bool startVoice(int channel, Sound& sound, int loops, double fadeInMs) override {
    auto* chunk = static_cast<SdlSound&>(sound).chunk;
    if (!chunk) return false;
    const int c = channel - 1;
    // SDL ends a busy channel inside Mix_PlayChannel; that end belongs to the
    // old play, so it must be reported before the new play's number is set.
    Mix_HaltChannel(c);
    queue_.play[c].store(++plays_);
    const int got = fadeInMs > 0 ? Mix_FadeInChannel(c, chunk, loops, static_cast<int>(fadeInMs))
                                 : Mix_PlayChannel(c, chunk, loops);
    if (got < 0) log(std::string("[Audio] - Error: ") + Mix_GetError());
    return got >= 0;
  }

  void haltVoice(int channel) override { Mix_HaltChannel(channel - 1); }
  void pauseVoice(int channel) override { Mix_Pause(channel - 1); }
  void resumeVoice(int channel) override { Mix_Resume(channel - 1); }
  void fadeVoice(int channel, double ms) override { Mix_FadeOutChannel(channel - 1, static_cast<int>(ms)); }
  void applyVolume(int channel, float v) override {
    Mix_Volume(channel - 1, static_cast<int>(v * MIX_MAX_VOLUME + 0.5f));
  }
  void releaseSound(Sound& sound) override { static_cast<SdlSound&>(sound).release(); }

  void collectEnds() override {
    {
      std::lock_guard<std::mutex> lock(queue_.mutex);
      drained_.swap(queue_.ended);
    }
    // An end that belongs to an earlier play (one we stopped ourselves) is
    // stale: the channel has moved on.
    for (auto [channel, play] : drained_)
      if (queue_.play[channel - 1].load() == play) voiceEnded(channel);
    drained_.clear();
  }

 private:
  SdlMixer() {
    int freq = 44100, channels = 2;
    Uint16 format = AUDIO_S16SYS;
    Mix_QuerySpec(&freq, &format, &channels);
    bytesPerSecond_ = double(freq) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    queue_.ended.reserve(kChannels * 2);
    drained_.reserve(kChannels * 2);
    gQueue = &queue_;
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(0);  // free channels are found by Audio, not SDL
    for (int c = 1; c <= kChannels; ++c) applyVolume(c, 1);
    Mix_ChannelFinished(channelFinished);
  }

  EndQueue queue_;
  std::vector<std::pair<int, unsigned>> drained_;
  std::vector<std::weak_ptr<SdlSound>> loaded_;
  unsigned plays_ = 0;
  double bytesPerSecond_ = 44100 * 4;
};

}  // namespace

std::unique_ptr<Audio> makeSdlAudio() { return SdlMixer::open(); }

}  // namespace engine
