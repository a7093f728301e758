#pragma once
// Spoken texts (espeak-ng) and music and effects (sox), encoded as mp3 with
// lame. Every program is run from an argument vector, never a shell line.
#include <string>
#include <vector>

#include "job.h"

namespace contentgen {

struct Tools {
  std::string espeak = "espeak-ng", sox = "sox", lame = "lame";
};

using Command = std::vector<std::string>;

// The commands that turn a spec into `wav`, in order, using files in `work`.
std::vector<Command> speechCommands(const SpeechSpec& s, const std::string& textFile, const std::string& wav,
                                    const Tools& tools);
std::vector<Command> soundCommands(const SoundSpec& s, const std::string& work, const std::string& wav,
                                   const Tools& tools);
Command encodeCommand(const std::string& wav, const std::string& mp3, int bitrate, const Tools& tools);

// Empty on success, else the reason. `work` is a private scratch folder.
std::string makeSpeech(const SpeechSpec& s, const std::string& out, const std::string& work, const Tools& tools);
std::string makeSound(const SoundSpec& s, const std::string& out, const std::string& work, const Tools& tools);

}  // namespace contentgen
