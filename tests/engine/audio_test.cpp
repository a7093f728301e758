#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/runtime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

void put16(std::string& s, unsigned v) {
  s += char(v & 0xff);
  s += char((v >> 8) & 0xff);
}
void put32(std::string& s, std::uint32_t v) {
  put16(s, v & 0xffff);
  put16(s, v >> 16);
}

// A mono 16-bit PCM WAV of the given length (8000 samples a second).
std::string wavBytes(int ms) {
  const std::uint32_t rate = 8000, samples = rate * ms / 1000, dataBytes = samples * 2;
  std::string s = "RIFF";
  put32(s, 36 + dataBytes);
  s += "WAVEfmt ";
  put32(s, 16);
  put16(s, 1);  // PCM
  put16(s, 1);  // mono
  put32(s, rate);
  put32(s, rate * 2);
  put16(s, 2);
  put16(s, 16);
  s += "data";
  put32(s, dataBytes);
  for (std::uint32_t i = 0; i < samples; ++i) put16(s, (i / 20) % 2 ? 0x2000 : 0xe000);
  return s;
}

// MPEG-1 layer III frames, 128 kbit/s at 44.1 kHz, behind an ID3v2 tag.
std::string mp3Bytes(int frames) {
  std::string s = "ID3";
  s += std::string("\x03\x00\x00\x00\x00\x00\x14", 7);  // 20 bytes of tag
  s += std::string(20, '\0');
  for (int i = 0; i < frames; ++i) {
    s += std::string("\xff\xfb\x90\x00", 4);
    s += std::string(417 - 4, '\0');
  }
  s += "TAG" + std::string(125, ' ');
  return s;
}

// An Ogg Vorbis head and a last page at the given granule position.
std::string oggBytes(std::uint32_t rate, std::uint64_t granule) {
  std::string s = "OggS";
  s += std::string(24, '\0');
  s += "\x01vorbis";
  put32(s, 0);
  s += char(2);
  put32(s, rate);
  s += std::string(40, '\0');
  s += "OggS";
  s += char(0);
  s += char(4);
  put32(s, static_cast<std::uint32_t>(granule));
  put32(s, static_cast<std::uint32_t>(granule >> 32));
  s += std::string(20, '\0');
  return s;
}

struct Heard {
  AudioEvent event;
  double at;  // runtime time of delivery
};

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    dir = fs::path(::testing::TempDir()) / ("nf-audio-" + std::to_string(getpid()));
    fs::create_directories(dir);
    write("short.wav", wavBytes(500));
    write("long.wav", wavBytes(1200));
    RuntimeOptions o;
    o.resourceDir = dir.string();
    o.documentsDir = (dir / "docs").string();
    o.tempDir = (dir / "tmp").string();
    runtime = std::make_unique<Runtime>(o);
    auto a = makeVirtualAudio();
    mixer = a.get();
    runtime->setAudio(std::move(a));
    setLogSink([this](const std::string& l) { lines.push_back(l); });
  }
  ~AudioTest() override {
    setLogSink(stderrLogSink());
    runtime.reset();
    fs::remove_all(dir);
  }
  void write(const std::string& name, const std::string& bytes) { std::ofstream(dir / name, std::ios::binary) << bytes; }
  PlayOptions listen(int channel = 0, int loops = 0) {
    PlayOptions o;
    o.channel = channel;
    o.loops = loops;
    o.onComplete = [this](const AudioEvent& e) { heard.push_back({e, runtime->now()}); };
    return o;
  }
  int count(AudioRecord::Action a) const {
    int n = 0;
    for (auto& r : mixer->record()) n += r.action == a;
    return n;
  }

  fs::path dir;
  std::unique_ptr<Runtime> runtime;
  VirtualAudio* mixer = nullptr;
  std::vector<Heard> heard;
  std::vector<std::string> lines;
};

}  // namespace

TEST(SoundDurationTest, FileFormats) {
  struct Case {
    const char* what;
    std::string bytes;
    double ms;
  };
  const Case cases[] = {
      {"wav", wavBytes(750), 750},
      {"mp3", mp3Bytes(100), 100 * 1152 * 1000.0 / 44100},
      {"ogg", oggBytes(44100, 88200), 2000},
      {"text", "not a sound at all", -1},
      {"empty ogg", oggBytes(0, 10), -1},
  };
  for (const Case& c : cases) EXPECT_NEAR(soundFileDurationMs(c.bytes), c.ms, 0.01) << c.what;
}

TEST_F(AudioTest, LoadingFindsFilesAndLogsFailures) {
  auto s = mixer->loadSound("short.wav");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->path(), (dir / "short.wav").string());
  EXPECT_NEAR(s->durationMs(), 500, 1e-6);
  EXPECT_FALSE(s->isStream());
  EXPECT_TRUE(mixer->loadStream("long.wav")->isStream());
  EXPECT_TRUE(lines.empty());

  EXPECT_EQ(mixer->loadSound("absent.mp3"), nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("[Audio] - Error:"), std::string::npos);
  EXPECT_NE(lines[0].find("absent.mp3"), std::string::npos);

  // A file that does not tell its length still plays, for a second.
  write("odd.mp3", "garbage");
  lines.clear();
  auto odd = mixer->loadSound("odd.mp3");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->durationMs(), 1000);
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(mixer->play(nullptr), 0);
}

TEST_F(AudioTest, NaturalEndIsDeliveredOnTheFrameAtTheFilesLength) {
  auto s = mixer->loadSound("short.wav");
  const int ch = mixer->play(s, listen());
  ASSERT_EQ(ch, 1);
  EXPECT_TRUE(mixer->isChannelPlaying(ch));
  runtime->advance(480);
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(mixer->isChannelActive(ch));
  runtime->advance(40);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_TRUE(heard[0].event.completed);
  EXPECT_EQ(heard[0].event.channel, ch);
  EXPECT_EQ(heard[0].event.sound, s);
  EXPECT_NEAR(heard[0].at, 500, 1e-6);
  EXPECT_FALSE(mixer->isChannelActive(ch));

  const auto& rec = mixer->record();
  ASSERT_EQ(rec.size(), 2u);
  EXPECT_EQ(rec[0].action, AudioRecord::Action::Play);
  EXPECT_EQ(rec[0].file, s->path());
  EXPECT_EQ(rec[1].action, AudioRecord::Action::End);
  EXPECT_NEAR(rec[1].timeMs, 500, 1e-6);
}

TEST_F(AudioTest, StopIsNotCompletedAndArrivesOnTheNextUpdate) {
  auto s = mixer->loadSound("long.wav");
  const int ch = mixer->play(s, listen());
  runtime->advance(100);
  mixer->stop(ch);
  EXPECT_FALSE(mixer->isChannelActive(ch));
  EXPECT_TRUE(heard.empty());  // never from inside stop()
  runtime->advance(kFrameMs);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_FALSE(heard[0].event.completed);
  EXPECT_EQ(heard[0].event.sound, s);
  runtime->advance(2000);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(count(AudioRecord::Action::Stop), 1);
  // Stopping an idle channel is nothing.
  mixer->stop(ch);
  EXPECT_EQ(count(AudioRecord::Action::Stop), 1);
}

TEST_F(AudioTest, LoopCountsPlayExtraPasses) {
  auto s = mixer->loadSound("short.wav");
  for (int loops : {0, 1, 3}) {
    heard.clear();
    const double start = runtime->now();
    const int ch = mixer->play(s, listen(0, loops));
    EXPECT_EQ(mixer->record().back().loops, loops);
    runtime->advance(500.0 * (loops + 1) - 20);
    EXPECT_TRUE(heard.empty()) << loops;
    runtime->advance(40);
    ASSERT_EQ(heard.size(), 1u) << loops;
    EXPECT_TRUE(heard[0].event.completed);
    EXPECT_NEAR(mixer->record().back().timeMs - start, 500.0 * (loops + 1), 1e-6);
    EXPECT_FALSE(mixer->isChannelActive(ch));
  }
}

TEST_F(AudioTest, EndlessPlaysUntilStopped) {
  const int ch = mixer->play(mixer->loadSound("short.wav"), listen(0, -1));
  runtime->advance(20000);
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(mixer->isChannelPlaying(ch));
  mixer->stop();
  runtime->advance(kFrameMs);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_FALSE(heard[0].event.completed);
}

TEST_F(AudioTest, ReservedChannelsAreUsedOnlyByNumber) {
  auto s = mixer->loadSound("long.wav");
  EXPECT_GE(mixer->channelCount(), 32);
  EXPECT_EQ(mixer->reserveChannels(4), 4);
  EXPECT_EQ(mixer->findFreeChannel(), 5);
  EXPECT_EQ(mixer->findFreeChannel(1), 1);
  EXPECT_EQ(mixer->play(s), 5);
  EXPECT_EQ(mixer->play(s), 6);
  EXPECT_EQ(mixer->play(s, listen(2)), 2);
  EXPECT_EQ(mixer->findFreeChannel(2), 3);
  for (int c = 7; c <= mixer->channelCount(); ++c) EXPECT_EQ(mixer->play(s), c);
  lines.clear();
  EXPECT_EQ(mixer->findFreeChannel(), 0);
  EXPECT_EQ(mixer->play(s), 0);  // never spills into 1..4
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_FALSE(mixer->isChannelActive(1));
  PlayOptions beyond;
  beyond.channel = 99;
  EXPECT_EQ(mixer->play(s, beyond), 0);
}

TEST_F(AudioTest, PlayingOnABusyChannelReplacesTheSound) {
  auto a = mixer->loadSound("long.wav"), b = mixer->loadSound("short.wav");
  mixer->play(a, listen(3));
  runtime->advance(100);
  EXPECT_EQ(mixer->play(b, listen(3)), 3);
  EXPECT_EQ(mixer->soundOn(3), b);
  runtime->advance(kFrameMs);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].event.sound, a);
  EXPECT_FALSE(heard[0].event.completed);
  runtime->advance(500);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].event.sound, b);
  EXPECT_TRUE(heard[1].event.completed);
}

TEST_F(AudioTest, PauseShiftsTheEnd) {
  const int ch = mixer->play(mixer->loadSound("short.wav"), listen());
  runtime->advance(200);
  mixer->pause(ch);
  EXPECT_TRUE(mixer->isChannelPaused(ch));
  EXPECT_TRUE(mixer->isChannelActive(ch));
  EXPECT_FALSE(mixer->isChannelPlaying(ch));
  runtime->advance(1000);
  EXPECT_TRUE(heard.empty());
  mixer->resume();
  EXPECT_TRUE(mixer->isChannelPlaying(ch));
  runtime->advance(280);
  EXPECT_TRUE(heard.empty());
  runtime->advance(40);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_TRUE(heard[0].event.completed);
  EXPECT_NEAR(mixer->record().back().timeMs, 1500, 1e-6);
  EXPECT_EQ(count(AudioRecord::Action::Pause), 1);
  EXPECT_EQ(count(AudioRecord::Action::Resume), 1);
  // Pausing or resuming twice records nothing more.
  mixer->resume(ch);
  EXPECT_EQ(count(AudioRecord::Action::Resume), 1);
}

TEST_F(AudioTest, VolumesAndFades) {
  auto s = mixer->loadSound("long.wav");
  mixer->setVolume(0.5f, 6);
  mixer->setVolume(0.5f);
  EXPECT_FLOAT_EQ(mixer->volume(6), 0.5f);
  EXPECT_FLOAT_EQ(mixer->volume(), 0.5f);
  PlayOptions o = listen(6);
  o.fadeInMs = 200;
  mixer->play(s, std::move(o));
  runtime->advance(100);
  EXPECT_NEAR(mixer->gain(6), 0.125, 1e-3);
  runtime->advance(200);
  EXPECT_NEAR(mixer->gain(6), 0.25, 1e-3);

  mixer->setVolume(1);
  mixer->fadeOut(6, 400);  // at 300: silent and stopped at 700
  runtime->advance(200);
  EXPECT_NEAR(mixer->gain(6), 0.25, 1e-3);
  EXPECT_TRUE(heard.empty());
  runtime->advance(220);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_FALSE(heard[0].event.completed);
  EXPECT_NEAR(mixer->record().back().timeMs, 700, 1e-6);
  EXPECT_EQ(mixer->gain(6), 0);
  EXPECT_FLOAT_EQ(mixer->volume(6), 0.5f);  // the channel's own volume is kept
}

TEST_F(AudioTest, DisposeStopsTheSoundWhereverItPlays) {
  auto s = mixer->loadSound("long.wav");
  const int a = mixer->play(s, listen()), b = mixer->play(s, listen());
  mixer->dispose(s);
  EXPECT_TRUE(s->disposed());
  EXPECT_FALSE(mixer->isChannelActive(a));
  EXPECT_FALSE(mixer->isChannelActive(b));
  runtime->advance(kFrameMs);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_FALSE(heard[0].event.completed);
  EXPECT_FALSE(heard[1].event.completed);
  lines.clear();
  EXPECT_EQ(mixer->play(s), 0);
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(AudioTest, ACompletionCallbackMayPlayAgain) {
  auto s = mixer->loadSound("short.wav");
  std::vector<double> ends;
  std::function<void(const AudioEvent&)> again = [&](const AudioEvent& e) {
    ends.push_back(runtime->now());
    if (ends.size() < 3) {
      PlayOptions o;
      o.channel = e.channel;
      o.onComplete = again;
      EXPECT_EQ(mixer->play(e.sound, std::move(o)), e.channel);
    }
  };
  PlayOptions o;
  o.channel = 8;
  o.onComplete = again;
  mixer->play(s, std::move(o));
  runtime->advance(3000);
  ASSERT_EQ(ends.size(), 3u);
  EXPECT_NEAR(ends[0], 500, 1e-6);
  EXPECT_NEAR(ends[1], 1000, 1e-6);
  EXPECT_NEAR(ends[2], 1500, 1e-6);
  EXPECT_FALSE(mixer->isChannelActive(8));
}

TEST_F(AudioTest, CallbacksOfAGoneOwnerNeverFire) {
  auto owner = std::make_shared<int>(0);
  PlayOptions o = listen();
  o.owner = Lifetime(owner);
  mixer->play(mixer->loadSound("short.wav"), std::move(o));
  owner.reset();
  runtime->advance(1000);
  EXPECT_TRUE(heard.empty());
}

// The real mixer on SDL's dummy driver: opens, plays, ends and stops.
TEST(SdlAudioTest, PlaysAndStopsOnTheDummyDriver) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("nf-sdlaudio-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream((dir / "beep.wav").string(), std::ios::binary) << wavBytes(60);
  std::ofstream((dir / "long.wav").string(), std::ios::binary) << wavBytes(5000);
  auto audio = makeSdlAudio();
  if (!audio) {
    fs::remove_all(dir);
    GTEST_SKIP() << "no SDL audio device";
  }
  auto beep = audio->loadSound((dir / "beep.wav").string());
  auto longer = audio->loadSound((dir / "long.wav").string());
  ASSERT_TRUE(beep && longer);
  EXPECT_NEAR(beep->durationMs(), 60, 1);

  std::vector<AudioEvent> heard;
  PlayOptions o;
  o.onComplete = [&](const AudioEvent& e) { heard.push_back(e); };
  const int ch = audio->play(longer, o);
  ASSERT_GT(ch, 0);
  EXPECT_TRUE(audio->isChannelPlaying(ch));
  audio->pause(ch);
  EXPECT_TRUE(audio->isChannelPaused(ch));
  audio->resume(ch);
  audio->stop(ch);
  EXPECT_TRUE(heard.empty());
  audio->update(0);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_FALSE(heard[0].completed);

  // A short sound ends by itself; the notice waits for update().
  ASSERT_GT(audio->play(beep, o), 0);
  for (int i = 0; i < 500 && heard.size() < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    audio->update(0);
  }
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_TRUE(heard[1].completed);
  EXPECT_EQ(heard[1].sound, beep);
  audio->dispose(beep);

  // MP3 decodes to the length its frame headers give the virtual mixer.
  std::ofstream((dir / "frames.mp3").string(), std::ios::binary) << mp3Bytes(100);
  if (auto mp3 = audio->loadSound((dir / "frames.mp3").string())) {
    EXPECT_NEAR(mp3->durationMs(), soundFileDurationMs(mp3Bytes(100)), 1);
  }
  audio.reset();
  fs::remove_all(dir);
}
