// The mixer without a sound card: every voice is a start time and a length
// on the runtime clock, so tests see sounds end exactly when their files
// would.
#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace engine {
namespace {

constexpr double kUnknownLengthMs = 1000;

class VirtualMixer final : public VirtualAudio {
 public:
  ~VirtualMixer() override { haltAll(); }

  void update(double nowMs) override {
    last_ = nowMs;
    Audio::update(nowMs);
  }

  const std::vector<AudioRecord>& record() const override { return record_; }
  void clearRecord() override { record_.clear(); }

  float gain(int channel) const override {
    if (channel < 1 || channel > kChannels) return 0;
    const Voice& v = voices_[channel - 1];
    if (!v.active) return 0;
    const double t = v.paused ? v.pausedAt : now();
    double g = volume(channel) * volume(0);
    if (v.fadeInMs > 0) g *= std::clamp((t - v.fadeInStart) / v.fadeInMs, 0.0, 1.0);
    if (v.fadeOutMs > 0) g *= std::clamp(1 - (t - v.fadeOutStart) / v.fadeOutMs, 0.0, 1.0);
    return static_cast<float>(g);
  }

 protected:
  SoundHandle decode(const std::string& path, bool stream) override {
    std::string data;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
      char buf[65536];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
      std::fclose(f);
    }
    if (data.empty()) {
      log("[Audio] - Error: cannot decode " + path);
      return nullptr;
    }
    double ms = soundFileDurationMs(data);
    if (ms < 0) {
      log("[Audio] - cannot tell the length of " + path + ": taking 1000 ms");
      ms = kUnknownLengthMs;
    }
    return std::make_shared<Sound>(path, stream, ms);
  }

  bool startVoice(int channel, Sound& sound, int loops, double fadeInMs) override {
    Voice& v = voices_[channel - 1];
    v = Voice{};
    v.active = true;
    v.start = v.fadeInStart = now();
    v.passMs = sound.durationMs();
    v.loops = loops;
    v.fadeInMs = fadeInMs;
    v.file = sound.path();
    note(AudioRecord::Action::Play, channel, v.start);
    return true;
  }

  void haltVoice(int channel) override {
    Voice& v = voices_[channel - 1];
    if (!v.active) return;
    note(AudioRecord::Action::Stop, channel, now());
    v.active = false;
  }

  void pauseVoice(int channel) override {
    Voice& v = voices_[channel - 1];
    if (!v.active || v.paused) return;
    v.paused = true;
    v.pausedAt = now();
    note(AudioRecord::Action::Pause, channel, v.pausedAt);
  }

  void resumeVoice(int channel) override {
    Voice& v = voices_[channel - 1];
    if (!v.active || !v.paused) return;
    // Everything still to come moves on by the time spent paused.
    const double t = now(), d = t - v.pausedAt;
    v.start += d;
    v.fadeInStart += d;
    v.fadeOutStart += d;
    v.paused = false;
    note(AudioRecord::Action::Resume, channel, t);
  }

  void fadeVoice(int channel, double ms) override {
    Voice& v = voices_[channel - 1];
    if (!v.active) return;
    v.fadeOutStart = v.paused ? v.pausedAt : now();
    v.fadeOutMs = ms;
    note(AudioRecord::Action::FadeOut, channel, now());
  }

  void applyVolume(int, float) override {}
  void releaseSound(Sound&) override {}

  void collectEnds() override {
    const double t = now();
    for (int c = 1; c <= kChannels; ++c) {
      Voice& v = voices_[c - 1];
      if (!v.active || v.paused) continue;
      const double end = endOf(v);
      if (t + 1e-6 < end) continue;
      note(AudioRecord::Action::End, c, end);
      v.active = false;
      voiceEnded(c);
    }
  }

 private:
  struct Voice {
    bool active = false, paused = false;
    double start = 0, passMs = 0, pausedAt = 0;
    double fadeInStart = 0, fadeInMs = 0, fadeOutStart = 0, fadeOutMs = 0;
    int loops = 0;
    std::string file;
  };

  static double endOf(const Voice& v) {
    double end = v.loops < 0 ? std::numeric_limits<double>::infinity() : v.start + v.passMs * (v.loops + 1);
    if (v.fadeOutMs > 0) end = std::min(end, v.fadeOutStart + v.fadeOutMs);
    return end;
  }

  // Inside a frame the runtime clock is already at the frame's time while
  // update() has not run yet; without a runtime, update() alone moves time.
  double now() const { return hasRuntime() ? std::max(rt().now(), last_) : last_; }

  void note(AudioRecord::Action action, int channel, double t) {
    const Voice& v = voices_[channel - 1];
    record_.push_back({action, v.file, channel, v.loops, t});
  }

  std::array<Voice, kChannels> voices_{};
  std::vector<AudioRecord> record_;
  double last_ = 0;
};

}  // namespace

std::unique_ptr<VirtualAudio> makeVirtualAudio() { return std::make_unique<VirtualMixer>(); }

}  // namespace engine
