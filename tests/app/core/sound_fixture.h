#pragma once
// An engine fixture with the virtual mixer, a configuration in English and
// a fresh sound manager, and readable transcripts of what the mixer did and
// of the "soundManager" events sent.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/globals.h"
#include "core/soundmanager.h"
#include "engine/audio.h"
#include "engine/runtime.h"
#include "support/harness.h"

namespace app::testing {

// A mono 16-bit PCM WAV of the given length (8000 samples a second).
inline std::string wavBytes(int ms) {
  auto put16 = [](std::string& s, unsigned v) {
    s += char(v & 0xff);
    s += char((v >> 8) & 0xff);
  };
  auto put32 = [&](std::string& s, std::uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
  };
  const std::uint32_t rate = 8000, samples = rate * ms / 1000, dataBytes = samples * 2;
  std::string s = "RIFF";
  put32(s, 36 + dataBytes);
  s += "WAVEfmt ";
  put32(s, 16);
  put16(s, 1);
  put16(s, 1);
  put32(s, rate);
  put32(s, rate * 2);
  put16(s, 2);
  put16(s, 16);
  s += "data";
  put32(s, dataBytes);
  s += std::string(dataBytes, '\0');
  return s;
}

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

class SoundFixture : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    makeServices();
  }
  void TearDown() override {
    dropServices();
    EngineTest::TearDown();
  }
  // Services on the current runtime; a test that restarts the runtime drops
  // them first and makes them again after.
  virtual void makeServices() {
    auto audio = engine::makeVirtualAudio();
    mixer = audio.get();
    runtime().setAudio(std::move(audio));
    gConfig = std::make_unique<Config>();
    gConfig->pLanguage = "en";
    gSoundManager = std::make_unique<SoundManager>();
    gSoundManager->init();
    events.clear();
    runtime().addEventListener("soundManager", [this](engine::Event& e) {
      auto sound = e.fields.get<engine::SoundHandle>("handler");
      events.push_back(name(sound ? sound->path() : "none") + "@" + std::to_string(e.fields.get<int>("_channel")) +
                       (e.fields.get<bool>("completed") ? " completed" : " stopped"));
      return false;
    });
  }
  virtual void dropServices() {
    gSoundManager.reset();
    gConfig.reset();
    mixer = nullptr;
  }

  // "Play music@2", "Play music@2 loops=1", "Stop music@2", "End voice1@3"...
  std::vector<std::string> transcript() const {
    static const char* kActions[] = {"Play", "Stop", "Pause", "Resume", "FadeOut", "End"};
    std::vector<std::string> out;
    for (const engine::AudioRecord& r : mixer->record()) {
      std::string line = std::string(kActions[static_cast<int>(r.action)]) + " " + name(r.file) + "@" +
                         std::to_string(r.channel);
      if (r.action == engine::AudioRecord::Action::Play && r.loops != 0) line += " loops=" + std::to_string(r.loops);
      out.push_back(line);
    }
    return out;
  }
  // A file's name without folder and extension.
  static std::string name(const std::string& path) { return std::filesystem::path(path).stem().string(); }

  engine::VirtualAudio* mixer = nullptr;
  std::vector<std::string> events;
};

}  // namespace app::testing
