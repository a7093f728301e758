#include "engine/audio.h"

#include <unistd.h>

#include <algorithm>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace engine {
namespace {

// Channel 0 means every channel.
template <class Fn>
void forChannels(int channel, int count, Fn fn) {
  if (channel == 0) {
    for (int c = 1; c <= count; ++c) fn(c);
  } else if (channel >= 1 && channel <= count) {
    fn(channel);
  }
}

}  // namespace

Audio::Audio() : channels_(kChannels) {
  // Room for every channel to end in one frame without allocating.
  pending_.reserve(kChannels * 2);
  delivering_.reserve(kChannels * 2);
}

Audio::~Audio() = default;

int Audio::reserveChannels(int n) {
  reserved_ = std::clamp(n, 0, channelCount());
  return reserved_;
}

float Audio::volume(int channel) const {
  if (channel == 0) return master_;
  return valid(channel) ? at(channel).volume : 0.0f;
}

void Audio::setVolume(float v, int channel) {
  v = std::clamp(v, 0.0f, 1.0f);
  if (channel == 0) {
    master_ = v;
    for (int c = 1; c <= channelCount(); ++c) applyVolume(c, at(c).volume * master_);
    return;
  }
  if (!valid(channel)) {
    log("[Audio] - Error: no channel " + std::to_string(channel));
    return;
  }
  at(channel).volume = v;
  applyVolume(channel, v * master_);
}

SoundHandle Audio::load(const std::string& path, bool stream) {
  std::string full = path;
  if (!path.empty() && path.front() != '/' && hasRuntime()) full = rt().files().pathFor(path);
  if (full.empty() || ::access(full.c_str(), R_OK) != 0) {
    log("[Audio] - Error: sound file not found: " + full);
    return nullptr;
  }
  return decode(full, stream);
}

SoundHandle Audio::loadSound(const std::string& path) { return load(path, false); }
SoundHandle Audio::loadStream(const std::string& path) { return load(path, true); }

void Audio::dispose(const SoundHandle& sound) {
  if (!sound || sound->disposed_) return;
  collectEnds();
  for (int c = 1; c <= channelCount(); ++c)
    if (at(c).sound == sound) stopOne(c);
  releaseSound(*sound);
  sound->disposed_ = true;
}

int Audio::play(const SoundHandle& sound, PlayOptions options) {
  if (!sound || sound->disposed_) {
    log(std::string("[Audio] - Error: cannot play ") + (sound ? "a disposed sound " + sound->path() : "no sound"));
    return 0;
  }
  collectEnds();
  int channel = options.channel;
  if (channel == 0) {
    channel = findFreeChannel();
    if (channel == 0) {
      log("[Audio] - Error: no free channel for " + sound->path());
      return 0;
    }
  } else if (!valid(channel)) {
    log("[Audio] - Error: no channel " + std::to_string(channel) + " for " + sound->path());
    return 0;
  } else {
    stopOne(channel);
  }
  const int loops = std::max(options.loops, -1);
  if (!startVoice(channel, *sound, loops, std::max(options.fadeInMs, 0.0))) {
    log("[Audio] - Error: cannot play " + sound->path() + " on channel " + std::to_string(channel));
    return 0;
  }
  Channel& ch = at(channel);
  ch.sound = sound;
  ch.onComplete = std::move(options.onComplete);
  ch.owner = options.owner;
  ch.paused = false;
  ch.fading = false;
  return channel;
}

void Audio::stopOne(int channel) {
  if (!at(channel).sound) return;
  // Noted before the backend halts: its own end report must find the
  // channel idle.
  end(channel, false);
  haltVoice(channel);
}

void Audio::stop(int channel) {
  collectEnds();
  forChannels(channel, channelCount(), [this](int c) { stopOne(c); });
}

void Audio::pause(int channel) {
  collectEnds();
  forChannels(channel, channelCount(), [this](int c) {
    Channel& ch = at(c);
    if (!ch.sound || ch.paused) return;
    ch.paused = true;
    pauseVoice(c);
  });
}

void Audio::resume(int channel) {
  collectEnds();
  forChannels(channel, channelCount(), [this](int c) {
    Channel& ch = at(c);
    if (!ch.sound || !ch.paused) return;
    ch.paused = false;
    resumeVoice(c);
  });
}

void Audio::fadeOut(int channel, double ms) {
  collectEnds();
  forChannels(channel, channelCount(), [this, ms](int c) {
    Channel& ch = at(c);
    if (!ch.sound || ch.fading) return;
    if (ms <= 0) return stopOne(c);
    ch.fading = true;
    fadeVoice(c, ms);
  });
}

bool Audio::isChannelActive(int channel) const { return valid(channel) && at(channel).sound != nullptr; }
bool Audio::isChannelPlaying(int channel) const { return isChannelActive(channel) && !at(channel).paused; }
bool Audio::isChannelPaused(int channel) const { return isChannelActive(channel) && at(channel).paused; }

int Audio::findFreeChannel(int startingFrom) const {
  for (int c = startingFrom > 0 ? startingFrom : reserved_ + 1; c <= channelCount(); ++c)
    if (!at(c).sound) return c;
  return 0;
}

SoundHandle Audio::soundOn(int channel) const { return valid(channel) ? at(channel).sound : nullptr; }

void Audio::voiceEnded(int channel) {
  if (valid(channel) && at(channel).sound) end(channel, !at(channel).fading);
}

void Audio::end(int channel, bool completed) {
  Channel& ch = at(channel);
  Notice n;
  n.event.channel = channel;
  n.event.sound = std::move(ch.sound);
  n.event.completed = completed;
  n.fn = std::move(ch.onComplete);
  n.owner = ch.owner;
  ch.sound = nullptr;
  ch.onComplete = nullptr;
  ch.owner = Lifetime();
  ch.paused = ch.fading = false;
  if (n.fn) pending_.push_back(std::move(n));
}

void Audio::haltAll() {
  for (int c = 1; c <= channelCount(); ++c) stopOne(c);
  pending_.clear();
}

void Audio::update(double nowMs) {
  collectEnds();
  // Notices raised by the callbacks themselves wait for the next frame.
  delivering_.swap(pending_);
  for (Notice& n : delivering_)
    if (n.owner.alive()) {
      if (hasRuntime()) rt().markDirty();  // the app may change the screen
      n.fn(n.event);
    }
  delivering_.clear();
}

}  // namespace engine
