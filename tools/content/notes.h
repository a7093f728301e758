#pragma once
// Note names of the melody recipe: "C4", "F#5", "Bb3", "A4" (440 Hz), "R"
// (rest), or a frequency in Hz ("523.25").
#include <optional>
#include <string>
#include <vector>

#include "job.h"

namespace contentgen {

std::optional<double> noteFrequency(const std::string& name);
// "C5:1 E5:0.5 R:0.5" -> notes; a token without ":beats" lasts one beat.
// Returns nullopt and sets error on a bad token.
std::optional<std::vector<Note>> parseNotes(const std::string& line, std::string& error);

}  // namespace contentgen
