// The commands the audio recipes run, and one real run of each program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "audio_maker.h"
#include "run_program.h"

namespace fs = std::filesystem;

namespace contentgen {

namespace {

Tools realTools() { return Tools{NF_PROGRAM_ESPEAK, NF_PROGRAM_SOX, NF_PROGRAM_LAME}; }

bool contains(const Command& c, const std::string& arg) { return std::find(c.begin(), c.end(), arg) != c.end(); }

class ContentAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("contentgen-audio-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

}  // namespace

TEST(ContentAudioCommands, TextNeverBecomesAnArgument) {
  SpeechSpec s{"en", "en", "--help; rm -rf /", 150, 50, 100};
  auto cmds = speechCommands(s, "/w/text.txt", "/w/out.wav", Tools{});
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_FALSE(contains(cmds[0], s.text));
  EXPECT_TRUE(contains(cmds[0], "/w/text.txt"));
}

TEST(ContentAudioCommands, Recipes) {
  SoundSpec tone;
  tone.freq = 300;
  tone.freqTo = 150;
  tone.duration = 0.1;
  tone.attack = 0.1;
  tone.release = 0.1;
  auto t = soundCommands(tone, "/w", "/w/o.wav", Tools{});
  ASSERT_EQ(t.size(), 1u);
  EXPECT_TRUE(contains(t[0], "300/150"));
  // Fades longer than the tone are shortened to fit.
  auto fade = std::find(t[0].begin(), t[0].end(), "fade");
  ASSERT_NE(fade, t[0].end());
  EXPECT_EQ(*(fade + 2), "0.05");

  SoundSpec chord;
  chord.recipe = Recipe::Chord;
  chord.chord = {261.6, 329.6, 392};
  auto c = soundCommands(chord, "/w", "/w/o.wav", Tools{});
  ASSERT_EQ(c.size(), 1u);
  EXPECT_TRUE(contains(c[0], "3"));  // one input channel a note
  EXPECT_TRUE(contains(c[0], "remix"));

  SoundSpec melody;
  melody.recipe = Recipe::Melody;
  melody.parts = {{{440, 1}, {0, 1}}, {{220, 2}}};
  auto m = soundCommands(melody, "/w", "/w/o.wav", Tools{});
  // 3 notes, 2 joins, 1 mix, 1 finish.
  EXPECT_EQ(m.size(), 7u);
  EXPECT_TRUE(contains(m[5], "-m"));
  EXPECT_TRUE(contains(m.back(), "/w/o.wav"));
  for (const auto& cmd : m) EXPECT_EQ(cmd[1], "-R") << "sox runs repeatably";
}

TEST_F(ContentAudio, EveryRecipeAndSpeechMakesAnMp3) {
  std::vector<SoundSpec> specs(4);
  specs[0].recipe = Recipe::Tone;
  specs[1].recipe = Recipe::Chord;
  specs[1].chord = {440, 550};
  specs[2].recipe = Recipe::Melody;
  specs[2].tempo = 600;
  specs[2].parts = {{{440, 1}, {0, 1}, {660, 1}}, {{220, 3}}};
  specs[2].reverb = 20;
  specs[3].recipe = Recipe::Noise;
  specs[3].lowpass = 2000;
  for (size_t i = 0; i < specs.size(); ++i) {
    std::string out = (dir / ("s" + std::to_string(i) + ".mp3")).string();
    EXPECT_EQ(makeSound(specs[i], out, dir.string(), realTools()), "") << i;
    EXPECT_GT(fs::file_size(out), 100u) << i;
  }
  SpeechSpec s{"la", "es-419", "¡Muy bien!", 150, 50, 100};
  std::string out = (dir / "speech.mp3").string();
  EXPECT_EQ(makeSpeech(s, out, dir.string(), realTools()), "");
  EXPECT_GT(fs::file_size(out), 100u);
}

TEST_F(ContentAudio, FailuresSayWhichProgramAndWhy) {
  std::string log = (dir / "log").string();
  RunResult missing = runProgram({"/no/such/program", "x"}, log);
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.message.find("cannot run /no/such/program"), std::string::npos) << missing.message;

  RunResult bad = runProgram({NF_PROGRAM_SOX, "/no/such/input.wav", (dir / "o.wav").string()}, log);
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.message.find("exited with status"), std::string::npos) << bad.message;
  EXPECT_NE(bad.message.find("input.wav"), std::string::npos) << bad.message;  // the program's own words

  SpeechSpec s{"xx", "nosuchvoice", "hello", 150, 50, 100};
  EXPECT_NE(makeSpeech(s, (dir / "x.mp3").string(), dir.string(), realTools()), "");
  EXPECT_FALSE(fs::exists(dir / "x.mp3"));
}

}  // namespace contentgen
