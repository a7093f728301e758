#include "audio_maker.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "run_program.h"

namespace fs = std::filesystem;

namespace contentgen {

namespace {

constexpr const char* kRate = "44100";
constexpr int kSpeechBitrate = 48;

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// Repeatable mode: noise and dither come out the same on every build.
Command sox(const Tools& t) { return {t.sox, "-R"}; }

// A null input of `channels` channels, written as 16-bit mono.
Command synthHead(const Tools& t, int channels, const std::string& wav) {
  Command c = sox(t);
  c.insert(c.end(), {"-r", kRate, "-c", std::to_string(channels), "-n", "-c", "1", "-b", "16", wav});
  return c;
}

// Fade in and out within `length`, shortened when the note is too short.
void addFade(Command& c, double length, double attack, double release) {
  if (attack <= 0 && release <= 0) return;
  double total = attack + release;
  if (total > length) {
    attack *= length / total;
    release *= length / total;
  }
  c.insert(c.end(), {"fade", "q", num(attack), num(length), num(release)});
}

void addFinish(Command& c, const SoundSpec& s) {
  c.insert(c.end(), {"vol", num(s.volume)});
  if (s.reverb > 0) c.insert(c.end(), {"pad", "0", "0.4", "reverb", std::to_string(s.reverb)});
}

std::string encodeAndPlace(const std::string& wav, const std::string& out, int bitrate, const std::string& work,
                           const Tools& tools) {
  std::string tmp = out + ".tmp";
  RunResult r = runProgram(encodeCommand(wav, tmp, bitrate, tools), work + "/lame.log");
  if (!r.ok) {
    fs::remove(tmp);
    return r.message;
  }
  std::error_code ec;
  fs::rename(tmp, out, ec);
  if (ec) return "cannot write " + out + ": " + ec.message();
  return "";
}

std::string runAll(const std::vector<Command>& commands, const std::string& work) {
  for (const auto& c : commands) {
    RunResult r = runProgram(c, work + "/run.log");
    if (!r.ok) return r.message;
  }
  return "";
}

}  // namespace

std::vector<Command> speechCommands(const SpeechSpec& s, const std::string& textFile, const std::string& wav,
                                    const Tools& tools) {
  // The text goes through a file so that nothing in it is read as an option.
  return {{tools.espeak, "-v", s.voice, "-s", std::to_string(s.speed), "-p", std::to_string(s.pitch), "-a",
           std::to_string(s.amplitude), "-b", "1", "-f", textFile, "-w", wav}};
}

std::vector<Command> soundCommands(const SoundSpec& s, const std::string& work, const std::string& wav,
                                   const Tools& tools) {
  std::vector<Command> out;
  switch (s.recipe) {
    case Recipe::Tone: {
      Command c = synthHead(tools, 1, wav);
      std::string freq = num(s.freq);
      if (s.freqTo > 0) freq += "/" + num(s.freqTo);
      c.insert(c.end(), {"synth", num(s.duration), s.wave, freq});
      addFade(c, s.duration, s.attack, s.release);
      addFinish(c, s);
      out.push_back(c);
      break;
    }
    case Recipe::Chord: {
      Command c = synthHead(tools, static_cast<int>(s.chord.size()), wav);
      c.insert(c.end(), {"synth", num(s.duration)});
      for (double f : s.chord) c.insert(c.end(), {s.wave, num(f)});
      c.insert(c.end(), {"remix", "-"});
      addFade(c, s.duration, s.attack, s.release);
      addFinish(c, s);
      out.push_back(c);
      break;
    }
    case Recipe::Noise: {
      Command c = synthHead(tools, 1, wav);
      c.insert(c.end(), {"synth", num(s.duration), s.noise + "noise"});
      if (s.lowpass > 0) c.insert(c.end(), {"lowpass", num(s.lowpass)});
      if (s.highpass > 0) c.insert(c.end(), {"highpass", num(s.highpass)});
      addFade(c, s.duration, s.attack, s.release);
      addFinish(c, s);
      out.push_back(c);
      break;
    }
    case Recipe::Melody: {
      // Each note is its own file; the notes of a part are joined, the parts
      // mixed, then the volume set.
      double beat = 60.0 / s.tempo;
      std::vector<std::string> partFiles;
      for (size_t p = 0; p < s.parts.size(); ++p) {
        Command join = sox(tools);
        for (size_t n = 0; n < s.parts[p].size(); ++n) {
          const Note& note = s.parts[p][n];
          std::string file = work + "/p" + std::to_string(p) + "n" + std::to_string(n) + ".wav";
          double length = note.beats * beat;
          Command c = synthHead(tools, 1, file);
          if (note.freq <= 0) {
            c.insert(c.end(), {"trim", "0", num(length)});
          } else {
            double sounding = length * (1 - s.gap);
            c.insert(c.end(), {"synth", num(sounding), s.wave, num(note.freq)});
            addFade(c, sounding, s.attack, s.release);
            if (length > sounding) c.insert(c.end(), {"pad", "0", num(length - sounding)});
          }
          out.push_back(c);
          join.push_back(file);
        }
        std::string partFile = work + "/part" + std::to_string(p) + ".wav";
        join.push_back(partFile);
        out.push_back(join);
        partFiles.push_back(partFile);
      }
      std::string mixed = partFiles.front();
      if (partFiles.size() > 1) {
        mixed = work + "/mixed.wav";
        Command mix = sox(tools);
        mix.push_back("-m");
        mix.insert(mix.end(), partFiles.begin(), partFiles.end());
        mix.push_back(mixed);
        out.push_back(mix);
      }
      Command finish = sox(tools);
      finish.insert(finish.end(), {mixed, wav});
      addFinish(finish, s);
      out.push_back(finish);
      break;
    }
  }
  return out;
}

Command encodeCommand(const std::string& wav, const std::string& mp3, int bitrate, const Tools& tools) {
  return {tools.lame, "--quiet", "-m", "m", "-b", std::to_string(bitrate), wav, mp3};
}

std::string makeSpeech(const SpeechSpec& s, const std::string& out, const std::string& work, const Tools& tools) {
  std::string textFile = work + "/text.txt";
  {
    std::ofstream f(textFile, std::ios::binary);
    f << s.text << "\n";
    if (!f) return "cannot write " + textFile;
  }
  std::string wav = work + "/speech.wav";
  if (auto err = runAll(speechCommands(s, textFile, wav, tools), work); !err.empty()) return err;
  return encodeAndPlace(wav, out, kSpeechBitrate, work, tools);
}

std::string makeSound(const SoundSpec& s, const std::string& out, const std::string& work, const Tools& tools) {
  std::string wav = work + "/sound.wav";
  if (auto err = runAll(soundCommands(s, work, wav, tools), work); !err.empty()) return err;
  return encodeAndPlace(wav, out, s.bitrate, work, tools);
}

}  // namespace contentgen
